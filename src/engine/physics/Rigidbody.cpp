/*
 * Wraps a Bullet rigid body as a component whose settings outlive its time in the physics world.
 * The setters store a value here and, while body_->world is set, hand it on through that world's
 * Apply calls or straight to the btRigidBody; with no world the stored value is all there is.
 * Forces, torques and wake-ups need a world and a non-kinematic body, and are dropped otherwise.
 * Pose reads start from the transform and swap in the body's own pose where the transform shows an
 * interpolated blend.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/Fields.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

using physics_detail::FromBt;
using physics_detail::ToBt;

Rigidbody::Rigidbody() : body_(std::make_unique<physics_detail::RigidbodyBody>()) {}

Rigidbody::~Rigidbody() {
  // Must run before body_ is freed, which happens once this destructor body ends.
  if (body_->world) body_->world->RemoveRigidbody(this);
}

void Rigidbody::OnLive() {
  if (PhysicsWorld* w = PhysicsWorld::Of(gameObject()->scene(), true)) w->impl().AddRigidbody(this);
}

void Rigidbody::OnNotLive() {
  if (body_->world) body_->world->RemoveRigidbody(this);
}

void Rigidbody::OnDestroyComponent() {
  if (body_->world) body_->world->RemoveRigidbody(this);
}

bool Rigidbody::inWorld() const { return body_->world != nullptr; }

void Rigidbody::SetMass(float m) {
  // Bullet takes zero mass to mean a static body, so 0 or a negative mass becomes 1e-7.
  mass_ = std::max(m, 1e-7f);
  if (body_->world) body_->world->ApplyMass(this);
}

void Rigidbody::SetDrag(float d) {
  drag_ = std::max(d, 0.0f);
  // No step lasts -1 seconds, so this marks damping worked out from the old drag as stale.
  body_->dampingDt = -1.0f;
}

void Rigidbody::SetAngularDrag(float d) {
  angularDrag_ = std::max(d, 0.0f);
  body_->dampingDt = -1.0f;
}

void Rigidbody::SetIsKinematic(bool on) {
  // Without this return, a repeated call would drop the blend and move the body to the drawn pose.
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  if (body_->showing) {
    // The transform shows a blend: the body takes that pose, so what is seen does not jump.
    body_->showing = false;
    body_->poseDirty = true;
  }
  if (body_->world) body_->world->ApplyKind(this);
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity_ = on;
  if (body_->world) body_->world->ApplyGravity(this);
}

void Rigidbody::SetConstraints(int flags) {
  // Drops bits outside the six axes: 3 & 126 leaves 2, freezePositionX.
  constraints_ = flags & freezeAll;
  if (body_->world) body_->world->ApplyConstraints(this);
}

void Rigidbody::SetFreezeRotation(bool on) {
  const int rot = RigidbodyConstraints::freezeRotation;
  // Position bits survive: 2 turns into 114 when on and back to 2 when off, which also clears
  // rotation axes frozen singly.
  SetConstraints(on ? (constraints_ | rot) : (constraints_ & ~rot));
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode m) {
  collisionDetection_ = m;
  if (body_->world) body_->world->ApplyCcd(this);
}

Vec3 Rigidbody::velocity() const { return body_->world ? FromBt(body_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(const Vec3& v) {
  velocity_ = v;
  if (!body_->world || isKinematic_) return;
  body_->body->setLinearVelocity(ToBt(v));
  // Setting zero does not wake a sleeping body.
  if (v != Vec3(0.0f)) body_->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  return body_->world ? FromBt(body_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  angularVelocity_ = w;
  if (!body_->world || isKinematic_) return;
  body_->body->setAngularVelocity(ToBt(w));
  if (w != Vec3(0.0f)) body_->body->activate(true);
}

void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
  if (!body_->world || isKinematic_) return;
  btRigidBody* b = body_->body.get();
  // With mass 2 and f = 10 along x, impulse adds 5 to the speed and velocityChange adds 10; over a
  // 0.02 s step, force adds 0.1 and acceleration 0.2.
  switch (mode) {
    case ForceMode::force: b->applyCentralForce(ToBt(f)); break;
    case ForceMode::acceleration: b->applyCentralForce(ToBt(f * mass_)); break;
    case ForceMode::impulse: b->applyCentralImpulse(ToBt(f)); break;
    case ForceMode::velocityChange:
      // setLinearVelocity ignores the linear factor, unlike Bullet's force and impulse calls, so
      // it is multiplied in here.
      b->setLinearVelocity(b->getLinearVelocity() + ToBt(f) * b->getLinearFactor());
      break;
  }
  b->activate(true);
}

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
  if (!body_->world || isKinematic_) return;
  btRigidBody* b = body_->body.get();
  btVector3 bt = ToBt(t);
  switch (mode) {
    case ForceMode::force: b->applyTorque(bt); break;
    // Inverting the inverse inertia gives the inertia tensor, which cancels Bullet's later
    // division and leaves t as the angular acceleration.
    case ForceMode::acceleration: b->applyTorque(b->getInvInertiaTensorWorld().inverse() * bt); break;
    case ForceMode::impulse: b->applyTorqueImpulse(bt); break;
    case ForceMode::velocityChange: b->setAngularVelocity(b->getAngularVelocity() + bt * b->getAngularFactor()); break;
  }
  b->activate(true);
}

void Rigidbody::MovePosition(const Vec3& p) { transform()->SetPosition(p); }
void Rigidbody::MoveRotation(const Quat& q) { transform()->SetRotation(q); }
Vec3 Rigidbody::position() const {
  Vec3 p = transform()->position();
  if (!body_->world || !body_->showing) return p;
  // Axes still as shown are the body's own; axes the game has set since go as it set them.
  Vec3 own = FromBt(physics_detail::WorldImpl::RigidbodyPose(*body_).getOrigin());
  // The tolerance is relative above 1: at 100 an axis within 0.001 counts as still shown.
  for (int a = 0; a < 3; ++a)
    if (std::abs(p[a] - body_->shownPos[a]) <= 1e-5f * std::max(1.0f, std::abs(p[a]))) p[a] = own[a];
  return p;
}
Quat Rigidbody::rotation() const {
  Quat q = glm::normalize(transform()->rotation());
  // q and -q are the same rotation, hence the abs. Unlike position, rotation is taken whole: any
  // larger change returns the transform's.
  if (!body_->world || !body_->showing || std::abs(glm::dot(q, body_->shownRot)) <= 1.0f - 1e-7f) return q;
  return FromBt(physics_detail::WorldImpl::RigidbodyPose(*body_).getRotation());
}

void Rigidbody::Sleep() {
  velocity_ = angularVelocity_ = Vec3(0.0f);
  if (!body_->world || isKinematic_) return;
  btRigidBody* b = body_->body.get();
  // Cleared before sleeping, or the body would resume its old motion on waking.
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (body_->world && !isKinematic_) body_->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
  return body_->world && !isKinematic_ && body_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::VisitFields(FieldVisitor& v) {
  v.Field("mass", mass_);
  v.Field("drag", drag_);
  v.Field("angularDrag", angularDrag_);
  v.Field("useGravity", useGravity_);
  v.Field("isKinematic", isKinematic_);
  v.Field("interpolation", interpolation_);
  v.Field("constraints", constraints_);
  v.Field("collisionDetectionMode", collisionDetection_);
  // The visitor may write mass_ directly, bypassing SetMass, so its lower limit is applied again.
  mass_ = std::max(mass_, 1e-7f);
}

QV_REGISTER_COMPONENT(Rigidbody)

}  // namespace engine
