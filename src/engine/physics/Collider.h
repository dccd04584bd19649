#pragma once
// Colliders: box, sphere and capsule, sized by their object's world scale.
//
// A collider under a Rigidbody (on its object or a descendant) is part of that body; any other
// collider is static. Static colliders may still be moved by setting their transform: the world
// moves toward the runner, so every step re-syncs the colliders whose transform changed.
// A collider takes part while it is enabled and its object is active; leaving (deactivation,
// disabling, destruction) ends its contacts silently, without exit events.
#include <cstdint>
#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Rigidbody;
namespace physics_detail {
struct ColliderBody;
struct WorldImpl;
}  // namespace physics_detail

// An axis-aligned box in world space.
struct Bounds {
  Vec3 center{0.0f};
  Vec3 extents{0.0f};  // half sizes
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  bool Contains(const Vec3& p) const {
    Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
};

enum class ColliderShape { box, sphere, capsule };

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool on);
  // Centre of the shape in the object's local space (scaled with it).
  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& c);

  // The Rigidbody this collider belongs to, or null for a static collider (or one not in a world).
  Rigidbody* attachedRigidbody() const;
  // In a physics world now: enabled, on an active object, in a scene.
  bool inWorld() const;
  // World-space box around the shape, from its transform now (in a world or not).
  Bounds bounds() const;
  ColliderShape shape() const { return shape_; }
  // Creation order; orders contact pairs and query results deterministically.
  uint32_t id() const { return id_; }

  void VisitFields(FieldVisitor& v) override;

 protected:
  explicit Collider(ColliderShape shape);
  void OnLive() override;
  void OnNotLive() override;
  void OnDestroyComponent() override;
  // Size fields changed: re-size at the next sync.
  void ShapeChanged();
  // Kind of body changed (trigger, capsule axis): leave the world and come back.
  void Rejoin();

  Vec3 center_{0.0f};
  bool isTrigger_ = false;

 private:
  friend struct physics_detail::WorldImpl;
  friend class Rigidbody;
  ColliderShape shape_;
  uint32_t id_;
  std::unique_ptr<physics_detail::ColliderBody> body_;
};

class BoxCollider : public Collider {
  QV_COMPONENT(BoxCollider)
 public:
  BoxCollider() : Collider(ColliderShape::box) {}
  const Vec3& size() const { return size_; }
  void SetSize(const Vec3& s);
  void VisitFields(FieldVisitor& v) override;

 private:
  friend struct physics_detail::WorldImpl;
  Vec3 size_{1.0f};
};

class SphereCollider : public Collider {
  QV_COMPONENT(SphereCollider)
 public:
  SphereCollider() : Collider(ColliderShape::sphere) {}
  float radius() const { return radius_; }
  void SetRadius(float r);
  void VisitFields(FieldVisitor& v) override;

 private:
  friend struct physics_detail::WorldImpl;
  float radius_ = 0.5f;
};

// Height is the whole length, caps included, along the direction axis (0 = x, 1 = y, 2 = z).
// The radius scales with the larger of the two other axes' scales, the height with the axis' own.
class CapsuleCollider : public Collider {
  QV_COMPONENT(CapsuleCollider)
 public:
  CapsuleCollider() : Collider(ColliderShape::capsule) {}
  float radius() const { return radius_; }
  float height() const { return height_; }
  int direction() const { return direction_; }
  void SetRadius(float r);
  void SetHeight(float h);
  void SetDirection(int axis);
  void VisitFields(FieldVisitor& v) override;

 private:
  friend struct physics_detail::WorldImpl;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
