#pragma once
// Tilts the speed-lines effect to suit the screen'\''s shape.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace qv {

class RotateParticleSpeed : public engine::Behaviour {
  QV_COMPONENT(RotateParticleSpeed)
 public:
  float numChange = 15;

  void VisitFields(engine::FieldVisitor& v) override { v.Field("numChange", numChange); }
  void Update() override;
  // The yaw for a screen of this size.
  static float YawFor(float numChange, engine::Vec2 screen);
};

}  // namespace qv
