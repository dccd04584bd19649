#pragma once
// The run's answers on screen to what the player does: a sparkle where a coin is taken and the
// coin counter's pulse, the magnet's pull as a trail, the worn power-up's look on the runner
// (field ring, sneaker trail, board glow, jetpack flame), the crash's flash, and the burst of a
// new best, a mission done or a challenge letter. Everything is scene data made once and
// played again: no allocation and no search while a run goes on.
#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/Math.h"

namespace engine {
struct AudioClip;
class ParticleSystem;
namespace ui {
class Image;
}
}  // namespace engine

namespace qv {

class RunFeedback : public engine::Behaviour {
  QV_COMPONENT(RunFeedback)
 public:
  // World-space systems emitted where things happen: one pool of particles for every coin.
  engine::ParticleSystem* coinSparkle = nullptr;
  engine::ParticleSystem* magnetTrail = nullptr;
  int sparkleCount = 10;
  // The HUD's coin counter, pulsed by each coin.
  engine::GameObject* coinCounter = nullptr;
  float pulseScale = 1.25f, pulseTime = 0.18f;
  // The full-screen flash of a crash (its alpha only) and the celebration under the camera.
  engine::ui::Image* flash = nullptr;
  float flashAlpha = 0.6f, flashTime = 0.35f;
  engine::GameObject* burst = nullptr;
  engine::AudioClip* audioBurst = nullptr;
  // Looks of the worn power-ups, put on the runner while their power-up lasts.
  engine::GameObject *auraMagnet = nullptr, *auraSneaker = nullptr, *auraBoard = nullptr, *auraJetpack = nullptr;

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

  // The run's feedback of the current scene, or null (scenes without a run).
  static RunFeedback* Main() { return main_; }
  // A coin taken at where: sparkle there, the counter pulses.
  static void CoinTaken(const engine::Vec3& where);
  // A coin the magnet pulls is at where this step.
  static void MagnetPull(const engine::Vec3& where);
  // A crash: the screen flashes, unless the player asked for less motion.
  static void Crash();
  // A new best, a mission done, a letter taken: the burst and its sound.
  static void Celebrate();

  float flashLeft() const { return flashLeft_; }
  float pulseLeft() const { return pulseLeft_; }
  int celebrations() const { return celebrations_; }

 private:
  void ShowAura(engine::GameObject* aura, bool on, engine::GameObject* runner);
  static RunFeedback* main_;
  float flashLeft_ = 0, pulseLeft_ = 0;
  engine::Vec3 counterScale_{1.0f};
  int celebrations_ = 0;
  int64_t celebratedFrame_ = -1;
  bool bestPassed_ = false;
};

}  // namespace qv
