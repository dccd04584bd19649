// The run in three steps, as a browser's loop would drive it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestEnv.h"
#include "engine/App.h"
#include "engine/Assets.h"
#include "engine/SceneLoader.h"

namespace {
namespace fs = std::filesystem;

// Drives the engine's start, iterate and stop steps by hand and checks how a run ends: at its
// frame limit, by a quit, or on a scene that cannot load. A pre-frame hook shared by the tests
// counts frames in gFrames and, when a test arms gQuitAt or gLoadAt2, quits or switches scene from
// inside a frame. These are globals because the hook outlives any one fixture object.
int gFrames = 0;
// Frame on which the hook quits; -1 never matches, since the count is already 1 on the first
// frame.
int gQuitAt = -1;
std::string gLoadAt2;

class AppLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetLevel(engine::LogLevel::off);
    // The static initialiser runs once per process; registering in every SetUp would count a frame
    // several times.
    static const bool hooked = (engine::App::AddPreFrameHook([] {
                                  ++gFrames;
                                  if (gFrames == gQuitAt) engine::App::Quit(5);
                                  if (gFrames == 2 && !gLoadAt2.empty()) engine::App::LoadScene(gLoadAt2);
                                }),
                                true);
    (void)hooked;
    gFrames = 0, gQuitAt = -1, gLoadAt2.clear();
    oldAssets_ = engine::Assets::assetsDir();
    oldGenerated_ = engine::Assets::generatedDir();
    assets_ = qvtest::FreshDir("assets");
    fs::create_directories(assets_ + "/scenes");
    std::ofstream(assets_ + "/scenes/tiny.json") << R"({"objects": [{"name": "A"}]})";
    options_.headless = true;
    options_.virtualClock = true;
    options_.seedGiven = true;
    options_.dataDir = qvtest::FreshDir("data");
    options_.assetsDir = assets_;
    options_.scene = "tiny";
    engine::SceneLoader::ClearTemplates();
  }
  void TearDown() override {
    engine::Assets::SetRoots(oldAssets_, oldGenerated_);
    fs::remove_all(assets_);
    fs::remove_all(options_.dataDir);
  }
  engine::AppOptions options_;
  std::string assets_, oldAssets_, oldGenerated_;
};

TEST_F(AppLoop, IterateRunsOneFrameEachUntilTheLastThenNothing) {
  options_.frames = 3;
  ASSERT_EQ(engine::App::Start(options_, "Loading"), 0);
  EXPECT_EQ(engine::App::currentSceneName(), "tiny");
  EXPECT_EQ(gFrames, 0);
  EXPECT_TRUE(engine::App::Iterate());
  EXPECT_TRUE(engine::App::Iterate());
  EXPECT_FALSE(engine::App::Iterate());  // the third and last
  EXPECT_EQ(gFrames, 3);
  EXPECT_FALSE(engine::App::Iterate());
  EXPECT_EQ(gFrames, 3);
  // Three steps, not four: the extra Iterate call moved no time.
  EXPECT_NEAR(engine::Time::unscaledTime, 3 * engine::App::kVirtualStep, 1e-5);
  EXPECT_EQ(engine::App::Stop(), 0);
  EXPECT_EQ(engine::App::scene(), nullptr);
}

TEST_F(AppLoop, QuitAndAFailedSceneEndTheRunWithTheirCodes) {
  gQuitAt = 2;
  ASSERT_EQ(engine::App::Start(options_, "Loading"), 0);
  // Counts only iterations that returned true. Frame 2 quits and its Iterate already returns
  // false, so this ends at 1.
  int frames = 0;
  while (engine::App::Iterate()) ++frames;
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(engine::App::Stop(), 5);

  // SetUp does not run between two starts in one test, so the hook's state is reset by hand.
  gFrames = 0, gQuitAt = -1, gLoadAt2 = "no-such-scene";
  ASSERT_EQ(engine::App::Start(options_, "Loading"), 0);
  EXPECT_TRUE(engine::App::Iterate());
  EXPECT_FALSE(engine::App::Iterate());  // the switch after the second frame fails
  EXPECT_EQ(engine::App::Stop(), 3);

  options_.scene = "no-such-scene";
  EXPECT_EQ(engine::App::Start(options_, "Loading"), 3);
  EXPECT_FALSE(engine::App::Iterate());
}

}  // namespace
