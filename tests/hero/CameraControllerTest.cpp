// The run camera: the hand-over from its menu animation, the follow with its damping and follow
// time, parking, the resets, and the follow time the runner's jumps hand it.
#include <gtest/gtest.h>

#include "HeroFixture.h"
#include "TestEnv.h"
#include "engine/SceneLoader.h"
#include "engine/anim/Animator.h"
#include "hero/CameraController.h"

namespace qv::testing {
namespace {

using engine::Vec3;

// The camera with a three-state menu animation (menu, swing, run view) as the scene data has it.
const char* kCamera = R"({"name": "MainCamera", "components": [
  {"type": "Animator", "defaultState": "CameraMenu", "states": [
    {"name": "CameraMenu", "motion": {"name": "TcMenu", "wrap": "loop", "length": 1,
      "curves": [{"path": "", "property": "position", "keys": [[0, 0, 5, -10], [1, 0, 5, -10]]}]}},
    {"name": "CameraMenuPlay", "motion": {"name": "TcPlay", "length": 0.5,
      "curves": [{"path": "", "property": "position", "keys": [[0, 0, 5, -10], [0.5, 0, 12, -17]]}]}},
    {"name": "CameraMenuRun", "motion": {"name": "TcRun", "wrap": "loop", "length": 1,
      "curves": [{"path": "", "property": "position", "keys": [[0, 0, 12, -17], [1, 0, 12, -17]]}]}}],
   "transitions": [{"from": "any", "to": "CameraMenuPlay", "trigger": "TriPlay"},
                   {"from": "CameraMenuPlay", "to": "CameraMenuRun", "exitTime": 1},
                   {"from": "any", "to": "CameraMenu", "trigger": "TriReset"}]},
  {"type": "CameraController", "timeFollow": 0.3, "originPoint": [0, 12, -17], "originAngle": [12, 0, 0]}]})";

class CameraTest : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto roots = engine::SceneLoader::LoadSceneText(
        *scene, std::string(R"({"objects": [{"name": "Runner"}, )") + kCamera + "]}", "camera-test.json");
    runner = roots[0];
    camObject = roots[1];
    cam = camObject->GetComponent<CameraController>();
    animator = camObject->GetComponent<engine::Animator>();
    Modules::mainCharacter = runner;
  }
  // Through the menu swing into following; the runner is in play.
  void StartFollowing() {
    Modules::statusGame = StatusGame::play;
    Frames(60);
    ASSERT_TRUE(cam->mesStartFollow);
  }
  Vec3 CamPos() const { return camObject->transform.position(); }
  engine::GameObject* runner = nullptr;
  engine::GameObject* camObject = nullptr;
  CameraController* cam = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_F(CameraTest, TheAnimatorDrivesTheMenuUntilItsRunStateThenTheCameraFollows) {
  Frames(30);
  EXPECT_TRUE(animator->IsInState("CameraMenu"));
  EXPECT_FALSE(cam->mesStartFollow);
  EXPECT_NEAR(CamPos().z, -10, 1e-4f);
  EXPECT_FLOAT_EQ(cam->originTimeFollow, 0.3f);  // taken from timeFollow at the start

  // The run starts: the swing plays, and the poll takes over within 0.1 s of its run state.
  Modules::statusGame = StatusGame::start;
  Frames(2);
  EXPECT_TRUE(animator->IsInState("CameraMenuPlay"));
  int frames = 0;
  while (!animator->IsInState("CameraMenuRun") && frames < 120) Frames(1), ++frames;
  ASSERT_LT(frames, 120);
  EXPECT_FALSE(cam->mesStartFollow);
  Frames(7);
  EXPECT_TRUE(cam->mesStartFollow);
  EXPECT_EQ(cam->objectFollow, runner);
  EXPECT_FALSE(animator->enabled());
  EXPECT_EQ(cam->deltaPoint, Vec3(0, 12, -17));
  EXPECT_EQ(cam->originDeltaPoint, Vec3(0, 12, -17));
  EXPECT_EQ(cam->deltaAngle, Vec3(12, 0, 0));
  // Then it keeps the offset from the runner, pitch and all.
  runner->transform.SetPosition(Vec3(5, 0, 0));
  Frames(120);
  EXPECT_NEAR(CamPos().x, 5, 0.01f);
  EXPECT_NEAR(CamPos().z, -17, 0.01f);
  EXPECT_NEAR(camObject->transform.eulerAngles().x, 12, 0.05f);
}

TEST_F(CameraTest, TheFollowTimeSetsHowFastTheCameraCatchesUp) {
  StartFollowing();
  struct Case {
    float timeFollow;
    int frames;
    float left, tolerance;  // of a 5-unit lane change
  } cases[] = {
      {0.01f, 5, 0, 0.05f},      // nearly rigid
      {0.25f, 15, 2.03f, 0.3f},  // critically damped: (1 + 2) e^-2 of the way left after its time
      {1.0f, 15, 4.55f, 0.3f},   // the slow follow of a jump
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeFollow);
    cam->timeFollow = 0.0001f;
    runner->transform.SetPosition(Vec3(x, 0, 0));
    Frames(5);
    cam->velocityPoint = Vec3(0.0f);
    cam->timeFollow = c.timeFollow;
    x += 5;
    runner->transform.SetPosition(Vec3(x, 0, 0));
    Frames(c.frames);
    EXPECT_NEAR(x - CamPos().x, c.left, c.tolerance);
  }
}

TEST_F(CameraTest, TheCameraRisesOnlyPartOfTheRunnersRiseNearTheGround) {
  StartFollowing();
  Modules::allowUseHoverbike = false;  // damping only while the head start is locked
  cam->timeFollow = 0.0001f;           // rigid, to read the offset
  struct Case {
    const char* what;
    float y;
    float cameraY;
  } cases[] = {
      {"5 above normal ground: (5 + 1) / 2.5 less", 5, 5 + 12 - 2.4f},
      {"on the ground", 0, 12 - 0.4f},
      {"falling into a pit: the low ground counts", -10, -10 + 12 - 10.7f / 2.5f},
      {"just below -1, more than 15 above the low ground: the full offset", -3, 9},
      {"beyond 15 above the ground: the full offset", 20, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runner->transform.SetPosition(Vec3(0, c.y, 0));
    Frames(3);
    EXPECT_NEAR(CamPos().y, c.cameraY, 1e-3f);
  }
  // No damping in flight, on a jetpack, trampoline or hoverbike, or with the head start allowed.
  auto noDamping = [&](const char* what, auto set, auto unset) {
    SCOPED_TRACE(what);
    set();
    runner->transform.SetPosition(Vec3(0, 5, 0));
    Frames(3);
    EXPECT_NEAR(CamPos().y, 17, 1e-3f);
    unset();
  };
  noDamping(
      "jetpack", [] { Modules::useRocket = true; }, [] { Modules::useRocket = false; });
  noDamping(
      "trampoline", [] { Modules::useJumper = true; }, [] { Modules::useJumper = false; });
  noDamping(
      "hoverbike", [] { Modules::useCable = true; }, [] { Modules::useCable = false; });
  noDamping(
      "balloon", [] { Modules::statusGame = StatusGame::flyScene; }, [] { Modules::statusGame = StatusGame::play; });
  noDamping(
      "head start", [] { Modules::allowUseHoverbike = true; }, [] { Modules::allowUseHoverbike = false; });
}

TEST_F(CameraTest, ParkedTheCameraStaysPutWhateverTheRunnerDoesThenFollowsAgain) {
  StartFollowing();
  cam->SetPointAngle(Vec3(0, 19.5f, -5.5f), Vec3(25, 0, 0), 1.0f, 1);
  EXPECT_FLOAT_EQ(cam->timeFollow, 1);
  EXPECT_FALSE(cam->allowFollow);
  for (int i = 0; i < 55; ++i) {
    runner->transform.SetPosition(Vec3(std::sin(i * 0.3f) * 5, i * 0.1f, 0));
    Frames(1);
    ASSERT_EQ(CamPos(), Vec3(0, 19.5f, -5.5f));
    ASSERT_NEAR(camObject->transform.eulerAngles().x, 25, 1e-3f);
  }
  Frames(10);
  EXPECT_TRUE(cam->allowFollow);
  EXPECT_NE(CamPos(), Vec3(0, 19.5f, -5.5f));
}

TEST_F(CameraTest, ResetsBringBackTheFollowTimeTheOffsetAndTheMenuView) {
  StartFollowing();
  cam->timeFollow = 0.01f;
  cam->ResetTimeFollow();
  EXPECT_FLOAT_EQ(cam->timeFollow, 0.3f);
  cam->UpdateDeltaPoint(Vec3(0, 3, 0));  // a raised view
  EXPECT_EQ(cam->deltaPoint, Vec3(0, 15, -17));
  cam->ResetDeltaPoint();
  EXPECT_EQ(cam->deltaPoint, Vec3(0, 12, -17));

  cam->ResetPointAngle();  // the run view's offset, taken as a place in the world
  EXPECT_EQ(CamPos(), Vec3(0, 12, -17));
  EXPECT_NEAR(camObject->transform.eulerAngles().x, 12, 1e-3f);

  // Back to the menu: not following, the animator on again in its menu state and holding the
  // camera there.
  runner->transform.SetPosition(Vec3(5, 0, 40));
  cam->timeFollow = 1;
  cam->SetPointAngle(Vec3(1, 2, 3), Vec3(0, 0, 0), 50, 1);
  Modules::statusGame = StatusGame::menu;
  cam->CallStart();
  EXPECT_FALSE(cam->mesStartFollow);
  EXPECT_TRUE(cam->allowFollow);
  EXPECT_FLOAT_EQ(cam->timeFollow, 0.3f);
  EXPECT_EQ(cam->deltaPoint, Vec3(0.0f));
  EXPECT_TRUE(animator->enabled());
  EXPECT_TRUE(animator->IsInState("CameraMenu"));
  EXPECT_NEAR(CamPos().z, -10, 1e-3f);
  Frames(60);
  EXPECT_FALSE(cam->mesStartFollow);  // the menu waits for the next run
  EXPECT_NEAR(CamPos().y, 5, 1e-3f);  // where the menu animation holds it
  // The next run hands over again.
  Modules::statusGame = StatusGame::play;
  Frames(60);
  EXPECT_TRUE(cam->mesStartFollow);
}

TEST_F(CameraTest, ADestroyedRunnerIsLetGoAndTheNextOneIsFollowed) {
  StartFollowing();
  Vec3 held = CamPos();
  scene->Destroy(runner);
  Modules::mainCharacter = nullptr;
  Frames(10);
  EXPECT_EQ(cam->objectFollow, nullptr);
  EXPECT_NEAR(glm::length(CamPos() - held), 0, 0.2f);
  engine::GameObject* next = scene->CreateObject("Runner2");
  next->transform.SetPosition(Vec3(-5, 0, 0));
  next->transform.SetEulerAngles(Vec3(0, 180, 0));  // turned round: the camera turns the short way
  Modules::mainCharacter = next;
  Frames(120);
  EXPECT_EQ(cam->objectFollow, next);
  EXPECT_NEAR(CamPos().x, -5, 0.05f);
  EXPECT_NEAR(camObject->transform.eulerAngles().y, 180, 0.1f);
}

// The runner's own calls: a jump slows the follow, the landing gives it back.
TEST_F(HeroTest, AJumpHandsTheCameraItsSlowFollowAndTheLandingTakesItBack) {
  Build("", kCamera);
  auto* cam = scene_->Find("MainCamera")->GetComponent<CameraController>();
  ASSERT_NE(cam, nullptr);
  Frames(60);
  ASSERT_TRUE(cam->mesStartFollow);
  EXPECT_EQ(cam->objectFollow, heroObject);
  hero->MoveUp(true);
  Frames(1);
  EXPECT_FLOAT_EQ(cam->timeFollow, hero->timeLerpJump);
  EXPECT_FLOAT_EQ(cam->timeFollow, 1);
  ASSERT_GE(FramesUntil([&] { return hero->doneJumpHero && !hero->checkFalling; }, 240), 0);
  EXPECT_FLOAT_EQ(cam->timeFollow, 0.3f);
  // Flights lower the pitch, never below level.
  cam->LowerPitch(5);
  EXPECT_NEAR(scene_->Find("MainCamera")->transform.eulerAngles().x, 7, 0.05f);
  cam->LowerPitch(30);
  EXPECT_NEAR(scene_->Find("MainCamera")->transform.eulerAngles().x, 0, 0.05f);
}

}  // namespace
}  // namespace qv::testing
