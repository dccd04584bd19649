// The city as shipped: the real templates and scenes load, hold what a run needs, and a headless
// track run goes through every normal scene and the bonus road.
#include <gmock/gmock.h>

#include <cstdio>
#include <set>

#include "TrackFixture.h"
#include "engine/Assets.h"
#include "track/BarrierInformation.h"

namespace qv::testing {
namespace {

class CityTest : public TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    oldAssets_ = engine::Assets::assetsDir();
    oldGenerated_ = engine::Assets::generatedDir();
    engine::Assets::SetRoots(QUORVANE_ASSETS, std::string(QUORVANE_BIN).substr(0, std::string(QUORVANE_BIN).rfind('/')) + "/generated");
    engine::SceneLoader::LoadTemplates();
  }
  void TearDown() override {
    TrackTest::TearDown();
    engine::Assets::SetRoots(oldAssets_, oldGenerated_);
  }
  std::string oldAssets_, oldGenerated_;
};

TEST_F(CityTest, ScenesPiecesAndBarriersOfEveryKind) {
  engine::SceneLoader::LoadSceneText(*scene_, R"({"objects": [{"template": "TrackPool"}, {"template": "TrackMainCamera", "name": "MainCamera"}]})",
                                     "city.json");
  pool = Modules::poolTerrains->GetComponent<CreatePoolTerrains>();
  terrain = TerrainController::Find();
  ASSERT_NE(terrain, nullptr);
  EXPECT_GE(terrain->listIndexScenesNormal.size(), 4u);
  EXPECT_GE(terrain->listIndexScenesBonus.size(), 2u);
  for (const auto& s : pool->listSceneTerrain) {
    EXPECT_GE(s.listTerrain.size(), 12u);
    EXPECT_LE(s.listTerrain.size(), 30u);
  }
  EXPECT_GE(pool->listTypeTerrain.size(), 30u);
  BuildPool();

  std::set<int> barrierKinds, fallKinds;
  int variants = 0, notForMenu = 0;
  for (auto& use : pool->listUseTerrain)
    for (TerrainInformation* t : use.listTerrain) {
      ASSERT_NE(t, nullptr);
      ASSERT_NE(t->coinDisplays, nullptr) << t->codeTerrain;
      ASSERT_NE(t->coinInsteads, nullptr) << t->codeTerrain;
      variants += !t->listTerrainRan.empty();
      notForMenu += !t->supportMenu;
      EXPECT_GE(t->lengthTerrain, 30) << t->codeTerrain;
      std::vector<BarrierInformation*> infos;
      t->gameObject()->GetComponentsInChildren(infos, true);
      for (auto* i : infos) {
        barrierKinds.insert(static_cast<int>(i->typeBarrier));
        fallKinds.insert(static_cast<int>(i->typeFalling));
        // Barriers stand in a lane, inside the side walls.
        EXPECT_LE(std::abs(i->transform()->position().x), 2.6f) << t->codeTerrain << " " << i->transform()->Path();
      }
    }
  EXPECT_EQ(barrierKinds, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(fallKinds, (std::set<int>{0, 1, 2, 3}));
  EXPECT_GT(variants, 0);
  EXPECT_GT(notForMenu, 0);
}

TEST(CityRun, HeadlessTrackRunGoesThroughEveryNormalSceneAndTheBonusRoad) {
  std::string dir = ::testing::TempDir() + "qv-trackrun-data";
  std::string cmd = std::string(QUORVANE_BIN) + " --headless --seed 3 --frames 3000 --scene trackrun --data-dir " + dir + " 2>&1";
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
