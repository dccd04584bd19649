/*
 * Ties each collider's place in the physics world to its component's life and records what the
 * world must update. Going live adds it and ceasing to be live removes it; a new centre or size
 * only sets a dirty flag, while a new trigger state or capsule axis takes it out and puts it back.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/Fields.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

using physics_detail::ColliderBody;

namespace {
uint32_t gNextColliderId = 1;
}

Collider::Collider(ColliderShape shape)
    : shape_(shape), id_(gNextColliderId++), body_(std::make_unique<ColliderBody>()) {}

// Outside a world the collider may still hold a slot in an owner, which must let go of it before
// the pointer dies.
Collider::~Collider() {
  if (body_->world)
    body_->world->RemoveCollider(this, false);
  else if (body_->slotOwner)
    body_->slotOwner->ReleaseSlot(this);
}

void Collider::OnLive() {
  Scene* scene = gameObject()->scene();
  if (PhysicsWorld* w = PhysicsWorld::Of(scene, true)) w->impl().AddCollider(this);
}

void Collider::OnNotLive() {
  if (body_->world) body_->world->RemoveCollider(this, true);
}

void Collider::OnDestroyComponent() {
  if (body_->world)
    body_->world->RemoveCollider(this, false);
  else if (body_->slotOwner)
    body_->slotOwner->ReleaseSlot(this);
}

void Collider::SetIsTrigger(bool on) {
  // Rejoining forgets the current contacts, so setting the same value again must not reach it.
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  Rejoin();  // a trigger has a body of its own and no contact response
}

// Outside a world there is nothing to redo: OnLive adds the collider with its settings of that
// moment.
void Collider::Rejoin() {
  if (physics_detail::WorldImpl* w = body_->world) {
    w->RemoveCollider(this, true);
    w->AddCollider(this);
  }
}

void Collider::SetCenter(const Vec3& c) {
  center_ = c;
  body_->poseDirty = true;
}

void Collider::ShapeChanged() { body_->shapeDirty = true; }

Rigidbody* Collider::attachedRigidbody() const { return body_->world ? body_->rigidbody : nullptr; }

bool Collider::inWorld() const { return body_->world != nullptr; }

Bounds Collider::bounds() const {
  // From the transform as it is now, not as last synced: callers test positions of this frame.
  btTransform pose;
  Vec3 scale;
  physics_detail::WorldImpl::PoseNow(this, pose, scale);
  int axis = shape_ == ColliderShape::capsule ? static_cast<const CapsuleCollider*>(this)->direction() : 1;
  Vec3 dims = physics_detail::WorldImpl::WorldDims(this, scale, axis);
  Vec3 half = dims;
  if (shape_ == ColliderShape::sphere) half = Vec3(dims.x);
  if (shape_ == ColliderShape::capsule) {
    half = Vec3(dims.x);
    // With dims.x and dims.y both 0.5 along y, half becomes (0.5, 1, 0.5).
    half[axis] += dims.y;
  }
  const btMatrix3x3& r = pose.getBasis();
  Vec3 ext(0.0f);
  // Absolute values give the box around the turned shape: half sizes of 1 turned 45 degrees about
  // z reach 0.707 + 0.707 = 1.414 in x.
  for (int i = 0; i < 3; ++i)
    ext[i] = std::abs(r[i].x()) * half.x + std::abs(r[i].y()) * half.y + std::abs(r[i].z()) * half.z;
  return Bounds{physics_detail::FromBt(pose.getOrigin()), ext};
}

void Collider::VisitFields(FieldVisitor& v) {
  v.Field("center", center_);
  v.Field("isTrigger", isTrigger_);
  // The visitor may have written the fields directly, past the setters, so both flags are set.
  body_->poseDirty = body_->shapeDirty = true;
}

void BoxCollider::SetSize(const Vec3& s) {
  size_ = s;
  ShapeChanged();
}

void BoxCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v.Field("size", size_);
}

void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

void SphereCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v.Field("radius", radius_);
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  axis = std::clamp(axis, 0, 2);
  if (axis == direction_) return;
  direction_ = axis;
  Rejoin();  // another axis is another Bullet shape
}

void CapsuleCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v.Field("radius", radius_);
  v.Field("height", height_);
  v.Field("direction", direction_);
  // A visited value can be any number, and bounds() uses it as an index.
  direction_ = std::clamp(direction_, 0, 2);
}

QV_REGISTER_COMPONENT(BoxCollider)
QV_REGISTER_COMPONENT(SphereCollider)
QV_REGISTER_COMPONENT(CapsuleCollider)

}  // namespace engine
