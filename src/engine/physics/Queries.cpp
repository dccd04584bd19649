// Ray casts and sphere overlaps. Bullet's broadphase finds the candidates; the shapes are then
// tested exactly here, per collider (children of a compound included), so layers and triggers
// filter per collider and a collider around the ray's origin is never hit.
#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {
namespace physics_detail {
namespace {

// Farthest a ray reaches in the broadphase; "unlimited" rays stop here.
constexpr float kFarthest = 1.0e5f;

// Only collects: each proxy whose bounds meet the query box is appended to the caller's vector,
// which must outlive the walk. The exact shape tests come later, so a candidate here is not yet a
// hit.
struct AabbGather : btBroadphaseAabbCallback {
  std::vector<const btCollisionObject*>* out;
  explicit AabbGather(std::vector<const btCollisionObject*>* o) : out(o) {}
  bool process(const btBroadphaseProxy* p) override {
    out->push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
    return true;
  }
};

// Bullet's ray walk reads the inverse direction, the signs and m_lambda_max from this object, so
// the constructor has to fill all three before rayTest is called.
struct RayGather : btBroadphaseRayCallback {
  std::vector<const btCollisionObject*>* out;
  RayGather(const btVector3& from, const btVector3& to, std::vector<const btCollisionObject*>* o) : out(o) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      // A zero component would divide by zero, so a huge finite number stands in for its inverse.
      m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    // With a unit direction this is the ray's length, which bounds how far the bounding-box tests
    // look.
    m_lambda_max = dir.dot(to - from);
  }
  bool process(const btBroadphaseProxy* p) override {
    out->push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
    return true;
  }
};

// The segment lies on one local axis and is centred on the origin, so clamping that single
// coordinate gives the nearest point; the other two stay zero.
Vec3 ClosestOnSegment(const Vec3& p, float halfLength, int axis) {
  Vec3 q(0.0f);
  q[axis] = std::clamp(p[axis], -halfLength, halfLength);
  return q;
}

// Ray (local origin o, unit direction d) against the shape; t and local normal on a hit from outside.
bool RayBox(const Vec3& o, const Vec3& d, const Vec3& h, float& t, Vec3& n) {
  // A start inside or on the surface counts as no hit, so the code below only deals with entry
  // from outside.
  if (std::abs(o.x) <= h.x && std::abs(o.y) <= h.y && std::abs(o.z) <= h.z) return false;
  float tmin = -1e30f, tmax = 1e30f;
  int axis = -1;
  float sign = 0.0f;
  // Slab test: the ray is inside the box while it is between all three pairs of faces, so the
  // latest entry is the hit and fixes the normal. With h = (1,1,1), o = (-3,0,0) and d = (1,0,0),
  // x gives t1 = 2 and t2 = 4, y and z are skipped as parallel, and the result is t = 2 with
  // normal (-1,0,0).
  for (int k = 0; k < 3; ++k) {
    if (std::abs(d[k]) < 1e-12f) {
      // Parallel to this pair of faces: a start outside them can never get between them, and a
      // start between them puts no limit on t.
      if (std::abs(o[k]) > h[k]) return false;
      continue;
    }
    float t1 = (-h[k] - o[k]) / d[k];
    float t2 = (h[k] - o[k]) / d[k];
    float s = -1.0f;
    // A ray going down the axis meets the +h face first, so the times swap and the normal turns
    // positive.
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1.0f;
    }
    if (t1 > tmin) {
      tmin = t1;
      axis = k;
      sign = s;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  // A negative entry time means the box is behind the origin.
  if (axis < 0 || tmin < 0.0f) return false;
  t = tmin;
  n = Vec3(0.0f);
  n[axis] = sign;
  return true;
}

// Solves the quadratic for a unit d, which makes its leading factor 1; any other length would give
// a wrong t. For o = (-5,0,0), d = (1,0,0), c at zero and r = 1: b = -5, cc = 24, disc = 1, so the
// near root is 5 - 1 = 4.
bool RaySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r, float& t, Vec3& n) {
  Vec3 oc = o - c;
  float b = glm::dot(oc, d);
  float cc = glm::dot(oc, oc) - r * r;
  if (cc <= 0.0f) return false;  // starts inside
  float disc = b * b - cc;
  if (disc < 0.0f) return false;
  float hit = -b - std::sqrt(disc);
  if (hit < 0.0f) return false;
  t = hit;
  n = glm::normalize(o + d * hit - c);
  return true;
}

// Tries the side wall first and the end spheres only if that fails. The capsule lies within the
// endless cylinder around its axis, so a wall entry between the two end centres is already the
// first contact.
bool RayCapsule(const Vec3& o, const Vec3& d, float r, float half, int axis, float& t, Vec3& n) {
  Vec3 q = ClosestOnSegment(o, half, axis);
  if (glm::dot(o - q, o - q) <= r * r) return false;  // starts inside
  Vec3 pa(0.0f), pb(0.0f);
  pa[axis] = -half;
  pb[axis] = half;
  Vec3 ba = pb - pa, oa = o - pa;
  float baba = glm::dot(ba, ba), bard = glm::dot(ba, d), baoa = glm::dot(ba, oa);
  float rdoa = glm::dot(d, oa), oaoa = glm::dot(oa, oa);
  // Shrinks to zero as the ray lines up with the axis, and is zero when half is 0. The test below
  // then skips the division and leaves the answer to the caps.
  float a = baba - bard * bard;
  bool hit = false;
  float best = 1e30f;
  if (a > 1e-9f * baba) {
    float b = baba * rdoa - baoa * bard;
    float c = baba * oaoa - baoa * baoa - r * r * baba;
    float h = b * b - a * c;
    if (h >= 0.0f) {
      float tc = (-b - std::sqrt(h)) / a;
      // Position along the axis scaled by the segment length, so 0 is the pa end and baba the pb
      // end. For r = 1, half = 2, axis = 1, o = (-5,0,0) and d = (1,0,0): baba = 16, tc = (80 -
      // 16) / 16 = 4 and y = 8, so the wall is hit.
      float y = baoa + tc * bard;
      if (tc >= 0.0f && y > 0.0f && y < baba) {
        best = tc;
        hit = true;
      }
    }
  }
  if (!hit) {
    // The caps (also the whole answer for a ray along the axis).
    float tc;
    Vec3 nc;
    if (RaySphere(o, d, pa, r, tc, nc) && tc < best) {
      best = tc;
      hit = true;
    }
    if (RaySphere(o, d, pb, r, tc, nc) && tc < best) {
      best = tc;
      hit = true;
    }
  }
  if (!hit) return false;
  t = best;
  Vec3 p = o + d * best;
  // The nearest axis point works for wall and cap alike, so one formula gives both normals.
  n = glm::normalize(p - ClosestOnSegment(p, half, axis));
  return true;
}

// Takes p in the collider's local space and compares squared distances, so exact contact counts. A
// centre inside the shape counts too, unlike a ray's origin. dims holds half extents for a box,
// the radius in x for a sphere, and radius in x with half length in y for a capsule.
bool SphereTouches(ColliderShape kind, const Vec3& p, const Vec3& dims, int axis, float r) {
  switch (kind) {
    case ColliderShape::box: {
      Vec3 q = glm::clamp(p, -dims, dims);
      return glm::dot(p - q, p - q) <= r * r;
    }
    case ColliderShape::sphere: return glm::dot(p, p) <= (r + dims.x) * (r + dims.x);
    case ColliderShape::capsule: {
      Vec3 q = ClosestOnSegment(p, dims.y, axis);
      return glm::dot(p - q, p - q) <= (r + dims.x) * (r + dims.x);
    }
  }
  return false;
}

// The global flag is read at query time and matters only for useGlobal; any value other than these
// two leaves triggers out.
bool HitTriggers(QueryTriggers q) {
  return q == QueryTriggers::collide || (q == QueryTriggers::useGlobal && Physics::queriesHitTriggers);
}

}  // namespace

// Gives the collider's current world pose, taken from whichever Bullet object carries its shape.
// The collider's body_ must exist.
WorldImpl::WorldShape WorldImpl::ShapeOf(const Collider* c) const {
  const ColliderBody& b = *c->body_;
  WorldShape s;
  s.kind = c->shape_;
  s.dims = b.dims;
  // A negative shapeAxis falls back to 1, the local y axis.
  s.axis = b.shapeAxis < 0 ? 1 : b.shapeAxis;
  if (b.childIndex >= 0 && b.rigidbody) {
    // A direct shape sits on the rigid body itself, so the body's transform is the pose; otherwise
    // the child's offset in the compound has to be applied first.
    const RigidbodyBody& rb = *b.rigidbody->body_;
    s.pose = rb.direct ? rb.body->getWorldTransform()
                       : rb.body->getWorldTransform() * rb.compound->getChildTransform(b.childIndex);
  } else {
    s.pose = b.own->getWorldTransform();
  }
  return s;
}

bool WorldImpl::QueryAccepts(const Collider* c, uint32_t layerMask, bool hitTriggers) const {
  return (LayerBit(c->body_->layer) & layerMask) != 0 && (hitTriggers || !c->isTrigger_);
}

// Both gather methods refill the one shared candidates buffer, so a query's candidates last only
// until the next gather.
void WorldImpl::GatherAabb(const btVector3& mn, const btVector3& mx) {
  candidates.clear();
  AabbGather g(&candidates);
  broadphase.aabbTest(mn, mx, g);
}

void WorldImpl::GatherRay(const btVector3& from, const btVector3& to) {
  candidates.clear();
  RayGather g(from, to, &candidates);
  broadphase.rayTest(from, to, g);
}

namespace {

struct RayQuery {
  Vec3 origin, dir;
  float maxDistance;
  uint32_t mask;
  bool triggers;
};

// Runs the ray against every candidate collider; calls hitFn(collider, t, worldNormal).
template <class F>
void CastRay(WorldImpl& w, const RayQuery& q, F&& hitFn) {
  float reach = std::min(q.maxDistance, kFarthest);
  btVector3 from = ToBt(q.origin), to = ToBt(q.origin + q.dir * reach);
  w.GatherRay(from, to);
  for (const btCollisionObject* o : w.candidates) {
    WorldImpl::ForEachCollider(o, [&](Collider* c) {
      if (!w.QueryAccepts(c, q.mask, q.triggers)) return;
      WorldImpl::WorldShape s = w.ShapeOf(c);
      btTransform inv = s.pose.inverse();
      Vec3 lo = FromBt(inv * ToBt(q.origin));
      // Only the rotation is applied, as a direction has no position. It keeps unit length, so the
      // local t is also the world distance.
      Vec3 ld = FromBt(inv.getBasis() * ToBt(q.dir));
      float t = 0.0f;
      Vec3 n(0.0f);
      bool hit = false;
      switch (s.kind) {
        case ColliderShape::box: hit = RayBox(lo, ld, s.dims, t, n); break;
        case ColliderShape::sphere: hit = RaySphere(lo, ld, Vec3(0.0f), s.dims.x, t, n); break;
        case ColliderShape::capsule: hit = RayCapsule(lo, ld, s.dims.x, s.dims.y, s.axis, t, n); break;
      }
      // The broadphase only matched bounds, so the exact hit can still lie past the limit.
      if (!hit || t > q.maxDistance) return;
      hitFn(c, t, FromBt(s.pose.getBasis() * ToBt(n)));
    });
  }
}

// Equal distances are settled by the lower id, so the result does not depend on the order in which
// candidates arrive.
bool Before(float t, const Collider* c, float t2, const Collider* c2) {
  return t < t2 || (t == t2 && c->id() < c2->id());
}

}  // namespace
}  // namespace physics_detail

using physics_detail::RayQuery;

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, RaycastHit& hit,
                           QueryTriggers triggers) {
  float len = glm::length(direction);
  // Written as negated comparisons so that NaN is rejected along with a zero direction or negative
  // distance.
  if (!(len > 1e-12f) || !(maxDistance >= 0.0f)) return false;
  // Must come before the cast, which reads the poses from the Bullet objects.
  SyncTransforms();
  RayQuery q{origin, direction / len, maxDistance, static_cast<uint32_t>(layerMask),
             physics_detail::HitTriggers(triggers)};
  RaycastHit best;
  best.distance = 0.0f;
  physics_detail::CastRay(*impl_, q, [&](Collider* c, float t, const Vec3& n) {
    if (best.collider && !physics_detail::Before(t, c, best.distance, best.collider)) return;
    best.collider = c;
    best.distance = t;
    best.normal = n;
  });
  if (!best.collider) return false;
  best.point = q.origin + q.dir * best.distance;
  // The caller's hit is written only on success; a miss leaves it as it was.
  hit = best;
  return true;
}

// Returns how many hits were stored, not how many colliders the ray met; entries past that count
// are left alone.
int PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                             std::span<RaycastHit> hits, QueryTriggers triggers) {
  float len = glm::length(direction);
  if (hits.empty() || !(len > 1e-12f) || !(maxDistance >= 0.0f)) return 0;
  SyncTransforms();
  RayQuery q{origin, direction / len, maxDistance, static_cast<uint32_t>(layerMask),
             physics_detail::HitTriggers(triggers)};
  size_t count = 0;
  physics_detail::CastRay(*impl_, q, [&](Collider* c, float t, const Vec3& n) {
    // Keep the nearest ones, sorted, in the caller's buffer.
    size_t pos = count;
    while (pos > 0 && physics_detail::Before(t, c, hits[pos - 1].distance, hits[pos - 1].collider)) --pos;
    // The buffer is full and this hit is farther than everything kept.
    if (pos >= hits.size()) return;
    // When full, the shift starts at the last slot and drops the farthest hit. With two slots and
    // hits at 5, 3 and 4, the buffer goes from {5} to {3, 5} to {3, 4}.
    size_t last = std::min(count, hits.size() - 1);
    for (size_t k = last; k > pos; --k) hits[k] = hits[k - 1];
    RaycastHit h;
    h.collider = c;
    h.distance = t;
    h.normal = n;
    h.point = q.origin + q.dir * t;
    hits[pos] = h;
    if (count < hits.size()) ++count;
  });
  return static_cast<int>(count);
}

int PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int layerMask, std::span<Collider*> results,
                                QueryTriggers triggers) {
  if (results.empty() || !(radius >= 0.0f)) return 0;
  GatherSphere(center, radius, layerMask, triggers);
  auto& w = *impl_;
  // found is sorted by id, so a short buffer receives the lowest ids rather than the nearest
  // colliders.
  size_t n = std::min(w.found.size(), results.size());
  std::copy_n(w.found.begin(), n, results.begin());
  return static_cast<int>(n);
}

int PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int layerMask, std::vector<Collider*>& results,
                                QueryTriggers triggers) {
  // Cleared before the radius check, so stale entries never survive a rejected call.
  results.clear();
  if (!(radius >= 0.0f)) return 0;
  GatherSphere(center, radius, layerMask, triggers);
  results.assign(impl_->found.begin(), impl_->found.end());
  return static_cast<int>(results.size());
}

// Leaves its result in the shared found list, sorted by id and without repeats; both overloads
// copy from there before another query overwrites it.
void PhysicsWorld::GatherSphere(const Vec3& center, float radius, int layerMask, QueryTriggers triggers) {
  SyncTransforms();
  auto& w = *impl_;
  bool hitTriggers = physics_detail::HitTriggers(triggers);
  btVector3 r(radius, radius, radius);
  w.GatherAabb(physics_detail::ToBt(center) - r, physics_detail::ToBt(center) + r);
  w.found.clear();
  for (const btCollisionObject* o : w.candidates) {
    physics_detail::WorldImpl::ForEachCollider(o, [&](Collider* c) {
      if (!w.QueryAccepts(c, static_cast<uint32_t>(layerMask), hitTriggers)) return;
      auto s = w.ShapeOf(c);
      Vec3 local = physics_detail::FromBt(s.pose.invXform(physics_detail::ToBt(center)));
      if (physics_detail::SphereTouches(s.kind, local, s.dims, s.axis, radius)) w.found.push_back(c);
    });
  }
  std::sort(w.found.begin(), w.found.end(), [](const Collider* a, const Collider* b) { return a->id() < b->id(); });
  // unique removes only neighbouring repeats, so it depends on the sort above.
  w.found.erase(std::unique(w.found.begin(), w.found.end()), w.found.end());
}

// ---------- on the current scene ----------

namespace {
// May return null, so each static wrapper below checks it and reports no hits.
PhysicsWorld* CurrentWorld() {
  Scene* s = Scene::Current();
  return s ? PhysicsWorld::Of(s, false) : nullptr;
}
}  // namespace

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, RaycastHit& hit,
                      QueryTriggers triggers) {
  PhysicsWorld* w = CurrentWorld();
  return w && w->Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

int Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                        std::span<RaycastHit> hits, QueryTriggers triggers) {
  PhysicsWorld* w = CurrentWorld();
  return w ? w->RaycastAll(origin, direction, maxDistance, layerMask, hits, triggers) : 0;
}

int Physics::OverlapSphere(const Vec3& center, float radius, int layerMask, std::span<Collider*> results,
                           QueryTriggers triggers) {
  PhysicsWorld* w = CurrentWorld();
  return w ? w->OverlapSphere(center, radius, layerMask, results, triggers) : 0;
}

int Physics::OverlapSphere(const Vec3& center, float radius, int layerMask, std::vector<Collider*>& results,
                           QueryTriggers triggers) {
  PhysicsWorld* w = CurrentWorld();
  if (!w) {
    // Matches the member version, which also empties the vector when it finds nothing.
    results.clear();
    return 0;
  }
  return w->OverlapSphere(center, radius, layerMask, results, triggers);
}

// Names that resolve to a negative index are skipped. Layers 0 and 3 give 1 | 8 = 9; an empty list
// gives 0, which QueryAccepts matches with no collider.
int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
  uint32_t mask = 0;
  for (std::string_view n : layerNames) {
    int l = Layers::NameToLayer(n);
    if (l >= 0) mask |= 1u << l;
  }
  return static_cast<int>(mask);
}

}  // namespace engine
