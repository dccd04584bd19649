#pragma once
// During a balloon flight: the higher the hero, the thinner the fog and the fainter the far
// city backdrop. The hero switches it on for the flight and off (after ResetValue) on landing.
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine {
class Material;
}

namespace qv {

class ChangeHeightFog : public engine::Behaviour {
  QV_COMPONENT(ChangeHeightFog)
 public:
  float maxHeight = 50;
  engine::Vec2 fogOrigin{70, 130};
  engine::Vec2 fogMinValue{0, 30};
  engine::Material* matBGFakeCity = nullptr;
  engine::Color colorOrigin{1, 1, 1, 1};

  void VisitFields(engine::FieldVisitor& v) override;
  void FixedUpdate() override;
  void ResetValue();
  // The fog and backdrop for a hero at this height.
  void ApplyHeight(float heroHeight);
};

}  // namespace qv
