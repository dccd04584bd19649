#pragma once
// Lets the curved-world bend drift slowly and at random while the hero runs: each of the four
// channels (bend X, bend Y, bias X, bias Y) moves at a speed drawn once until it meets a bound.
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine {
class CurvedWorld;
}

namespace qv {

class CurvedController : public engine::Behaviour {
  QV_COMPONENT(CurvedController)
 public:
  engine::CurvedWorld* myCurved = nullptr;
  float maxXBend = 0, minXBend = 0;
  float maxXBias = 0, minXBias = 0;
  float maxYBend = 0, minYBend = 0;
  float maxYBias = 0, minYBias = 0;
  engine::Vec2 speedXBend{-0.01f, 0.01f}, speedYBend{-0.01f, 0.01f}, speedXBias{-0.01f, 0.01f},
      speedYBias{-0.01f, 0.01f};
  bool mesRunXBend = false, mesRunYBend = false, mesRunXBias = false, mesRunYBias = false;
  float valueXBend = 0, valueYBend = 0, valueXBias = 0, valueYBias = 0;

  void VisitFields(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void FixedUpdate() override;
};

}  // namespace qv
