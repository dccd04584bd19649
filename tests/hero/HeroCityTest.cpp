// The shipped runner on the shipped track: a track bed, the city's barriers and a train with its
// ramp, coming toward it at the start speed; scripted swipes at the moments a player would give them.
#include <gmock/gmock.h>

#include "HeroFixture.h"
#include "engine/Assets.h"
#include "engine/anim/Animation.h"
#include "hero/HeroSetup.h"

namespace qv::testing {
namespace {

class HeroCityTest : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    oldAssets_ = engine::Assets::assetsDir();
    oldGenerated_ = engine::Assets::generatedDir();
    engine::Assets::SetRoots(QUORVANE_ASSETS,
                             std::string(QUORVANE_BIN).substr(0, std::string(QUORVANE_BIN).rfind('/')) + "/generated");
    engine::SceneLoader::LoadTemplates();
  }
  void TearDown() override {
    HeroTest::TearDown();
    engine::Assets::SetRoots(oldAssets_, oldGenerated_);
  }

  // Track beds from z -60 on, the runner on them, and city barriers: (template, lane, z).
  struct Placed {
    const char* name;
    int lane;
    float z;
  };
  void BuildCity(const std::vector<Placed>& barriers) {
    std::string objects;
    for (int i = 0; i < 4; ++i)
      objects += std::string(i ? "," : "") + R"({"template": "TrackBed120", "name": "Bed)" + std::to_string(i) +
                 R"(", "position": [0, 0, )" + std::to_string(-0 + 120 * i) + "]}";
    for (size_t i = 0; i < barriers.size(); ++i)
      objects += R"(, {"template": ")" + std::string(barriers[i].name) + R"(", "name": "B)" + std::to_string(i) +
                 R"(", "position": [)" + std::to_string(barriers[i].lane * 5) + ", 0, " +
                 std::to_string(barriers[i].z) + "]}";
    engine::SceneLoader::LoadSceneText(*scene_, "{\"objects\": [" + objects + "]}", "city-test.json");
    for (int i = 0; i < 4; ++i) moving.push_back(scene_->Find("Bed" + std::to_string(i)));
    for (size_t i = 0; i < barriers.size(); ++i) moving.push_back(scene_->Find("B" + std::to_string(i)));
    Modules::statusGame = StatusGame::play;
    Modules::distanceEnemy = 2;
    Modules::speedGame = 0.78f;
    hero = HeroSetup::CreateMainCharacter(engine::SceneLoader::Get("Hero001"), engine::Vec3(0, 0.05f, 0));
    ASSERT_NE(hero, nullptr);
    heroObject = hero->gameObject();
    Frames(2);
    hero->ReStart();
    Frames(20);
  }
  // Runs at the start speed until the barrier `index` is `ahead` units in front of the runner.
  void RunUntilAhead(int index, float ahead) {
    engine::GameObject* b = scene_->Find("B" + std::to_string(index));
    FramesUntil([&] { return b->transform.position().z <= ahead; }, 2000, kSpeed);
  }
  static constexpr float kSpeed = 20;  // 0.78 x the generator's 25.6
  std::string oldAssets_, oldGenerated_;
};

TEST_F(HeroCityTest, JumpsOverTheLowBlockRollsUnderTheHighBarOrDiesOnThem) {
  struct Case {
    const char* barrier;
    int swipe;  // 0 none, 3 up, 4 down
    StatusGame status;
    const char* end;
  };
  for (const Case& c :
       {Case{"BarLowBlock", 3, StatusGame::play, "none"}, Case{"BarLowBlock", 0, StatusGame::over, "front"},
        Case{"BarHighBar", 4, StatusGame::play, "none"}, Case{"BarHighBar", 0, StatusGame::over, "back"}}) {
    SCOPED_TRACE(std::string(c.barrier) + " " + std::to_string(c.swipe));
    TearDown();
    SetUp();
    BuildCity({{c.barrier, 0, 40}});
    RunUntilAhead(0, 6);
    if (c.swipe == 3) hero->MoveUp(true);
    if (c.swipe == 4) hero->MoveDown(true);
    Frames(60, kSpeed);
    EXPECT_EQ(Modules::statusGame, c.status);
    EXPECT_STREQ(hero->endName(), c.end);
  }
}

// The feel the shipped runner is tuned for: a lane change in 0.15-0.25 s, a jump of 5 down again
// within 0.7 s, a roll that lasts about as long as a jump.
TEST_F(HeroCityTest, TheShippedRunnerChangesLanesAndJumpsBriskly) {
  BuildCity({});
  hero->MoveLeft(true);
  const int lane = FramesUntil([&] { return hero->doneMoveLeftRight; }, 120, kSpeed);
  EXPECT_GE(lane, 9);
  EXPECT_LE(lane, 15);
  Frames(5, kSpeed);
  hero->MoveUp(true);
  float top = 0;
  const int air = FramesUntil(
      [&] {
        top = std::max(top, Y());
        return !hero->mesStartJump && !hero->checkFalling;
      },
      120, kSpeed);
  EXPECT_NEAR(top, 5, 0.3f);
  EXPECT_GT(air, 20);
  EXPECT_LE(air, 42);
  Frames(5, kSpeed);
  hero->MoveDown(true);
  const int roll = FramesUntil([&] { return !hero->isDown; }, 240, kSpeed);
  EXPECT_GE(roll, 24);
  EXPECT_LE(roll, 60);
  RecordProperty("laneFrames", lane);
  RecordProperty("jumpFrames", air);
  RecordProperty("rollFrames", roll);
}

TEST_F(HeroCityTest, UpTheRampOntoTheTrainAJumpLandsOnItsRoofAndItsEndDropsTheRunner) {
  BuildCity({{"TrainRamp", 0, 60}});
  engine::GameObject* train = scene_->Find("B0");
  // The roof is 7.2 up; the ramp climbs to it over the 22 units before the train.
  FramesUntil([&] { return Y() > 7; }, 300, kSpeed);
  ASSERT_EQ(Modules::statusGame, StatusGame::play) << hero->endName();
  EXPECT_NEAR(Y(), 7.2f, 0.3f);
  Frames(10, kSpeed);
  hero->MoveUp(true);
  FramesUntil([&] { return hero->checkFalling; }, 120, kSpeed);
  const int landed = FramesUntil([&] { return !hero->checkFalling; }, 120, kSpeed);
  ASSERT_GE(landed, 0);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_NEAR(Y(), 7.2f, 0.3f) << "landed on the roof";
  EXPECT_EQ(hero->statusHero, StatusHero::run);
  // The train runs out under the runner: the fall pose, then the ground.
  const int off = FramesUntil([&] { return hero->statusHero == StatusHero::fall; }, 200, kSpeed);
  ASSERT_GE(off, 0);
  EXPECT_LT(train->transform.position().z, -10);
  FramesUntil([&] { return !hero->checkFalling; }, 120, kSpeed);
  Frames(10, kSpeed);
  EXPECT_NEAR(Y(), 0, 0.3f);
  EXPECT_EQ(hero->statusHero, StatusHero::run);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
}

TEST_F(HeroCityTest, TheTrackBedsWallStopsLaneTwoAndTheConesOnlySlowTheRunner) {
  BuildCity({{"BarSlowCones", 0, 200}});
  hero->MoveRight(true);
  FramesUntil([&] { return hero->doneMoveLeftRight; }, 60, kSpeed);
  hero->MoveRight(true);
  FramesUntil([&] { return !hero->doneBackHero; }, 60, kSpeed);
  FramesUntil([&] { return hero->doneBackHero; }, 60, kSpeed);
  EXPECT_FLOAT_EQ(X(), 5);
  EXPECT_EQ(Modules::distanceEnemy, 1);
  hero->MoveLeft(true);
  FramesUntil([&] { return hero->doneMoveLeftRight; }, 60, kSpeed);
  Frames(static_cast<int>(Modules::timeFarEnemy * 60), kSpeed);  // the chaser falls back
  ASSERT_EQ(Modules::distanceEnemy, 2);
  RunUntilAhead(0, -2);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_EQ(Modules::distanceEnemy, 1) << "the cones are a stumble";
}

// A crash or a stumble is seen on the runner: its clip starts at the contact and the pose moves on
// frame after frame (a death ends lying down), whatever the runner wore; with the magnet too, and
// through the cones, where the track stands for a moment.
TEST_F(HeroCityTest, ACrashOrAStumblePlaysItsClipAndThePoseMovesOn) {
  struct Case {
    const char* what;
    const char* barrier;
    int lane;
    bool swipeLeft, magnet;
    bool dies;
    std::vector<TypeAniRun> clips;
  };
  const std::vector<TypeAniRun> stagger{TypeAniRun::seeSideLeft, TypeAniRun::seeSideRight};
  for (const Case& c : {Case{"front", "BarLowBlock", 0, false, false, true, {TypeAniRun::dieFront}},
                        Case{"back", "BarHighBar", 0, false, false, true, {TypeAniRun::dieBack}},
                        Case{"front, magnet", "BarLowBlock", 0, false, true, true, {TypeAniRun::dieFront}},
                        Case{"side", "TrainStand40", -1, true, false, false, stagger},
                        Case{"side, magnet", "TrainStand40", -1, true, true, false, stagger},
                        Case{"cones", "BarSlowCones", 0, false, false, false, stagger}}) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    BuildCity({{c.barrier, c.lane, 40}});
    if (c.magnet) hero->RunFunctionItem(TypeItems::magnet, 0, false);
    Frames(10, kSpeed);
    engine::Transform* neck = heroObject->transform.Find("Hips/Body/Spine/Neck");
    ASSERT_NE(neck, nullptr);
    if (c.swipeLeft) {
      RunUntilAhead(0, 4);
      hero->MoveLeft(true);
    }
    auto shown = [&] { return std::find(c.clips.begin(), c.clips.end(), hero->mesAniRunNow) != c.clips.end(); };
    const int contact = FramesUntil(shown, 300, kSpeed);
    ASSERT_GE(contact, 0) << "its clip plays";
    EXPECT_EQ(Modules::statusGame, c.dies ? StatusGame::over : StatusGame::play);
    const float standing = neck->position().y;
    int moved = 0;
    engine::Vec3 last = neck->position();
    for (int i = 0; i < 12; ++i) {
      Frames(1, Modules::statusGame == StatusGame::play ? kSpeed : 0);
      if (glm::distance(neck->position(), last) > 1e-3f) ++moved;
      last = neck->position();
    }
    EXPECT_GE(moved, 10) << "the pose moves on each frame, not held mid-stride";
    if (c.dies) {
      Frames(40);
      EXPECT_LT(neck->position().y, standing - 1.5f) << "down on the ground";
    } else {
      EXPECT_EQ(Modules::statusGame, StatusGame::play);
      Frames(60, kSpeed);
      EXPECT_FALSE(shown()) << "the stagger is over";
      EXPECT_TRUE(hero->aniHero->isPlaying()) << "and the run goes on";
    }
  }
}

}  // namespace
}  // namespace qv::testing

#include "TestEnv.h"
#include "app/GameLaunch.h"

namespace qv::testing {
namespace {

// The last "name=value" of the report: the runner's lane and state come at the end of the line.
std::string LastField(const std::string& out, const std::string& name) {
  const std::string key = " " + name + "=";
  size_t at = out.rfind(key);
  if (at == std::string::npos) return "";
  at += key.size();
  return out.substr(at, out.find_first_of(" \n", at) - at);
}

TEST(HeroTrackRun, KeysAndDragsSteerTheRunnerOnTheTrackRunScene) {
  struct Case {
    const char* script;
    const char* lane;
  };
  for (const Case& c : {Case{"", "0"}, Case{"2.6 swipe right", "1"}, Case{"2.6 key left", "-1"},
                        Case{"2.6 key left\n3 key left", "-1"}, Case{"2.6 swipe left\n3.2 swipe right", "0"}}) {
    SCOPED_TRACE(c.script);
    // Its own folder: the Release and sanitizer suites may run this at the same time.
    const std::string dir = qvtest::FreshDir("hero-trackrun");
    const std::string script = dir + "/input.txt";
    FILE* f = fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "%s\n", c.script);
    fclose(f);
    qvtest::Launched r = qvtest::LaunchGame("--headless --seed 4 --frames 260 --scene trackrun --input " + script +
                                            " --data-dir " + dir);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(LastField(r.out, "lane"), c.lane) << r.out;
    EXPECT_EQ(LastField(r.out, "hero"), "run");
    EXPECT_EQ(LastField(r.out, "end"), "none");
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace qv::testing
