#pragma once
// Small behaviours of the boards: the spare board a character shows on its back while boards are
// in stock and none is worn (CheckUseSkis), and a worn board's side sparks (PlaySparksSkis).
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine {
class ParticleSystem;
}

namespace qv {

class CheckUseSkis : public engine::Behaviour {
  QV_COMPONENT(CheckUseSkis)
 public:
  engine::GameObject* boneControllSkis = nullptr;
  engine::GameObject* meshShowSkis = nullptr;

  void VisitFields(engine::FieldVisitor& v) override;
  void FixedUpdate() override;
};

class PlaySparksSkis : public engine::Behaviour {
  QV_COMPONENT(PlaySparksSkis)
 public:
  engine::ParticleSystem* parLeft = nullptr;
  engine::ParticleSystem* parRight = nullptr;

  void VisitFields(engine::FieldVisitor& v) override;
  void PlayParticle(bool leftSide);
};

}  // namespace qv
