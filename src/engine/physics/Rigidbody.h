#pragma once
// A rigid body: the colliders on its object and descendants move with it.
//
// Dynamic bodies are moved by the physics and write their pose back to the transform after each
// step; setting the transform of a dynamic body teleports it (velocity kept). Kinematic bodies
// follow their transform, and what they hit feels the velocity of that motion. Disabling the
// component takes the body out of the world: its colliders become static (or join a body
// further up the hierarchy).
#include <cstdint>
#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Collider;
namespace physics_detail {
struct RigidbodyBody;
struct WorldImpl;
}  // namespace physics_detail

enum class ForceMode {
  force,           // mass-scaled, over the step
  acceleration,    // ignores mass, over the step
  impulse,         // mass-scaled, at once
  velocityChange,  // ignores mass, at once
};

// Bit flags for Rigidbody::constraints; axes are world axes.
enum RigidbodyConstraints : int {
  freezeNone = 0,
  freezePositionX = 1 << 1,
  freezePositionY = 1 << 2,
  freezePositionZ = 1 << 3,
  freezeRotationX = 1 << 4,
  freezeRotationY = 1 << 5,
  freezeRotationZ = 1 << 6,
  freezePosition = freezePositionX | freezePositionY | freezePositionZ,
  freezeRotation = freezeRotationX | freezeRotationY | freezeRotationZ,
  freezeAll = freezePosition | freezeRotation,
};

// Render-side smoothing of a dynamic body between physics steps (frames and steps do not line
// up: 60 frames over 50 steps). With interpolate (or extrapolate, treated the same) the
// transform shows, each frame, the blend of the body's poses before and after the last step at
// how far the frame is into the next one: up to one step behind, never ahead, and the
// simulation is the same as without. position() and rotation() give the body's own pose.
// Setting the transform still moves the body; the axes left as shown keep the body's own
// values, so a sideways move of a falling body does not cost it height.
enum class RigidbodyInterpolation { none = 0, interpolate = 1, extrapolate = 2 };

enum class CollisionDetectionMode { discrete = 0, continuous = 1 };

class Rigidbody : public Component {
  QV_COMPONENT(Rigidbody)
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float m);
  // Velocity lost per second as in the common engines: v *= 1 / (1 + dt * drag) each step.
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool on);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void SetInterpolation(RigidbodyInterpolation i) { interpolation_ = i; }
  int constraints() const { return constraints_; }
  void SetConstraints(int flags);
  bool freezeRotation() const {
    return (constraints_ & RigidbodyConstraints::freezeRotation) == RigidbodyConstraints::freezeRotation;
  }
  void SetFreezeRotation(bool on);
  CollisionDetectionMode collisionDetectionMode() const { return collisionDetection_; }
  void SetCollisionDetectionMode(CollisionDetectionMode m);

  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vec3& w);
  void AddForce(const Vec3& f, ForceMode mode = ForceMode::force);
  void AddTorque(const Vec3& t, ForceMode mode = ForceMode::force);
  // Moves through the transform: a kinematic body sweeps there over the next step.
  void MovePosition(const Vec3& worldPosition);
  void MoveRotation(const Quat& worldRotation);
  // The body's pose after the last step (the transform's pose unless it shows a blend).
  Vec3 position() const;
  Quat rotation() const;

  // A sleeping body is not simulated until something wakes it (a contact with a moving body,
  // a force, a teleport, WakeUp). Sleep also stops it.
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  bool inWorld() const;
  void VisitFields(FieldVisitor& v) override;

 protected:
  void OnLive() override;
  void OnNotLive() override;
  void OnDestroyComponent() override;

 private:
  friend struct physics_detail::WorldImpl;
  friend class Collider;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::none;
  int constraints_ = freezeNone;
  CollisionDetectionMode collisionDetection_ = CollisionDetectionMode::discrete;
  Vec3 velocity_{0.0f};  // kept while out of the world
  Vec3 angularVelocity_{0.0f};
  std::unique_ptr<physics_detail::RigidbodyBody> body_;
};

}  // namespace engine
