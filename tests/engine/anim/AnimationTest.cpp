// Legacy clips: wrap modes, cross-fades, events, and clips from scene data.
#include <gtest/gtest.h>

#include "TestEnv.h"
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/SceneLoader.h"
#include "engine/anim/Animation.h"

namespace {

using namespace engine;

// Counts the routines animation events call, and can hide its object from one.
class EventSink : public Behaviour {
  QV_COMPONENT(EventSink)
 public:
  int hits = 0, hides = 0;
  void Awake() override {
    Routine("Hit", [this] { ++hits; });
    Routine("Hide", [this] {
      ++hides;
      gameObject()->SetActive(false);
    });
  }
};

// A clip moving "Box" along x from 0 to 10 over 1 s, with optional events.
std::unique_ptr<AnimationClip> Slide(const std::string& name, const std::string& wrap,
                                     std::vector<AnimationEvent> events = {}) {
  auto c = std::make_unique<AnimationClip>();
  c->name = name;
  c->wrap = wrap;
  AnimationCurve cv;
  cv.path = "Box";
  cv.property = "position";
  cv.keys = {{0, 0, 0, 0}, {1, 10, 0, 0}};
  c->curves.push_back(cv);
  c->events = std::move(events);
  std::string err;
  EXPECT_TRUE(c->Prepare(err)) << err;
  return c;
}

class AnimationTest : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    root = scene->CreateObject("Root");
    box = scene->CreateObject("Box", &root->transform);
    sink = root->AddComponent<EventSink>();
  }
  Animation* Make(std::vector<std::unique_ptr<AnimationClip>> made) {
    for (auto& c : made) {
      clips.push_back(std::move(c));
    }
    anim = root->AddComponent<Animation>();
    anim->playAutomatically = false;
    for (auto& c : clips) anim->clips.push_back(c.get());
    anim->Refresh();
    return anim;
  }
  float X() const { return box->transform.localPosition().x; }
  GameObject* root = nullptr;
  GameObject* box = nullptr;
  EventSink* sink = nullptr;
  Animation* anim = nullptr;
  std::vector<std::unique_ptr<AnimationClip>> clips;
};

TEST_F(AnimationTest, WrapModesMapRunningTimeIntoTheClip) {
  struct Case {
    const char* wrap;
    float at;
    float x;
    bool playing;
  } cases[] = {
      {"once", 0.5f, 5, true},         {"once", 1.5f, 10, false},  // ends on its last pose, then stops
      {"loop", 1.25f, 2.5f, true},     {"loop", 2.0f, 10, true},   // a cycle's end shows the last pose
      {"clamp", 3.0f, 10, true},                                   // holds the end and keeps playing
      {"pingPong", 1.25f, 7.5f, true}, {"pingPong", 2.5f, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.wrap) + " at " + std::to_string(c.at));
    std::vector<std::unique_ptr<AnimationClip>> v;
    v.push_back(Slide(std::string("slide-") + c.wrap, c.wrap));
    Animation* a = Make(std::move(v));
    ASSERT_TRUE(a->Play(std::string("slide-") + c.wrap));
    // Steps of 0.25 s land exactly on the times of the table.
    for (float t = 0; t < c.at - 1e-4f; t += 0.25f) a->Step(0.25f);
    EXPECT_NEAR(X(), c.x, 1e-4f);
    EXPECT_EQ(a->isPlaying(), c.playing);
    root->GetComponent<Animation>()->Stop();
    scene->DestroyImmediate(root);
    clips.clear();
    root = scene->CreateObject("Root");
    box = scene->CreateObject("Box", &root->transform);
    sink = root->AddComponent<EventSink>();
  }
}

TEST_F(AnimationTest, SpeedTimeAndLengthOfAState) {
  std::vector<std::unique_ptr<AnimationClip>> v;
  v.push_back(Slide("slide", "clamp"));
  Animation* a = Make(std::move(v));
  AnimationState* s = (*a)["slide"];
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->length(), 1);
  a->Play("slide");
  s->speed = 2;
  a->Step(0.25f);
  EXPECT_NEAR(X(), 5, 1e-4f);
  s->time = 0.1f;
  a->Sample();
  EXPECT_NEAR(X(), 1, 1e-4f);
  EXPECT_FALSE(a->Play("no-such-clip"));
}

TEST_F(AnimationTest, CrossFadeBlendsThenLeavesOnlyTheNewClip) {
  auto still = std::make_unique<AnimationClip>();
  still->name = "still";
  still->wrap = "loop";
  AnimationCurve cv;
  cv.path = "Box";
  cv.property = "position";
  cv.keys = {{0, 20, 0, 0}, {1, 20, 0, 0}};
  still->curves.push_back(cv);
  std::string err;
  ASSERT_TRUE(still->Prepare(err));
  std::vector<std::unique_ptr<AnimationClip>> v;
  v.push_back(Slide("slide", "loop"));
  v.push_back(std::move(still));
  Animation* a = Make(std::move(v));
  a->Play("slide");  // held at its start (x = 0) by a speed of 0
  (*a)["slide"]->speed = 0;
  a->Step(0.01f);
  EXPECT_NEAR(X(), 0, 1e-4f);
  ASSERT_TRUE(a->CrossFade("still", 0.5f));
  a->Step(0.25f);  // half way: weights 0.5 and 0.5
  EXPECT_NEAR(X(), 10, 1e-3f);
  a->Step(0.25f);
  EXPECT_NEAR(X(), 20, 1e-3f);
  a->Step(0.1f);
  EXPECT_FALSE(a->IsPlaying("slide"));
  EXPECT_TRUE(a->IsPlaying("still"));
}

TEST_F(AnimationTest, EventsFireOncePerPassIncludingTheStartAndTheEnd) {
  std::vector<std::unique_ptr<AnimationClip>> v;
  v.push_back(Slide("once", "once", {{0, "Hit"}, {1, "Hit"}}));
  v.push_back(Slide("loop", "loop", {{0.5f, "Hit"}}));
  Animation* a = Make(std::move(v));
  a->Play("once");
  for (int i = 0; i < 10; ++i) a->Step(0.25f);
  EXPECT_EQ(sink->hits, 2);  // the one at 0 and the one at the very end, each once
  sink->hits = 0;
  a->Play("loop");
  for (int i = 0; i < 14; ++i) a->Step(0.25f);  // 3.5 s: passes 0.5, 1.5, 2.5, 3.5
  EXPECT_EQ(sink->hits, 4);
  sink->hits = 0;
  a->Stop();
  a->Play("loop");
  a->Step(3.0f);  // one long frame still calls every pass it crossed
  EXPECT_EQ(sink->hits, 3);
}

TEST_F(AnimationTest, AnEventThatHidesTheObjectStopsTheFrameThere) {
  std::vector<std::unique_ptr<AnimationClip>> v;
  v.push_back(Slide("close", "once", {{1, "Hide"}, {1, "Hit"}}));
  Animation* a = Make(std::move(v));
  a->Play("close");
  a->Step(1.0f);
  EXPECT_EQ(sink->hides, 1);
  EXPECT_EQ(sink->hits, 0);
  EXPECT_FALSE(root->activeSelf());
  EXPECT_NEAR(X(), 10, 1e-4f);  // the last pose is on before it goes
}

TEST_F(AnimationTest, InlineClipsFromSceneDataAndTheirErrors) {
  const char* good = R"({"objects": [{"name": "Door", "components": [{"type": "Animation", "inlineClips": [
      {"name": "Swing", "length": 2, "wrap": "loop", "curves": [
        {"path": "Leaf", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 90, 0], [2, 0, 0, 0]]},
        {"path": "Leaf", "property": "active", "keys": [[0, 1], [1.5, 0]]}]}]}],
      "children": [{"name": "Leaf"}]}]})";
  auto roots = SceneLoader::LoadSceneText(*scene, good, "door.json");
  Animation* a = roots[0]->GetComponent<Animation>();
  ASSERT_NE(a, nullptr);
  GameObject* leaf = roots[0]->transform.Find("Leaf")->gameObject;
  // Played automatically when it went live.
  EXPECT_TRUE(a->IsPlaying("Swing"));
  a->Step(0.5f);
  EXPECT_NEAR(leaf->transform.localEulerAngles().y, 45, 0.01f);
  a->Step(1.2f);
  EXPECT_FALSE(leaf->activeSelf());  // a switch, not a blend

  const char* bad = R"({"objects": [{"name": "Door", "components": [{"type": "Animation", "inlineClips": [
      {"name": "Swing", "curves": [{"path": "", "property": "position", "keys": [[0, 1]]}]}]}]}]})";
  Log::ResetErrorCount();
  Log::SetLevel(engine::LogLevel::error);
  ::testing::internal::CaptureStderr();
  SceneLoader::LoadSceneText(*scene, bad, "door2.json");
  std::string log = ::testing::internal::GetCapturedStderr();
  Log::SetLevel(engine::LogLevel::off);
  // A key with too few values is named in the log: the object, the clip and the key.
  EXPECT_EQ(Log::ErrorCount(), 1);
  for (const char* part : {"Door", "clip 'Swing'", "key 0"}) EXPECT_NE(log.find(part), std::string::npos) << log;
}

}  // namespace

QV_REGISTER_COMPONENT_AS(EventSink, "AnimEventSink")

// A behaviour holding a clip in a field, as the hero holds its run and jump clips.
TEST_F(AnimationTest, AClipHeldByAFieldPlaysWithoutBeingListed) {
  std::vector<std::unique_ptr<AnimationClip>> v;
  v.push_back(Slide("listed", "loop"));
  Animation* a = Make(std::move(v));
  auto held = Slide("held", "once", {{1, "Hit"}});
  ASSERT_EQ(a->stateCount(), 1);
  EXPECT_FALSE(a->IsPlaying(held.get()));
  ASSERT_TRUE(a->Play(held.get()));
  EXPECT_EQ(a->stateCount(), 2);
  EXPECT_TRUE(a->IsPlaying("held"));  // its state goes by the clip's name
  a->state(held.get())->speed = 2;
  a->Step(0.25f);
  EXPECT_NEAR(X(), 5, 1e-4f);
  a->Step(0.25f);
  EXPECT_EQ(sink->hits, 1);  // events of the held clip fire too
  EXPECT_FALSE(a->IsPlaying(held.get()));
  // Playing it again reuses the state; a listed clip played through its pointer is that state.
  ASSERT_TRUE(a->Play(held.get()));
  EXPECT_TRUE(a->Play(clips[0].get()));
  EXPECT_EQ(a->stateCount(), 2);
  EXPECT_FALSE(a->IsPlaying(held.get()));
  // Another clip under a taken name takes that state over (the field's clip is what plays).
  auto other = Slide("held", "clamp");
  other->curves[0].keys = {{0, 0, 0, 0}, {1, -10, 0, 0}};
  std::string err;
  other->Prepare(err);
  ASSERT_TRUE(a->CrossFade(other.get(), 0));
  a->state(other.get())->speed = 1;
  a->Step(0.5f);
  EXPECT_NEAR(X(), -5, 1e-4f);
  EXPECT_EQ(a->stateCount(), 2);
  // A missing clip plays nothing, quietly.
  Log::ResetErrorCount();
  EXPECT_FALSE(a->Play(static_cast<const AnimationClip*>(nullptr)));
  EXPECT_EQ(Log::ErrorCount(), 0);
}
