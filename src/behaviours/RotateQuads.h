#pragma once
// Turns its object about its own z axis at a steady speed (decorations, board thumbnails).
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace qv {

class RotateQuads : public engine::Behaviour {
  QV_COMPONENT(RotateQuads)
 public:
  float speedRotate = 100;  // degrees per second

  void VisitFields(engine::FieldVisitor& v) override { v.Field("speedRotate", speedRotate); }
  void FixedUpdate() override;
};

}  // namespace qv
