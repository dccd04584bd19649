/*
 * Emits and moves particles inside a pool of fixed size, where the living ones fill the front,
 * from 0 to alive_, without gaps. StepAll runs as a scene system and calls Simulate on each live
 * particle system of that scene; Simulate turns elapsed time into calls of Emit, then ages, moves
 * and removes particles. ToWorld, SizeAt and ColorAt change nothing and turn stored values into
 * what is drawn.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Scene.h"

namespace engine {

QV_REGISTER_COMPONENT(ParticleSystem)

namespace {
// The bool exists only so that its initialiser registers the step function while globals are set
// up.
const bool kStepped = (Scene::AddSystem(&ParticleSystem::StepAll), true);
}

void ParticleSystem::VisitFields(FieldVisitor& v) {
  v.Field("playOnAwake", playOnAwake);
  v.Field("loop", loop);
  v.Field("duration", duration);
  v.Field("rate", rate);
  v.Field("burst", burst);
  v.Field("life", life);
  v.Field("speed", speed);
  v.Field("spread", spread);
  v.Field("direction", direction);
  v.Field("shapeRadius", shapeRadius);
  v.Field("shapeRing", shapeRing);
  v.Field("sizeOverLife", sizeOverLife);
  v.Field("sizeJitter", sizeJitter);
  v.Field("colorStart", colorStart);
  v.Field("colorEnd", colorEnd);
  v.Field("gravity", gravity);
  v.Field("drag", drag);
  v.Field("maxParticles", maxParticles);
  v.Field("worldSpace", worldSpace);
  v.Field("additive", additive);
  v.Field("texture", texture);
  v.Field("stretch", stretch);
}

void ParticleSystem::OnCreated() {
  maxParticles = std::clamp(maxParticles, 1, 10000);
  // Sized once here: a later change to maxParticles does not resize a pool that is already filled.
  pool_.resize(static_cast<size_t>(maxParticles));
  textureHandle_ = texture.empty() ? render::Textures::SoftDisc() : render::Textures::FromAsset(texture);
  // Effects of the same kind must not move in lockstep.
  rng_ ^= static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this) >> 4) * 2654435761u;
  // Zero is the one state Rand cannot leave: its shifts and xors would return 0 for ever.
  if (!rng_) rng_ = 1;
}

void ParticleSystem::OnLive() {
  LiveSet<ParticleSystem>::Add(this, liveIndex_);
  if (playOnAwake) Play();
}

float ParticleSystem::Rand() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // Keeps 24 bits, which a float holds exactly, so the largest result is 16777215 / 16777216 and
  // never rounds up to 1.
  return (rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Play() {
  // Lets Play and Emit work before OnCreated has run; the pool has at least one slot afterwards.
  if (pool_.empty()) OnCreated();
  emitting_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
  if (burst > 0) Emit(burst);
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() { alive_ = 0; }

void ParticleSystem::Emit(int count) {
  if (pool_.empty()) OnCreated();
  const Transform* t = transform();
  Vec3 axis = glm::length(direction) > 1e-6f ? glm::normalize(direction) : Vec3(0, 1, 0);
  // Two vectors across the axis, for the cone.
  Vec3 side = std::abs(axis.y) < 0.9f ? glm::normalize(glm::cross(axis, Vec3(0, 1, 0))) : Vec3(1, 0, 0);
  Vec3 up = glm::cross(side, axis);
  float cosMax = std::cos(glm::radians(std::clamp(spread, 0.0f, 180.0f)));
  // Once the pool is full, the rest of count is dropped, not kept for later.
  for (int i = 0; i < count && alive_ < static_cast<int>(pool_.size()); ++i) {
    Particle& p = pool_[static_cast<size_t>(alive_++)];
    // An even draw of z between cosMax and 1 spreads directions evenly over the cone's cap;
    // drawing the angle itself would crowd the axis. A spread of 25 gives z from about 0.906, 180
    // the whole sphere.
    float z = 1 - Rand() * (1 - cosMax), r = std::sqrt(std::max(0.0f, 1 - z * z)), a = Rand() * 6.2831853f;
    Vec3 dir = axis * z + side * (r * std::cos(a)) + up * (r * std::sin(a));
    Vec3 start(0.0f);
    if (shapeRadius > 0 && shapeRing) {
      const float b = Rand() * 6.2831853f;
      start = (side * std::cos(b) + up * std::sin(b)) * shapeRadius;
    } else if (shapeRadius > 0) {
      Vec3 j(Rand() * 2 - 1, Rand() * 2 - 1, Rand() * 2 - 1);
      start = j * shapeRadius;
    }
    float s = speed.x + (speed.y - speed.x) * Rand();
    p.position = start;
    p.velocity = dir * s;
    // Converted at birth, so later moves of the object leave the particle alone; otherwise it
    // stays in the object's space until ToWorld.
    if (worldSpace && t) {
      p.position = t->TransformPoint(start);
      p.velocity = t->TransformDirection(p.velocity);
    }
    p.age = 0;
    p.life = std::max(0.01f, life.x + (life.y - life.x) * Rand());
    p.sizeScale = 1 + sizeJitter * (Rand() * 2 - 1);
    p.spin = Rand() * 6.2831853f;
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  if (emitting_) {
    cycleTime_ += dt;
    emitDebt_ += rate * dt;
    // The fraction carries over: rate 10 and steps of 0.25 give 2.5, so 2 are born and 0.5 waits,
    // then 3.
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    if (n > 0) Emit(n);
    if (cycleTime_ >= duration) {
      if (loop) {
        // Keeps the overshoot so cycles do not drift: 2.25 with a duration of 2 goes on from 0.25.
        // A step longer than several cycles still fires one burst.
        cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
        if (burst > 0) Emit(burst);
      } else {
        emitting_ = false;
      }
    }
  }
  Vec3 g(0, -9.81f * gravity * dt, 0);
  // Local particles need world down expressed in the object's frame, or they would fall sideways
  // when it is tilted.
  if (!worldSpace && transform()) g = glm::inverse(transform()->rotation()) * g;
  // Without the floor, drag 3 at a step of 0.5 would give -0.5 and reverse the motion.
  float keep = std::max(0.0f, 1 - drag * dt);
  for (int i = 0; i < alive_;) {
    Particle& p = pool_[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.life) {
      // i stays put, because the particle moved into this slot has not been stepped yet.
      p = pool_[static_cast<size_t>(--alive_)];  // order does not matter; no gaps
      continue;
    }
    p.velocity = p.velocity * keep + g;
    p.position += p.velocity * dt;
    ++i;
  }
}

Vec3 ParticleSystem::ToWorld(const Vec3& p) const { return worldSpace ? p : transform()->TransformPoint(p); }

float ParticleSystem::SizeAt(float t) const {
  // With sizes 0.3, 0.4, 0.1, t = 0.25 gives 0.35 and t = 0.75 gives 0.25. The particle's own
  // sizeScale is not included.
  return t < 0.5f ? glm::mix(sizeOverLife.x, sizeOverLife.y, t * 2)
                  : glm::mix(sizeOverLife.y, sizeOverLife.z, t * 2 - 1);
}

Color ParticleSystem::ColorAt(float t) const { return glm::mix(colorStart, colorEnd, t); }

void ParticleSystem::StepAll(Scene& scene, float dt) {
  for (ParticleSystem* ps : LiveSet<ParticleSystem>::all())
    if (ps->gameObject()->scene() == &scene) ps->Simulate(dt);
}

}  // namespace engine
