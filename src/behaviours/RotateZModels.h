#pragma once
// Spins a model about its own z axis while asked to, and puts it back at its rest angle when stopped (the character
// page'\''s models).
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace qv {

class RotateZModels : public engine::Behaviour {
  QV_COMPONENT(RotateZModels)
 public:
  float speedRotate = 100;  // degrees per second
  bool startStatus = false;
  engine::Vec3 originAngle{0.0f};  // rest orientation, Euler degrees

  void VisitFields(engine::FieldVisitor& v) override;
  void FixedUpdate() override;
  void StartRotate() { startStatus = true; }
  void StopRotate();
};

}  // namespace qv
