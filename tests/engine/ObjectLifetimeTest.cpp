// Taking components off, copies of live objects, destroys with a delay and object identities.
#include <string>
#include <vector>

#include "TestEnv.h"
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/SceneLoader.h"
#include "engine/anim/Animation.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

std::vector<std::string> gLog;

// Notes its moments; can be told to remove a component (itself too) from its Update or a task.
class LifeProbe : public Behaviour {
  QV_COMPONENT(LifeProbe)
 public:
  Component* removeOnUpdate = nullptr;
  bool removeFromTask = false;
  bool noteUpdates = false;
  void Awake() override { Note("awake"); }
  void OnEnable() override { Note("enable"); }
  void OnDisable() override { Note("disable"); }
  void Update() override {
    if (noteUpdates) Note("update");
    if (removeOnUpdate) {
      Component* c = removeOnUpdate;
      removeOnUpdate = nullptr;
      gameObject()->RemoveComponent(c);
      Note(gameObject()->GetComponent<LifeProbe>() == this ? "still-found" : "gone");
    }
  }
  void Start() override {
    if (removeFromTask) StartTask(RemoveSelfLater());
  }
  void OnDestroy() override { Note("destroy"); }
  Task RemoveSelfLater() {
    co_await NextFrame{};
    Destroy(this);
    Note("after-destroy-in-task");  // the task's frame is still there
    co_await NextFrame{};
    Note("never");
  }
  void Note(const char* what) { gLog.push_back(gameObject()->name + ":" + what); }
};

struct Waypoint {
  Vec3 at{0.0f};
  Transform* marker = nullptr;
  void VisitFields(FieldVisitor& v) {
    v.Field("at", at);
    v.Field("marker", marker);
  }
};

// Every kind of field a copy must carry over, with references inside and outside the copy.
class FieldHolder : public Behaviour {
  QV_COMPONENT(FieldHolder)
 public:
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string label;
  Vec3 offset{0.0f};
  Vec4 tint{0.0f};
  GameObject* inside = nullptr;
  GameObject* outside = nullptr;
  Transform* point = nullptr;
  FieldHolder* partner = nullptr;
  const Template* model = nullptr;
  std::vector<Waypoint> path;
  std::vector<int> numbers;
  int awakes = 0;
  void VisitFields(FieldVisitor& v) override {
    v.Field("count", count);
    v.Field("speed", speed);
    v.Field("flag", flag);
    v.Field("label", label);
    v.Field("offset", offset);
    v.Field("tint", tint);
    v.Field("inside", inside);
    v.Field("outside", outside);
    v.Field("point", point);
    v.Field("partner", partner);
    v.Field("model", model);
    v.Field("path", path);
    v.Field("numbers", numbers);
  }
  void Awake() override { ++awakes; }
};

}  // namespace

QV_REGISTER_COMPONENT(LifeProbe)
QV_REGISTER_COMPONENT(FieldHolder)

namespace {

class ObjectLifetime : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    SceneLoader::ClearTemplates();
    gLog.clear();
  }
  void TearDown() override {
    GameTest::TearDown();
    SceneLoader::ClearTemplates();
  }
};

TEST_F(ObjectLifetime, RemovingComponentsFromCallbacksIsSafeAndImmediate) {
  GameObject* a = scene->CreateObject("A");
  auto* self = a->AddComponent<LifeProbe>();
  auto* later = a->AddComponent<LifeProbe>();  // would update after self in this frame
  later->noteUpdates = true;
  Frames(1);
  gLog.clear();

  // Self removes the one after it: it gets no Update this frame, its OnDisable and OnDestroy at once.
  self->removeOnUpdate = later;
  Frames(1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"A:disable", "A:destroy", "A:still-found"}));
  EXPECT_EQ(a->components().size(), 1u);  // freed at the end of the frame

  // Removing itself from its own Update: not found from that moment, no further moments.
  gLog.clear();
  self->removeOnUpdate = self;
  Frames(1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"A:disable", "A:destroy", "A:gone"}));
  EXPECT_TRUE(a->components().empty());
  // Activation changes later do not bring it back, and destroying the object adds nothing.
  gLog.clear();
  a->SetActive(false);
  a->SetActive(true);
  scene->Destroy(a);
  Frames(1);
  EXPECT_TRUE(gLog.empty());
}

TEST_F(ObjectLifetime, ABehaviourMayDestroyItselfFromItsOwnTask) {
  GameObject* a = scene->CreateObject("A");
  a->AddComponent<LifeProbe>()->removeFromTask = true;
  Frames(4);
  EXPECT_EQ(gLog,
            (std::vector<std::string>{"A:awake", "A:enable", "A:disable", "A:destroy", "A:after-destroy-in-task"}));
  // Removing a component and then its object in the same frame: one OnDestroy each.
  GameObject* b = scene->CreateObject("B");
  auto* p = b->AddComponent<LifeProbe>();
  b->AddComponent<LifeProbe>();
  gLog.clear();
  Destroy(static_cast<Component*>(p));
  scene->Destroy(b);
  Frames(1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"B:disable", "B:destroy", "B:disable", "B:destroy"}));
}

TEST_F(ObjectLifetime, RemovingARigidbodyLeavesItsCollidersStaticAndRemovingAColliderEndsContact) {
  GameObject* ground = scene->CreateObject("Ground");
  ground->AddComponent<BoxCollider>()->SetSize(Vec3(20, 1, 20));
  GameObject* runner = scene->CreateObject("Runner");
  runner->transform.SetPosition(Vec3(0, 5, 0));
  auto* box = runner->AddComponent<BoxCollider>();
  auto* rb = runner->AddComponent<Rigidbody>();
  Frames(20);
  float y = runner->transform.position().y;
  EXPECT_LT(y, 5.0f);
  runner->RemoveComponent(rb);
  EXPECT_EQ(runner->GetComponent<Rigidbody>(), nullptr);
  EXPECT_EQ(box->attachedRigidbody(), nullptr);  // a static collider now
  Frames(20);
  EXPECT_FLOAT_EQ(runner->transform.position().y, y);
  // A display copy with its collider taken off: rays go through.
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast(Vec3(0, 20, 0), Vec3(0, -1, 0), 100, LayerMask::everything, hit));
  EXPECT_EQ(hit.gameObject(), runner);
  Destroy(static_cast<Component*>(box));
  EXPECT_TRUE(Physics::Raycast(Vec3(0, 20, 0), Vec3(0, -1, 0), 100, LayerMask::everything, hit));
  EXPECT_EQ(hit.gameObject(), ground);
  Frames(1);
  EXPECT_TRUE(runner->components().empty());
}

TEST_F(ObjectLifetime, InstantiateCopiesALiveHierarchyWithItsFields) {
  SceneLoader::AddTemplates(R"({"templates": [{"name": "LTCoin"}]})", "lt.json");
  GameObject* world = scene->CreateObject("World");
  GameObject* hero = scene->CreateObject("Hero");
  hero->tag = "Player";
  hero->layer = 3;
  hero->transform.SetLocalPosition(Vec3(1, 2, 3));
  hero->transform.SetLocalEulerAngles(Vec3(0, 90, 0));
  GameObject* body = scene->CreateObject("Body", &hero->transform);
  body->transform.SetLocalScale(Vec3(1, 0.5f, 1));
  GameObject* hidden = scene->CreateObject("Board", &body->transform);
  hidden->SetActive(false);
  auto* h = hero->AddComponent<FieldHolder>();
  auto* bodyHolder = body->AddComponent<FieldHolder>();
  bodyHolder->SetEnabled(false);
  h->count = 7;
  h->speed = 2.5f;
  h->flag = true;
  h->label = "runner";
  h->offset = Vec3(0, 3, -5);
  h->tint = Vec4(1, 0, 0, 1);
  h->inside = hidden;
  h->outside = world;
  h->point = &body->transform;
  h->partner = bodyHolder;
  h->model = SceneLoader::Get("LTCoin");
  h->path = {{Vec3(1, 0, 0), &hidden->transform}, {Vec3(2, 0, 0), &world->transform}};
  h->numbers = {4, 5, 6};
  bodyHolder->partner = h;
  // A clip on the copy moves the copy's own child.
  auto* anim = hero->AddComponent<Animation>();
  AnimationClip clip;
  clip.name = "Lift";
  clip.wrap = "clamp";
  AnimationCurve cv;
  cv.path = "Body";
  cv.property = "position";
  cv.keys = {{0, 0, 0, 0}, {1, 0, 4, 0}};
  clip.curves.push_back(cv);
  anim->inlineClips.push_back(clip);
  anim->Refresh();

  GameObject* copy = Instantiate(hero, &world->transform);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, hero);
  EXPECT_EQ(copy->transform.parent(), &world->transform);
  EXPECT_EQ(copy->name, "Hero");
  EXPECT_EQ(copy->tag, "Player");
  EXPECT_EQ(copy->layer, 3);
  EXPECT_EQ(copy->transform.localPosition(), Vec3(1, 2, 3));
  Transform* cBody = copy->transform.Find("Body");
  ASSERT_NE(cBody, nullptr);
  EXPECT_EQ(cBody->localScale(), Vec3(1, 0.5f, 1));
  GameObject* cHidden = copy->transform.Find("Body/Board")->gameObject;
  EXPECT_FALSE(cHidden->activeSelf());

  auto* c = copy->GetComponent<FieldHolder>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->count, 7);
  EXPECT_FLOAT_EQ(c->speed, 2.5f);
  EXPECT_TRUE(c->flag);
  EXPECT_EQ(c->label, "runner");
  EXPECT_EQ(c->offset, Vec3(0, 3, -5));
  EXPECT_EQ(c->tint, Vec4(1, 0, 0, 1));
  EXPECT_EQ(c->inside, cHidden);  // into the copy
  EXPECT_EQ(c->outside, world);   // outside stays
  EXPECT_EQ(c->point, cBody);
  auto* cBodyHolder = cBody->gameObject->GetComponent<FieldHolder>();
  ASSERT_NE(cBodyHolder, nullptr);
  EXPECT_EQ(c->partner, cBodyHolder);
  EXPECT_EQ(cBodyHolder->partner, c);
  EXPECT_FALSE(cBodyHolder->enabled());
  EXPECT_EQ(c->model, SceneLoader::Get("LTCoin"));
  ASSERT_EQ(c->path.size(), 2u);
  EXPECT_EQ(c->path[0].marker, &cHidden->transform);
  EXPECT_EQ(c->path[1].marker, &world->transform);
  EXPECT_EQ(c->path[1].at, Vec3(2, 0, 0));
  EXPECT_EQ(c->numbers, (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(c->awakes, 1);  // live at once
  // The original is untouched.
  EXPECT_EQ(h->inside, hidden);
  EXPECT_EQ(h->partner, bodyHolder);

  auto* cAnim = copy->GetComponent<Animation>();
  ASSERT_NE(cAnim, nullptr);
  ASSERT_TRUE(cAnim->Play("Lift"));
  cAnim->Step(1.0f);
  EXPECT_NEAR(cBody->localPosition().y, 4, 1e-4f);
  EXPECT_NEAR(body->transform.localPosition().y, 0, 1e-4f);

  // With a pose, and refusals.
  GameObject* placed = Instantiate(hero, Vec3(10, 0, 0), EulerDegrees(Vec3(0, 180, 0)));
  EXPECT_NEAR(placed->transform.position().x, 10, 1e-4f);
  EXPECT_NEAR(placed->transform.eulerAngles().y, 180, 1e-2f);
  Log::ResetErrorCount();
  EXPECT_EQ(Instantiate(hero, &body->transform), nullptr);  // into its own subtree
  EXPECT_EQ(Log::ErrorCount(), 1);
  EXPECT_EQ(Instantiate(static_cast<const GameObject*>(nullptr)), nullptr);
}

TEST_F(ObjectLifetime, DestroyWithADelayGoesOnGameTime) {
  GameObject* a = scene->CreateObject("A");
  GameObject* b = scene->CreateObject("B");
  ObjectRef ra(a), rb(b);
  Destroy(a, 0.5f);
  Destroy(b, 0.5f);
  scene->DestroyImmediate(b);  // gone earlier: the pending destroy forgets it
  Frames(29);                  // 0.483 s
  EXPECT_TRUE(ra);
  Time::timeScale = 0;  // paused: the delay waits
  Frames(10);
  EXPECT_TRUE(ra);
  Time::timeScale = 1;
  Frames(2);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  // No delay: the end of this frame, as Destroy.
  GameObject* c = scene->CreateObject("C");
  Destroy(c, 0);
  ObjectRef rc(c);
  Frames(1);
  EXPECT_FALSE(rc);
}

TEST_F(ObjectLifetime, InstanceIdsAreStableUniqueAndSafeAfterDestroy) {
  GameObject* a = scene->CreateObject("A");
  GameObject* b = scene->CreateObject("B");
  int idA = a->instanceId();
  EXPECT_NE(idA, 0);
  EXPECT_NE(idA, b->instanceId());
  EXPECT_EQ(GameObject::FromInstanceId(idA), a);
  EXPECT_EQ(GameObject::FromInstanceId(0), nullptr);
  ObjectRef ref(a);
  EXPECT_TRUE(ref == a);
  EXPECT_FALSE(ref == b);
  // Pooled: deactivated and moved, the same object and id.
  a->SetActive(false);
  a->transform.SetParent(&b->transform);
  EXPECT_EQ(ref.get(), a);
  // Destroyed: it takes part in the rest of this frame, then the id finds nothing, and is
  // never given to another object.
  scene->Destroy(a);
  EXPECT_EQ(ref.get(), a);
  Frames(1);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_EQ(GameObject::FromInstanceId(idA), nullptr);
  GameObject* c = scene->CreateObject("C");
  EXPECT_NE(c->instanceId(), idA);
  EXPECT_FALSE(ref == c);
}

}  // namespace
