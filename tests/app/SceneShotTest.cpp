// The game as a player first sees it: the loading screen, then the city, in real frames
// (offscreen GL), checked for content rather than exact pixels. Skips where no GL context opens.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "GameLaunch.h"
#include "Require.h"
#include "TestEnv.h"
#include "engine/Assets.h"
#include "engine/render/Png.h"

namespace fs = std::filesystem;

namespace {

using qvtest::Shot;

std::string Launch(const std::string& args, int& code) {
  qvtest::Launched r = qvtest::LaunchGame(args);
  code = r.code;
  return r.out;
}

class SceneShot : public ::testing::Test {
 protected:
  void SetUp() override { dir = qvtest::FreshDir("shot"); }
  void TearDown() override { fs::remove_all(dir); }
  // Renders frame `frames` of a fresh launch; false (and the test skipped) without GL.
  bool Take(int frames, Shot& shot) {
    int code = 0;
    std::string png = dir + "/f" + std::to_string(frames) + ".png";
    std::string out =
        Launch("--frames " + std::to_string(frames) + " --screenshot " + png + " --data-dir " + dir + "/data", code);
    if (code == 1 && out.find("cannot open the window") != std::string::npos) return false;
    EXPECT_EQ(code, 0) << out;
    std::string bytes, err;
    EXPECT_TRUE(engine::ReadFile(png, bytes)) << out;
    EXPECT_TRUE(engine::render::DecodePng(bytes, shot.w, shot.h, shot.px, err)) << err;
    return shot.w > 0;
  }
  std::string dir;
};

bool Logo(const uint8_t* p) { return p[0] > 200 && p[1] > 90 && p[2] < 110; }  // yellow to orange
bool Bluish(const uint8_t* p) { return p[2] > p[0] + 20; }

TEST_F(SceneShot, LoadingScreenShowsLogoCoinAndAFillingBar) {
  Shot s;
  if (!Take(170, s)) QV_SKIP_WITHOUT_GPU("no GL context here");
  ASSERT_EQ(s.w, 480);
  ASSERT_EQ(s.h, 800);
  // The logo across the upper quarter, the coin under it, on a violet sky.
  EXPECT_GT(s.Share(0.05, 0.17, 0.95, 0.30, Logo), 0.15);
  EXPECT_GT(s.Share(0.40, 0.40, 0.60, 0.52, Logo), 0.15);  // even edge-on as it spins
  EXPECT_GT(s.Share(0.0, 0.0, 1.0, 0.08, Bluish), 0.9);
  // The bar, part filled: its filled start is bright and saturated, its far end still the dark frame.
  const int barRow = 800 - 150;
  const uint8_t* left = s.at(100, barRow);
  const uint8_t* right = s.at(395, barRow);
  EXPECT_GT(std::max(left[0], left[1]) - left[2], 80);
  EXPECT_LT(std::max({right[0], right[1], right[2]}), 150);
}

TEST_F(SceneShot, GameSceneShowsTheCityTrackUnderASky) {
  Shot s;
  if (!Take(420, s)) QV_SKIP_WITHOUT_GPU("no GL context here");
  // Sky above (between the menu's counters and its title), the transition panel gone (its deep
  // violet nowhere), track below.
  EXPECT_GT(s.Share(0.40, 0.095, 0.60, 0.135, Bluish), 0.9);
  auto panel = [](const uint8_t* p) { return p[0] < 40 && p[1] < 30 && p[2] > 50 && p[2] < 90; };
  EXPECT_LT(s.Share(0, 0, 1, 1, panel), 0.01);
  // Rails and sleepers: the lower third holds both light and dark tones.
  EXPECT_GT(s.Share(0, 0.7, 1, 1, [](const uint8_t* p) { return p[0] > 170 && p[2] > 170; }), 0.05);
  EXPECT_GT(s.Share(0, 0.7, 1, 1, [](const uint8_t* p) { return p[0] < 110 && p[1] < 90; }), 0.05);
  // Buildings line both sides.
  auto notSky = [](const uint8_t* p) { return !(p[2] > p[0] + 20 && p[2] > 180); };
  EXPECT_GT(s.Share(0, 0.1, 0.15, 0.4, notSky), 0.6);
  EXPECT_GT(s.Share(0.85, 0.1, 1, 0.4, notSky), 0.6);
}

TEST_F(SceneShot, HeadlessRunGoesThroughLoadingIntoTheGameScene) {
  int code = 0;
  std::string out = Launch("--headless --frames 420 --data-dir " + dir + "/data", code);
  ASSERT_EQ(code, 0) << out;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex("scene=([^ \n]+)"))) << out;
  EXPECT_EQ(m[1].str(), "MainGame");
  // Too few frames to finish building the pool: still loading.
  out = Launch("--headless --frames 100 --data-dir " + dir + "/data", code);
  ASSERT_TRUE(std::regex_search(out, m, std::regex("scene=([^ \n]+)"))) << out;
  EXPECT_EQ(m[1].str(), "Loading");
}

}  // namespace
