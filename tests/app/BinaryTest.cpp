// The real executable, run as a player's machine would run it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestEnv.h"
#include "app/GameLaunch.h"

namespace fs = std::filesystem;

namespace {

class Binary : public ::testing::Test {
 protected:
  void SetUp() override { dir = qvtest::FreshDir("bin"); }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir;
};

TEST_F(Binary, HeadlessRunOfSixHundredFramesOnTheVirtualClock) {
  qvtest::Launched r = qvtest::LaunchGame("--headless --frames 600 --seed 7 --data-dir " + dir + "/data");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(qvtest::ReportField(r.out, "frames"), "600");
  EXPECT_EQ(qvtest::ReportField(r.out, "time"), "10.00");
  EXPECT_EQ(qvtest::ReportField(r.out, "samples"), "10");  // the once-a-second timer fired on game time
}

TEST_F(Binary, SavedProgressRoundTripsAcrossLaunches) {
  std::string data = dir + "/data";
  ASSERT_EQ(qvtest::LaunchGame("--headless --frames 5 --data-dir " + data).code, 0);
  ASSERT_EQ(qvtest::LaunchGame("--headless --frames 5 --data-dir " + data).code, 0);
  // The store is read back exactly as the game reads it.
  engine::KeyValueStore::Open(data);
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
