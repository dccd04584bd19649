#pragma once
// 3D physics for game code: colliders, rigid bodies, the layer collision matrix and queries.
// Game code includes this header only; the physics library stays inside engine/physics.
//
// Contact events. After each step every pair that started touching gets OnCollisionEnter (two
// solid colliders, at least one on a dynamic body) or OnTriggerEnter (at least one trigger and
// at least one collider on a rigid body, kinematic or not), and every such pair that stopped
// touching gets the matching exit. They go to the enabled behaviours of both colliders' objects
// and, when the collider sits on a child of its rigid body, of the rigid body's object too.
// Contact normals point from the other body toward the receiving one; contact points are the
// midpoints between the two surfaces (at most Collision::kMaxContacts). A collider that leaves
// the world (disabled, deactivated, destroyed, re-attached to another body) forgets its pairs
// without exit events; coming back while still touching is a new enter. A body turned kinematic
// stops touching static and kinematic solids (exit events), and turned dynamic again while
// touching them gets new enters. Events of one step are
// delivered even when a handler deactivates objects; an event whose collider was destroyed is
// dropped.
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace physics_detail {
struct WorldImpl;
}

// Whether queries see trigger colliders; useGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggers { useGlobal, ignore, collide };

struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
  Transform* transform() const { return collider ? collider->transform() : nullptr; }
  Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
};

// Bit masks of layers (bit n = layer n), as the queries take them.
struct LayerMask {
  static constexpr int everything = -1;
  static int GetMask(std::initializer_list<std::string_view> layerNames);
};

// One per scene, owned by the scene: made by the first collider or rigid body that goes live in
// it, or by Of(scene). Stepped by the scene after FixedUpdate with the fixed step, one internal
// step per call, so the same inputs give the same results.
class PhysicsWorld final : public PhysicsStepper {
 public:
  // The scene's world; made and handed to the scene when it has none and create is set.
  static PhysicsWorld* Of(Scene* scene, bool create = true);

  explicit PhysicsWorld(Scene* scene);
  ~PhysicsWorld() override;

  void Step(float dt) override;
  // Puts the blended pose of interpolating bodies on their transforms.
  void AfterSteps(float alpha) override;
  // Pushes transforms changed since the last step into the world (queries do this themselves).
  void SyncTransforms();

  Vec3 gravity() const;
  void SetGravity(const Vec3& g);

  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, RaycastHit& hit,
               QueryTriggers triggers = QueryTriggers::useGlobal);
  int RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                 std::span<RaycastHit> hits, QueryTriggers triggers = QueryTriggers::useGlobal);
  int OverlapSphere(const Vec3& center, float radius, int layerMask, std::span<Collider*> results,
                    QueryTriggers triggers = QueryTriggers::useGlobal);
  int OverlapSphere(const Vec3& center, float radius, int layerMask, std::vector<Collider*>& results,
                    QueryTriggers triggers = QueryTriggers::useGlobal);

  struct Stats {
    int colliders = 0;  // in the world
    int rigidbodies = 0;
    int touchingPairs = 0;   // after the last step
    int syncedLastStep = 0;  // bodies whose pose was pushed from a transform in the last step
  };
  Stats stats() const;

  physics_detail::WorldImpl& impl() { return *impl_; }

 private:
  void GatherSphere(const Vec3& center, float radius, int layerMask, QueryTriggers triggers);
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

// Queries and settings on the current scene's world.
class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // Default for QueryTriggers::useGlobal.
  static inline bool queriesHitTriggers = true;

  // The layer collision matrix, shared by all worlds; every layer collides with every layer until
  // told otherwise. Bodies are re-filtered at the next step.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  // Mask of the layers that collide with this one.
  static int GetLayerCollisionMask(int layer);
  static void ResetLayerCollisions();

  // Gravity of the current scene's world and of worlds made from now on.
  static Vec3 gravity();
  static void SetGravity(const Vec3& g);

  // A ray from origin along direction (normalised here); colliders that contain the origin are
  // not hit. False, and hit untouched, when nothing is hit.
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, RaycastHit& hit,
                      QueryTriggers triggers = QueryTriggers::useGlobal);
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity) {
    return Raycast(origin, direction, maxDistance, LayerMask::everything, hit);
  }
  // Every collider along the ray, nearest first, as many as fit; returns how many were stored.
  static int RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                        std::span<RaycastHit> hits, QueryTriggers triggers = QueryTriggers::useGlobal);
  // Colliders touching or inside the sphere, in creation order, as many as fit; returns the count.
  static int OverlapSphere(const Vec3& center, float radius, int layerMask, std::span<Collider*> results,
                           QueryTriggers triggers = QueryTriggers::useGlobal);
  // Every collider touching or inside the sphere, in creation order, however many: results is
  // cleared and filled (keep the vector between calls and it stops allocating).
  static int OverlapSphere(const Vec3& center, float radius, int layerMask, std::vector<Collider*>& results,
                           QueryTriggers triggers = QueryTriggers::useGlobal);
};

}  // namespace engine
