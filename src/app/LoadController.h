#pragma once
// The loading sequence: publish the two pools, build the track pieces while the bar fills,
// close the transition panel over the screen and replace this scene with the game scene.
// Scene data starts it (the end of the splash animation calls CallStart).
#include <string>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine::ui {
class Image;
}

namespace qv {

class CreatePoolTerrains;

class LoadController : public engine::Behaviour {
  QV_COMPONENT(LoadController)
 public:
  // Its routines' names, spelled once here for Invoke and other callers (scene data uses the same).
  static constexpr std::string_view kCallRun = "CallRun";
  static constexpr std::string_view kCheckProgress = "CheckProgress";
  static constexpr std::string_view kNextScene = "NextScene";

  std::string nameSceneLoad = "MainGame";
  engine::GameObject* poolTerrains = nullptr;
  engine::GameObject* poolOthers = nullptr;
  engine::ui::Image* imgProgress = nullptr;
  engine::Color colorStart{1.0f};
  engine::Color colorEnd{1.0f};
  engine::GameObject* effectPanel = nullptr;

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void CallStart();

  // The bar's colour at a fill amount: colorStart at 0, colorEnd at 1.
  engine::Color BarColor(float fill) const;

 private:
  void CallRun();
  void CheckProgress();
  void NextScene();
  CreatePoolTerrains* pool_ = nullptr;
};

}  // namespace qv
