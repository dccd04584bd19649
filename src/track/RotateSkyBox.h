#pragma once
// Turns the sky slowly with the game's running time; the lowest effect level holds it still.
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine {
class Material;
}

namespace qv {

class RotateSkyBox : public engine::Behaviour {
  QV_COMPONENT(RotateSkyBox)
 public:
  engine::Material* myMatSky = nullptr;
  float speed = 1;

  void VisitFields(engine::FieldVisitor& v) override;
  void Update() override;
};

}  // namespace qv
