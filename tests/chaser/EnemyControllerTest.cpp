// The chaser on a small fixture: a runner object moved by hand, the chaser behind it with two
// parts to show and hide. It replays the runner's path late, moves between near and far by the
// closeness value, and ignores a catch (0) as a move.
#include <gtest/gtest.h>

#include <cmath>

#include "TestEnv.h"
#include "chaser/EnemyController.h"
#include "core/Modules.h"
#include "engine/Object.h"

using qv::EnemyController;
using qv::Modules;

namespace {

class Chaser : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    hero = scene->CreateObject("Hero");
    Modules::mainCharacter = hero;
    engine::GameObject* c = scene->CreateObject("Chaser");
    for (const char* part : {"Body", "Torch"}) scene->CreateObject(part)->transform.SetParent(&c->transform, false);
    chaser = c->AddComponent<EnemyController>();
    chaser->pointZNear = -4;
    chaser->pointZFar = -20;
    chaser->pointX = 0;
    Modules::statusGame = qv::StatusGame::play;
    Modules::distanceEnemy = 1;
    Modules::speedGame = 1;
    Frames(1);
    chaser->ReStart(false);
  }
  // One physics step per frame.
  void Steps(int n) { Frames(n, engine::Time::fixedDeltaTime); }
  engine::GameObject* hero = nullptr;
  EnemyController* chaser = nullptr;
};

TEST_F(Chaser, ReplaysTheRunnersPathNineStepsLate) {
  EXPECT_FLOAT_EQ(chaser->transform()->position().z, -4);
  EXPECT_TRUE(chaser->meshShown());
  // The runner steps one unit sideways per physics step.
  for (int i = 1; i <= 9; ++i) {
    hero->transform.SetPosition(engine::Vec3(static_cast<float>(i), 0, 0));
    Steps(1);
    EXPECT_FLOAT_EQ(chaser->followTarget().x, 0) << "no following before the tenth step, step " << i;
  }
  for (int i = 10; i <= 14; ++i) {
    hero->transform.SetPosition(engine::Vec3(static_cast<float>(i), 0, 0));
    Steps(1);
    EXPECT_FLOAT_EQ(chaser->followTarget().x, static_cast<float>(i - 9)) << i;
  }
  EXPECT_LE(chaser->bufferSize(), 10u);
  // Paused: nothing is recorded.
  Modules::statusGame = qv::StatusGame::pause;
  Steps(5);
  EXPECT_FLOAT_EQ(chaser->followTarget().x, 5);
}

TEST_F(Chaser, FallsBackAndHidesThenComesUpShownAtOnce) {
  Modules::distanceEnemy = 2;
  Frames(1);
  EXPECT_TRUE(chaser->moving());
  // 15 x speedGame units a second: 16 units take about a second.
  Frames(30);
  EXPECT_TRUE(chaser->moving());
  EXPECT_NEAR(chaser->transform()->position().z, -4 - 15 * 31 / 60.0f, 0.6f);
  Frames(40);
  EXPECT_FALSE(chaser->moving());
  EXPECT_FLOAT_EQ(chaser->transform()->position().z, -20);
  EXPECT_FALSE(chaser->meshShown());
  Modules::distanceEnemy = 1;
  Frames(1);
  EXPECT_TRUE(chaser->meshShown()) << "shown as it sets off";
  Frames(80);
  EXPECT_FLOAT_EQ(chaser->transform()->position().z, -4);
}

TEST_F(Chaser, ACatchStartsNoMoveAndNorDoesTheReturnFromIt) {
  Modules::distanceEnemy = 0;
  Frames(2);
  EXPECT_FALSE(chaser->moving());
  Modules::distanceEnemy = 1;
  Frames(2);
  EXPECT_FALSE(chaser->moving()) << "the value before the catch was never left";
  // A second change replaces the running move's target and direction.
  Modules::distanceEnemy = 2;
  Frames(10);
  Modules::distanceEnemy = 1;
  Frames(1);
  EXPECT_TRUE(chaser->moving());
  Frames(80);
  EXPECT_FLOAT_EQ(chaser->transform()->position().z, -4);
  EXPECT_TRUE(chaser->meshShown());
}

TEST_F(Chaser, StaysHiddenOnTheBonusRoad) {
  chaser->HideMesh();
  Modules::useBonus = true;
  chaser->ShowMesh();
  EXPECT_FALSE(chaser->meshShown());
  Modules::useBonus = false;
  chaser->ShowMesh();
  EXPECT_TRUE(chaser->meshShown());
}

}  // namespace

TEST_F(Chaser, AtACrashItStopsBesideTheRunnerNotInTheCamerasLine) {
  Steps(12);
  EXPECT_NEAR(chaser->transform()->position().x, 0, 0.01f) << "in the runner's lane while running";
  Modules::statusGame = qv::StatusGame::over;
  Steps(12);
  Frames(30);
  const engine::Vec3 c = chaser->transform()->position();
  const engine::Vec3 h = hero->transform.position();
  EXPECT_GE(std::abs(c.x - h.x), 2.0f) << "beside, not between the camera and the runner";
  EXPECT_LT(std::abs(c.x - h.x), 5.0f) << "still beside it, not a lane away";
  EXPECT_LT(c.z, h.z) << "and behind it";
}
