// The movement helpers game code steers with, and the Euler reading the hero and camera rely on.
#include <gtest/gtest.h>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Time.h"

using namespace engine;

namespace {

float AngleBetween(const Quat& a, const Quat& b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

TEST(MathTest, EulerReadingIsInZeroTo360AndRoundTrips) {
  struct Case {
    Vec3 set;
    Vec3 read;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}},         {{-10, 0, 0}, {350, 0, 0}},
      {{0, 180, 0}, {0, 180, 0}},                                  // turned round: yaw 180, not (180, 0, 180)
      {{0, -90, 0}, {0, 270, 0}},     {{0, 135, 0}, {0, 135, 0}},  // past 90 of yaw, no flip
      {{25, 180, 0}, {25, 180, 0}},                                // a camera pitched down behind a runner that turned
      {{30, 200, 10}, {30, 200, 10}}, {{-60, 300, -45}, {300, 300, 315}},
      {{0, 720 + 45, 0}, {0, 45, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "set " << c.set.x << "," << c.set.y << "," << c.set.z);
    Vec3 r = ToEulerDegrees(EulerDegrees(c.set));
    for (int a = 0; a < 3; ++a) {
      EXPECT_GE(r[a], 0.0f);
      EXPECT_LT(r[a], 360.0f);
      EXPECT_NEAR(DeltaAngle(r[a], c.read[a]), 0, 1e-2f) << "axis " << a;
    }
  }
  // Pitch past 90 comes back as the same rotation, told with yaw and roll turned half round.
  Quat q = EulerDegrees(Vec3(100, 0, 0));
  Vec3 r = ToEulerDegrees(q);
  EXPECT_NEAR(r.x, 80, 1e-2f);
  EXPECT_NEAR(r.y, 180, 1e-2f);
  EXPECT_NEAR(r.z, 180, 1e-2f);
  EXPECT_LT(AngleBetween(EulerDegrees(r), q), 0.01f);
  // Straight down: yaw and roll are one axis; the reading still gives the same rotation.
  q = EulerDegrees(Vec3(90, 30, 20));
  EXPECT_LT(AngleBetween(EulerDegrees(ToEulerDegrees(q)), q), 0.05f);
  // The order is roll, then pitch, then yaw: yaw is about the world's up.
  Vec3 fwd = EulerDegrees(Vec3(30, 90, 0)) * Vec3(0, 0, 1);
  EXPECT_NEAR(fwd.x, std::cos(glm::radians(30.0f)), 1e-4f);
  EXPECT_NEAR(fwd.y, -0.5f, 1e-4f);  // pitch up is nose down: +x rotation
}

TEST(MathTest, MoveTowardsStopsAtTheTarget) {
  EXPECT_EQ(MoveTowards(Vec3(0), Vec3(10, 0, 0), 3), Vec3(3, 0, 0));
  EXPECT_EQ(MoveTowards(Vec3(0), Vec3(2, 0, 0), 3), Vec3(2, 0, 0));  // never past it
  EXPECT_EQ(MoveTowards(Vec3(1, 2, 3), Vec3(1, 2, 3), 0), Vec3(1, 2, 3));
  Vec3 p = MoveTowards(Vec3(0), Vec3(3, 4, 0), 2.5f);
  EXPECT_NEAR(p.x, 1.5f, 1e-5f);
  EXPECT_NEAR(p.y, 2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(MoveTowards(5.0f, -5.0f, 2.0f), 3.0f);
  EXPECT_FLOAT_EQ(MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);  // the short way round
  EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(DeltaAngle(0, 180), 180);
  EXPECT_FLOAT_EQ(Repeat(-30, 360), 330);
}

TEST(MathTest, SmoothDampSettlesWithoutOvershootInAboutItsTime) {
  // Float and vector forms agree; the time given is about how long the way takes.
  float x = 0, v = 0;
  Vec3 p(0), pv(0);
  int frames = 0;
  while (x < 9.9f && frames < 1000) {
    x = SmoothDamp(x, 10.0f, v, 0.25f, kNoSpeedLimit, 1.0f / 60);
    p = SmoothDamp(p, Vec3(10, 0, 0), pv, 0.25f, kNoSpeedLimit, 1.0f / 60);
    EXPECT_LE(x, 10.0f);
    EXPECT_NEAR(p.x, x, 1e-3f);
    ++frames;
  }
  EXPECT_GT(frames, 20);   // not a jump
  EXPECT_LT(frames, 120);  // 99 % of the way within about four smoothing times
  // A tiny time is almost rigid; a speed cap limits the step.
  float r = 0, rv = 0;
  r = SmoothDamp(r, 10.0f, rv, 0.01f, kNoSpeedLimit, 1.0f / 60);
  EXPECT_GT(r, 7.0f);
  float c = 0, cv = 0;
  c = SmoothDamp(c, 100.0f, cv, 0.1f, 6.0f, 1.0f / 60);
  EXPECT_LE(c, 6.0f / 60 + 1e-4f);
  // The frame time is the default step; a paused frame moves nothing.
  Time::deltaTime = 0;
  float s = 3, sv = 0;
  EXPECT_EQ(SmoothDamp(s, 10.0f, sv, 0.2f), 3.0f);
  Time::deltaTime = 1.0f / 60;
  EXPECT_GT(SmoothDamp(s, 10.0f, sv, 0.2f), 3.0f);
  Time::deltaTime = 0;
  // Angles go the short way: 350 toward 10 rises through 360.
  float a = 350, av = 0;
  for (int i = 0; i < 200; ++i) a = SmoothDampAngle(a, 10, av, 0.1f, kNoSpeedLimit, 1.0f / 60);
  EXPECT_NEAR(a, 370, 1e-2f);
}

TEST(MathTest, LookAtTurnsForwardOntoTheTarget) {
  Scene scene("math");
  GameObject* cam = scene.CreateObject("Cam");
  GameObject* target = scene.CreateObject("Target");
  cam->transform.SetPosition(Vec3(0, 10, -10));
  target->transform.SetPosition(Vec3(0, 0, 0));
  cam->transform.LookAt(target->transform);
  Vec3 f = cam->transform.forward();
  EXPECT_NEAR(f.y, -std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(f.z, std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(cam->transform.up().y, std::sqrt(0.5f), 1e-4f);  // no roll
  EXPECT_NEAR(cam->transform.eulerAngles().x, 45, 1e-2f);
  EXPECT_NEAR(cam->transform.eulerAngles().y, 0, 1e-2f);
  // Straight down, and onto its own spot (stays as it is).
  cam->transform.LookAt(Vec3(0, 0, -10));
  EXPECT_NEAR(cam->transform.forward().y, -1, 1e-4f);
  Quat before = cam->transform.rotation();
  cam->transform.LookAt(cam->transform.position());
  EXPECT_LT(AngleBetween(cam->transform.rotation(), before), 1e-3f);
  // Under a turned parent the world direction is what counts.
  GameObject* parent = scene.CreateObject("P");
  parent->transform.SetEulerAngles(Vec3(0, 90, 0));
  cam->transform.SetParent(&parent->transform);
  cam->transform.SetPosition(Vec3(0, 0, 0));
  cam->transform.LookAt(Vec3(-5, 0, 0));
  EXPECT_NEAR(cam->transform.forward().x, -1, 1e-4f);
}

}  // namespace
