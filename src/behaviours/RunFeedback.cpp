/*
 * Turns the events of a run into short visual answers. The static calls find the scene's instance
 * through main_ and do nothing without one. They start particles at once or set a countdown;
 * LateUpdate then runs the countdowns down, watches the score and moves the power-up looks with
 * the runner. Awake sets main_, so the calls have no effect before it.
 */
#include "behaviours/RunFeedback.h"

#include <algorithm>

#include "core/Modules.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"

namespace qv {

RunFeedback* RunFeedback::main_ = nullptr;

namespace {
// Covers the object and its direct children, no deeper. LateUpdate gets here every frame through
// ShowAura, so a system that is already emitting is not played again.
void PlayAll(engine::GameObject* fx, bool on) {
  auto one = [on](engine::GameObject* o) {
    if (auto* ps = o->GetComponent<engine::ParticleSystem>()) {
      if (on && !ps->isEmitting()) ps->Play();
      if (!on) ps->Stop();
    }
  };
  one(fx);
  for (engine::Transform* c : fx->transform.children()) one(c->gameObject);
}
}  // namespace

void RunFeedback::VisitFields(engine::FieldVisitor& v) {
  v.Field("coinSparkle", coinSparkle);
  v.Field("magnetTrail", magnetTrail);
  v.Field("sparkleCount", sparkleCount);
  v.Field("coinCounter", coinCounter);
  v.Field("pulseScale", pulseScale);
  v.Field("pulseTime", pulseTime);
  v.Field("flash", flash);
  v.Field("flashAlpha", flashAlpha);
  v.Field("flashTime", flashTime);
  v.Field("burst", burst);
  v.Field("audioBurst", audioBurst);
  v.Field("auraMagnet", auraMagnet);
  v.Field("auraSneaker", auraSneaker);
  v.Field("auraBoard", auraBoard);
  v.Field("auraJetpack", auraJetpack);
}

void RunFeedback::Awake() {
  main_ = this;
  // The resting scale is taken before any pulse. LateUpdate multiplies this value afresh each
  // time; scaling the current one instead would add up from frame to frame.
  if (coinCounter) counterScale_ = coinCounter->transform.localScale();
  // Every pool of particles made now, and the looks woken once and left awake (idle, they draw
  // nothing): the first coin or power-up of a run allocates nothing.
  auto warm = [](engine::GameObject* o) {
    if (auto* ps = o->GetComponent<engine::ParticleSystem>()) ps->Emit(0);
  };
  for (engine::GameObject* fx : {burst, auraMagnet, auraSneaker, auraBoard, auraJetpack}) {
    if (!fx) continue;
    fx->SetActive(true);
    warm(fx);
    for (engine::Transform* c : fx->transform.children()) warm(c->gameObject);
  }
  for (engine::ParticleSystem* ps : {coinSparkle, magnetTrail})
    if (ps) ps->Emit(0);
}

void RunFeedback::OnDestroy() {
  // Another instance may have taken main_ by now, and clearing it then would cut off the live one.
  if (main_ == this) main_ = nullptr;
}

void RunFeedback::CoinTaken(const engine::Vec3& where) {
  RunFeedback* f = main_;
  if (!f) return;
  if (f->coinSparkle) {
    f->coinSparkle->transform()->SetPosition(where);
    f->coinSparkle->Emit(f->sparkleCount);
  }
  // A coin taken during a pulse starts it over rather than adding to it.
  f->pulseLeft_ = f->pulseTime;
}

void RunFeedback::MagnetPull(const engine::Vec3& where) {
  RunFeedback* f = main_;
  if (!f || !f->magnetTrail) return;
  f->magnetTrail->transform()->SetPosition(where);
  f->magnetTrail->Emit(1);
}

void RunFeedback::Crash() {
  RunFeedback* f = main_;
  if (!f || Modules::reduceMotion) return;
  f->flashLeft_ = f->flashTime;
}

void RunFeedback::Celebrate() {
  RunFeedback* f = main_;
  // A letter that completes the word is one moment, not two.
  if (!f || f->celebratedFrame_ == engine::Time::frameCount) return;
  f->celebratedFrame_ = engine::Time::frameCount;
  ++f->celebrations_;
  if (f->burst) {
    f->burst->SetActive(true);
    auto one = [](engine::GameObject* o) {
      if (auto* ps = o->GetComponent<engine::ParticleSystem>()) ps->Play();
    };
    one(f->burst);
    for (engine::Transform* c : f->burst->transform.children()) one(c->gameObject);
  }
  Modules::PlayAudioClipFree(f->audioBurst, false);
}

void RunFeedback::ShowAura(engine::GameObject* aura, bool on, engine::GameObject* runner) {
  if (!aura) return;
  if (on && runner) {
    // Follows the runner rather than hangs under it: a runner swapped on the menu takes nothing with it.
    aura->transform.SetPosition(runner->transform.position());
    aura->transform.SetRotation(runner->transform.rotation());
    PlayAll(aura, true);
  } else {
    PlayAll(aura, false);
  }
}

void RunFeedback::LateUpdate() {
  const float dt = engine::Time::deltaTime;
  if (flash) {
    if (flashLeft_ > 0) {
      // Stopping at exactly 0 makes the last write an alpha of 0, so no tint is left behind. Half
      // way, u is 0.5 and the default alpha 0.6 * 0.25 = 0.15.
      flashLeft_ = std::max(0.0f, flashLeft_ - dt);
      const float u = flashTime > 0 ? flashLeft_ / flashTime : 0;
      flash->color.a = flashAlpha * u * u;
    }
  }
  if (coinCounter && pulseLeft_ > 0) {
    pulseLeft_ = std::max(0.0f, pulseLeft_ - dt);
    // Up at once, back smoothly: each coin reads as a beat.
    const float u = pulseTime > 0 ? pulseLeft_ / pulseTime : 0;
    // Half way, with pulseScale 1.25, the factor is 1 + 0.25 * 0.25 = 1.0625.
    coinCounter->transform.SetLocalScale(counterScale_ * (1 + (pulseScale - 1) * u * u));
  }
  const bool running = Modules::statusGame == StatusGame::play || Modules::statusGame == StatusGame::flyScene;
  // The best score passed during the run, once a run (a first run has no best to pass).
  if (Modules::statusGame == StatusGame::menu) bestPassed_ = false;
  // Only the menu re-arms this, so a run that goes on without passing through it does not
  // celebrate the same best again.
  if (running && !bestPassed_ && Modules::totalScore > 0 && Modules::scorePlayer > Modules::totalScore) {
    bestPassed_ = true;
    Celebrate();
  }
  // Outside a run this is null, which turns the four looks off whatever the flags below say.
  engine::GameObject* runner = running ? Modules::mainCharacter : nullptr;
  ShowAura(auraMagnet, runner && Modules::useMagnet, runner);
  ShowAura(auraSneaker, runner && Modules::usePower, runner);
  ShowAura(auraBoard, runner && Modules::useSkis, runner);
  ShowAura(auraJetpack, runner && Modules::useRocket, runner);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::RunFeedback, "RunFeedback")
