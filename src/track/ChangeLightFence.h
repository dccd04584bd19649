#pragma once
// A fence or signal lamp that changes red, green, yellow (or red, green where it has no yellow)
// after random delays, each lamp on its own timer chain.
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace qv {

class ChangeLightFence : public engine::Behaviour {
  QV_COMPONENT(ChangeLightFence)
 public:
  // Its routines' names, spelled once here for Invoke and other callers (scene data uses the same).
  static constexpr std::string_view kUpdateNewLight = "UpdateNewLight";

  engine::Material* lightRed = nullptr;
  engine::Material* lightGreen = nullptr;
  engine::Material* lightYellow = nullptr;
  engine::Vec2 timeChange{5, 10};
  bool lightRedNow = true;
  bool lightYellowNow = false;
  engine::MeshRenderer* myMesh = nullptr;

  void VisitFields(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void UpdateNewLight();

 protected:
  // The routine is registered when the lamp is made (in the loading scene): lamps on track
  // pieces first wake mid-run, where a frame must not allocate.
  void OnCreated() override;

 private:
  void Show(engine::Material* m);
};

}  // namespace qv
