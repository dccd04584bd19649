#pragma once
// A flat blob shadow kept on the ground under a character: one copy, made on the first ground
// hit, then only moved, shown or hidden.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/physics/Physics.h"

namespace qv {

class ShadowFixed : public engine::Behaviour {
  QV_COMPONENT(ShadowFixed)
 public:
  const engine::Template* fakeShadow = nullptr;
  engine::Transform* pointRaycast = nullptr;
  std::vector<std::string> colliderAllow;  // ground layers, by name
  engine::GameObject* shadowShow = nullptr;
  engine::RaycastHit hit;

  static constexpr float kMaxDistance = 50;

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void RemoveShadow();
  void SetActiveShadow(bool value);
  int layerMask() const { return mask_; }

 private:
  int mask_ = 0;
};

}  // namespace qv
