// The real executable, run as a player's machine would run it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>

#include "TestEnv.h"
#include "app/GameLaunch.h"
#include "core/Modules.h"
#include "core/SaveLoadData.h"
#include "engine/os/System.h"

namespace fs = std::filesystem;

namespace {

// Runs the built game as a child process and judges it by its exit code, its merged output and the
// files it leaves. Each test passes a command line to LaunchGame, then picks values out of the
// report line with ReportField or searches the text. The fixture's directory holds the saved data
// and, in one test, a hand-written asset tree, so launches share progress only when given the same
// data directory.
class Binary : public ::testing::Test {
 protected:
  void SetUp() override { dir = qvtest::FreshDir("bin"); }
  // Runs even when an ASSERT has ended the test early.
  void TearDown() override { fs::remove_all(dir); }
  std::string dir;
};

TEST_F(Binary, HeadlessRunOfSixHundredFramesOnTheVirtualClock) {
  qvtest::Launched r = qvtest::LaunchGame("--headless --frames 600 --seed 7 --data-dir " + dir + "/data");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(qvtest::ReportField(r.out, "frames"), "600");
  // 600 frames in 10.00 seconds means each frame advances the clock by 1/60 s, however fast the
  // machine runs them.
  EXPECT_EQ(qvtest::ReportField(r.out, "time"), "10.00");
  EXPECT_EQ(qvtest::ReportField(r.out, "samples"), "10");  // the once-a-second timer fired on game time
}

TEST_F(Binary, SavedProgressRoundTripsAcrossLaunches) {
  std::string data = dir + "/data";
  ASSERT_EQ(qvtest::LaunchGame("--headless --frames 5 --data-dir " + data).code, 0);
  ASSERT_EQ(qvtest::LaunchGame("--headless --frames 5 --data-dir " + data).code, 0);
  // The store is read back exactly as the game reads it.
  engine::KeyValueStore::Open(data);
  // Each process adds one to the stored counter, so two launches on the same directory leave 2.
  EXPECT_EQ(engine::KeyValueStore::Get().GetInt("SaveTotalUseGame"), 2);
  EXPECT_TRUE(engine::KeyValueStore::Get().HasKey("SaveOldDaymh"));
  EXPECT_TRUE(engine::KeyValueStore::Get().HasKey("GetSkisYear"));
}

TEST_F(Binary, SameSeedSameRun) {
  std::string a =
      qvtest::ReportField(qvtest::LaunchGame("--headless --frames 120 --seed 11 --data-dir " + dir + "/a").out, "hash");
  std::string b =
      qvtest::ReportField(qvtest::LaunchGame("--headless --frames 120 --seed 11 --data-dir " + dir + "/b").out, "hash");
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
}

TEST_F(Binary, BrokenSceneFileStopsWithOneLineNamingIt) {
  std::string assets = dir + "/assets";
  fs::create_directories(assets + "/scenes");
  fs::create_directories(assets + "/templates");
  std::ofstream(assets + "/scenes/Loading.json")
      << R"({"objects": [{"name": "X", "components": [{"type": "RunReport", "sampleEvery": "often"}]}]})";
  qvtest::Launched r = qvtest::LaunchGame("--headless --frames 10 --assets " + assets + " --data-dir " + dir + "/data");
  EXPECT_EQ(r.code, 3) << r.out;  // the scene data error, not a crash
  EXPECT_NE(r.out.find("scenes/Loading.json"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("sampleEvery"), std::string::npos) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

TEST_F(Binary, CommandLineErrors) {
  // With --data-dir appended below, the bare --frames is followed by another option, not by the
  // end of the line.
  for (const char* bad : {"--bogus", "--frames", "--frames ten", "--seed -1", "--headless --screenshot x.png"}) {
    qvtest::Launched r = qvtest::LaunchGame(std::string(bad) + " --data-dir " + dir + "/data");
    EXPECT_EQ(r.code, 2) << bad;
    EXPECT_NE(r.out.find("usage:"), std::string::npos) << bad;
  }
}

TEST_F(Binary, HelpAndVersion) {
  qvtest::Launched help = qvtest::LaunchGame("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.rfind("usage: quorvane", 0), 0u) << help.out;
  for (const char* flag : {"--headless", "--input FILE", "--server VALUE", "--version", "--help"})
    EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
  // Asked for help, the rest of the line is not run.
  EXPECT_EQ(qvtest::LaunchGame("--headless --frames 100000000 --help").code, 0);

  qvtest::Launched v = qvtest::LaunchGame("--version");
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.out.rfind("quorvane " QUORVANE_VERSION "\n", 0), 0u) << v.out;
  EXPECT_NE(v.out.find("assets: " + fs::weakly_canonical(QUORVANE_ASSETS).string() + " (source tree)"),
            std::string::npos)
      << v.out;
  EXPECT_NE(qvtest::LaunchGame("--version --assets /x").out.find("assets: /x (--assets)"), std::string::npos);
}

}  // namespace

namespace {
using qvtest::Launched;

std::string Verified(const std::string& data, const std::string& key) {
  qv::Modules::SetDefaults();
  engine::KeyValueStore::Open(data);
  qv::SaveLoadData::khoaBiMat = engine::Device::uniqueIdentifier().substr(0, 5);
  std::string v = qv::SaveLoadData::LoadData(key, true);
  engine::KeyValueStore::Close();
  return v;
}

// Two games on one data folder: the second says it saves nothing, and the first one's progress
// is all there afterwards.
TEST_F(Binary, ASecondGameOnTheDataFolderSaysSoAndLosesNothing) {
  const std::string data = dir + "/data";
  Launched first;
  std::thread owner(
      [&] { first = qvtest::LaunchGame("--headless --autoplay --seed 7 --frames 2400 --data-dir " + data); });
  // The first game holds the lock once its pid is in the lock file.
  std::string pid;
  for (int i = 0; i < 600 && pid.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream(data + "/quorvane.lock") >> pid;
  }
  ASSERT_FALSE(pid.empty());
  Launched second = qvtest::LaunchGame("--headless --autoplay --seed 3 --frames 600 --data-dir " + data);
  owner.join();
  ASSERT_EQ(first.code, 0) << first.out;
  ASSERT_EQ(second.code, 0) << second.out;
  EXPECT_NE(second.out.find("is in use: another game (process " + pid + ") holds it"), std::string::npos) << second.out;
  EXPECT_EQ(first.out.find("cannot replace"), std::string::npos) << first.out;
  // Only the owner counted its start, and what it banked is what was saved.
  engine::KeyValueStore::Open(data);
  EXPECT_EQ(engine::KeyValueStore::Get().loadedFrom(), "main");
  EXPECT_EQ(engine::KeyValueStore::Get().GetInt("SaveTotalUseGame"), 1);
  engine::KeyValueStore::Close();
  EXPECT_EQ(Verified(data, "SaveOldDay").empty(), false);  // the owner's values verify
  for (const std::string& name : engine::os::FolderEntries(data)) EXPECT_EQ(name.find(".tmp"), std::string::npos);
}

// Screens opened for a look save nothing: the progress file is byte for byte what it was.
TEST_F(Binary, ScreensOpenedForALookSaveNothing) {
  const std::string data = dir + "/data";
  ASSERT_EQ(qvtest::LaunchGame("--headless --frames 5 --data-dir " + data).code, 0);
  std::string before;
  ASSERT_TRUE(engine::ReadFile(data + "/progress.store", before));
  for (const char* look : {"--show win", "--show race", "--show settings", "--show signout", "--page results-run",
                           "--page highscore --page-score 999999", "--power magnet --autoplay"}) {
    SCOPED_TRACE(look);
    Launched r = qvtest::LaunchGame(std::string("--headless --frames 400 ") + look + " --data-dir " + data);
    ASSERT_EQ(r.code, 0) << r.out;
    std::string after;
    ASSERT_TRUE(engine::ReadFile(data + "/progress.store", after));
    EXPECT_EQ(after, before);
  }
}

// A start counter edited to the top of the range stays at its cap.
TEST_F(Binary, AStartCounterAtTheTopOfTheRangeStaysAtItsCap) {
  const std::string data = dir + "/data";
  for (int edited : {999, 1000, std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(edited);
    engine::KeyValueStore::Open(data);
    engine::KeyValueStore::Get().SetInt("SaveTotalUseGame", edited);
    engine::KeyValueStore::Get().Flush();
    engine::KeyValueStore::Close();
    ASSERT_EQ(qvtest::LaunchGame("--headless --frames 5 --data-dir " + data).code, 0);
    engine::KeyValueStore::Open(data);
    EXPECT_EQ(engine::KeyValueStore::Get().GetInt("SaveTotalUseGame"), 1000);
    engine::KeyValueStore::Close();
  }
}

}  // namespace
