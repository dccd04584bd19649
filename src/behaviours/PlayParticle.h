#pragma once
// A pooled effect whose children carry particle systems: played again and again by the pickup effect pool.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine {
struct AudioClip;
class ParticleSystem;
}  // namespace engine

namespace qv {

class PlayParticle : public engine::Behaviour {
  QV_COMPONENT(PlayParticle)
 public:
  engine::AudioClip* audioPlay = nullptr;

  void VisitFields(engine::FieldVisitor& v) override { v.Field("audioPlay", audioPlay); }
  void Awake() override;
  bool IsPlay() const;
  void Play(bool isCoins);

 private:
  std::vector<engine::ParticleSystem*> systems_;  // one per child, in child order (null: none)
};

}  // namespace qv
