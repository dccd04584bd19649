// Animators: triggers move between states, clip events call routines, and a dialog closed by
// "TriClose" is deactivated by its own animation.
#include <gtest/gtest.h>

#include "TestEnv.h"
#include "engine/SceneLoader.h"
#include "engine/anim/Animator.h"
#include "pages/DeactiveMessageBox.h"

namespace {

using namespace engine;

// A dialog: hidden by default, "TriOpen" scales it up, "TriClose" scales it down and its last
// frame calls DeactiveBox; "Idle" follows "Open" once the opening has run.
const char* kDialog = R"({"objects": [{"name": "Dialog", "components": [
  {"type": "DeactiveMessageBox"},
  {"type": "Animator", "defaultState": "Hidden",
   "states": [
     {"name": "Hidden", "motion": {"curves": [{"path": "Box", "property": "scale", "keys": [[0, 0, 0, 0]]}]}},
     {"name": "Open", "motion": {"length": 0.5, "curves": [{"path": "Box", "property": "scale", "keys": [[0, 0, 0, 0], [0.5, 1, 1, 1]]}]}},
     {"name": "Idle", "motion": {"wrap": "loop", "length": 1, "curves": [{"path": "Box", "property": "scale", "keys": [[0, 1, 1, 1]]}]}},
     {"name": "Close", "motion": {"length": 0.4, "curves": [{"path": "Box", "property": "scale", "keys": [[0, 1, 1, 1], [0.4, 0, 0, 0]]}],
                                  "events": [{"time": 0.4, "routine": "DeactiveBox"}]}}],
   "transitions": [
     {"from": "any", "to": "Open", "trigger": "TriOpen"},
     {"from": "Open", "to": "Idle", "exitTime": 1},
     {"from": "any", "to": "Close", "trigger": "TriClose"}]}],
  "children": [{"name": "Box"}]}]})";

class AnimatorTest : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    dialog = SceneLoader::LoadSceneText(*scene, kDialog, "dialog.json")[0];
    animator = dialog->GetComponent<Animator>();
    box = dialog->transform.Find("Box");
  }
  float Scale() const { return box->localScale().x; }
  GameObject* dialog = nullptr;
  Animator* animator = nullptr;
  Transform* box = nullptr;
};

TEST_F(AnimatorTest, TriggerOpensThenTheStateEndLeadsOn) {
  ASSERT_NE(animator, nullptr);
  EXPECT_TRUE(animator->IsInState("Hidden"));
  EXPECT_FLOAT_EQ(Scale(), 0);  // the default pose is on from the first frame
  animator->SetTrigger("TriOpen");
  animator->Step(0.25f);
  EXPECT_TRUE(animator->IsInState("Open"));
  EXPECT_NEAR(Scale(), 0.5f, 1e-4f);
  EXPECT_FALSE(animator->IsTriggerSet("TriOpen"));  // consumed by the transition
  animator->Step(0.25f);
  animator->Step(0.1f);
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_FLOAT_EQ(Scale(), 1);
}

TEST_F(AnimatorTest, CloseAnimationDeactivatesTheDialogThroughItsEvent) {
  animator->SetTrigger("TriOpen");
  animator->Step(0.6f);
  animator->Step(0.01f);  // on to Idle
  animator->SetTrigger("TriClose");
  animator->Step(0.2f);
  EXPECT_TRUE(animator->IsInState("Close"));
  EXPECT_TRUE(dialog->activeSelf());
  animator->Step(0.2f);
  EXPECT_FALSE(dialog->activeSelf());
  // Shown again, it starts from its default state with no trigger left over.
  dialog->SetActive(true);
  EXPECT_TRUE(animator->IsInState("Hidden"));
  EXPECT_FLOAT_EQ(Scale(), 0);
  animator->Step(0.1f);
  EXPECT_TRUE(animator->IsInState("Hidden"));
}

TEST_F(AnimatorTest, ATriggerWaitsUntilATransitionTakesItAndCanBeReset) {
  // "TriClose" has an "any" transition: it is taken at once, even from Hidden.
  animator->SetTrigger("TriClose");
  animator->ResetTrigger("TriClose");
  animator->Step(0.1f);
  EXPECT_TRUE(animator->IsInState("Hidden"));
  Log::ResetErrorCount();
  animator->SetTrigger("NoSuchTrigger");  // a warning, not a crash or an error
  EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(AnimatorTest, CrossFadeBetweenStatesBlendsTheirPoses) {
  const char* json = R"({"objects": [{"name": "Lamp", "components": [
    {"type": "Animator", "states": [
      {"name": "Low", "motion": {"wrap": "loop", "length": 1, "curves": [{"path": "", "property": "position", "keys": [[0, 0, 0, 0]]}]}},
      {"name": "High", "motion": {"wrap": "loop", "length": 1, "curves": [{"path": "", "property": "position", "keys": [[0, 0, 4, 0]]}]}}],
     "transitions": [{"from": "Low", "to": "High", "trigger": "Up", "duration": 0.5}]}]}]})";
  GameObject* lamp = SceneLoader::LoadSceneText(*scene, json, "lamp.json")[0];
  auto* a = lamp->GetComponent<Animator>();
  a->SetTrigger("Up");
  a->Step(0.25f);
  EXPECT_TRUE(a->IsInTransition());
  EXPECT_NEAR(lamp->transform.localPosition().y, 2, 1e-4f);
  a->Step(0.25f);
  EXPECT_FALSE(a->IsInTransition());
  EXPECT_NEAR(lamp->transform.localPosition().y, 4, 1e-4f);
}

TEST_F(AnimatorTest, RunsOnUnscaledTimeWhenAsked) {
  animator->unscaledTime = true;
  Time::timeScale = 0;  // the game paused: a pause dialog still opens
  animator->SetTrigger("TriOpen");
  Frames(15);
  EXPECT_NEAR(Scale(), 0.5f, 0.02f);
}

}  // namespace
