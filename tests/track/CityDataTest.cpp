// The city as shipped: the real templates and scenes load, hold what a run needs, and a headless
// track run goes through every normal scene and the bonus road.
#include <gmock/gmock.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>

#include "DriverLeaks.h"
#include "Require.h"
#include "Scratch.h"
#include "TrackFixture.h"
#include "engine/Assets.h"
#include "engine/anim/AnimationClip.h"
#include "engine/physics/Collider.h"
#include "hero/CameraController.h"
#include "track/BarrierInformation.h"
#include "track/ChangeLightFence.h"
#include "track/ItemInformation.h"

namespace qv::testing {
namespace {

class CityTest : public TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    oldAssets_ = engine::Assets::assetsDir();
    oldGenerated_ = engine::Assets::generatedDir();
    engine::Assets::SetRoots(QUORVANE_ASSETS,
                             std::string(QUORVANE_BIN).substr(0, std::string(QUORVANE_BIN).rfind('/')) + "/generated");
    engine::SceneLoader::LoadTemplates();
  }
  void TearDown() override {
    TrackTest::TearDown();
    engine::Assets::SetRoots(oldAssets_, oldGenerated_);
  }
  std::string oldAssets_, oldGenerated_;
};

TEST_F(CityTest, ScenesPiecesAndBarriersOfEveryKind) {
  engine::SceneLoader::LoadSceneText(
      *scene_, R"({"objects": [{"template": "TrackPool"}, {"template": "TrackMainCamera", "name": "MainCamera"}]})",
      "city.json");
  pool = Modules::poolTerrains->GetComponent<CreatePoolTerrains>();
  terrain = Modules::terrainController;
  ASSERT_NE(terrain, nullptr);
  EXPECT_GE(terrain->listIndexScenesNormal.size(), 4u);
  EXPECT_GE(terrain->listIndexScenesBonus.size(), 2u);
  for (size_t i = 0; i < pool->listSceneTerrain.size(); ++i) {
    const auto& s = pool->listSceneTerrain[i];
    if (static_cast<int>(i) == terrain->indexSceneGuide) {
      EXPECT_EQ(s.listTerrain.size(), 5u) << "the tutorial: a piece a prompt";
      continue;
    }
    EXPECT_GE(s.listTerrain.size(), 12u);
    EXPECT_LE(s.listTerrain.size(), 30u);
  }
  EXPECT_GE(pool->listTypeTerrain.size(), 30u);
  BuildPool();

  std::set<int> barrierKinds, fallKinds;
  int variants = 0, notForMenu = 0, walls = 0;
  for (auto& use : pool->listUseTerrain)
    for (TerrainInformation* t : use.listTerrain) {
      ASSERT_NE(t, nullptr);
      ASSERT_NE(t->coinDisplays, nullptr) << t->codeTerrain;
      ASSERT_NE(t->coinInsteads, nullptr) << t->codeTerrain;
      variants += !t->listTerrainRan.empty();
      notForMenu += !t->supportMenu;
      EXPECT_GE(t->lengthTerrain, 60) << t->codeTerrain;
      std::vector<BarrierInformation*> infos;
      t->gameObject()->GetComponentsInChildren(infos, true);
      for (auto* i : infos) {
        barrierKinds.insert(static_cast<int>(i->typeBarrier));
        fallKinds.insert(static_cast<int>(i->typeFalling));
        // Barriers stand on a lane's centre line: lanes are 5 units apart, as the runner steps.
        const float x = i->transform()->position().x;
        EXPECT_NEAR(x, 5.0f * std::round(x / 5.0f), 0.01f) << t->codeTerrain << " " << i->transform()->Path();
        EXPECT_LE(std::abs(x), 5.01f) << t->codeTerrain << " " << i->transform()->Path();
      }
      // Both sides have a wall (the bonus road a parapet) that lets a runner in lane +-1
      // (x = +-5) pass and stops a move toward lane +-2 before the world's edge at x = +-10.
      int sides = 0;
      for (const char* side : {"SideWallL", "SideWallR", "ParapetL", "ParapetR"}) {
        engine::GameObject* wall = nullptr;
        for (engine::Transform* c : t->transform()->children())
          if (engine::Transform* w = c->Find(side)) wall = w->gameObject;
        if (!wall) continue;
        ++sides;
        auto* box = wall->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr) << t->codeTerrain << " " << side;
        const float inner = std::abs(wall->transform.position().x) - 0.5f * box->size().x;
        EXPECT_GT(inner, 6.5f) << t->codeTerrain << " " << side;
        EXPECT_LT(inner, 9.0f) << t->codeTerrain << " " << side;
        EXPECT_GE(box->size().y, 2.0f) << t->codeTerrain << " " << side;
        ++walls;
      }
      EXPECT_EQ(sides, 2) << t->codeTerrain;
      // Lamps that change colour stand on every piece.
      std::vector<ChangeLightFence*> lamps;
      t->gameObject()->GetComponentsInChildren(lamps, true);
      EXPECT_GE(lamps.size(), 2u) << t->codeTerrain;
    }
  EXPECT_EQ(barrierKinds, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(fallKinds, (std::set<int>{0, 1, 2, 3}));
  EXPECT_GT(variants, 0);
  EXPECT_GT(notForMenu, 0);
  EXPECT_GT(walls, 0);
}

// Every bonus road ends in its chests: the last piece of each bonus scene holds one in every
// lane, on the deck, and no other piece holds any.
TEST_F(CityTest, EachBonusRoadEndsInAChestInEveryLane) {
  engine::SceneLoader::LoadSceneText(
      *scene_, R"({"objects": [{"template": "TrackPool"}, {"template": "TrackMainCamera", "name": "MainCamera"}]})",
      "city.json");
  pool = Modules::poolTerrains->GetComponent<CreatePoolTerrains>();
  terrain = Modules::terrainController;
  ASSERT_NE(terrain, nullptr);
  BuildPool();
  auto chestLanes = [](TerrainInformation* t) {
    std::set<int> lanes;
    std::vector<ItemInformation*> items;
    t->gameObject()->GetComponentsInChildren(items, true);
    for (ItemInformation* i : items)
      if (i->typeItem == TypeItems::boxBonus) {
        EXPECT_NE(i->gameObject()->GetComponent<engine::Collider>(), nullptr);
        EXPECT_LT(i->transform()->localPosition().y, 3.0f) << "within the runner's reach";
        lanes.insert(static_cast<int>(std::lround(i->transform()->position().x / 5.0f)));
      }
    return lanes;
  };
  for (size_t s = 0; s < pool->listUseTerrain.size(); ++s) {
    const auto& list = pool->listUseTerrain[s].listTerrain;
    const bool bonus =
        std::count(terrain->listIndexScenesBonus.begin(), terrain->listIndexScenesBonus.end(), static_cast<int>(s)) > 0;
    for (size_t i = 0; i < list.size(); ++i) {
      SCOPED_TRACE(list[i]->codeTerrain);
      const bool end = bonus && i + 1 == list.size();
      EXPECT_EQ(chestLanes(list[i]), end ? (std::set<int>{-1, 0, 1}) : std::set<int>{});
    }
  }
}

// The main camera as shipped: on the menu in front of the runner looking at it; as a run starts,
// round it (never near its body, inside the side walls) into the run view within the runner's
// start, and handed to the follow there without a jump.
TEST_F(CityTest, TheMenuCameraSwingsRoundTheRunnerIntoTheRunViewWithinItsStart) {
  engine::SceneLoader::LoadSceneText(
      *scene_, R"({"objects": [{"name": "Runner"}, {"template": "TrackMainCamera", "name": "MainCamera"}]})",
      "camera.json");
  engine::GameObject* cam = scene_->Find("MainCamera");
  auto* follow = cam->GetComponent<CameraController>();
  ASSERT_NE(follow, nullptr);
  Modules::mainCharacter = scene_->Find("Runner");
  const engine::AnimationClip* start = engine::AnimationClip::LoadAsset("hero/HeroOhNoMenu");
  ASSERT_NE(start, nullptr);
  const float dt = 1.0f / 60;
  for (int f = 0; f < 30; ++f) scene_->Frame(dt);
  engine::Transform& t = cam->transform;
  EXPECT_GT(t.position().z, 5);
  EXPECT_GT(glm::dot(t.forward(), glm::normalize(engine::Vec3(0, 2, 0) - t.position())), 0.99f);

  Modules::statusGame = StatusGame::start;
  engine::Vec3 last = t.position();
  engine::Quat lastTurn = t.rotation();
  float nearest = 1e9f, widest = 0;
  int frames = 0;
  for (; frames < 300 && !follow->mesStartFollow; ++frames) {
    if (frames * dt >= start->length) Modules::statusGame = StatusGame::play;
    scene_->Frame(dt);
    const engine::Vec3 p = t.position();
    nearest = std::min(nearest, std::hypot(p.x, p.z));  // from the runner's upright axis
    widest = std::max(widest, std::abs(p.x));
    EXPECT_LT(glm::length(p - last), 1.0f) << "frame " << frames;
    EXPECT_LT(glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(t.rotation(), lastTurn))))), 8)
        << "frame " << frames;
    last = p;
    lastTurn = t.rotation();
  }
  EXPECT_LE(frames * dt, start->length + 0.15f);
  EXPECT_GT(nearest, 5);
  EXPECT_LT(widest, 7.5f);
  EXPECT_LT(glm::length(t.position() - follow->originPoint), 1e-3f);
  for (int f = 0; f < 20; ++f) scene_->Frame(dt);
  EXPECT_LT(glm::length(t.position() - follow->originPoint), 1e-3f);
  EXPECT_NEAR(t.eulerAngles().x, follow->originAngle.x, 0.01f);
}

TEST(CityRun, HeadlessTrackRunGoesThroughEveryNormalSceneAndTheBonusRoad) {
  qvtest::ScratchDir dir("trackrun");
  std::string cmd = std::string(QUORVANE_BIN) + " --headless --seed 3 --frames 3000 --scene trackrun --data-dir " +
                    dir.File("data") + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  const int status = pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_THAT(out, ::testing::HasSubstr("track scenes=4 bonus=1"));
  EXPECT_THAT(out, ::testing::Not(::testing::HasSubstr("[error]")));
}

}  // namespace
}  // namespace qv::testing

namespace qv::testing {
namespace {

std::string RunGame(const std::string& args, int& exitCode) {
  std::string cmd = std::string(qvtest::kWindowedChildEnv) + QUORVANE_BIN + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  if (!p) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  exitCode = WEXITSTATUS(pclose(p));
  return out;
}

// As in the game: the loading scene builds the pool, the next scene's generator runs on it.
TEST(CityRun, PoolBuiltInOneSceneServesTheNext) {
  namespace fs = std::filesystem;
  qvtest::ScratchDir scratch("track-two-scenes");
  const fs::path& dir = scratch.path();
  fs::create_directories(dir / "scenes");
  fs::copy(fs::path(QUORVANE_ASSETS) / "templates", dir / "templates", fs::copy_options::recursive);
  // Templates name materials, clips and meshes too.
  for (const char* sub : {"materials", "anim", "meshes"})
    if (fs::exists(fs::path(QUORVANE_ASSETS) / sub))
      fs::copy(fs::path(QUORVANE_ASSETS) / sub, dir / sub, fs::copy_options::recursive);
  std::ofstream(dir / "scenes" / "load.json") << R"({"objects": [
    {"name": "Loader", "components": [{"type": "TrackRunDriver", "poolTerrains": "TrackPool", "loadScene": "main"}]},
    {"template": "TrackPool"}]})";
  std::ofstream(dir / "scenes" / "main.json") << R"({"objects": [
    {"name": "Run", "components": [{"type": "TrackRunDriver", "terrain": "MainCamera", "speedGame": 2, "secondsPerScene": 4}]},
    {"template": "TrackMainCamera", "name": "MainCamera"}]})";
  int code = -1;
  std::string out = RunGame("--headless --seed 5 --frames 900 --data-dir " + (dir / "data").string() + " --assets " +
                                dir.string() + " --scene load",
                            code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_THAT(out, ::testing::HasSubstr("track scenes=3"));
  EXPECT_THAT(out, ::testing::Not(::testing::HasSubstr("[error]")));
}

}  // namespace
}  // namespace qv::testing

#include "engine/render/Png.h"

namespace qv::testing {
namespace {

// What a person sees on the track: the track bed at the bottom, sky straight ahead at the top,
// and the city's colours in between. Not pixel-exact: only the picture's content is checked.
TEST(CityRun, ScreenshotShowsTrackCityAndSky) {
  qvtest::ScratchDir dir("track-shot");
  std::string png = dir.File("shot.png"), data = dir.File("data");
  int code = -1;
  std::string out = RunGame("--seed 2 --frames 200 --scene trackrun --screenshot " + png + " --data-dir " + data, code);
  if (code == 1 && out.find("cannot open the window") != std::string::npos)
    QV_SKIP_WITHOUT_GPU("no window here: " << out);
  ASSERT_EQ(code, 0) << out;
  std::string bytes, error;
  ASSERT_TRUE(engine::ReadFile(png, bytes));
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  ASSERT_TRUE(engine::render::DecodePng(bytes, w, h, px, error)) << error;
  ASSERT_EQ(w, 480);
  ASSERT_EQ(h, 800);
  auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; };

  // Bottom fifth: the bed (greys and browns), not sky.
  double r = 0, g = 0, b = 0;
  int n = 0;
  for (int y = h * 4 / 5; y < h; y += 3)
    for (int x = 0; x < w; x += 3, ++n) {
      r += at(x, y)[0];
      g += at(x, y)[1];
      b += at(x, y)[2];
    }
  r /= n, g /= n, b /= n;
  EXPECT_LT(b, r + 25) << r << " " << g << " " << b;
  EXPECT_GT(r + g + b, 3 * 50.0);
  EXPECT_LT(r + g + b, 3 * 215.0);

  // Straight ahead at the top: sky blue.
  int sky = 0, samples = 0;
  for (int y = 10; y < h / 8; y += 4)
    for (int x = w * 2 / 5; x < w * 3 / 5; x += 4, ++samples) {
      const uint8_t* p = at(x, y);
      sky += p[2] > p[0] + 40;
    }
  EXPECT_GT(sky, samples * 3 / 4);

  // In between, the city: many distinct colours.
  std::set<int> colours;
  for (int y = h / 6; y < h / 2; y += 2)
    for (int x = 0; x < w; x += 2) {
      const uint8_t* p = at(x, y);
      colours.insert((p[0] >> 5) << 6 | (p[1] >> 5) << 3 | (p[2] >> 5));
    }
  EXPECT_GE(colours.size(), 12u);
}

}  // namespace
}  // namespace qv::testing
