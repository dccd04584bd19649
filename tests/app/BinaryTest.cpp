// The real executable, run as a player's machine would run it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "TestEnv.h"

namespace fs = std::filesystem;

namespace {

struct Launched {
  int code;
  std::string out;  // stdout and stderr together
};

Launched Launch(const std::string& args) {
  std::string cmd = std::string(QUORVANE_BIN) + " " + args + " 2>&1";
  Launched r{-1, ""};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string Field(const std::string& out, const std::string& name) {
  std::smatch m;
  std::regex re(name + "=([^ \n]+)");
  return std::regex_search(out, m, re) ? m[1].str() : "";
}

class Binary : public ::testing::Test {
 protected:
  void SetUp() override { dir = qvtest::FreshDir("bin"); }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir;
};

TEST_F(Binary, HeadlessRunOfSixHundredFramesOnTheVirtualClock) {
  Launched r = Launch("--headless --frames 600 --seed 7 --data-dir " + dir + "/data");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(Field(r.out, "frames"), "600");
  EXPECT_EQ(Field(r.out, "time"), "10.00");
  EXPECT_EQ(Field(r.out, "samples"), "10");  // the once-a-second timer fired on game time
}

TEST_F(Binary, SavedProgressRoundTripsAcrossLaunches) {
  std::string data = dir + "/data";
  ASSERT_EQ(Launch("--headless --frames 5 --data-dir " + data).code, 0);
  ASSERT_EQ(Launch("--headless --frames 5 --data-dir " + data).code, 0);
  // The store is read back exactly as the game reads it.
  engine::KeyValueStore::Open(data);
  EXPECT_EQ(engine::KeyValueStore::Get().GetInt("SaveTotalUseGame"), 2);
  EXPECT_TRUE(engine::KeyValueStore::Get().HasKey("SaveOldDaymh"));
  EXPECT_TRUE(engine::KeyValueStore::Get().HasKey("GetSkisYear"));
}

TEST_F(Binary, SameSeedSameRun) {
  std::string a = Field(Launch("--headless --frames 120 --seed 11 --data-dir " + dir + "/a").out, "hash");
  std::string b = Field(Launch("--headless --frames 120 --seed 11 --data-dir " + dir + "/b").out, "hash");
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
}

TEST_F(Binary, BrokenSceneFileStopsWithOneLineNamingIt) {
  std::string assets = dir + "/assets";
  fs::create_directories(assets + "/scenes");
  fs::create_directories(assets + "/templates");
  std::ofstream(assets + "/scenes/Loading.json") << R"({"objects": [{"name": "X", "components": [{"type": "RunReport", "sampleEvery": "often"}]}]})";
  Launched r = Launch("--headless --frames 10 --assets " + assets + " --data-dir " + dir + "/data");
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.out.find("scenes/Loading.json"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("sampleEvery"), std::string::npos) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

TEST_F(Binary, CommandLineErrors) {
  for (const char* bad : {"--bogus", "--frames", "--frames ten", "--seed -1", "--headless --screenshot x.png"}) {
    Launched r = Launch(std::string(bad) + " --data-dir " + dir + "/data");
    EXPECT_EQ(r.code, 2) << bad;
    EXPECT_NE(r.out.find("usage:"), std::string::npos) << bad;
  }
}

}  // namespace
