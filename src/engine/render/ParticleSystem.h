#pragma once
// CPU particles in a pool made once, stepped with game time after the frame's LateUpdate,
// drawn as camera-facing billboards.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Fields.h"
#include "engine/Renderer.h"
#include "engine/render/Components.h"
#include "engine/render/Draw2D.h"

namespace engine {

class ParticleSystem : public Renderer {
  QV_COMPONENT(ParticleSystem)
 public:
  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age;
    float life;
    float sizeScale;
    float spin;
  };

  bool playOnAwake = true;
  bool loop = true;
  float duration = 2;                   // seconds of emission per cycle
  float rate = 10;                      // particles per second while emitting
  int burst = 0;                        // particles at once when a cycle starts
  Vec2 life{1, 1.5f};                   // seconds, drawn from [x, y]
  Vec2 speed{1, 2};                     // units per second, drawn from [x, y]
  float spread = 25;                    // half-angle of the emission cone, degrees
  Vec3 direction{0, 1, 0};              // cone axis, in the object's space
  float shapeRadius = 0;                // particles start within this sphere
  bool shapeRing = false;               // ... or on the circle of that radius across the cone axis
  Vec3 sizeOverLife{0.3f, 0.4f, 0.1f};  // diameter at birth, half-life, death
  float sizeJitter = 0.2f;              // +- fraction per particle
  Color colorStart{1, 1, 1, 1};
  Color colorEnd{1, 1, 1, 0};
  float gravity = 0;  // multiples of 9.81 downward
  float drag = 0;     // fraction of speed lost per second
  int maxParticles = 128;
  bool worldSpace = true;  // particles stay where they were born when the object moves
  bool additive = false;
  std::string texture;  // "" = a soft round spot
  float stretch = 0;    // > 0: drawn as a streak along its velocity, this many seconds of it long

  void VisitFields(FieldVisitor& v) override;

  void Play();
  // Stops emitting; what is alive fades out. clear = also remove them now.
  void Stop(bool clear = false);
  void Clear();
  void Emit(int count);
  bool isPlaying() const { return emitting_ || alive_ > 0; }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return alive_; }
  // One cycle plus the longest life: how long a one-shot effect lasts.
  float totalDuration() const { return duration + life.y; }
  void Simulate(float dt);

  // For the presenter: live particles are particles()[0 .. particleCount()).
  const Particle* particles() const { return pool_.data(); }
  Vec3 ToWorld(const Vec3& p) const;
  float SizeAt(float t) const;
  Color ColorAt(float t) const;
  render::TextureHandle textureHandle() const { return textureHandle_; }

  static void StepAll(Scene& scene, float dt);

 protected:
  void OnCreated() override;
  void OnLive() override;
  void OnNotLive() override { LiveSet<ParticleSystem>::Remove(this, liveIndex_); }

 private:
  friend class LiveSet<ParticleSystem>;
  float Rand();  // [0, 1)
  std::vector<Particle> pool_;
  int alive_ = 0;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float emitDebt_ = 0;
  uint32_t rng_ = 0x9e3779b9u;
  render::TextureHandle textureHandle_;
  int liveIndex_ = -1;
};

}  // namespace engine
