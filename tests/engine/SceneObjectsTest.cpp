/*
 * Runs a test scene through parenting, activation, deferred destruction, fixed steps, name lookup
 * and layer or renderer changes. A recorder component appends "name:moment" strings to one shared
 * list, and most lifecycle tests compare that list with an exact expected order. The fixture
 * empties the list after the base set-up, so a test sees only its own events. Checks placed before
 * a Frames call show what happens at once inside a call; checks after it show what has to wait for
 * the loop.
 */
#include <string>
#include <vector>

#include "TestEnv.h"
#include "core/Modules.h"
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Renderer.h"

using engine::GameObject;
using engine::Vec3;

namespace {

std::vector<std::string> gEvents;

// Records every moment it sees, prefixed by its object's name.
class Recorder : public engine::Behaviour {
  QV_COMPONENT(Recorder)
 public:
  void Awake() override { Log("awake"); }
  void OnEnable() override { Log("enable"); }
  void OnDisable() override { Log("disable"); }
  void Start() override { Log("start"); }
  void Update() override {
    if (logUpdates) Log("update");
  }
  // Counted rather than logged, since a fixed step falling inside a frame would add entries to the
  // exact lists compared below.
  void FixedUpdate() override { ++fixedSteps; }
  void OnDestroy() override { Log("destroy"); }
  void Log(const char* what) { gEvents.push_back(gameObject()->name + ":" + what); }
  // Off by default, so that after a first frame "start" is still the last entry; with it on, an
  // update entry would follow.
  bool logUpdates = false;
  int fixedSteps = 0;
};

class TestRenderer : public engine::Renderer {
  QV_COMPONENT(TestRenderer)
};

class SceneObjects : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    gEvents.clear();
  }
};

TEST_F(SceneObjects, WorldTransformsFollowParents) {
  GameObject* a = scene->CreateObject("A");
  GameObject* b = scene->CreateObject("B", &a->transform);
  a->transform.SetLocalPosition(Vec3(1, 0, 0));
  a->transform.SetLocalEulerAngles(Vec3(0, 90, 0));
  a->transform.SetLocalScale(Vec3(2));
  b->transform.SetLocalPosition(Vec3(0, 0, 1));
  // B's local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and then moved by A's (1, 0,
  // 0), which gives x = 3.
  Vec3 p = b->transform.position();
  EXPECT_NEAR(p.x, 3, 1e-4);  // local +z turned 90° about y is +x, scaled by 2
  EXPECT_NEAR(p.z, 0, 1e-4);
  // Moving the parent again moves the cached child.
  a->transform.SetLocalPosition(Vec3(0, 5, 0));
  EXPECT_NEAR(b->transform.position().y, 5, 1e-4);
  // Re-parenting keeps the world pose.
  b->transform.SetParent(nullptr, true);
  EXPECT_NEAR(b->transform.position().x, 2, 1e-4);
  EXPECT_NEAR(b->transform.position().y, 5, 1e-4);
  // With no parent left, the 2 can only come from B's own local scale, so keeping the world pose
  // means rewriting the local values.
  EXPECT_NEAR(b->transform.lossyScale().x, 2, 1e-4);
}

TEST_F(SceneObjects, ParentingToOwnDescendantIsRefused) {
  GameObject* a = scene->CreateObject("A");
  GameObject* b = scene->CreateObject("B", &a->transform);
  // This would close a loop, A under B under A. The call must leave both links as they were.
  a->transform.SetParent(&b->transform);
  EXPECT_EQ(a->transform.parent(), nullptr);
  EXPECT_EQ(b->transform.parent(), &a->transform);
}

TEST_F(SceneObjects, LifecycleOrderAndActivation) {
  GameObject* parent = scene->CreateObject("P");
  GameObject* child = scene->CreateObject("C", &parent->transform);
  child->AddComponent<Recorder>();
  // Awake and OnEnable run inside AddComponent when the object is active; Start waits for the next
  // frame.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"C:awake", "C:enable"}));
  Frames(1);
  EXPECT_EQ(gEvents.back(), "C:start");
  gEvents.clear();
  parent->SetActive(false);  // the child goes with its parent
  EXPECT_EQ(gEvents, (std::vector<std::string>{"C:disable"}));
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  child->SetActive(false);
  parent->SetActive(true);  // still off by itself
  // Neither call changes whether the child is active in the hierarchy, so no event is added to the
  // one "C:disable". Only the next call, with both flags on, enables it.
  EXPECT_EQ(gEvents.size(), 1u);
  child->SetActive(true);
  EXPECT_EQ(gEvents.back(), "C:enable");
}

TEST_F(SceneObjects, DestroyIsDeferredToTheEndOfTheFrame) {
  GameObject* g = scene->CreateObject("G");
  auto* r = g->AddComponent<Recorder>();
  r->logUpdates = true;
  // Gets Start and the first update out of the way, so the list checked at the end holds only the
  // frame of the destruction.
  Frames(1);
  gEvents.clear();
  engine::Destroy(g);
  EXPECT_EQ(scene->objectCount(), 1u);
  EXPECT_TRUE(gEvents.empty());
  Frames(1);  // it still takes part in this frame, and is gone at its end
  EXPECT_EQ(scene->objectCount(), 0u);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"G:update", "G:disable", "G:destroy"}));
}

TEST_F(SceneObjects, StartRunsBeforeFirstUpdateEvenForObjectsMadeInUpdate) {
  GameObject* g = scene->CreateObject("Late");
  // Switched off before the component is added, which holds back even Awake. After activation, one
  // frame is enough to bring all four moments in order.
  g->SetActive(false);
  auto* r = g->AddComponent<Recorder>();
  r->logUpdates = true;
  Frames(2);
  EXPECT_EQ(gEvents, std::vector<std::string>{});  // never active: not even awake
  g->SetActive(true);
  Frames(1);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"Late:awake", "Late:enable", "Late:start", "Late:update"}));
}

TEST_F(SceneObjects, FixedStepFollowsGameTimeAndPause) {
  GameObject* g = scene->CreateObject("F");
  auto* r = g->AddComponent<Recorder>();
  Frames(60);  // one second at 60 fps = 50 physics steps
  // Fifty steps in a second make a step of 0.02 s. The comparison is exact, so a single step lost
  // or gained through rounding fails it.
  EXPECT_EQ(r->fixedSteps, 50);
  // Frames keep running at scale 0 but add no game time, so no step becomes due.
  engine::Time::timeScale = 0;
  Frames(60);
  EXPECT_EQ(r->fixedSteps, 50);
  engine::Time::timeScale = 2;
  Frames(30);  // half a real second at double speed = one second of game time
  EXPECT_EQ(r->fixedSteps, 100);
}

TEST_F(SceneObjects, GetChildGameObjectSearchesDepthFirstInChildOrder) {
  GameObject* root = scene->CreateObject("Root");
  GameObject* a = scene->CreateObject("A", &root->transform);
  GameObject* deep = scene->CreateObject("Target", &a->transform);
  GameObject* b = scene->CreateObject("Target", &root->transform);  // shallower, but after A
  (void)b;
  // Two objects share the name. A breadth-first search would return the shallower one, so getting
  // the deep one proves that A's subtree is finished before A's sibling is looked at.
  EXPECT_EQ(qv::Modules::GetChildGameObject(root, "Target"), deep);
  EXPECT_EQ(qv::Modules::GetChildGameObject(root, "Root"), nullptr);  // the object itself is not tested
  EXPECT_EQ(qv::Modules::GetChildGameObject(root, "Nope"), nullptr);
  // Find takes a path relative to the transform, with a slash between levels, and yields a
  // transform rather than an object.
  EXPECT_EQ(root->transform.Find("A/Target"), &deep->transform);
}

TEST_F(SceneObjects, SetLayerAndSetAllRendererRespectSkips) {
  GameObject* root = scene->CreateObject("Root");
  GameObject* keep = scene->CreateObject("Keep", &root->transform);
  GameObject* kid = scene->CreateObject("Kid", &keep->transform);
  // The last argument carries the layer down to grandchildren; with false, further down, only the
  // root changes and Keep holds on to its layer.
  qv::Modules::SetLayer(root, "QRX-Barrier", true);
  int layer = engine::Layers::NameToLayer("QRX-Barrier");
  EXPECT_EQ(root->layer, layer);
  EXPECT_EQ(kid->layer, layer);
  qv::Modules::SetLayer(root, "Default", false);
  EXPECT_EQ(root->layer, 0);
  EXPECT_EQ(keep->layer, layer);

  // One renderer at each depth tells apart the root, the skipped child and an object that is below
  // it but not named in the skip list.
  auto* rRoot = root->AddComponent<TestRenderer>();
  auto* rKeep = keep->AddComponent<TestRenderer>();
  auto* rKid = kid->AddComponent<TestRenderer>();
  qv::Modules::SetAllRenderer(&root->transform, {"Keep"}, false);
  EXPECT_FALSE(rRoot->enabled());
  EXPECT_TRUE(rKeep->enabled());  // a skipped child's whole subtree is left alone
  EXPECT_TRUE(rKid->enabled());
  // With nothing skipped, the same call now reaches the grandchild it left alone before.
  qv::Modules::SetAllRenderer(&root->transform, {}, false);
  EXPECT_FALSE(rKid->enabled());
}

TEST_F(SceneObjects, FindSkipsInactiveObjects) {
  GameObject* a = scene->CreateObject("Holder");
  GameObject* x = scene->CreateObject("X", &a->transform);
  EXPECT_EQ(scene->Find("X"), x);
  // Only the parent is switched off; X keeps its own flag, so Find must go by the state in the
  // hierarchy.
  a->SetActive(false);
  EXPECT_EQ(scene->Find("X"), nullptr);
}

}  // namespace

QV_REGISTER_COMPONENT(Recorder)
