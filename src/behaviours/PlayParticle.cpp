/*
 * Gathers the children's particle systems once in Awake, then starts them together with one clip
 * on each Play.
 */
#include "behaviours/PlayParticle.h"

#include "core/Modules.h"
#include "engine/render/ParticleSystem.h"

namespace qv {

void PlayParticle::Awake() {
  systems_.clear();
  for (engine::Transform* c : transform()->children())
    systems_.push_back(c->gameObject->GetComponent<engine::ParticleSystem>());
}

// Only the first child's system counts; without one this is false.
bool PlayParticle::IsPlay() const { return !systems_.empty() && systems_.front() && systems_.front()->isPlaying(); }

void PlayParticle::Play(bool isCoins) {
  Modules::PlayAudioClipFree(audioPlay, isCoins);
  for (engine::ParticleSystem* ps : systems_)
    if (ps) ps->Play();
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::PlayParticle, "PlayParticle")
