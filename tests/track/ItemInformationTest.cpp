/*
 * Each test loads an item holder from scene text, then calls its start callback and fixed step by
 * hand and checks which objects are active. What the item decides depends on its z position and on
 * shared static state: the game status, flight flags, effects level and mission data in Modules,
 * plus a replaceable magnet hook. That state therefore has to be set before the call that reads
 * it, and a test can change it between two steps to see the same holder react.
 */
#include "TrackFixture.h"
#include "engine/render/ParticleSystem.h"
#include "track/HighItemsController.h"
#include "track/ItemInformation.h"

namespace qv::testing {
namespace {

class ItemTest : public TrackTest {
 protected:
  // The extra fields are pasted in as raw JSON after the type, so they must be complete key and
  // value pairs without a leading comma: "typeItem": 13 gives {"type": "ItemInformation",
  // "typeItem": 13}.
  ItemInformation* Holder(float z, const std::string& fields = "") {
    std::string text = R"({"objects": [{"name": "Line", "position": [0, 0, )" + std::to_string(z) +
                       R"(], "components": [{"type": "ItemInformation")" + (fields.empty() ? "" : ", " + fields) +
                       R"(}], "children": [{"name": "C1"}, {"name": "C2"}]}]})";
    return engine::SceneLoader::LoadSceneText(*scene_, text, "coins.json").back()->GetComponent<ItemInformation>();
  }
  // One inactive child is enough for false, and a holder without children would count as shown.
  bool ChildrenShown(ItemInformation* i) {
    bool all = true;
    for (auto* c : i->transform()->children()) all = all && c->gameObject->activeSelf();
    return all;
  }
};

TEST_F(ItemTest, CoinLineStaysHiddenUntilWithinRangeThenShowsAtOnce) {
  Modules::statusGame = StatusGame::play;
  ItemInformation* line = Holder(80);
  line->CallStart();
  EXPECT_TRUE(line->startNow);
  EXPECT_TRUE(line->checkShowItems);
  EXPECT_FALSE(ChildrenShown(line));
  line->FixedUpdate();
  EXPECT_FALSE(ChildrenShown(line));
  // The step at 80 left the children hidden and 49 is near enough, so the reveal distance lies
  // between the two.
  line->transform()->SetLocalPosition(engine::Vec3(0, 0, 49));
  line->FixedUpdate();
  EXPECT_TRUE(ChildrenShown(line));
  EXPECT_FALSE(line->checkShowItems);
  // Ten units behind the runner it goes.
  line->transform()->SetLocalPosition(engine::Vec3(0, 0, -10));
  line->FixedUpdate();
  EXPECT_FALSE(line->gameObject()->activeSelf());
}

// The reveal plays a sparkle on the coins from the shared pool, but not on a coin the magnet has
// taken (it is not revealed where it stood), nor at the lowest effects level.
TEST_F(ItemTest, TheRevealSparklesUnlessTheMagnetPullsTheCoinOrEffectsAreLow) {
  engine::SceneLoader::LoadSceneText(*scene_, R"({"objects": [{"name": "PoolOthers", "components": [
      {"type": "HighItemsController", "listParCoins": ["PoolOthers/Fx"]}], "children": [{"name": "Fx",
      "components": [{"type": "ParticleSystem", "playOnAwake": false, "loop": false, "duration": 0.1, "rate": 0,
      "burst": 4, "maxParticles": 4}, {"type": "PlayParticle"}]}]}]})",
                                     "pool.json");
  Modules::poolOthers = scene_->Find("PoolOthers");
  engine::GameObject* fx = scene_->Find("PoolOthers")->transform.Find("Fx")->gameObject;
  Modules::statusGame = StatusGame::play;
  bool pulled = false;
  // The hook is a plain function pointer, so its lambda cannot capture the local flag and reaches
  // it through this static pointer instead.
  static bool* sPulled = nullptr;
  sPulled = &pulled;
  // The hook is static and outlives the test, so the old one is kept and put back before the local
  // flag goes out of scope.
  auto* const oldHook = ItemInformation::pulledByMagnet;
  ItemInformation::pulledByMagnet = [](const engine::GameObject*) { return *sPulled; };
  struct Case {
    const char* name;
    bool pulled;
    int reducedEffect;
    bool shown, sparkle;
  };
  const Case cases[] = {{"plain", false, 0, true, true},
                        {"pulled by the magnet", true, 0, false, false},
                        {"lowest effects", false, 2, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A sparkling case leaves the effect parented to its coin. Moving it back to the pool makes
    // the parent check below speak for the current case alone.
    fx->transform.SetParent(&Modules::poolOthers->transform, false);
    fx->GetComponent<engine::ParticleSystem>()->Stop(true);  // free again
    pulled = c.pulled;
    Modules::reducedEffect = c.reducedEffect;
    ItemInformation* coin = Holder(30);
    coin->CallStart();
    coin->FixedUpdate();
    EXPECT_EQ(ChildrenShown(coin), c.shown);
    EXPECT_EQ(fx->transform.parent() == coin->transform(), c.sparkle);
  }
  ItemInformation::pulledByMagnet = oldHook;
  Modules::reducedEffect = 0;
}

TEST_F(ItemTest, FlightKeepsGroundCoinsHiddenAndShowsHighOnes) {
  Modules::statusGame = StatusGame::play;
  // Both holders stand at 40, already within reveal range, so only the flight flags decide what
  // shows.
  ItemInformation* ground = Holder(40);
  ItemInformation* high = Holder(40, "\"heightItem\": true");
  ground->CallStart();
  high->CallStart();
  high->FixedUpdate();
  EXPECT_FALSE(ChildrenShown(high));  // no flight: high coins wait
  Modules::useJumper = true;
  high->FixedUpdate();
  EXPECT_TRUE(ChildrenShown(high));
  Modules::useJumper = false;
  Modules::useRocket = true;
  ground->FixedUpdate();
  EXPECT_FALSE(ChildrenShown(ground));
  Modules::useRocket = false;
  // The ground coin was only held back during the flight: the same holder shows on the first step
  // after it.
  ground->FixedUpdate();
  EXPECT_TRUE(ChildrenShown(ground));
  // Placed during a jetpack flight, a ground pickup is not placed at all.
  Modules::useRocket = true;
  ItemInformation* late = Holder(60);
  late->CallStart();
  EXPECT_FALSE(late->gameObject()->activeSelf());
}

TEST_F(ItemTest, MissionItemsOnlyWhileAMissionRuns) {
  Modules::statusGame = StatusGame::play;
  ItemInformation* m = Holder(60, "\"typeItem\": 13");
  m->CallStart();
  EXPECT_FALSE(m->gameObject()->activeSelf());
  Modules::dataMissionsUse = "1;2;3";
  // The first start switched the holder itself off, so it is switched on by hand; the last check
  // then proves that a start with missions set leaves it on.
  m->gameObject()->SetActive(true);
  m->CallStart();
  EXPECT_TRUE(m->gameObject()->activeSelf());
}

}  // namespace
}  // namespace qv::testing
