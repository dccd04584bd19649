#pragma once
// The Bullet side of the physics module, shared by its sources only.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/physics/Physics.h"

namespace engine::physics_detail {

// What a Bullet collision object's user pointer refers to.
struct BodyRef {
  Collider* collider = nullptr;    // set when the object is this one collider's own body
  Rigidbody* rigidbody = nullptr;  // the rigid body the object is, or that the collider belongs to
};

// A collider's Bullet state. The solid colliders of a rigid body are its shape (one collider: that
// shape itself, offset; more: a compound); every other collider (static, or a trigger) has a body
// of its own.
struct ColliderBody {
  std::unique_ptr<btConvexInternalShape> shape;  // unit shape, sized through its local scaling
  std::unique_ptr<btRigidBody> own;              // made on first need, kept for re-use
  BodyRef ref;
  WorldImpl* world = nullptr;      // set while in a world
  WorldImpl* slotOwner = nullptr;  // holds the slot that event records check liveness by
  Rigidbody* rigidbody = nullptr;
  int listIndex = -1;   // in WorldImpl::standalone
  int childIndex = -1;  // in the rigid body's solids (and compound)
  uint32_t slot = UINT32_MAX;
  uint32_t syncedCount = 0;
  bool poseDirty = true;     // push the pose at the next sync whatever the change count says
  bool shapeDirty = true;    // re-size at the next sync
  uint32_t movedInSync = 0;  // WorldImpl::syncSerial of the last sync that moved this body
  int layer = 0;
  int shapeAxis = -1;  // capsule axis the shape was built for
  Vec3 dims{-1.0f};    // applied world size: box half extents; sphere (r); capsule (r, half cylinder)
};

struct RigidbodyBody {
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  BodyRef ref;
  WorldImpl* world = nullptr;
  int listIndex = -1;
  std::vector<Collider*> solids;  // compound child i (none: the placeholder child)
  // With exactly one solid collider the body is that shape, placed at the collider: no compound,
  // whose per-pair bookkeeping allocates. The rigid body's pose is body * inverse(directLocal).
  bool direct = false;
  btTransform directLocal = btTransform::getIdentity();
  std::vector<Collider*> triggers;  // own bodies that follow this one
  uint32_t syncedCount = 0;
  bool poseDirty = true;
  bool massDirty = true;
  bool filterDirty = true;
  float dampingDt = -1.0f;  // step the damping was computed for
  btVector3 preStepVelocity{0, 0, 0};
  bool asleepBeforeStep = false;
  // Render-side interpolation of a dynamic body: its pose before and after the last step. While
  // `showing`, the transform holds a blend of the two (shownPos, shownRot), not the body's pose.
  btTransform prevPose = btTransform::getIdentity();
  btTransform currPose = btTransform::getIdentity();
  bool interpolated = false;  // the last step recorded prevPose and currPose
  bool showing = false;
  Vec3 shownPos{0.0f};
  Quat shownRot{1, 0, 0, 0};
};

enum class EventKind : uint8_t { collisionEnter, collisionExit, triggerEnter, triggerExit };

struct Event {
  EventKind kind;
  Collider* a;  // lower id
  Collider* b;
  uint32_t slotA, genA, slotB, genB;
  Vec3 relativeVelocity;  // b's minus a's
  int contactCount;
  ContactPoint contacts[Collision::kMaxContacts];  // normals from b toward a
};

struct Pair {
  uint64_t key;  // (lower id << 32) | higher id
  Collider* a;
  Collider* b;
  const btPersistentManifold* manifold;
  bool swapped;    // a is the manifold's body 1
  bool delivered;  // the enter went out: an exit is owed
  bool trigger;
};

class OverlapFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct WorldImpl {
  explicit WorldImpl(PhysicsWorld* owner, Scene* scene);
  ~WorldImpl();

  // Membership, called by the components.
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c, bool keepSlot);
  void AddRigidbody(Rigidbody* r);
  void RemoveRigidbody(Rigidbody* r);
  void ReleaseSlot(Collider* c);

  // Per step.
  void Sync();
  void Step(float dt);
  void WriteBack();
  void ShowInterpolated(float alpha);
  void CollectEvents();
  void Deliver();

  // Helpers.
  Rigidbody* FindRigidbodyFor(Collider* c) const;
  void AttachSolid(Rigidbody* r, Collider* c);
  void DetachSolid(Rigidbody* r, Collider* c);
  void AddStandalone(Collider* c, Rigidbody* r);
  void RemoveStandalone(Collider* c);
  void PurgePairs(Collider* c);
  bool SyncStandalone(Collider* c);
  bool SyncRigidbody(Rigidbody* r);
  // Where a body goes when its transform changed: with a blended pose on show, the axes the game
  // left alone keep the body's own pose, so moving a falling body sideways does not set its
  // height back to the blend.
  btTransform PlacementPose(RigidbodyBody& rb, const Transform& t, const btTransform& transformPose,
                            bool transformChanged);
  bool ApplyDims(Collider* c, const Vec3& scale);
  // World size of a collider at this scale: box half extents; sphere (r); capsule (r, half cylinder).
  static Vec3 WorldDims(const Collider* c, const Vec3& scale, int axis);
  // World pose (centre included) and scale of a collider from its transform now.
  static void PoseNow(const Collider* c, btTransform& pose, Vec3& scale);
  void WakeSleepersTouchingMoved();
  void Refilter(btRigidBody* body, int group, int mask, bool force = false);
  void RefilterRigidbody(Rigidbody* r, bool force = false);
  void RebuildShape(Rigidbody* r);
  static btTransform BodyPose(const RigidbodyBody& rb, const btTransform& rbPose);
  static btTransform RigidbodyPose(const RigidbodyBody& rb);
  void ApplyMass(Rigidbody* r);
  void ApplyKind(Rigidbody* r);
  void ApplyGravity(Rigidbody* r);
  void ApplyDamping(Rigidbody* r, float dt);
  void ApplyConstraints(Rigidbody* r);
  void ApplyCcd(Rigidbody* r);
  Collider* Resolve(const btCollisionObject* o, int childIndex) const;
  enum class Qualify { none, collision, trigger };
  static Qualify QualifyPair(const Collider* a, const Collider* b);
  template <class F>
  static void ForEachCollider(const btCollisionObject* o, F&& f) {
    auto* ref = static_cast<const BodyRef*>(o->getUserPointer());
    if (!ref) return;
    if (ref->collider)
      f(ref->collider);
    else if (ref->rigidbody)
      for (Collider* c : ref->rigidbody->body_->solids) f(c);
  }
  int ColliderCount() const;
  bool Alive(uint32_t slot, uint32_t gen) const {
    return slot < slots.size() && slots[slot].gen == gen && slots[slot].c;
  }
  bool SendTo(GameObject* obj, const Event& e, Collider* self, Collider* other, const Collision& col);
  // World-space shape of a collider for the queries.
  struct WorldShape {
    ColliderShape kind;
    btTransform pose;
    Vec3 dims;
    int axis;
  };
  WorldShape ShapeOf(const Collider* c) const;
  bool QueryAccepts(const Collider* c, uint32_t layerMask, bool hitTriggers) const;
  void GatherAabb(const btVector3& mn, const btVector3& mx);
  void GatherRay(const btVector3& from, const btVector3& to);

  PhysicsWorld* owner;
  Scene* scene;
  // Bullet's default pools hold 4 096 contact manifolds and algorithms (4 MB); a run has a few
  // pairs in contact at once (3 at most in long autoplay runs), and past the pool Bullet allocates.
  static btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }
  btDefaultCollisionConfiguration config{PoolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  OverlapFilter filter;
  btSphereShape placeholderShape{0.01f};  // keeps an empty rigid body's compound well formed

  std::vector<Collider*> standalone;
  std::vector<Rigidbody*> rigidbodies;
  struct Slot {
    Collider* c = nullptr;
    uint32_t gen = 0;
  };
  std::vector<Slot> slots;
  std::vector<uint32_t> freeSlots;
  std::vector<Pair> pairs;  // touching after the last step, by key
  std::vector<Pair> scratchPairs;
  std::vector<Event> events;
  std::vector<const btCollisionObject*> candidates;  // query scratch
  std::vector<Collider*> found;
  Vec3 gravity;
  uint32_t filterVersion = 0;
  float lastDt = 0.02f;
  bool stepping = false;
  bool delivering = false;
  int syncedLastStep = 0;
  uint32_t syncSerial = 0;
  int sleepingDynamic = 0;  // counted before the step
};

// Layer matrix.
uint32_t LayerMaskFor(int layer);
uint32_t LayerBit(int layer);
bool LayersCollide(int a, int b);
uint32_t FilterVersion();

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace engine::physics_detail
