#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

// Logs every contact and trigger moment; an optional action runs after the entry is logged.
class Recorder : public Behaviour {
  QV_COMPONENT(Recorder)
 public:
  struct Entry {
    std::string kind;
    std::string other;
    Collision collision;
  };
  std::vector<Entry> log;
  std::function<void(const std::string& kind, GameObject* other)> action;

  int Count(const std::string& kind) const {
    int n = 0;
    for (const Entry& e : log) n += e.kind == kind;
    return n;
  }
  const Entry* First(const std::string& kind) const {
    for (const Entry& e : log)
      if (e.kind == kind) return &e;
    return nullptr;
  }
  void OnCollisionEnter(const Collision& c) override { Note("enter", c.gameObject, c); }
  void OnCollisionExit(const Collision& c) override { Note("exit", c.gameObject, c); }
  void OnTriggerEnter(Collider* c) override { Note("triggerEnter", c->gameObject(), {}); }
  void OnTriggerExit(Collider* c) override { Note("triggerExit", c->gameObject(), {}); }

 private:
  void Note(const char* kind, GameObject* other, const Collision& c) {
    log.push_back({kind, other->name, c});
    if (action) action(kind, other);  // may destroy this behaviour: nothing after it
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Layers::Reset();
    Physics::ResetLayerCollisions();
    Physics::SetGravity(Vec3(0, -9.81f, 0));
    Log::ResetErrorCount();
    scene = std::make_unique<Scene>("physics");
    Scene::SetCurrent(scene.get());
  }
  void TearDown() override {
    scene.reset();
    EXPECT_EQ(Log::ErrorCount(), 0);
  }

  GameObject* Object(const std::string& name, const Vec3& pos, Transform* parent = nullptr) {
    GameObject* o = scene->CreateObject(name, parent);
    o->transform.SetLocalPosition(pos);
    return o;
  }
  GameObject* Box(const std::string& name, const Vec3& pos, const Vec3& size, Transform* parent = nullptr) {
    GameObject* o = Object(name, pos, parent);
    o->AddComponent<BoxCollider>()->SetSize(size);
    return o;
  }
  // A dynamic ball with a Recorder.
  GameObject* Ball(const std::string& name, const Vec3& pos, float radius = 0.5f) {
    GameObject* o = Object(name, pos);
    o->AddComponent<SphereCollider>()->SetRadius(radius);
    o->AddComponent<Rigidbody>();
    o->AddComponent<Recorder>();
    return o;
  }
  void Run(int steps) {
    for (int i = 0; i < steps; ++i) scene->Frame(0.02f);
  }
  PhysicsWorld& World() { return *PhysicsWorld::Of(scene.get()); }
  static Recorder* Rec(GameObject* o) { return o->GetComponent<Recorder>(); }

  std::unique_ptr<Scene> scene;
};

TEST_F(PhysicsTest, FallingBallLandsOnceWithContactsAndLeavesWithExit) {
  GameObject* ground = Box("Ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
  ground->AddComponent<Recorder>();
  GameObject* ball = Ball("Ball", Vec3(0, 3, 0));
  Run(150);

  Recorder* br = Rec(ball);
  Recorder* gr = Rec(ground);
  ASSERT_EQ(br->Count("enter"), 1);
  EXPECT_EQ(br->Count("exit"), 0);
  EXPECT_EQ(gr->Count("enter"), 1);
  EXPECT_NEAR(ball->transform.position().y, 0.5f, 0.02f);

  const Collision& c = br->First("enter")->collision;
  EXPECT_EQ(c.gameObject, ground);
  EXPECT_EQ(c.collider, ground->GetComponent<Collider>());
  ASSERT_GE(c.contactCount, 1);
  EXPECT_LE(c.contactCount, Collision::kMaxContacts);
  for (int i = 0; i < c.contactCount; ++i) {
    EXPECT_NEAR(c.contacts[i].normal.y, 1.0f, 1e-3f);  // from the ground toward the ball
    EXPECT_NEAR(c.contacts[i].point.y, 0.0f, 0.15f);   // the landing step may sink in a little
    EXPECT_NEAR(c.contacts[i].point.x, 0.0f, 0.05f);
  }
  EXPECT_GT(c.relativeVelocity.y, 5.0f);  // the ground rushes up at the falling ball
  const Collision& g = gr->First("enter")->collision;
  EXPECT_EQ(g.gameObject, ball);
  ASSERT_GE(g.contactCount, 1);
  EXPECT_NEAR(g.contacts[0].normal.y, -1.0f, 1e-3f);
  EXPECT_LT(g.relativeVelocity.y, -5.0f);

  // The ground is moved away by its transform, as track pieces are: the ball, asleep by now,
  // wakes and falls off.
  EXPECT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
  ground->transform.SetPosition(Vec3(30, -0.5f, 0));
  Run(10);
  EXPECT_EQ(br->Count("exit"), 1);
  EXPECT_EQ(gr->Count("exit"), 1);
  EXPECT_EQ(br->First("exit")->collision.contactCount, 0);
  EXPECT_LT(ball->transform.position().y, 0.4f);
  EXPECT_EQ(br->Count("enter"), 1);
}

TEST_F(PhysicsTest, KinematicBoxMovedByTransformPushesDynamicCapsule) {
  Physics::SetGravity(Vec3(0.0f));
  GameObject* hero = Object("Hero", Vec3(0, 0, 0));
  hero->AddComponent<CapsuleCollider>();
  Rigidbody* body = hero->AddComponent<Rigidbody>();
  body->SetConstraints(freezeRotation);
  hero->AddComponent<Recorder>();

  GameObject* pusher = Box("Pusher", Vec3(-3, 0, 0), Vec3(1, 1, 1));
  pusher->AddComponent<Rigidbody>()->SetIsKinematic(true);
  for (int i = 0; i < 40; ++i) {
    pusher->transform.Translate(Vec3(0.1f, 0, 0));  // 5 units per second
    Run(1);
  }
  Recorder* r = Rec(hero);
  ASSERT_GE(r->Count("enter"), 1);
  EXPECT_EQ(r->log.front().other, "Pusher");
  EXPECT_GT(r->log.front().collision.contacts[0].normal.x, 0.9f);  // from the pusher (-x) toward the hero
  EXPECT_GT(hero->transform.position().x, 0.3f);
  EXPECT_GT(body->velocity().x, 1.0f);
  // The pusher follows its transform, not the contact.
  EXPECT_NEAR(pusher->transform.position().x, 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, TriggerFiresEnterAndExitWithoutPushing) {
  Physics::SetGravity(Vec3(0.0f));
  GameObject* coin = Box("Coin", Vec3(0, 0, 0), Vec3(1, 1, 1));
  coin->GetComponent<Collider>()->SetIsTrigger(true);
  coin->AddComponent<Recorder>();
  GameObject* ball = Ball("Ball", Vec3(0, 0, -3));
  ball->GetComponent<Rigidbody>()->SetVelocity(Vec3(0, 0, 5));
  Run(60);

  Recorder* br = Rec(ball);
  Recorder* cr = Rec(coin);
  EXPECT_EQ(br->Count("triggerEnter"), 1);
  EXPECT_EQ(br->Count("triggerExit"), 1);
  EXPECT_EQ(cr->Count("triggerEnter"), 1);
  EXPECT_EQ(cr->Count("triggerExit"), 1);
  EXPECT_EQ(br->Count("enter"), 0);
  ASSERT_EQ(br->log.size(), 2u);
  EXPECT_EQ(br->log[0].kind, "triggerEnter");
  EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().z, 5.0f, 1e-4f);
  EXPECT_NEAR(ball->transform.position().z, -3.0f + 60 * 0.02f * 5.0f, 1e-3f);
}

// Which overlapping pairs report what, as in the common engines.
TEST_F(PhysicsTest, EventKindsFollowBodyKinds) {
  Physics::SetGravity(Vec3(0.0f));
  enum Kind { staticSolid, staticTrigger, kinematic, kinematicTrigger, dynamic };
  struct Case {
    Kind a, b;
    int enters, triggerEnters;
  };
  const Case cases[] = {
      {staticSolid, dynamic, 1, 0},   {staticSolid, kinematic, 0, 0},        {staticTrigger, kinematic, 0, 1},
      {staticTrigger, dynamic, 0, 1}, {staticTrigger, staticSolid, 0, 0},    {kinematic, dynamic, 1, 0},
      {kinematic, kinematic, 0, 0},   {kinematicTrigger, staticSolid, 0, 1}, {dynamic, dynamic, 1, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    float x = 20.0f * n++;
    GameObject* objs[2];
    for (int i = 0; i < 2; ++i) {
      Kind k = i == 0 ? c.a : c.b;
      objs[i] = Box(i == 0 ? "A" : "B", Vec3(x + 0.5f * i, 0, 0), Vec3(1, 1, 1));
      if (k == staticTrigger || k == kinematicTrigger) objs[i]->GetComponent<Collider>()->SetIsTrigger(true);
      if (k == kinematic || k == kinematicTrigger) objs[i]->AddComponent<Rigidbody>()->SetIsKinematic(true);
      if (k == dynamic) objs[i]->AddComponent<Rigidbody>();
      objs[i]->AddComponent<Recorder>();
    }
    Run(2);
    for (GameObject* o : objs) {
      EXPECT_EQ(Rec(o)->Count("enter"), c.enters);
      EXPECT_EQ(Rec(o)->Count("triggerEnter"), c.triggerEnters);
    }
  }
}

TEST_F(PhysicsTest, LayerMasksFilterRaycasts) {
  int barrier = Layers::NameToLayer("QRX-Barrier");
  GameObject* near = Box("Near", Vec3(0, 0, 5), Vec3(2, 2, 1));
  GameObject* far = Box("Far", Vec3(0, 0, 10), Vec3(2, 2, 1));
  far->layer = barrier;
  GameObject* zone = Box("Zone", Vec3(0, 0, 2), Vec3(2, 2, 1));
  zone->GetComponent<Collider>()->SetIsTrigger(true);

  RaycastHit hit;
  const Vec3 o(0, 0, 0), fwd(0, 0, 2);  // direction need not be unit
  ASSERT_TRUE(Physics::Raycast(o, fwd, 100, LayerMask::everything, hit));
  EXPECT_EQ(hit.gameObject(), zone);
  ASSERT_TRUE(Physics::Raycast(o, fwd, 100, LayerMask::everything, hit, QueryTriggers::ignore));
  EXPECT_EQ(hit.gameObject(), near);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);

  ASSERT_TRUE(Physics::Raycast(o, fwd, 100, LayerMask::GetMask({"QRX-Barrier"}), hit));
  EXPECT_EQ(hit.gameObject(), far);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
  EXPECT_FALSE(Physics::Raycast(o, fwd, 9.0f, LayerMask::GetMask({"QRX-Barrier"}), hit));
  EXPECT_FALSE(Physics::Raycast(o, -fwd, 100, LayerMask::everything, hit));

  RaycastHit all[8];
  ASSERT_EQ(Physics::RaycastAll(o, fwd, Physics::kInfinity, LayerMask::everything, all), 3);
  EXPECT_EQ(all[0].gameObject(), zone);
  EXPECT_EQ(all[1].gameObject(), near);
  EXPECT_EQ(all[2].gameObject(), far);
  RaycastHit two[2];
  ASSERT_EQ(Physics::RaycastAll(o, fwd, Physics::kInfinity, ~LayerMask::GetMask({"QRX-Barrier"}), two,
                                QueryTriggers::collide),
            2);
  EXPECT_EQ(two[0].gameObject(), zone);
  EXPECT_EQ(two[1].gameObject(), near);
  RaycastHit one[1];
  ASSERT_EQ(Physics::RaycastAll(o, fwd, Physics::kInfinity, LayerMask::everything, one, QueryTriggers::ignore), 1);
  EXPECT_EQ(one[0].gameObject(), near);  // the nearest is kept when the buffer is short
}

TEST_F(PhysicsTest, RaysSkipCollidersAroundTheirOriginAndHitEveryShape) {
  GameObject* hero = Object("Hero", Vec3(0, 2, 0));
  hero->AddComponent<CapsuleCollider>();
  hero->AddComponent<Rigidbody>()->SetUseGravity(false);
  Box("Ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
  GameObject* ball = Object("Roof", Vec3(0, 8, 0));
  ball->AddComponent<SphereCollider>()->SetRadius(2.0f);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 2, 0), Vec3(0, -1, 0), hit));  // from inside the hero
  EXPECT_EQ(hit.gameObject()->name, "Ground");
  EXPECT_NEAR(hit.distance, 2.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 2, 0), Vec3(0, 1, 0), hit));
  EXPECT_EQ(hit.gameObject()->name, "Roof");
  EXPECT_NEAR(hit.point.y, 6.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, -1.0f, 1e-4f);

  // The capsule from the side, across its cylinder and onto a cap.
  ASSERT_TRUE(Physics::Raycast(Vec3(-5, 2, 0), Vec3(1, 0, 0), hit));
  EXPECT_EQ(hit.gameObject(), hero);
  EXPECT_NEAR(hit.point.x, -0.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 5, 0.2f), Vec3(0, -1, 0), 2.5f, LayerMask::everything, hit));
  EXPECT_EQ(hit.gameObject(), hero);
  EXPECT_NEAR(hit.point.y, 2.5f + std::sqrt(0.25f - 0.04f), 1e-4f);
  EXPECT_GT(hit.normal.y, 0.8f);
}

TEST_F(PhysicsTest, LayerMatrixFiltersCollisions) {
  int ghost = Layers::NameToLayer("Ghost");
  int barrier = Layers::NameToLayer("QRX-Barrier");
  Physics::IgnoreLayerCollision(ghost, barrier);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(barrier, ghost));
  GameObject* plate = Box("Plate", Vec3(0, 1, 0), Vec3(4, 0.2f, 4));
  plate->layer = barrier;
  Box("Ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
  GameObject* ball = Ball("Ball", Vec3(0, 3, 0));
  ball->layer = ghost;
  Run(100);
  ASSERT_EQ(Rec(ball)->Count("enter"), 1);
  EXPECT_EQ(Rec(ball)->log[0].other, "Ground");  // fell through the plate
  EXPECT_NEAR(ball->transform.position().y, 0.5f, 0.02f);

  // Colliding again from the next step on; the ball is now under the plate, so lift the plate
  // onto a second ball that is on the layer from the start.
  Physics::IgnoreLayerCollision(ghost, barrier, false);
  GameObject* ball2 = Ball("Ball2", Vec3(3, 3, 3));
  ball2->layer = ghost;
  plate->transform.SetPosition(Vec3(3, 1, 3));
  Run(100);
  ASSERT_GE(Rec(ball2)->Count("enter"), 1);
  EXPECT_EQ(Rec(ball2)->log[0].other, "Plate");
  EXPECT_NEAR(ball2->transform.position().y, 1.6f, 0.03f);

  // The layer of an object changed at run time counts from the next step.
  ball2->layer = barrier;
  Physics::IgnoreLayerCollision(barrier, barrier);
  Run(50);
  EXPECT_NEAR(ball2->transform.position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, StaticCollidersFollowTheirMovedTransformAndOnlyMovedOnesSync) {
  // A track piece: a root with ten colliders under it, moved as a whole.
  GameObject* piece = Object("Piece", Vec3(0, 0, 20));
  for (int i = 0; i < 10; ++i) Box("Part", Vec3(float(i - 5), 0, 0), Vec3(0.8f, 1, 1), &piece->transform);
  GameObject* other = Box("Other", Vec3(100, 0, 0), Vec3(1, 1, 1));
  (void)other;
  Run(1);
  EXPECT_EQ(World().stats().colliders, 11);
  Run(1);
  EXPECT_EQ(World().stats().syncedLastStep, 0);

  RaycastHit hit;
  for (int i = 0; i < 10; ++i) {
    piece->transform.Translate(Vec3(0, 0, -1.0f));
    Run(1);
    EXPECT_EQ(World().stats().syncedLastStep, 10);
  }
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
  // Queries see moves made since the last step.
  piece->transform.Translate(Vec3(0, 0, -4.0f));
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
  EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
  // Scale counts too: a wider part reaches the ray.
  GameObject* edge = piece->transform.GetChild(9)->gameObject;  // at x = 4
  EXPECT_FALSE(Physics::Raycast(Vec3(6, 0, 0), Vec3(0, 0, 1), hit));
  edge->transform.SetLocalScale(Vec3(5, 1, 1));
  ASSERT_TRUE(Physics::Raycast(Vec3(6, 0, 0), Vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.gameObject(), edge);
}

TEST_F(PhysicsTest, OverlapSphereFiltersAndFillsInCreationOrder) {
  int barrier = Layers::NameToLayer("QRX-Barrier");
  std::vector<GameObject*> barriers;
  for (int i = 0; i < 4; ++i) {
    barriers.push_back(Box("B", Vec3(float(i * 3), 0, 0), Vec3(1, 1, 1)));
    barriers.back()->layer = barrier;
  }
  GameObject* plain = Box("Plain", Vec3(1, 0, 0), Vec3(1, 1, 1));
  GameObject* item = Object("Item", Vec3(0, 2, 0));
  item->AddComponent<SphereCollider>()->SetIsTrigger(true);
  // A collider on a child of a rigid body (a compound child) counts as itself.
  GameObject* hero = Object("Hero", Vec3(0, 0, 3));
  hero->AddComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject* body = Object("Body", Vec3(0, 0, 0), &hero->transform);
  body->AddComponent<CapsuleCollider>();

  Collider* found[8];
  int n = Physics::OverlapSphere(Vec3(0, 0, 0), 5.0f, LayerMask::GetMask({"QRX-Barrier"}), found);
  ASSERT_EQ(n, 2);  // x = 0 and 3; the one at 6 is 5.5 away
  EXPECT_EQ(found[0]->gameObject(), barriers[0]);
  EXPECT_EQ(found[1]->gameObject(), barriers[1]);
  n = Physics::OverlapSphere(Vec3(0, 0, 0), 5.0f, LayerMask::everything, found);
  ASSERT_EQ(n, 5);
  EXPECT_EQ(found[2]->gameObject(), plain);
  EXPECT_EQ(found[3]->gameObject(), item);
  EXPECT_EQ(found[4]->gameObject(), body);
  EXPECT_EQ(found[4]->attachedRigidbody(), hero->GetComponent<Rigidbody>());
  n = Physics::OverlapSphere(Vec3(0, 0, 0), 5.0f, LayerMask::everything, found, QueryTriggers::ignore);
  EXPECT_EQ(n, 4);
  Collider* two[2];
  n = Physics::OverlapSphere(Vec3(0, 0, 0), 5.0f, LayerMask::everything, two);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(two[1]->gameObject(), barriers[1]);
  // Just touching counts; just apart does not.
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0, -1.5f), 1.0f, LayerMask::everything, found), 1);
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0, -1.51f), 1.0f, LayerMask::everything, found), 0);
  // Bounds of a rotated box.
  barriers[3]->transform.SetEulerAngles(Vec3(0, 45, 0));
  Bounds b = barriers[3]->GetComponent<Collider>()->bounds();
  EXPECT_NEAR(b.extents.x, std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(b.center.x, 9.0f, 1e-4f);
  EXPECT_TRUE(b.Contains(Vec3(9.6f, 0, 0)));
}

// The hero's layout: a rigid body on the root, its collider on a child that a roll halves.
TEST_F(PhysicsTest, ChildColliderOfRigidbodyReportsToBothObjectsAndFollowsItsScale) {
  Box("Ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
  GameObject* hero = Object("Hero", Vec3(0, 2, 0));
  Rigidbody* body = hero->AddComponent<Rigidbody>();
  body->SetConstraints(freezeRotation);
  hero->AddComponent<Recorder>();
  GameObject* col = Object("Collider", Vec3(0, 1, 0), &hero->transform);
  col->AddComponent<CapsuleCollider>();
  col->AddComponent<Recorder>();
  Run(100);
  ASSERT_EQ(Rec(hero)->Count("enter"), 1);
  EXPECT_EQ(Rec(col)->Count("enter"), 1);
  EXPECT_EQ(Rec(hero)->log[0].collision.collider->gameObject()->name, "Ground");
  EXPECT_NEAR(Rec(hero)->log[0].collision.contacts[0].normal.y, 1.0f, 1e-3f);
  EXPECT_NEAR(hero->transform.position().y, 0.0f, 0.03f);  // capsule bottom on the ground

  // Halve the collider's height and offset: it no longer reaches down from that height.
  col->transform.SetLocalScale(Vec3(1, 0.5f, 1));
  col->transform.SetLocalPosition(Vec3(0, 0.5f, 0));
  hero->transform.SetPosition(Vec3(0, 1, 0));
  Run(80);
  EXPECT_NEAR(hero->transform.position().y, 0.0f, 0.03f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.gameObject(), col);
  EXPECT_NEAR(hit.point.y, 1.0f, 0.03f);
}

// Two colliders on one body: events and queries name the child that touched, and each child
// is filtered by its own layer.
TEST_F(PhysicsTest, CollidersOfOneBodyReportAndFilterOneByOne) {
  int ghost = Layers::NameToLayer("Ghost");
  int barrier = Layers::NameToLayer("QRX-Barrier");
  Physics::IgnoreLayerCollision(ghost, barrier);
  GameObject* ground = Box("Ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
  ground->AddComponent<Recorder>();
  GameObject* beam = Box("Beam", Vec3(0, 2.5f, 0), Vec3(10, 1, 1));  // across the head only
  beam->layer = barrier;
  beam->AddComponent<Recorder>();
  GameObject* hero = Object("Hero", Vec3(0, 0.6f, 0));
  hero->AddComponent<Rigidbody>()->SetConstraints(freezeRotation);
  hero->AddComponent<Recorder>();
  GameObject* feet = Box("Feet", Vec3(0, 0.5f, 0), Vec3(1, 1, 1), &hero->transform);
  GameObject* head = Box("Head", Vec3(0, 2.0f, 0), Vec3(0.5f, 0.5f, 0.5f), &hero->transform);
  head->layer = ghost;
  Run(30);
  Recorder* hr = Rec(hero);
  ASSERT_EQ(hr->Count("enter"), 1);
  EXPECT_EQ(hr->log[0].other, "Ground");
  ASSERT_EQ(Rec(ground)->Count("enter"), 1);
  EXPECT_EQ(Rec(ground)->log[0].collision.collider, feet->GetComponent<Collider>());
  EXPECT_EQ(Rec(beam)->Count("enter"), 0);  // the head passes the beam's layer by
  EXPECT_NEAR(hero->transform.position().y, 0.0f, 0.03f);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 0.5f, 3), Vec3(0, 0, -1), hit));
  EXPECT_EQ(hit.gameObject(), feet);
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 1.9f, 3), Vec3(0, 0, -1), hit));
  EXPECT_EQ(hit.gameObject(), head);
  EXPECT_EQ(hit.rigidbody(), hero->GetComponent<Rigidbody>());
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 1.9f, 3), Vec3(0, 0, -1), 10, LayerMask::GetMask({"Default"}), hit));
  Collider* found[4];
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 2, 0), 0.3f, LayerMask::GetMask({"Ghost"}), found), 1);
  EXPECT_EQ(found[0]->gameObject(), head);

  // Taking the head away leaves the feet in charge; the contact carries on without a new enter.
  head->SetActive(false);
  Run(10);
  EXPECT_EQ(hr->Count("enter"), 1);
  EXPECT_EQ(hr->Count("exit"), 0);
  EXPECT_EQ(Rec(ground)->Count("enter"), 1);
}

TEST_F(PhysicsTest, ResizedChildOfAMovingKinematicBodyIsMetAtItsNewSize) {
  GameObject* piece = Object("Piece", Vec3(0, 0, 0));
  piece->AddComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject* ground = Object("Ground", Vec3(0, -0.5f, 0), &piece->transform);
  BoxCollider* box = ground->AddComponent<BoxCollider>();  // live at size 1 first
  box->SetSize(Vec3(10, 1, 40));
  GameObject* ball = Ball("Ball", Vec3(0, 2, 0));
  for (int i = 0; i < 60; ++i) {
    piece->transform.Translate(Vec3(0, 0, -0.2f));  // the ball ends up far from the box's centre
    Run(1);
  }
  EXPECT_EQ(Rec(ball)->Count("enter"), 1);
  EXPECT_NEAR(ball->transform.position().y, 0.5f, 0.05f);
}

// As in the common engines: a kinematic body has no contacts with static colliders, so the switch
// ends them, and switching back while touching begins them again.
TEST_F(PhysicsTest, KinematicSwitchEndsAndRenewsContactsWithStaticColliders) {
  GameObject* ground = Box("Ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
  GameObject* coin = Box("Coin", Vec3(0, 0.5f, 0), Vec3(0.5f, 0.5f, 0.5f));
  coin->GetComponent<Collider>()->SetIsTrigger(true);
  (void)ground;
  GameObject* ball = Ball("Ball", Vec3(0, 0.5f, 0));
  Rigidbody* body = ball->GetComponent<Rigidbody>();
  Recorder* r = Rec(ball);
  Run(20);
  ASSERT_EQ(r->Count("enter"), 1);
  ASSERT_EQ(r->Count("triggerEnter"), 1);
  body->SetIsKinematic(true);
  Run(10);
  EXPECT_EQ(r->Count("exit"), 1);
  EXPECT_EQ(r->Count("triggerExit"), 0);  // triggers still see kinematic bodies
  EXPECT_EQ(ball->transform.position().y, 0.5f);
  body->SetIsKinematic(false);
  Run(10);
  EXPECT_EQ(r->Count("enter"), 2);
  EXPECT_EQ(r->Count("triggerEnter"), 1);
  // Lifted while kinematic (a scripted rise), then dropped back as a dynamic body.
  body->SetIsKinematic(true);
  for (int i = 0; i < 20; ++i) {
    ball->transform.Translate(Vec3(0, 0.2f, 0));
    Run(1);
  }
  EXPECT_EQ(r->Count("exit"), 2);
  EXPECT_EQ(r->Count("triggerExit"), 1);
  body->SetIsKinematic(false);
  Run(100);
  EXPECT_EQ(r->Count("enter"), 3);
  EXPECT_NEAR(ball->transform.position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, LeavingTheWorldMidContactForgetsThePairSilently) {
  enum Way { deactivateBall, disableCollider, deactivateGround };
  for (Way way : {deactivateBall, disableCollider, deactivateGround}) {
    SCOPED_TRACE(int(way));
    float x = 30.0f * int(way);
    GameObject* ground = Box("Ground", Vec3(x, -0.5f, 0), Vec3(10, 1, 10));
    ground->AddComponent<Recorder>();
    GameObject* ball = Ball("Ball", Vec3(x, 0.5f, 0));
    Run(10);
    ASSERT_EQ(Rec(ball)->Count("enter"), 1);
    ASSERT_EQ(Rec(ground)->Count("enter"), 1);
    switch (way) {
      case deactivateBall: ball->SetActive(false); break;
      case disableCollider: ball->GetComponent<Collider>()->SetEnabled(false); break;
      case deactivateGround: ground->SetActive(false); break;
    }
    Run(5);
    EXPECT_EQ(Rec(ball)->Count("exit"), 0);
    EXPECT_EQ(Rec(ground)->Count("exit"), 0);
    // Back while still touching: a new enter on both sides.
    ball->transform.SetPosition(Vec3(x, 0.5f, 0));
    ball->GetComponent<Rigidbody>()->SetVelocity(Vec3(0.0f));
    ball->SetActive(true);
    ball->GetComponent<Collider>()->SetEnabled(true);
    ground->SetActive(true);
    Run(5);
    EXPECT_EQ(Rec(ball)->Count("enter"), 2);
    EXPECT_EQ(Rec(ground)->Count("enter"), 2);
  }
}

TEST_F(PhysicsTest, HandlersMayDeactivateOrDestroyEitherSide) {
  enum Act { destroyOtherNow, destroyOtherLater, destroySelfNow, deactivateOther };
  for (Act act : {destroyOtherNow, destroyOtherLater, destroySelfNow, deactivateOther}) {
    SCOPED_TRACE(int(act));
    float x = 30.0f * int(act);
    // The ground is made first, so its handler runs first.
    GameObject* ground = Box("Ground", Vec3(x, -0.5f, 0), Vec3(10, 1, 10));
    Recorder* gr = ground->AddComponent<Recorder>();
    Recorder* gr2 = ground->AddComponent<Recorder>();
    GameObject* ball = Ball("Ball", Vec3(x, 0.5f, 0));
    GameObject* ball2 = Ball("Ball2", Vec3(x + 3, 0.5f, 0));  // a second pair in the same step
    gr->action = [&, act](const std::string& kind, GameObject* other) {
      if (kind != "enter" || other != ball) return;
      switch (act) {
        case destroyOtherNow: scene->DestroyImmediate(ball); break;
        case destroyOtherLater: Destroy(ball); break;
        case destroySelfNow: scene->DestroyImmediate(ground); break;
        case deactivateOther: ball->SetActive(false); break;
      }
    };
    Run(3);
    if (act != destroySelfNow) {
      EXPECT_EQ(gr->Count("enter"), 2);  // ball and ball2
      EXPECT_EQ(Rec(ball2)->Count("enter"), 1);
    }
    switch (act) {
      case destroyOtherNow:
        EXPECT_EQ(gr2->Count("enter"), 1);  // only ball2's: ball's event died with ball
        break;
      case destroyOtherLater:
        EXPECT_EQ(gr2->Count("enter"), 2);
        EXPECT_EQ(scene->Find("Ball"), nullptr);
        break;
      case destroySelfNow:
        EXPECT_EQ(Rec(ball2)->Count("enter"), 0);  // its ground is gone
        EXPECT_EQ(Rec(ball)->Count("enter"), 0);
        break;
      case deactivateOther:
        // Still delivered: the event happened; the ball's own behaviours are inactive now.
        EXPECT_EQ(gr2->Count("enter"), 2);
        EXPECT_EQ(Rec(ball)->Count("enter"), 0);
        break;
    }
    Run(3);
    if (act != destroySelfNow) {
      EXPECT_EQ(gr->Count("exit"), 0);
      EXPECT_EQ(gr->Count("enter"), 2);
    }
  }
}

TEST_F(PhysicsTest, SleepForcesAndDrag) {
  Physics::SetGravity(Vec3(0.0f));
  struct Case {
    ForceMode mode;
    float mass;
    float expected;
  };
  // 10 units along x: a force acts for one step, the others at once.
  const Case cases[] = {{ForceMode::velocityChange, 2, 10},
                        {ForceMode::impulse, 2, 5},
                        {ForceMode::force, 2, 0.1f},
                        {ForceMode::acceleration, 2, 0.2f}};
  for (const Case& c : cases) {
    GameObject* o = Ball("Ball", Vec3(0, 0, 0));
    Rigidbody* r = o->GetComponent<Rigidbody>();
    r->SetMass(c.mass);
    r->AddForce(Vec3(10, 0, 0), c.mode);
    Run(1);
    EXPECT_NEAR(r->velocity().x, c.expected, 1e-4f) << int(c.mode);
    scene->DestroyImmediate(o);
  }

  // Frozen axes stay put.
  GameObject* o = Ball("Frozen", Vec3(0, 0, 0));
  Rigidbody* r = o->GetComponent<Rigidbody>();
  r->SetConstraints(freezePositionY);
  r->AddForce(Vec3(1, 1, 0), ForceMode::velocityChange);
  Run(10);
  EXPECT_NEAR(o->transform.position().x, 0.2f, 1e-4f);
  EXPECT_EQ(o->transform.position().y, 0.0f);

  // Drag: v / (1 + dt * drag) per step.
  r->SetConstraints(freezeNone);
  r->SetVelocity(Vec3(10, 0, 0));
  r->SetDrag(5.0f);
  Run(1);
  EXPECT_NEAR(r->velocity().x, 10.0f / 1.1f, 1e-3f);

  // Sleep holds the body even under gravity; a wake-up lets it fall.
  Physics::SetGravity(Vec3(0, -9.81f, 0));
  r->SetDrag(0.0f);
  r->Sleep();
  EXPECT_TRUE(r->IsSleeping());
  Vec3 at = o->transform.position();
  Run(10);
  EXPECT_TRUE(r->IsSleeping());
  EXPECT_EQ(o->transform.position(), at);
  r->WakeUp();
  Run(10);
  EXPECT_FALSE(r->IsSleeping());
  EXPECT_LT(o->transform.position().y, at.y - 0.1f);
  // A teleport by the game wakes it too.
  r->Sleep();
  o->transform.SetPosition(Vec3(0, 5, 0));
  Run(1);
  EXPECT_FALSE(r->IsSleeping());
}

// A small scene with stacking, a kinematic mover and triggers, stepped 300 times.
std::vector<float> RunScenario() {
  Scene scene("determinism");
  Scene::SetCurrent(&scene);
  std::vector<GameObject*> bodies;
  GameObject* ground = scene.CreateObject("Ground");
  ground->transform.SetPosition(Vec3(0, -0.5f, 0));
  ground->AddComponent<BoxCollider>()->SetSize(Vec3(20, 1, 20));
  for (int i = 0; i < 12; ++i) {
    GameObject* o = scene.CreateObject("Body");
    o->transform.SetPosition(Vec3(0.3f * (i % 3), 1.0f + 1.1f * i, 0.2f * (i % 2)));
    o->transform.SetEulerAngles(Vec3(10.0f * i, 5.0f * i, 0));
    if (i % 3 == 0)
      o->AddComponent<BoxCollider>();
    else if (i % 3 == 1)
      o->AddComponent<SphereCollider>();
    else
      o->AddComponent<CapsuleCollider>();
    o->AddComponent<Rigidbody>();
    bodies.push_back(o);
  }
  GameObject* mover = scene.CreateObject("Mover");
  mover->transform.SetPosition(Vec3(-8, 0.5f, 0));
  mover->AddComponent<BoxCollider>()->SetSize(Vec3(1, 1, 4));
  mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
  std::vector<float> out;
  for (int s = 0; s < 300; ++s) {
    mover->transform.Translate(Vec3(0.05f, 0, 0));
    scene.Frame(0.02f);
  }
  for (GameObject* o : bodies) {
    Vec3 p = o->transform.position();
    Quat q = o->transform.rotation();
    out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  return out;
}

TEST_F(PhysicsTest, IdenticalRunsGiveIdenticalPoses) {
  scene.reset();
  std::vector<float> a = RunScenario();
  std::vector<float> b = RunScenario();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  // The bodies did interact: not all where they started.
  EXPECT_GT(a[1], -1.0f);
  scene = std::make_unique<Scene>("physics");
}

// Track pieces come from scene data: colliders and bodies are set up by their fields.
TEST_F(PhysicsTest, SceneDataBuildsCollidersAndBodies) {
  SceneLoader::ClearTemplates();
  SceneLoader::AddTemplates(R"({"templates": [{"name": "Piece", "children": [
      {"name": "Ground", "layer": "QRX-Terrain", "position": [0, -0.5, 0], "scale": [2, 1, 1],
       "components": [{"type": "BoxCollider", "size": [5, 1, 20]}]},
      {"name": "Coin", "position": [0, 1, 3],
       "components": [{"type": "SphereCollider", "radius": 0.4, "isTrigger": true}]},
      {"name": "Train", "layer": "QRX-Barrier", "position": [5, 1.5, 0],
       "components": [{"type": "CapsuleCollider", "radius": 1, "height": 6, "direction": 2, "center": [0, 0.5, 0]},
                      {"type": "Rigidbody", "isKinematic": true, "mass": 3, "useGravity": false}]}]}]})",
                            "test-piece");
  const Template* t = SceneLoader::Get("Piece");
  ASSERT_NE(t, nullptr);
  GameObject* piece = SceneLoader::Instantiate(*scene, *t, nullptr);
  ASSERT_NE(piece, nullptr);
  GameObject* ground = piece->transform.Find("Ground")->gameObject;
  GameObject* train = piece->transform.Find("Train")->gameObject;
  auto* cap = train->GetComponent<CapsuleCollider>();
  auto* rb = train->GetComponent<Rigidbody>();
  ASSERT_NE(cap, nullptr);
  ASSERT_NE(rb, nullptr);
  EXPECT_TRUE(rb->isKinematic());
  EXPECT_EQ(rb->mass(), 3.0f);
  EXPECT_EQ(cap->attachedRigidbody(), rb);
  EXPECT_TRUE(piece->transform.Find("Coin")->gameObject->GetComponent<Collider>()->isTrigger());

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(4.9f, 10, 0), Vec3(0, -1, 0), 100, LayerMask::GetMask({"QRX-Terrain"}), hit));
  EXPECT_EQ(hit.gameObject(), ground);  // 5 wide, scaled by 2
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast(Vec3(5, 2, -10), Vec3(0, 0, 1), 100, LayerMask::GetMask({"QRX-Barrier"}), hit));
  EXPECT_EQ(hit.gameObject(), train);
  EXPECT_NEAR(hit.point.z, -3.0f, 1e-4f);  // a 6 long capsule along z
  SceneLoader::ClearTemplates();
}

TEST_F(PhysicsTest, WorldComesWithTheFirstColliderAndGoesWithTheScene) {
  EXPECT_EQ(PhysicsWorld::Of(scene.get(), false), nullptr);
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0.0f), 1.0f, LayerMask::everything, std::span<Collider*>()), 0);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), Vec3(0, 0, 1), hit));
  Box("Box", Vec3(0.0f), Vec3(1.0f));
  PhysicsWorld* w = PhysicsWorld::Of(scene.get(), false);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(scene->physics(), w);
  // A rigid body added after its collider takes it over, and gives it back when disabled.
  GameObject* o = Object("Later", Vec3(5, 0, 0));
  Collider* c = o->AddComponent<SphereCollider>();
  EXPECT_EQ(c->attachedRigidbody(), nullptr);
  Rigidbody* r = o->AddComponent<Rigidbody>();
  EXPECT_EQ(c->attachedRigidbody(), r);
  r->SetEnabled(false);
  EXPECT_EQ(c->attachedRigidbody(), nullptr);
  EXPECT_TRUE(c->inWorld());
  EXPECT_EQ(w->stats().colliders, 2);
  EXPECT_EQ(w->stats().rigidbodies, 0);
}

}  // namespace

namespace {

// Scene-level fixture for the smoothing tests: frames of 1/60 s over steps of 1/50 s.
class InterpolationTest : public PhysicsTest {
 protected:
  GameObject* Faller(bool interpolate) {
    GameObject* o = Object("Runner", Vec3(0, 40, 0));
    o->AddComponent<BoxCollider>();
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetFreezeRotation(true);
    if (interpolate) rb->SetInterpolation(RigidbodyInterpolation::interpolate);
    return o;
  }
};

}  // namespace

TEST_F(InterpolationTest, AFallingBodyMovesEveryFrameAndTheSimulationIsUnchanged) {
  // Without smoothing some 60 Hz frames show no motion and some two steps' worth: the judder.
  auto heights = [&](bool interpolate, std::vector<float>& shown, std::vector<float>& body) {
    scene = std::make_unique<Scene>("physics");
    Scene::SetCurrent(scene.get());
    GameObject* o = Faller(interpolate);
    auto* rb = o->GetComponent<Rigidbody>();
    for (int i = 0; i < 60; ++i) {
      scene->Frame(1.0f / 60.0f);
      shown.push_back(o->transform.position().y);
      body.push_back(rb->position().y);
    }
  };
  std::vector<float> plainShown, plainBody, smoothShown, smoothBody;
  heights(false, plainShown, plainBody);
  heights(true, smoothShown, smoothBody);
  EXPECT_EQ(plainBody, smoothBody);  // same steps, same poses, bit for bit
  int stillFrames = 0;
  for (size_t i = 1; i < plainShown.size(); ++i) stillFrames += plainShown[i] == plainShown[i - 1];
  EXPECT_GT(stillFrames, 5);
  // Smoothed: the drop per frame grows steadily, as a fall under gravity should look.
  for (size_t i = 3; i < smoothShown.size(); ++i) {
    float d0 = smoothShown[i - 2] - smoothShown[i - 1];
    float d1 = smoothShown[i - 1] - smoothShown[i];
    EXPECT_GT(d1, 0.0f) << "frame " << i;
    EXPECT_GE(d1, d0 - 1e-3f) << "frame " << i;
  }
  // Shown at most one step behind the body, never ahead of it.
  for (size_t i = 0; i < smoothShown.size(); ++i) {
    EXPECT_GE(smoothShown[i], smoothBody[i] - 1e-4f);
    EXPECT_LE(smoothShown[i] - smoothBody[i], 9.81f * (i / 60.0f + 0.02f) * 0.02f + 1e-3f);
  }
}

TEST_F(InterpolationTest, MovingTheTransformMovesTheBodyAndKeepsTheAxesLeftAlone) {
  GameObject* plain = Faller(false);
  GameObject* smooth = Faller(true);
  smooth->transform.SetPosition(Vec3(100, 40, 0));  // far apart: no contact between them
  for (int i = 0; i < 30; ++i) {
    scene->Frame(1.0f / 60.0f);
    // The game slides both sideways each frame, as a lane change does, reading the height
    // from the transform it sees.
    for (GameObject* o : {plain, smooth}) {
      Vec3 p = o->transform.position();
      o->transform.SetPosition(Vec3(p.x + 0.1f, p.y, p.z));
    }
  }
  auto* rbPlain = plain->GetComponent<Rigidbody>();
  auto* rbSmooth = smooth->GetComponent<Rigidbody>();
  // The height the body reached does not depend on the blend the game read back.
  EXPECT_NEAR(rbSmooth->position().y, rbPlain->position().y, 1e-4f);
  EXPECT_NEAR(rbSmooth->position().x - 100, rbPlain->position().x, 1e-4f);
  EXPECT_NEAR(rbSmooth->velocity().y, rbPlain->velocity().y, 1e-4f);
  // A teleport on every axis is exact and not blended from the old place.
  smooth->transform.SetPosition(Vec3(0, 5, 50));
  scene->Frame(1.0f / 60.0f);
  scene->Frame(1.0f / 60.0f);
  EXPECT_NEAR(smooth->transform.position().x, 0, 1e-4f);
  EXPECT_NEAR(smooth->transform.position().z, 50, 1e-4f);
  EXPECT_LT(smooth->transform.position().y, 5.0f);
  EXPECT_GT(smooth->transform.position().y, 4.0f);
  // Turning kinematic takes the pose on show: what is seen does not jump.
  scene->Frame(1.0f / 60.0f);
  Vec3 seen = smooth->transform.position();
  rbSmooth->SetIsKinematic(true);
  scene->Frame(1.0f / 60.0f);
  EXPECT_NEAR(glm::length(smooth->transform.position() - seen), 0, 1e-4f);
  EXPECT_NEAR(glm::length(rbSmooth->position() - seen), 0, 1e-4f);
}

TEST_F(PhysicsTest, OverlapSphereIntoAVectorReturnsEveryCollider) {
  // The revival clearing radius takes in whole stretches of track: hundreds of colliders.
  for (int i = 0; i < 300; ++i) Box("B", Vec3(float(i % 20) * 2, 0, float(i / 20) * 2), Vec3(1));
  Box("Far", Vec3(0, 0, 500), Vec3(1));
  std::vector<Collider*> found;
  EXPECT_EQ(Physics::OverlapSphere(Vec3(20, 0, 15), 60.0f, LayerMask::everything, found), 300);
  ASSERT_EQ(found.size(), 300u);
  for (size_t i = 1; i < found.size(); ++i) EXPECT_LT(found[i - 1]->id(), found[i]->id());
  // Refilled, not appended to.
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0, 500), 1.0f, LayerMask::everything, found), 1);
  EXPECT_EQ(found.size(), 1u);
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0, 500), -1.0f, LayerMask::everything, found), 0);
  EXPECT_TRUE(found.empty());
}
