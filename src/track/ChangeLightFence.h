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
  engine::Material* lightRed = nullptr;
  engine::Material* lightGreen = nullptr;
  engine::Material* lightYellow = nullptr;
  engine::Vec2 timeChange{5, 10};
  bool lightRedNow = true;
  bool lightYellowNow = false;
  engine::MeshRenderer* myMesh = nullptr;

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void UpdateNewLight();

 private:
  void Show(engine::Material* m);
};

}  // namespace qv
