// The physics world: membership of colliders and bodies, the per-step sync from transforms, the
// step itself, write-back of dynamic bodies and the contact and trigger events.
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {
namespace physics_detail {

// ---------- layer matrix ----------

namespace {
// Bit b of entry a says whether layers a and b may meet. The table starts as all ones, so every
// layer meets every other until told otherwise. It is a function-local static, so it is built on
// first use and can be called during static initialisation.
std::array<uint32_t, 32>& Masks() {
  static std::array<uint32_t, 32> masks = [] {
    std::array<uint32_t, 32> m;
    m.fill(0xffffffffu);
    return m;
  }();
  return masks;
}
// Raised by each edit of the layer matrix. A world keeps the number it last filtered with and
// compares it in Sync, so an edit costs nothing until the next sync and several edits in a row are
// handled once.
uint32_t gFilterVersion = 1;
// Copied into a world when it is built. Physics::SetGravity changes this value and the current
// scene's world; other worlds that already exist keep theirs.
Vec3 gDefaultGravity(0.0f, -9.81f, 0.0f);

// An out-of-range layer becomes 0, not the nearest end: -1 and 40 both give 0. This keeps the
// shift in LayerBit and the index in LayerMaskFor within 0 to 31.
int ClampLayer(int layer) { return layer < 0 || layer > 31 ? 0 : layer; }
}  // namespace

uint32_t LayerBit(int layer) { return 1u << ClampLayer(layer); }
uint32_t LayerMaskFor(int layer) { return Masks()[static_cast<size_t>(ClampLayer(layer))]; }
// Reads one direction only, which is enough because IgnoreLayerCollision writes both entries and
// so keeps the matrix symmetric.
bool LayersCollide(int a, int b) { return (LayerMaskFor(a) & LayerBit(b)) != 0; }
uint32_t FilterVersion() { return gFilterVersion; }

namespace {

// Compound children may sit on other layers than their body: filter them pair by pair.
bool ChildShapesCollide(const btCollisionShape* s0, const btCollisionShape* s1) {
  // A shape's user index carries its collider's layer. AddCollider sets it and the sync methods
  // keep it up to date; a shape left with a negative index would meet nothing inside a compound.
  int l0 = s0->getUserIndex(), l1 = s1->getUserIndex();
  if (l0 < 0 || l1 < 0) return false;  // the empty body's placeholder
  return LayersCollide(l0, l1);
}

// A rigid transform with the scale held apart. btTransform::inverse transposes the basis, so a
// scale left in it would give wrong results wherever an inverse is taken.
struct Pose {
  btTransform t;
  Vec3 scale;
};

// Position of a local offset, rotation and scale of a (shear-free) world matrix.
Pose PoseFromMatrix(const Mat4& m, const Vec3& offset) {
  // The first three columns are the object's axes multiplied by its scale, so their lengths are
  // the scale: a third column of (0, 0, 2) gives scale 2 and axis (0, 0, 1). An axis scaled to
  // nothing has no direction left, so the matching unit axis stands in and no division by zero
  // occurs.
  Vec3 c0(m[0]), c1(m[1]), c2(m[2]);
  Vec3 s(glm::length(c0), glm::length(c1), glm::length(c2));
  c0 = s.x > 1e-12f ? c0 / s.x : Vec3(1, 0, 0);
  c1 = s.y > 1e-12f ? c1 / s.y : Vec3(0, 1, 0);
  c2 = s.z > 1e-12f ? c2 / s.z : Vec3(0, 0, 1);
  Pose p;
  p.t.getBasis().setValue(c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z);  // rows
  // The offset goes through the whole matrix, so it is scaled and rotated with the object: at
  // scale 2 an offset of (1, 0, 0) lands two units from the object's origin.
  p.t.setOrigin(ToBt(Vec3(m * Vec4(offset, 1.0f))));
  p.scale = s;
  return p;
}

// Tolerates the rounding that comes from recomputing a local pose out of two world matrices.
// Without the tolerance a moving rigid body would seem to shift its own colliders, and
// SyncRigidbody would redo mass and shape data for nothing.
bool NearlyEqual(const btTransform& a, const btTransform& b) {
  const float eps = 1e-5f;
  if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
  for (int i = 0; i < 3; ++i)
    if ((a.getBasis()[i] - b.getBasis()[i]).length2() > eps * eps) return false;
  return true;
}

// The caller passes the lower id first, so a pair has one key whichever way round Bullet reports
// it. Ids 1 and 2 give 4294967298, and sorting by key sorts by a, then by b.
uint64_t PairKey(const Collider* a, const Collider* b) { return (uint64_t(a->id()) << 32) | b->id(); }

}  // namespace

// Bullet asks this when two boxes begin to overlap and keeps the pair if the answer is yes. A
// later change of layer, kind or shape is therefore not noticed by itself: it has to go through
// Refilter.
bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  // Both sides must accept the other. A rigid body without solid colliders has group and mask 0
  // and is turned away here.
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
      !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return false;
  auto* r0 = static_cast<const BodyRef*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
  auto* r1 = static_cast<const BodyRef*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
  if (!r0 || !r1) return true;
  // Two static colliders never report nor push each other; parts of one body never meet.
  if (!r0->rigidbody && !r1->rigidbody) return false;
  // Also drops a trigger against the body it rides on, since both carry the same rigid body. Two
  // null pointers cannot reach this comparison, as the test above has returned already.
  if (r0->rigidbody == r1->rigidbody) return false;
  // Solids that are both static or kinematic have nothing to resolve and report nothing.
  bool trigger = (r0->collider && r0->collider->isTrigger()) || (r1->collider && r1->collider->isTrigger());
  // A set collider marks a static collider or a trigger, so an empty one picks out the rigid body
  // itself. A kinematic body against a static solid is thus dropped, while the same body against a
  // static trigger is kept.
  bool dynamic = (r0->rigidbody && !r0->collider && !r0->rigidbody->isKinematic()) ||
                 (r1->rigidbody && !r1->collider && !r1->rigidbody->isKinematic());
  return trigger || dynamic;
}

// ---------- construction ----------

WorldImpl::WorldImpl(PhysicsWorld* o, Scene* s) : owner(o), scene(s), gravity(gDefaultGravity) {
  // These callbacks are Bullet globals shared by all worlds. That works because ChildShapesCollide
  // uses no world state, and each world installs the same function.
  gCompoundChildShapePairCallback = &ChildShapesCollide;
  gCompoundCompoundChildShapePairCallback = &ChildShapesCollide;
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Static colliders we move update their own boxes; Bullet refreshes only active objects.
  world.setForceUpdateAllAabbs(false);
  // Moved colliders meet each other in one tree pass per step, not one search per move.
  broadphase.m_deferedcollide = true;
  world.setGravity(ToBt(gravity));
  placeholderShape.setUserIndex(-1);
  placeholderShape.setUserPointer(nullptr);
  pairs.reserve(256);
  scratchPairs.reserve(256);
  events.reserve(64);
  candidates.reserve(256);
  found.reserve(64);
  // A collider keeps its slot from its first placement on: room for a whole pooled city, so
  // pieces first placed mid-run do not make the list grow in a frame.
  slots.reserve(4096);
  standalone.reserve(4096);
  freeSlots.reserve(4096);
  filterVersion = FilterVersion();
}

WorldImpl::~WorldImpl() {
  // Normally the scene's objects are gone first; unhook whatever is left.
  for (Collider* c : standalone) {
    // The components own the Bullet bodies and may outlive this world, so each body is taken out
    // and its back references are cleared. A component that is removed later then finds no world
    // and does nothing here.
    ColliderBody& b = *c->body_;
    world.removeRigidBody(b.own.get());
    b.world = nullptr;
    b.listIndex = -1;
    b.rigidbody = nullptr;
  }
  for (Rigidbody* r : rigidbodies) {
    RigidbodyBody& rb = *r->body_;
    for (Collider* c : rb.solids) {
      c->body_->world = nullptr;
      c->body_->childIndex = -1;
      c->body_->rigidbody = nullptr;
    }
    rb.solids.clear();
    rb.triggers.clear();
    while (rb.compound->getNumChildShapes() > 0) rb.compound->removeChildShapeByIndex(0);
    // A direct body points at its collider's shape, which may be destroyed before the body. Going
    // back to the emptied compound, which the body owns, leaves no dangling pointer and restores
    // the state AddRigidbody starts from.
    rb.direct = false;
    rb.body->setCollisionShape(rb.compound.get());
    world.removeRigidBody(rb.body.get());
    rb.world = nullptr;
    rb.listIndex = -1;
  }
  for (Slot& s : slots)
    if (s.c) {
      // Colliders outside the world can still hold a slot. Clearing the owner keeps a later
      // AddCollider in another world from calling ReleaseSlot on a world that is gone.
      s.c->body_->slot = UINT32_MAX;
      s.c->body_->slotOwner = nullptr;
    }
  world.getPairCache()->setOverlapFilterCallback(nullptr);  // the filter goes before the world
}

// ---------- membership ----------

Rigidbody* WorldImpl::FindRigidbodyFor(Collider* c) const {
  // Starts at the collider's own object and climbs, so the nearest body wins. Bodies not in this
  // world are passed over, which is why AddRigidbody and RemoveRigidbody set the world pointer
  // before they re-home colliders.
  for (Transform* t = c->transform(); t; t = t->parent())
    for (const auto& comp : t->gameObject->components())
      if (auto* r = dynamic_cast<Rigidbody*>(comp.get()); r && r->body_->world == this) return r;
  return nullptr;
}

namespace {
// Shapes are made at unit size and ApplyDims gives them their real one, so a resize needs no new
// shape. A capsule's axis is part of its type, however, so a change of direction does.
std::unique_ptr<btConvexInternalShape> MakeShape(ColliderShape kind, int axis) {
  switch (kind) {
    case ColliderShape::box: return std::make_unique<btBoxShape>(btVector3(1, 1, 1));
    case ColliderShape::sphere: return std::make_unique<btSphereShape>(1.0f);
    case ColliderShape::capsule:
      // Unit radius and half cylinder, so the local scaling is (radius, half cylinder) per axis.
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(1.0f, 2.0f);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(1.0f, 2.0f);
      return std::make_unique<btCapsuleShape>(1.0f, 2.0f);
  }
  return nullptr;
}
}  // namespace

// Takes in a collider that is in no world; one that already is in one is left alone. Slot, shape
// and layer must be ready before the last step, because AttachSolid and AddStandalone size the
// shape and filter by the layer.
void WorldImpl::AddCollider(Collider* c) {
  ColliderBody& b = *c->body_;
  if (b.world) return;
  // The slot number means something only in the table of the world that gave it out. Releasing it
  // there also voids that world's event records for this collider.
  if (b.slotOwner && b.slotOwner != this) b.slotOwner->ReleaseSlot(c);
  // A collider taken out with keepSlot still has its slot, so event records made before the move
  // still find it alive.
  if (b.slot == UINT32_MAX) {
    if (freeSlots.empty()) {
      b.slot = static_cast<uint32_t>(slots.size());
      slots.push_back({});
    } else {
      b.slot = freeSlots.back();
      freeSlots.pop_back();
    }
    slots[b.slot].c = c;
    b.slotOwner = this;
  }
  int axis = c->shape_ == ColliderShape::capsule ? static_cast<CapsuleCollider*>(c)->direction_ : -1;
  // A new shape is needed the first time and when a capsule's direction has changed since. Other
  // shapes have axis -1, which matches the stored default.
  if (!b.shape || b.shapeAxis != axis) {
    b.shape = MakeShape(c->shape_, axis);
    b.shapeAxis = axis;
    // Real sizes are positive, so this value matches none of them and makes ApplyDims scale the
    // new shape.
    b.dims = Vec3(-1.0f);
    b.shape->setUserPointer(c);
    // The kept body still points at the shape just replaced and freed.
    if (b.own) b.own->setCollisionShape(b.shape.get());
  }
  b.layer = c->gameObject()->layer;
  b.shape->setUserIndex(ClampLayer(b.layer));
  b.world = this;
  b.poseDirty = b.shapeDirty = true;
  // Triggers get a body of their own even beneath a rigid body, because the no-response flag
  // applies to a whole Bullet object and would otherwise disable the solids too.
  Rigidbody* r = FindRigidbodyFor(c);
  if (r && !c->isTrigger_)
    AttachSolid(r, c);
  else
    AddStandalone(c, r);
}

// With keepSlot the collider is expected back, as when it moves between a rigid body and a body of
// its own. Without it the slot is given up, and events still queued for the collider are dropped
// by Deliver.
void WorldImpl::RemoveCollider(Collider* c, bool keepSlot) {
  ColliderBody& b = *c->body_;
  if (b.world == this) {
    // Inside a world exactly one index is set: childIndex for a part of a rigid body's shape,
    // listIndex for a collider with its own body.
    if (b.childIndex >= 0)
      DetachSolid(b.rigidbody, c);
    else if (b.listIndex >= 0)
      RemoveStandalone(c);
    PurgePairs(c);
    b.world = nullptr;
  }
  if (!keepSlot) ReleaseSlot(c);
}

void WorldImpl::ReleaseSlot(Collider* c) {
  ColliderBody& b = *c->body_;
  if (b.slotOwner != this || b.slot == UINT32_MAX) return;
  slots[b.slot].c = nullptr;
  // The new generation makes old event records fail Alive even after the slot is handed out again.
  // A record for slot 5, generation 2, no longer matches once the slot stands at generation 3,
  // whoever holds it.
  ++slots[b.slot].gen;
  freeSlots.push_back(b.slot);
  b.slot = UINT32_MAX;
  b.slotOwner = nullptr;
}

void WorldImpl::AddStandalone(Collider* c, Rigidbody* r) {
  ColliderBody& b = *c->body_;
  Transform& t = c->gameObject()->transform;
  Pose p = PoseFromMatrix(t.localToWorld(), c->center_);
  // Remembering the change count lets the next sync skip this collider until its transform changes
  // again.
  b.syncedCount = t.changeCount();
  ApplyDims(c, p.scale);
  if (!b.own) {
    btRigidBody::btRigidBodyConstructionInfo ci(0.0f, nullptr, b.shape.get());
    b.own = std::make_unique<btRigidBody>(ci);
  }
  btRigidBody* body = b.own.get();
  b.rigidbody = r;
  // A trigger on a rigid body carries both pointers. The collider marks this as its own body; the
  // rigid body lets the filter and the events tell what it rides on.
  b.ref = {c, r};
  body->setUserPointer(&b.ref);
  // The body is re-used between stays in the world and may have been static, kinematic or a
  // trigger last time, so the old flags go first.
  int flags =
      body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // A trigger riding on a rigid body is kinematic, so it stays awake and meets static colliders.
  flags |= r ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c->isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  body->setCollisionFlags(flags);
  // Bullet derives a kinematic body's velocity from the distance between these two transforms.
  // Setting both alike makes the placement a jump without speed.
  body->setWorldTransform(p.t);
  body->setInterpolationWorldTransform(p.t);
  body->setLinearVelocity(btVector3(0, 0, 0));
  body->setAngularVelocity(btVector3(0, 0, 0));
  world.addRigidBody(body, static_cast<int>(LayerBit(b.layer)), static_cast<int>(LayerMaskFor(b.layer)));
  if (r) {
    body->forceActivationState(DISABLE_DEACTIVATION);
    r->body_->triggers.push_back(c);
  }
  b.listIndex = static_cast<int>(standalone.size());
  standalone.push_back(c);
  b.poseDirty = false;
}

void WorldImpl::RemoveStandalone(Collider* c) {
  ColliderBody& b = *c->body_;
  world.removeRigidBody(b.own.get());
  int i = b.listIndex;
  // Removal moves the last entry into the gap, so it takes constant time but does not keep the
  // order. If the collider is itself the last entry it gets index i again, which is why its own
  // index is reset only afterwards.
  standalone[static_cast<size_t>(i)] = standalone.back();
  standalone[static_cast<size_t>(i)]->body_->listIndex = i;
  standalone.pop_back();
  b.listIndex = -1;
  if (b.rigidbody) {
    auto& tr = b.rigidbody->body_->triggers;
    auto it = std::find(tr.begin(), tr.end(), c);
    if (it != tr.end()) {
      *it = tr.back();
      tr.pop_back();
    }
  }
  b.rigidbody = nullptr;
}

void WorldImpl::AttachSolid(Rigidbody* r, Collider* c) {
  ColliderBody& b = *c->body_;
  Transform& t = c->gameObject()->transform;
  Pose p = PoseFromMatrix(t.localToWorld(), c->center_);
  b.syncedCount = t.changeCount();
  // The size must be set before RebuildShape, which takes inertia from the shape and the sweep
  // sizes from the stored dimensions.
  ApplyDims(c, p.scale);
  r->body_->solids.push_back(c);
  b.rigidbody = r;
  b.poseDirty = false;
  RebuildShape(r);
}

void WorldImpl::DetachSolid(Rigidbody* r, Collider* c) {
  RigidbodyBody& rb = *r->body_;
  ColliderBody& b = *c->body_;
  // The collider moved into the gap keeps a stale childIndex until RebuildShape numbers the solids
  // again.
  rb.solids[static_cast<size_t>(b.childIndex)] = rb.solids.back();
  rb.solids.pop_back();
  b.childIndex = -1;
  b.rigidbody = nullptr;
  if (rb.world == this) RebuildShape(r);
}

// Turns a rigid body's pose into the pose of its Bullet body. With a single collider centred 1
// above a rigid body at height 5 and no rotation, the Bullet body is at 6, and RigidbodyPose leads
// from 6 back to 5.
btTransform WorldImpl::BodyPose(const RigidbodyBody& rb, const btTransform& rbPose) {
  return rb.direct ? rbPose * rb.directLocal : rbPose;
}

btTransform WorldImpl::RigidbodyPose(const RigidbodyBody& rb) {
  const btTransform& w = rb.body->getWorldTransform();
  return rb.direct ? w * rb.directLocal.inverse() : w;
}

// Membership of a rigid body's solids changed: lay its shape out afresh (rare; may allocate).
void WorldImpl::RebuildShape(Rigidbody* r) {
  RigidbodyBody& rb = *r->body_;
  btRigidBody* body = rb.body.get();
  btTransform rbPose = PoseFromMatrix(r->transform()->localToWorld(), Vec3(0.0f)).t;
  btTransform rbInverse = rbPose.inverse();
  // Offsets are taken from the transforms; a body showing a blended pose stays where it is.
  btTransform placeAt = rb.showing ? RigidbodyPose(rb) : rbPose;
  // Removes from the end, so no remaining child has to change its index.
  for (int n = rb.compound->getNumChildShapes(); n > 0; --n) rb.compound->removeChildShapeByIndex(n - 1);
  rb.direct = rb.solids.size() == 1;
  for (size_t i = 0; i < rb.solids.size(); ++i) {
    Collider* c = rb.solids[i];
    c->body_->childIndex = static_cast<int>(i);
    // The collider's pose in the rigid body's frame, scale left out: the shape already holds its
    // world size, so scaling the offset again would misplace it.
    btTransform local = rbInverse * PoseFromMatrix(c->gameObject()->transform.localToWorld(), c->center_).t;
    if (rb.direct)
      rb.directLocal = local;
    else
      rb.compound->addChildShape(local, c->body_->shape.get());
  }
  if (rb.solids.empty()) rb.compound->addChildShape(btTransform::getIdentity(), &placeholderShape);
  body->setCollisionShape(rb.direct ? static_cast<btCollisionShape*>(rb.solids[0]->body_->shape.get())
                                    : rb.compound.get());
  // Has to wait for the loop, since in direct mode the body's pose depends on the new directLocal.
  btTransform pose = BodyPose(rb, placeAt);
  body->setWorldTransform(pose);
  body->setInterpolationWorldTransform(pose);
  // Another shape means other collision algorithms: the pairs must be made again.
  RefilterRigidbody(r, true);
  // Inertia comes from the new shape and the sweep sizes from the new set of solids, so both
  // follow the layout.
  ApplyMass(r);
  ApplyCcd(r);
  world.updateSingleAabb(body);
}

void WorldImpl::AddRigidbody(Rigidbody* r) {
  RigidbodyBody& rb = *r->body_;
  if (rb.world) return;
  // Bullet's objects are made on the first add and kept for later ones. Each removal leaves the
  // compound empty, so the placeholder added below is its only child.
  if (!rb.body) {
    rb.compound = std::make_unique<btCompoundShape>(true, 4);
    btRigidBody::btRigidBodyConstructionInfo ci(1.0f, nullptr, rb.compound.get(), btVector3(1, 1, 1));
    rb.body = std::make_unique<btRigidBody>(ci);
    rb.ref = {nullptr, r};
    rb.body->setUserPointer(&rb.ref);
    // Without this flag, adding the body to the world would overwrite its gravity with the
    // world's. Refilter re-adds bodies often, and a body with gravity switched off would begin to
    // fall.
    rb.body->setFlags(rb.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  }
  rb.compound->addChildShape(btTransform::getIdentity(), &placeholderShape);
  rb.direct = false;
  btRigidBody* body = rb.body.get();
  body->setCollisionShape(rb.compound.get());
  Transform& t = *r->transform();
  btTransform pose = PoseFromMatrix(t.localToWorld(), Vec3(0.0f)).t;
  rb.syncedCount = t.changeCount();
  body->setWorldTransform(pose);
  body->setInterpolationWorldTransform(pose);
  rb.world = this;
  rb.listIndex = static_cast<int>(rigidbodies.size());
  rigidbodies.push_back(r);
  rb.poseDirty = false;
  rb.dampingDt = -1.0f;
  rb.interpolated = rb.showing = false;
  // Mass and flags are settled before the body is added, because Bullet handles static and
  // non-static bodies differently when it takes them in.
  ApplyMass(r);
  world.addRigidBody(body, 0, 0);  // no colliders yet: meets nothing
  ApplyKind(r);
  if (!r->isKinematic_) {
    // ApplyKind has just zeroed the velocities, so the stored ones go in after it. RemoveRigidbody
    // saved them, and a body that is taken out and put back moves on as before.
    body->setLinearVelocity(ToBt(r->velocity_));
    body->setAngularVelocity(ToBt(r->angularVelocity_));
  }
  ApplyConstraints(r);
  ApplyDamping(r, lastDt);
  // Colliders below that are live and have no nearer body join this one.
  std::vector<Collider*> below;
  r->gameObject()->GetComponentsInChildren<Collider>(below);
  for (Collider* c : below) {
    ColliderBody& b = *c->body_;
    // Skips colliders that are not live in this world, those already on this body, and those that
    // have another rigid body nearer to them. The search can return this body because its world
    // pointer is already set.
    if (b.world != this || b.rigidbody == r || FindRigidbodyFor(c) != r) continue;
    RemoveCollider(c, true);
    AddCollider(c);
  }
}

void WorldImpl::RemoveRigidbody(Rigidbody* r) {
  RigidbodyBody& rb = *r->body_;
  if (rb.world != this) return;
  btRigidBody* body = rb.body.get();
  // Read back while the body still has its motion, for AddRigidbody to restore.
  r->velocity_ = FromBt(body->getLinearVelocity());
  r->angularVelocity_ = FromBt(body->getAngularVelocity());
  // When the whole subtree is going (deactivated or destroyed) its colliders are about to leave
  // too: take them out without re-adding them as static ones first.
  GameObject* obj = r->gameObject();
  bool subtreeLeaving = !obj->activeInHierarchy() || obj->destroyed();
  // A copy, because each RemoveCollider takes its collider out of the very lists this is built
  // from.
  std::vector<Collider*> moved(rb.solids.begin(), rb.solids.end());
  moved.insert(moved.end(), rb.triggers.begin(), rb.triggers.end());
  for (Collider* c : moved) RemoveCollider(c, true);
  world.removeRigidBody(body);
  while (rb.compound->getNumChildShapes() > 0) rb.compound->removeChildShapeByIndex(0);
  rb.direct = false;
  body->setCollisionShape(rb.compound.get());
  int i = rb.listIndex;
  rigidbodies[static_cast<size_t>(i)] = rigidbodies.back();
  rigidbodies[static_cast<size_t>(i)]->body_->listIndex = i;
  rigidbodies.pop_back();
  rb.listIndex = -1;
  // Cleared before the colliders are added again, so FindRigidbodyFor passes this body by and they
  // join a body higher up or become static.
  rb.world = nullptr;
  if (!subtreeLeaving)
    for (Collider* c : moved)
      if (c->isActiveAndEnabled()) AddCollider(c);
}

void WorldImpl::PurgePairs(Collider* c) {
  // Forgets the pairs without queueing an exit. If the collider comes back and still touches, the
  // next step treats the contact as new and sends an enter.
  std::erase_if(pairs, [c](const Pair& p) { return p.a == c || p.b == c; });
}

// ---------- body settings ----------

Vec3 WorldImpl::WorldDims(const Collider* c, const Vec3& scale, int axis) {
  Vec3 s = glm::abs(scale);
  const float tiny = 1e-4f;
  switch (c->shape_) {
    case ColliderShape::box:
      // Size (2, 1, 4) at scale (1, 2, 1) gives half extents (1, 1, 2). The small floor keeps a
      // flat or zero-sized box from having no thickness.
      return glm::max(0.5f * glm::abs(static_cast<const BoxCollider*>(c)->size_) * s, Vec3(tiny));
    case ColliderShape::sphere:
      // A sphere stays round under uneven scale and takes the largest axis: radius 0.5 at scale
      // (1, 3, 2) gives 1.5.
      return Vec3(std::max(std::abs(static_cast<const SphereCollider*>(c)->radius_) * std::max({s.x, s.y, s.z}), tiny),
                  0, 0);
    case ColliderShape::capsule: {
      auto* cap = static_cast<const CapsuleCollider*>(c);
      // The two axes other than the capsule's own: for axis 1 these are 2 and 0. The larger one
      // scales the radius, as the cross-section must stay round.
      float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      float r = std::max(std::abs(cap->radius_) * across, tiny);
      // The height includes both caps, so the radius comes off the half height: height 2 and
      // radius 0.5 leave a half cylinder of 0.5. A capsule no taller than its diameter keeps only
      // the tiny floor and is almost a sphere.
      float halfCylinder = std::max(0.5f * std::abs(cap->height_) * s[axis] - r, tiny);
      return Vec3(r, halfCylinder, 0);
    }
  }
  return Vec3(tiny);
}

void WorldImpl::PoseNow(const Collider* c, btTransform& pose, Vec3& scale) {
  Pose p = PoseFromMatrix(c->gameObject()->transform.localToWorld(), c->center_);
  pose = p.t;
  scale = p.scale;
}

// Returns whether the size changed. SyncRigidbody uses that to skip the mass and compound work
// when a collider merely moved.
bool WorldImpl::ApplyDims(Collider* c, const Vec3& scale) {
  ColliderBody& b = *c->body_;
  // The axis only matters for capsules; other shapes hold -1 and pass 1 so that it remains a valid
  // index.
  Vec3 dims = WorldDims(c, scale, b.shapeAxis < 0 ? 1 : b.shapeAxis);
  b.shapeDirty = false;
  if (dims == b.dims) return false;
  b.dims = dims;
  switch (c->shape_) {
    case ColliderShape::box: {
      // Margin inside the box, never more than a fraction of its thinnest side.
      float minHalf = std::min({dims.x, dims.y, dims.z});
      // Half extents of at least 0.08 get the full 0.04. A plate whose thinnest half extent is
      // 0.02 gets 0.01, so the margin cannot use up the whole box.
      b.shape->setMargin(std::min(0.04f, 0.5f * minHalf));
      b.shape->setLocalScaling(ToBt(dims));
      break;
    }
    case ColliderShape::sphere: static_cast<btSphereShape*>(b.shape.get())->setUnscaledRadius(dims.x); break;
    case ColliderShape::capsule: {
      // The radius goes on the two axes across and the half cylinder on the axis along: radius 0.5
      // and half cylinder 1 on axis 1 give (0.5, 1, 0.5).
      btVector3 sc(dims.x, dims.x, dims.x);
      sc[b.shapeAxis] = dims.y;
      b.shape->setLocalScaling(sc);
      break;
    }
  }
  return true;
}

void WorldImpl::Refilter(btRigidBody* body, int group, int mask, bool force) {
  btBroadphaseProxy* p = body->getBroadphaseHandle();
  // Equal filters mean nothing to do unless forced. Callers force it after a change that group and
  // mask do not show, such as another shape or a switch between kinematic and dynamic.
  if (!force && p && p->m_collisionFilterGroup == group && p->m_collisionFilterMask == mask) return;
  // Re-adding is the only way to make the broadphase re-test existing pairs.
  world.removeRigidBody(body);
  world.addRigidBody(body, group, mask);
  if (!body->isStaticOrKinematicObject()) body->activate(true);  // what held it may be gone
}

void WorldImpl::RefilterRigidbody(Rigidbody* r, bool force) {
  RigidbodyBody& rb = *r->body_;
  // The body takes the union of its colliders' layers, so the broadphase lets through any pair in
  // which at least one child might collide. Layers 1 and 3 give group 10 in decimal;
  // ChildShapesCollide then decides child by child.
  uint32_t group = 0, mask = 0;
  for (Collider* c : rb.solids) {
    group |= LayerBit(c->body_->layer);
    mask |= LayerMaskFor(c->body_->layer);
  }
  rb.filterDirty = false;
  Refilter(rb.body.get(), static_cast<int>(group), static_cast<int>(mask), force);
}

void WorldImpl::ApplyMass(Rigidbody* r) {
  RigidbodyBody& rb = *r->body_;
  btRigidBody* body = rb.body.get();
  rb.massDirty = false;
  if (r->isKinematic_) {
    body->setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    // Bullet takes a mass of 0 to mean immovable, so a dynamic body gets a tiny mass at the least.
    float m = std::max(r->mass_, 1e-7f);
    btVector3 inertia(0, 0, 0);
    // An empty body has no shape to take inertia from, yet needs some to be able to rotate, so it
    // gets a small one in proportion to its mass.
    if (rb.solids.empty())
      inertia = btVector3(1, 1, 1) * (0.1f * m);
    else if (rb.direct)
      rb.solids[0]->body_->shape->calculateLocalInertia(m, inertia);
    else
      rb.compound->calculateLocalInertia(m, inertia);
    body->setMassProps(m, inertia);
  }
  // setMassProps marks a massless body static; ours are kinematic or dynamic, never static.
  int flags =
      body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (r->isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body->setCollisionFlags(flags);
  body->updateInertiaTensor();
  // Bullet stores gravity as a force, mass times acceleration, and a kinematic body gets none, so
  // it is set again once mass and kind are known.
  ApplyGravity(r);
}

void WorldImpl::ApplyKind(Rigidbody* r) {
  btRigidBody* body = r->body_->body.get();
  ApplyMass(r);
  // Which pairs the broadphase keeps depends on the kind (see OverlapFilter).
  if (body->getBroadphaseHandle()) RefilterRigidbody(r, true);
  // A change of kind starts from rest, so speed derived from kinematic motion does not turn into
  // momentum. A caller that wants a velocity has to set it after this call.
  body->setLinearVelocity(btVector3(0, 0, 0));
  body->setAngularVelocity(btVector3(0, 0, 0));
  if (r->isKinematic_) {
    body->forceActivationState(DISABLE_DEACTIVATION);
    // The next step's sweep starts where the body is now.
    body->setInterpolationWorldTransform(body->getWorldTransform());
  } else {
    // Forced, because the plain setter does not leave DISABLE_DEACTIVATION, the state of a body
    // that was kinematic before.
    body->forceActivationState(ACTIVE_TAG);
    body->activate(true);
  }
}

void WorldImpl::ApplyGravity(Rigidbody* r) {
  bool on = r->useGravity_ && !r->isKinematic_;
  r->body_->body->setGravity(on ? ToBt(gravity) : btVector3(0, 0, 0));
}

void WorldImpl::ApplyDamping(Rigidbody* r, float dt) {
  // Bullet keeps (1 - damping)^dt of the velocity per step; match v / (1 + dt * drag).
  auto damping = [dt](float drag) {
    // Without drag there is no damping; the check on dt also guards the division below.
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    // Solves (1 - d)^dt = 1 / (1 + dt * drag) for d. With dt 0.02 and drag 1, 1.02^-50 is about
    // 0.37, so d is about 0.63, and one step keeps 0.37^0.02, about 0.98, of the velocity. The
    // result depends on dt, hence dampingDt.
    return std::clamp(1.0f - std::pow(1.0f + dt * drag, -1.0f / dt), 0.0f, 1.0f);
  };
  r->body_->body->setDamping(damping(r->drag_), damping(r->angularDrag_));
  r->body_->dampingDt = dt;
}

void WorldImpl::ApplyConstraints(Rigidbody* r) {
  int f = r->constraints_;
  btRigidBody* body = r->body_->body.get();
  // A factor of 0 stops both forces and contact impulses from moving the body along that axis; 1
  // leaves it free.
  body->setLinearFactor(btVector3(f & freezePositionX ? 0.0f : 1.0f, f & freezePositionY ? 0.0f : 1.0f,
                                  f & freezePositionZ ? 0.0f : 1.0f));
  body->setAngularFactor(btVector3(f & freezeRotationX ? 0.0f : 1.0f, f & freezeRotationY ? 0.0f : 1.0f,
                                   f & freezeRotationZ ? 0.0f : 1.0f));
}

void WorldImpl::ApplyCcd(Rigidbody* r) {
  RigidbodyBody& rb = *r->body_;
  btRigidBody* body = rb.body.get();
  // A threshold of 0 turns Bullet's motion sweep off, both in the other detection modes and when
  // there is no solid to take a size from.
  if (r->collisionDetection_ != CollisionDetectionMode::continuous || rb.solids.empty()) {
    body->setCcdMotionThreshold(0.0f);
    body->setCcdSweptSphereRadius(0.0f);
    return;
  }
  float smallest = 1e30f;
  for (Collider* c : rb.solids) {
    const Vec3& d = c->body_->dims;
    // The thinnest half extent of a box, or the radius of a sphere or capsule: the distance within
    // which the body could slip past something thin.
    float e = c->shape_ == ColliderShape::box ? std::min({d.x, d.y, d.z}) : d.x;
    smallest = std::min(smallest, e);
  }
  // With a smallest half size of 0.5, the sweep begins once a step moves the body more than 0.25,
  // and it uses a sphere of radius 0.4. That sphere is smaller than the body, so it does not catch
  // on surfaces the body merely rests on.
  body->setCcdMotionThreshold(0.5f * smallest);
  body->setCcdSweptSphereRadius(0.8f * smallest);
}

// ---------- per step ----------

bool WorldImpl::SyncStandalone(Collider* c) {
  ColliderBody& b = *c->body_;
  GameObject* o = c->gameObject();
  // Compared on every sync, ahead of the early return, because the test there looks at the
  // transform's change count and not at the layer.
  if (o->layer != b.layer) {
    b.layer = o->layer;
    b.shape->setUserIndex(ClampLayer(b.layer));
    Refilter(b.own.get(), static_cast<int>(LayerBit(b.layer)), static_cast<int>(LayerMaskFor(b.layer)));
  }
  Transform& t = o->transform;
  if (!b.poseDirty && !b.shapeDirty && t.changeCount() == b.syncedCount) return false;
  Pose p = PoseFromMatrix(t.localToWorld(), c->center_);
  b.syncedCount = t.changeCount();
  ApplyDims(c, p.scale);
  btRigidBody* body = b.own.get();
  body->setWorldTransform(p.t);
  // Both transforms are set alike, so a moved static collider counts as having jumped and passes
  // no velocity to what it touches.
  body->setInterpolationWorldTransform(p.t);
  world.updateSingleAabb(body);
  b.poseDirty = false;
  // Read by WakeSleepersTouchingMoved, which compares it with the serial of the latest sync.
  b.movedInSync = syncSerial;
  return true;
}

bool WorldImpl::SyncRigidbody(Rigidbody* r) {
  RigidbodyBody& rb = *r->body_;
  btRigidBody* body = rb.body.get();
  Transform& t = *r->transform();
  bool moved = false;
  bool havePose = false;
  btTransform rbPose;
  // Worked out at most once per call, and only if something needs it: most calls for a body that
  // has not changed end without it.
  auto pose = [&]() -> const btTransform& {
    if (!havePose) {
      rbPose = PoseFromMatrix(t.localToWorld(), Vec3(0.0f)).t;
      havePose = true;
    }
    return rbPose;
  };
  bool transformChanged = rb.poseDirty || t.changeCount() != rb.syncedCount;
  bool haveAt = false;
  btTransform atPose;
  // Can run twice in one call, once for the rigid body's own move and again when a direct
  // collider's offset changes. The pose is cached because PlacementPose rewrites the blend state,
  // and a second run would compare against values the first had already replaced.
  auto place = [&](bool teleport) {
    if (!haveAt) {
      // Three cases: without a blend the transform holds the real pose; an explicitly dirty pose
      // ends the blend and restarts both of its ends there; otherwise the game's changes are
      // separated from the blend.
      if (!rb.showing) {
        atPose = pose();
      } else if (rb.poseDirty) {
        atPose = pose();
        rb.prevPose = rb.currPose = atPose;
        rb.showing = false;
      } else {
        atPose = PlacementPose(rb, t, pose(), transformChanged);
      }
      haveAt = true;
    }
    const btTransform& at = atPose;
    btTransform p = BodyPose(rb, at);
    body->setWorldTransform(p);
    if (!r->isKinematic_) {
      // Moved by the game: a teleport that keeps the velocity.
      body->setInterpolationWorldTransform(p);
      body->activate(true);
    } else if (teleport) {
      body->setInterpolationWorldTransform(p);
    }
    // A kinematic body otherwise keeps its last pose as the start of this step's sweep: Bullet
    // derives its velocity from the two.
  };
  if (transformChanged) {
    pose();
    rb.syncedCount = t.changeCount();
    // A dirty pose counts as a teleport, so a kinematic body jumps without sweeping. An ordinary
    // transform change lets it sweep and push what lies in its way.
    place(rb.poseDirty);
    rb.poseDirty = false;
    moved = true;
  }
  bool childChanged = false;
  for (size_t i = 0; i < rb.solids.size(); ++i) {
    Collider* c = rb.solids[i];
    ColliderBody& b = *c->body_;
    GameObject* co = c->gameObject();
    if (co->layer != b.layer) {
      b.layer = co->layer;
      b.shape->setUserIndex(ClampLayer(b.layer));
      rb.filterDirty = true;
    }
    Transform& ct = co->transform;
    if (!b.poseDirty && !b.shapeDirty && ct.changeCount() == b.syncedCount) continue;
    Pose p = PoseFromMatrix(ct.localToWorld(), c->center_);
    b.syncedCount = ct.changeCount();
    b.poseDirty = false;
    bool resized = ApplyDims(c, p.scale);
    // When the whole rigid body moves, the children's world matrices change with it but this local
    // pose does not, apart from rounding. The comparison below then finds nothing to do.
    btTransform local = pose().inverse() * p.t;
    if (rb.direct) {
      if (resized || !NearlyEqual(local, rb.directLocal)) {
        // The Bullet body sits at its single collider, so a new offset moves the Bullet body
        // itself while the rigid body stays where it was.
        rb.directLocal = local;
        place(false);
        rb.massDirty = true;
        childChanged = true;
      }
    } else if (resized || !NearlyEqual(local, rb.compound->getChildTransform(static_cast<int>(i)))) {
      // Also on a mere resize: the compound's own tree keeps a box per child.
      rb.compound->updateChildTransform(static_cast<int>(i), local, false);
      rb.massDirty = true;
      childChanged = true;
    }
  }
  // updateChildTransform was told not to refresh the compound's overall box, so that is done once
  // here, however many children changed.
  if (childChanged && !rb.direct) rb.compound->recalculateLocalAabb();
  if (rb.filterDirty) RefilterRigidbody(r);
  if (rb.massDirty) {
    ApplyMass(r);
    ApplyCcd(r);
  }
  // An exact comparison works, as dampingDt is a plain copy of an earlier step length. It catches
  // a change of step length as well as the -1 set at the start.
  if (rb.dampingDt != lastDt) ApplyDamping(r, lastDt);
  if (moved || childChanged) world.updateSingleAabb(body);
  return moved || childChanged;
}

btTransform WorldImpl::PlacementPose(RigidbodyBody& rb, const Transform& t, const btTransform& transformPose,
                                     bool transformChanged) {
  // The simulated pose, which differs from the transform while a blend is shown. Without a change
  // by the game it is the answer.
  btTransform own = RigidbodyPose(rb);
  if (!transformChanged) return own;
  Vec3 p = FromBt(transformPose.getOrigin());
  Vec3 ownP = FromBt(own.getOrigin());
  Vec3 prevP = FromBt(rb.prevPose.getOrigin());
  for (int a = 0; a < 3; ++a) {
    // Say the blend shows (1, 4.9, 0), the body is really at height 4.8 and the game sets x to 3.
    // Height still matches what was shown, so it stays 4.8, and x becomes 3. The tolerance grows
    // with distance from the origin: at 1000 it is 0.01.
    if (std::abs(p[a] - rb.shownPos[a]) <= 1e-5f * std::max(1.0f, std::abs(p[a])))
      p[a] = ownP[a];
    else
      prevP[a] = p[a];  // set by the game: no blend along this axis until the next step
  }
  Quat q = glm::normalize(t.rotation());
  btQuaternion rot = own.getRotation();
  // Two unit quaternions mean the same rotation when their dot product is near 1 or -1. Unlike
  // position, rotation is not split by axis: any change by the game replaces it whole.
  if (std::abs(glm::dot(q, rb.shownRot)) <= 1.0f - 1e-7f) {
    rot = transformPose.getRotation();
    rb.prevPose.setRotation(rot);
  }
  rb.prevPose.setOrigin(ToBt(prevP));
  btTransform at(rot, ToBt(p));
  rb.currPose = at;
  // What is on show now: the game's values on its axes, the blend on the others.
  rb.shownPos = t.position();
  rb.shownRot = q;
  return at;
}

void WorldImpl::ShowInterpolated(float alpha) {
  for (Rigidbody* r : rigidbodies) {
    RigidbodyBody& rb = *r->body_;
    // Needs the two poses recorded by the last step; a body added or made interpolated since then
    // waits for the next one.
    if (r->isKinematic_ || r->interpolation_ == RigidbodyInterpolation::none || !rb.interpolated) continue;
    Transform& t = *r->transform();
    if (rb.poseDirty || t.changeCount() != rb.syncedCount) {
      // Moved by the game since the last step or blend: the body goes there now.
      SyncRigidbody(r);
      // PlacementPose has already corrected both ends if a blend was on show. If not, they still
      // hold the old place, and blending from there would drag the body back.
      if (!rb.showing) rb.prevPose = rb.currPose = RigidbodyPose(rb);
    }
    const btTransform& a = rb.prevPose;
    const btTransform& b = rb.currPose;
    // From heights 5 before and 4.8 after the last step, an alpha of 0.25 shows 4.95. What is
    // shown lies between known poses and is not predicted ahead.
    Vec3 pos = glm::mix(FromBt(a.getOrigin()), FromBt(b.getOrigin()), alpha);
    Quat rot = glm::normalize(glm::slerp(FromBt(a.getRotation()), FromBt(b.getRotation()), alpha));
    // A body at rest is already on show: leave its subtree clean.
    if (rb.showing && pos == rb.shownPos && rot == rb.shownRot) continue;
    t.SetPosition(pos);
    t.SetRotation(rot);
    t.localToWorld();
    // Taken after the write, so that the next sync does not mistake the blend for a move by the
    // game and push it into the simulation.
    rb.syncedCount = t.changeCount();
    rb.showing = true;
    // Read back instead of copied from pos, as going through a parent's transform can round.
    // PlacementPose compares later transforms against these exact values.
    rb.shownPos = t.position();
    rb.shownRot = glm::normalize(t.rotation());
  }
}

void WorldImpl::Sync() {
  // The layer matrix was edited since the last sync. Refilter skips bodies whose mask comes out
  // the same, so an edit to two layers re-adds only what it affects.
  if (filterVersion != FilterVersion()) {
    filterVersion = FilterVersion();
    for (Collider* c : standalone)
      Refilter(c->body_->own.get(), static_cast<int>(LayerBit(c->body_->layer)),
               static_cast<int>(LayerMaskFor(c->body_->layer)));
    for (Rigidbody* r : rigidbodies) r->body_->filterDirty = true;
  }
  int synced = 0;
  ++syncSerial;
  for (size_t i = 0; i < standalone.size(); ++i)
    if (SyncStandalone(standalone[i])) ++synced;
  for (size_t i = 0; i < rigidbodies.size(); ++i)
    if (SyncRigidbody(rigidbodies[i])) ++synced;
  syncedLastStep = synced;
}

// Bullet never wakes a body for a static object that moved; ours move all the time (the track),
// so a body resting on or reached by a moved collider wakes up.
void WorldImpl::WakeSleepersTouchingMoved() {
  // Walking all overlapping pairs is wasted when no dynamic body was asleep as the step began.
  if (sleepingDynamic == 0) return;
  btBroadphasePairArray& pairsNow = world.getPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairsNow.size(); ++i) {
    auto* o0 = static_cast<btCollisionObject*>(pairsNow[i].m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pairsNow[i].m_pProxy1->m_clientObject);
    for (int k = 0; k < 2; ++k) {
      btCollisionObject* sleeper = k ? o1 : o0;
      btCollisionObject* mover = k ? o0 : o1;
      if (sleeper->getActivationState() != ISLAND_SLEEPING) continue;
      auto* rs = static_cast<const BodyRef*>(sleeper->getUserPointer());
      auto* rm = static_cast<const BodyRef*>(mover->getUserPointer());
      // Bullet marks static objects as sleeping too. A set collider rules those out along with
      // triggers, so what remains is a dynamic rigid body.
      if (!rs || !rm || rs->collider || !rs->rigidbody || rs->rigidbody->isKinematic_) continue;
      if (rm->collider && rm->collider->body_->movedInSync == syncSerial) sleeper->activate(true);
    }
  }
}

void WorldImpl::WriteBack() {
  for (Rigidbody* r : rigidbodies) {
    RigidbodyBody& rb = *r->body_;
    btRigidBody* body = rb.body.get();
    if (r->isKinematic_) {
      // Bullet works out a kinematic body's velocity inside the step from its last two poses, so
      // it is read afterwards. A dynamic body keeps the value taken before the step, which
      // contacts have not changed yet.
      rb.preStepVelocity = body->getLinearVelocity();  // this step's motion, for the events
      continue;
    }
    btTransform w = RigidbodyPose(rb);
    if (rb.interpolated) rb.currPose = w;
    // A body that slept right through has its pose in the transform already, and skipping it
    // spares its subtree an update. If a blend is on show, the real pose must still be put back.
    if (rb.asleepBeforeStep && body->getActivationState() == ISLAND_SLEEPING && !rb.showing) continue;
    rb.showing = false;
    Transform& t = *r->transform();
    t.SetPosition(FromBt(w.getOrigin()));
    t.SetRotation(FromBt(w.getRotation()));
    t.localToWorld();
    // Marks the write as our own, so the next Sync does not read it as a move by the game and wake
    // the body.
    rb.syncedCount = t.changeCount();
    // Integration moved the body after Bullet's own box update; queries need the new one.
    world.updateSingleAabb(body);
  }
}

Collider* WorldImpl::Resolve(const btCollisionObject* o, int childIndex) const {
  auto* ref = static_cast<const BodyRef*>(o->getUserPointer());
  if (!ref) return nullptr;
  if (ref->collider) return ref->collider;
  if (!ref->rigidbody) return nullptr;
  const auto& solids = ref->rigidbody->body_->solids;
  if (ref->rigidbody->body_->direct) return solids[0];
  // The index is a contact's child number within the compound. A body with only its placeholder
  // has no solids, so any index fails here and the contact is ignored.
  if (childIndex < 0 || childIndex >= static_cast<int>(solids.size())) return nullptr;
  return solids[static_cast<size_t>(childIndex)];
}

WorldImpl::Qualify WorldImpl::QualifyPair(const Collider* a, const Collider* b) {
  if (!LayersCollide(a->body_->layer, b->body_->layer)) return Qualify::none;
  const Rigidbody* ra = a->body_->rigidbody;
  const Rigidbody* rb = b->body_->rigidbody;
  // A trigger reports when at least one side belongs to a rigid body, kinematic or not, whereas
  // solids need a dynamic body on one side.
  if (a->isTrigger() || b->isTrigger()) return ra || rb ? Qualify::trigger : Qualify::none;
  bool dynamic = (ra && !ra->isKinematic()) || (rb && !rb->isKinematic());
  return dynamic ? Qualify::collision : Qualify::none;
}

int WorldImpl::ColliderCount() const {
  // Triggers on rigid bodies are in this list as well, so adding only the solids below counts each
  // collider once.
  int n = static_cast<int>(standalone.size());
  for (const Rigidbody* r : rigidbodies) n += static_cast<int>(r->body_->solids.size());
  return n;
}

void WorldImpl::CollectEvents() {
  scratchPairs.clear();
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    // Points farther than the breaking distance are predictions (continuous detection), not touches.
    const float reach = m->getContactBreakingThreshold();
    int first = -1;
    for (int j = 0; j < np; ++j)
      if (m->getContactPoint(j).getDistance() <= reach) {
        first = j;
        break;
      }
    if (first < 0) continue;
    // The first touching point is enough to name the colliders, and its indices pick the child
    // where a side is a compound.
    const btManifoldPoint& pt = m->getContactPoint(first);
    Collider* c0 = Resolve(m->getBody0(), pt.m_index0);
    Collider* c1 = Resolve(m->getBody1(), pt.m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    // Orders the pair by id, not by Bullet's body order, which may differ between steps. The flag
    // remembers the swap so that normals can be turned later.
    bool swapped = c0->id() > c1->id();
    Collider* a = swapped ? c1 : c0;
    Collider* b = swapped ? c0 : c1;
    scratchPairs.push_back({PairKey(a, b), a, b, m, swapped, false, false});
  }
  // Sorted for the merge below. Two colliders can share more than one manifold; after sorting
  // these are neighbours, and one is kept so that the pair sends a single enter.
  std::sort(scratchPairs.begin(), scratchPairs.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
  scratchPairs.erase(std::unique(scratchPairs.begin(), scratchPairs.end(),
                                 [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                     scratchPairs.end());

  events.clear();
  auto velocityOf = [](const Collider* c) {
    const Rigidbody* r = c->body_->rigidbody;
    return r ? FromBt(r->body_->preStepVelocity) : Vec3(0.0f);
  };
  auto push = [&](EventKind kind, const Pair& p) {
    Event e{};
    e.kind = kind;
    e.a = p.a;
    e.b = p.b;
    e.slotA = p.a->body_->slot;
    // The generation is stored with the slot so that Deliver can tell if the collider has gone
    // since, without touching its pointer.
    e.genA = slots[e.slotA].gen;
    e.slotB = p.b->body_->slot;
    e.genB = slots[e.slotB].gen;
    // Velocities from before the step, so a hit is reported at its full speed and not as the
    // solver left it. If a is at rest and b falls at 5, this is (0, -5, 0).
    e.relativeVelocity = velocityOf(p.b) - velocityOf(p.a);
    e.contactCount = 0;
    if (kind == EventKind::collisionEnter && p.manifold) {
      const btPersistentManifold* m = p.manifold;
      const float reach = m->getContactBreakingThreshold();
      for (int j = 0; j < m->getNumContacts() && e.contactCount < Collision::kMaxContacts; ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        if (pt.getDistance() > reach) continue;
        // The two surfaces may overlap or stand slightly apart, so the contact is placed halfway
        // between them.
        Vec3 point = 0.5f * (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB()));
        Vec3 normal = FromBt(pt.m_normalWorldOnB);  // from body 1 toward body 0
        e.contacts[e.contactCount++] = {point, p.swapped ? -normal : normal};
      }
    }
    events.push_back(e);
  };
  auto begin = [&](Pair& p) {
    // A pair that does not qualify stays in the list undelivered, and is asked again each step for
    // as long as it touches.
    Qualify q = QualifyPair(p.a, p.b);
    if (q == Qualify::none) return;
    p.delivered = true;
    p.trigger = q == Qualify::trigger;
    push(p.trigger ? EventKind::triggerEnter : EventKind::collisionEnter, p);
  };
  auto end = [&](const Pair& p) {
    // Only a pair whose enter went out gets an exit. The exit uses the stored kind, so the two
    // match even if a collider was switched between solid and trigger in the meantime.
    if (!p.delivered) return;
    Pair q = p;
    q.manifold = nullptr;  // may be gone already
    push(p.trigger ? EventKind::triggerExit : EventKind::collisionExit, q);
  };
  // Merges two lists sorted by key. With keys 3 and 7 before and 7 and 9 now, 3 gets an exit, 7
  // carries its state over and 9 gets an enter.
  size_t i = 0, j = 0;
  while (i < pairs.size() || j < scratchPairs.size()) {
    if (j == scratchPairs.size() || (i < pairs.size() && pairs[i].key < scratchPairs[j].key)) {
      end(pairs[i++]);
    } else if (i == pairs.size() || scratchPairs[j].key < pairs[i].key) {
      begin(scratchPairs[j++]);
    } else {
      Pair& now = scratchPairs[j++];
      const Pair& before = pairs[i++];
      now.delivered = before.delivered;
      now.trigger = before.trigger;
      if (!now.delivered) begin(now);  // became eligible while touching
    }
  }
  // Swapping keeps the memory of both lists, so a normal step allocates nothing for them.
  pairs.swap(scratchPairs);
  for (Pair& p : pairs) p.manifold = nullptr;  // only valid during this collection
}

bool WorldImpl::SendTo(GameObject* obj, const Event& e, Collider* /*self*/, Collider* other, const Collision& col) {
  const auto& comps = obj->components();
  // Goes by index and reads the size each time, since a handler may add components to this object
  // while the loop runs.
  for (size_t i = 0; i < comps.size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(comps[i].get());
    if (!b || !b->isActiveAndEnabled()) continue;
    switch (e.kind) {
      case EventKind::collisionEnter: b->OnCollisionEnter(col); break;
      case EventKind::collisionExit: b->OnCollisionExit(col); break;
      case EventKind::triggerEnter: b->OnTriggerEnter(other); break;
      case EventKind::triggerExit: b->OnTriggerExit(other); break;
    }
    // A handler may have destroyed either side: then obj and other may be gone.
    if (!Alive(e.slotA, e.genA) || !Alive(e.slotB, e.genB)) return false;
  }
  return true;
}

void WorldImpl::Deliver() {
  // Blocks a nested Step, which would clear and refill the event list while it is being walked.
  delivering = true;
  for (size_t i = 0; i < events.size(); ++i) {
    const Event& e = events[i];
    bool second = false;
    for (int side = 0; side < 2; ++side) {
      // Checked before each side, because a handler of an earlier event, or of the first side, may
      // have removed either collider.
      if (!Alive(e.slotA, e.genA) || !Alive(e.slotB, e.genB)) break;
      Collider* self = side == 0 ? e.a : e.b;
      Collider* other = side == 0 ? e.b : e.a;
      second = side == 1;
      Collision col;
      col.collider = other;
      col.gameObject = other->gameObject();
      // Each side sees the other's velocity minus its own. The event holds b's minus a's, which is
      // right for a, and b gets it negated; the normals are turned in the same way to point toward
      // the receiver.
      col.relativeVelocity = second ? -e.relativeVelocity : e.relativeVelocity;
      col.contactCount = e.contactCount;
      for (int k = 0; k < e.contactCount; ++k)
        col.contacts[k] = {e.contacts[k].point, second ? -e.contacts[k].normal : e.contacts[k].normal};
      GameObject* obj = self->gameObject();
      if (!SendTo(obj, e, self, other, col)) break;
      Rigidbody* r = self->attachedRigidbody();
      // A collider on a child object also reports to its rigid body's object. When both are the
      // same object, the check keeps it from being told twice.
      if (r && r->gameObject() != obj && !SendTo(r->gameObject(), e, self, other, col)) break;
    }
  }
  events.clear();
  delivering = false;
}

// The order matters: transforms go in first, the state before the step is recorded, Bullet runs,
// poses go back to the transforms, and events are collected. Handlers run last and so see the
// finished poses.
void WorldImpl::Step(float dt) {
  if (stepping || delivering) {
    Log::Error("PhysicsWorld: Step called from inside a physics step");
    return;
  }
  if (dt <= 0.0f) return;
  stepping = true;
  lastDt = dt;
  Sync();
  sleepingDynamic = 0;
  for (Rigidbody* r : rigidbodies) {
    btRigidBody* body = r->body_->body.get();
    r->body_->preStepVelocity = body->getLinearVelocity();
    r->body_->asleepBeforeStep = body->getActivationState() == ISLAND_SLEEPING;
    sleepingDynamic += r->body_->asleepBeforeStep && !r->isKinematic_;
    RigidbodyBody& rb = *r->body_;
    rb.interpolated = !r->isKinematic_ && r->interpolation_ != RigidbodyInterpolation::none;
    // Taken after Sync, so a move by the game becomes the start of the blend and is not smoothed
    // over.
    if (rb.interpolated) rb.prevPose = RigidbodyPose(rb);
  }
  WakeSleepersTouchingMoved();
  // No sub-steps and no interpolation: one internal step of exactly dt.
  world.stepSimulation(dt, 0, dt);
  WakeSleepersTouchingMoved();  // pairs the step just found
  WriteBack();
  CollectEvents();
  // Cleared before delivery, so handlers may call SyncTransforms; a nested Step is still refused
  // through the delivering flag.
  stepping = false;
  Deliver();
}

}  // namespace physics_detail

// ---------- PhysicsWorld ----------

using physics_detail::WorldImpl;

// Returns null for no scene, for a scene without a world when create is false, and for a scene
// that already has a stepper of another type.
PhysicsWorld* PhysicsWorld::Of(Scene* scene, bool create) {
  if (!scene) return nullptr;
  if (PhysicsStepper* s = scene->physics()) {
    if (auto* w = dynamic_cast<PhysicsWorld*>(s)) return w;
    Log::Error("PhysicsWorld: scene '%s' already has another physics stepper", scene->name().c_str());
    return nullptr;
  }
  if (!create) return nullptr;
  auto w = std::make_unique<PhysicsWorld>(scene);
  PhysicsWorld* raw = w.get();
  // The scene takes ownership, so the returned pointer is only a view and must not be deleted by
  // the caller.
  scene->AdoptPhysics(std::move(w));
  return raw;
}

PhysicsWorld::PhysicsWorld(Scene* scene) : impl_(std::make_unique<WorldImpl>(this, scene)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) { impl_->Step(dt); }

void PhysicsWorld::AfterSteps(float alpha) { impl_->ShowInterpolated(alpha); }

void PhysicsWorld::SyncTransforms() {
  // Ignored during a step, when moving bodies from outside would disturb Bullet's work in
  // progress.
  if (!impl_->stepping) impl_->Sync();
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(const Vec3& g) {
  impl_->gravity = g;
  impl_->world.setGravity(physics_detail::ToBt(g));
  // Bodies opt out of the world's gravity, so the new value must be handed to each one; those with
  // gravity off, or kinematic, get zero again.
  for (Rigidbody* r : impl_->rigidbodies) impl_->ApplyGravity(r);
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
  Stats s;
  s.rigidbodies = static_cast<int>(impl_->rigidbodies.size());
  s.colliders = impl_->ColliderCount();
  // Counts all touching pairs, including those that do not qualify for an event.
  s.touchingPairs = static_cast<int>(impl_->pairs.size());
  s.syncedLastStep = impl_->syncedLastStep;
  return s;
}

// ---------- Physics settings ----------

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error("Physics::IgnoreLayerCollision: layer out of range (%d, %d)", a, b);
    return;
  }
  auto& m = physics_detail::Masks();
  if (ignore) {
    // Both entries change together to keep the matrix symmetric: ignoring 2 and 5 clears bit 5 of
    // entry 2 and bit 2 of entry 5. With a equal to b, a layer stops colliding with itself.
    m[static_cast<size_t>(a)] &= ~(1u << b);
    m[static_cast<size_t>(b)] &= ~(1u << a);
  } else {
    m[static_cast<size_t>(a)] |= 1u << b;
    m[static_cast<size_t>(b)] |= 1u << a;
  }
  ++physics_detail::gFilterVersion;
}

// Unlike the setter, an out-of-range layer is not an error here: it is read as layer 0.
bool Physics::GetIgnoreLayerCollision(int a, int b) { return !physics_detail::LayersCollide(a, b); }

int Physics::GetLayerCollisionMask(int layer) { return static_cast<int>(physics_detail::LayerMaskFor(layer)); }

void Physics::ResetLayerCollisions() {
  physics_detail::Masks().fill(0xffffffffu);
  ++physics_detail::gFilterVersion;
}

Vec3 Physics::gravity() {
  // Falls back to the default when there is no current scene or it has no physics world yet;
  // asking does not create one.
  Scene* s = Scene::Current();
  if (PhysicsWorld* w = s ? PhysicsWorld::Of(s, false) : nullptr) return w->gravity();
  return physics_detail::gDefaultGravity;
}

void Physics::SetGravity(const Vec3& g) {
  // Stored first, so a world created later starts with it even if no scene is current now.
  physics_detail::gDefaultGravity = g;
  Scene* s = Scene::Current();
  if (PhysicsWorld* w = s ? PhysicsWorld::Of(s, false) : nullptr) w->SetGravity(g);
}

}  // namespace engine
