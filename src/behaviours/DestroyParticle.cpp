/*
 * On start, picks and plays a sound, then schedules the removal of its own object through the
 * routine registered in Awake.
 */
#include "behaviours/DestroyParticle.h"

#include "core/Modules.h"
#include "engine/Audio.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/render/ParticleSystem.h"

namespace qv {

void DestroyParticle::VisitFields(engine::FieldVisitor& v) {
  v.Field("sound", sound);
  v.Field("listSound", listSound);
  v.Field("timeMore", timeMore);
}

void DestroyParticle::Awake() { Routine(kDestroyNow, &DestroyParticle::DestroyNow); }

bool DestroyParticle::IsCoinClip(const engine::AudioClip* clip) {
  if (!clip) return false;
  // By the clip's base name: "EatCoin" in the original naming, "coin" for our generated file.
  std::string_view n = clip->name;
  // The folder goes first, so a dot in a folder name is not taken for the extension:
  // "audio/coin.ogg" becomes "coin.ogg", then "coin".
  if (size_t slash = n.find_last_of('/'); slash != std::string_view::npos) n.remove_prefix(slash + 1);
  if (size_t dot = n.find_last_of('.'); dot != std::string_view::npos) n = n.substr(0, dot);
  return n == "EatCoin" || n == "coin";
}

void DestroyParticle::Start() {
  if (!listSound.empty())
    sound = listSound[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(listSound.size())))];
  Modules::PlayAudioClipFree(sound, IsCoinClip(sound));
  if (timeMore < 0) return;
  // An extra 0.5 seconds on a 2-second particle system gives 2.5; without a particle system,
  // timeMore alone is the lifetime.
  float life = timeMore;
  if (auto* ps = gameObject()->GetComponent<engine::ParticleSystem>()) life += ps->totalDuration();
  Invoke(kDestroyNow, life);
}

void DestroyParticle::DestroyNow() { engine::Destroy(gameObject()); }

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::DestroyParticle, "DestroyParticle")
