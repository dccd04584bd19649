// Pickups and power-ups on the runner: RunFunctionItem, each power-up's start and end with its
// model and countdown panel, the panels' slots and slide, the magnet, and coins at top speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/Modules.h"
#include "engine/App.h"
#include "engine/KeyValueStore.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "hero/BoardBehaviours.h"
#include "hero/HeroFixture.h"
#include "hero/MagnetController.h"
#include "online/ListMissionsClass.h"
#include "pages/PanelShowUseItem.h"
#include "track/ItemInformation.h"

namespace qv::testing {
namespace {

// A worn model with a rule for the test runner's body, hung on its "Model" child.
std::string Worn(const std::string& name, const std::string& extra = "") {
  // extra is pasted directly behind the first component inside the array, so it must be empty or
  // start with a comma, as the magnet's does.
  return R"({"name": ")" + name + R"(", "components": [{"type": "ItemAddHero", "listSetupItemBody": [
      {"codeBody": "N01", "nameBoneAdd": "Model", "localPoint": [0, 0, 0], "localAngle": [0, 0, 0], "localScale": [1, 1, 1]}]})" +
         extra + "]}";
}

std::string Panel(const std::string& name) {
  return R"({"name": ")" + name + R"(", "children": [{"name": "Icon", "components": [{"type": "Image"}]},
      {"name": "RunTime", "components": [{"type": "Image"}]}, {"name": "Number", "components": [{"type": "Text"}]}]})";
}

class PickupsTest : public HeroTest {
 protected:
  // Builds the runner's world with worn models, panels and their column. The templates are
  // registered first, because SceneLoader::Get looks them up by name, and Column can be found only
  // after Build has made the scene. extraObjects is a list of JSON objects without a leading
  // comma; heroExtra is handed on to Build for the runner.
  void BuildRun(const std::string& extraObjects = "", const std::string& heroExtra = "") {
    engine::SceneLoader::AddTemplates(
        "{\"templates\": [" + Worn("WornShoeL") + "," + Worn("WornShoeR") + "," +
            Worn("WornMagnet",
                 R"(, {"type": "MagnetController", "radiusMagnet": 10, "speedMove": 1, "radiusEnd": 1.2})") +
            "," + Worn("WornRocket") + "," + Worn("WornCable") + "," + Panel("PanelL") + "," + Panel("PanelR") + "]}",
        "test-items.json");
    std::string objects = R"({"name": "Column"})";
    if (!extraObjects.empty()) objects += ", " + extraObjects;
    Build(heroExtra, objects);
    Modules::itemShoeLeft = engine::SceneLoader::Get("WornShoeL");
    Modules::itemShoeRight = engine::SceneLoader::Get("WornShoeR");
    Modules::itemMagnet = engine::SceneLoader::Get("WornMagnet");
    Modules::itemRocket = engine::SceneLoader::Get("WornRocket");
    Modules::itemCable = engine::SceneLoader::Get("WornCable");
    Modules::panelShowEatItemsLeft = engine::SceneLoader::Get("PanelL");
    Modules::panelShowEatItemsRight = engine::SceneLoader::Get("PanelR");
    Modules::containMesItems = scene_->Find("Column");
    ASSERT_NE(Modules::itemMagnet, nullptr);
  }

  // Returns a new list, so a caller may remove panels while looping over it. Panels already marked
  // as destroyed are left out, since an object can stay in the column until the frame ends.
  std::vector<PanelShowUseItem*> Panels() {
    std::vector<PanelShowUseItem*> out;
    for (engine::Transform* t : Modules::containMesItems->transform.children())
      if (auto* p = t->gameObject->GetComponent<PanelShowUseItem>(); p && !p->gameObject()->destroyed())
        out.push_back(p);
    return out;
  }
  // Gives null when no panel in the column counts this kind, which the tests use as the sign that
  // a power-up's panel has gone. A pooled panel waiting off the column is not found.
  PanelShowUseItem* PanelOf(TypeItems k) {
    for (PanelShowUseItem* p : Panels())
      if (p->codeItemNow == k) return p;
    return nullptr;
  }
  // Names on the runner differ from the template names: WornMagnet is worn as Magnet and the left
  // shoe as ShoeLeft.
  bool Wears(const char* name) {
    engine::GameObject* g = Modules::GetChildGameObject(heroObject, name);
    return g && !g->destroyed();
  }
  // Ends a panel now and lets its close run (0.3 s).
  void EndPanel(TypeItems k) {
    PanelShowUseItem* p = PanelOf(k);
    ASSERT_NE(p, nullptr);
    // The argument true ends the power-up along with its panel. Thirty frames are 0.5 s, enough
    // for the 0.3 s close and for removed objects to go at the end of their frame.
    p->RemovePanel(true);
    Frames(30);
  }
};

// Each bound is the kind's base plus three times the level: the magnet's 5 to 10 s become 14 to 19
// at level 3, and the board's 10 to 12 become 40 to 42 at level 10. The check needs no scene, only
// the static values in Modules.
TEST(ItemTimers, DurationsGrowThreeSecondsPerUpgradeLevel) {
  struct Case {
    TypeItems kind;
    int level;
    float lo, hi;
  };
  const Case cases[] = {
      {TypeItems::magnet, 0, 5, 10},       {TypeItems::magnet, 3, 14, 19},     {TypeItems::sneaker, 10, 35, 40},
      {TypeItems::jetpack, 1, 8, 13},      {TypeItems::xpoint, 2, 11, 16},     {TypeItems::hoverbike, 4, 17, 22},
      {TypeItems::hoverboard, 10, 40, 42}, {TypeItems::trampoline, 0, 10, 12},  // any other kind: the board's
  };
  for (const Case& c : cases) {
    Modules::SetDefaults();
    Modules::levelUpgradeMagnet = Modules::levelUpgradePower = Modules::levelUpgradeRocket =
        Modules::levelUpgradeXPoint = Modules::levelUpgradeCable = Modules::levelUpgradeSkis = c.level;
    const Vec2 r = Modules::GetTimeItemUse(c.kind);
    EXPECT_FLOAT_EQ(r.x, c.lo) << static_cast<int>(c.kind) << " level " << c.level;
    EXPECT_FLOAT_EQ(r.y, c.hi) << static_cast<int>(c.kind) << " level " << c.level;
  }
  Modules::SetDefaults();
}

TEST_F(PickupsTest, ApplyingEachKindCountsItsStockWithinTheCaps) {
  BuildRun();
  Modules::maxHoverboard = 3;
  Modules::totalSkis = 3;
  hero->RunFunctionItem(TypeItems::hoverboard, 0, false);
  EXPECT_EQ(Modules::totalSkis, 3) << "at the cap";
  const int keys = Modules::totalKey;
  hero->RunFunctionItem(TypeItems::key, 0, false);
  EXPECT_EQ(Modules::totalKey, keys + 1);
  for (int i = 0; i < 3; ++i) hero->RunFunctionItem(TypeItems::coin, 0, false);
  EXPECT_EQ(Modules::coinPlayer, 3);
  // One below the cap: of the two pickups that follow, the first is counted and the second has no
  // room.
  Modules::totalHeadStart = Modules::maxHeadstart - 1;
  hero->RunFunctionItem(TypeItems::headStart, 0, false);
  hero->RunFunctionItem(TypeItems::headStart, 0, false);
  EXPECT_EQ(Modules::totalHeadStart, Modules::maxHeadstart);
  hero->RunFunctionItem(TypeItems::mysteryBox, 0, false);
  EXPECT_EQ(Modules::totalMysteryBox, 1);
  // A score booster on the track goes to the stock; one bought in the run raises the multiplier.
  hero->RunFunctionItem(TypeItems::scoreBooster, 0, false);
  EXPECT_EQ(Modules::totalScoreBooster, 1);
  EXPECT_EQ(Modules::xPointPlayer, 1);
  // The last argument marks an item bought in the run, and it alone separates the two effects:
  // with false the stock grew to 1, with true the multiplier goes from 1 to 2 and the stock stays
  // at 1.
  hero->RunFunctionItem(TypeItems::scoreBooster, 0, true);
  EXPECT_EQ(Modules::xPointPlayer, 2);
  EXPECT_EQ(Modules::totalScoreBooster, 1);
  // Markers and kinds without an effect change nothing.
  hero->RunFunctionItem(TypeItems::nextGate, 0, false);
  hero->RunFunctionItem(TypeItems::boxBonus, 0, false);  // off the bonus road
  EXPECT_EQ(Modules::coinPlayer, 3);
}

// The bonus road's chest pays one of its four prizes as missions pay theirs: saved within the
// caps, the reward panel shown; and the chest ends the road.
TEST_F(PickupsTest, TheBonusRoadChestPaysThroughTheRewardPanelAndEndsTheRoad) {
  BuildRun(R"({"name": "PanelBonus"})");
  Modules::panelBonus = scene_->Find("PanelBonus");
  ASSERT_NE(Modules::panelBonus, nullptr);
  Modules::panelBonus->SetActive(false);
  Modules::maxHoverboard = 20;
  // Each stock has room for at least one more, or the count of changes below could come out as 0.
  // The boards leave two places free of 20, the two boosters one place each.
  Modules::totalKey = 0, Modules::totalSkis = 18, Modules::totalHeadStart = Modules::maxHeadstart - 1,
  Modules::totalScoreBooster = Modules::maxScorebooster - 1;
  const int before[4] = {Modules::totalKey, Modules::totalSkis, Modules::totalHeadStart, Modules::totalScoreBooster};
  Modules::useBonus = true;
  hero->RunFunctionItem(TypeItems::boxBonus, 0, false);
  const int after[4] = {Modules::totalKey, Modules::totalSkis, Modules::totalHeadStart, Modules::totalScoreBooster};
  // Keys have no cap to compare with, so a number far above the counts used here takes its place.
  const int caps[4] = {1 << 30, Modules::maxHoverboard, Modules::maxHeadstart, Modules::maxScorebooster};
  int changed = 0;
  // The prize is not known in advance, so all four stocks are compared; exactly one may differ,
  // and that one must keep within its cap.
  for (int i = 0; i < 4; ++i)
    if (after[i] != before[i]) {
      ++changed;
      EXPECT_LE(after[i], caps[i]) << "prize " << i;
    }
  EXPECT_EQ(changed, 1);
  EXPECT_TRUE(Modules::panelBonus->activeSelf()) << "the reward panel shows";
  EXPECT_EQ(Modules::statusGame, StatusGame::bonusEffect) << "the chest ends the road";
}

TEST_F(PickupsTest, TheMultiplierDoublesOnceAndItsEndTakesBackOnlyItsPart) {
  BuildRun();
  hero->RunFunctionItem(TypeItems::scoreBooster, 0, true);  // 2
  hero->RunFunctionItem(TypeItems::xpoint, 0, false);       // doubled: 4
  EXPECT_EQ(Modules::xPointPlayer, 4);
  hero->RunFunctionItem(TypeItems::xpoint, 0, false);  // restarts the timer only
  EXPECT_EQ(Modules::xPointPlayer, 4);
  EXPECT_EQ(Panels().size(), 1u);
  // The doubling added 2 to a multiplier of 2, and this booster makes 5. The end takes off those 2
  // and leaves 3; halving instead would give 2 in whole numbers and lose the booster.
  hero->RunFunctionItem(TypeItems::scoreBooster, 0, true);  // a booster during it: 5
  EndPanel(TypeItems::xpoint);
  EXPECT_FALSE(Modules::useXPoint);
  EXPECT_EQ(Modules::xPointPlayer, 3) << "the booster stays for the run";
}

TEST_F(PickupsTest, EachTimedPowerUpStartsWithItsModelAndPanelAndEndsWithThePanel) {
  BuildRun();
  struct Case {
    TypeItems kind;
    bool* flag;
    const char* model;
  };
  const Case cases[] = {{TypeItems::sneaker, &Modules::usePower, "ShoeLeft"},
                        {TypeItems::magnet, &Modules::useMagnet, "Magnet"},
                        {TypeItems::xpoint, &Modules::useXPoint, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    hero->RunFunctionItem(c.kind, 0, false);
    EXPECT_TRUE(*c.flag);
    ASSERT_NE(PanelOf(c.kind), nullptr);
    if (c.model) {
      EXPECT_TRUE(Wears(c.model));
    }
    // A second pickup restarts the same panel and attaches no second model.
    PanelShowUseItem* first = PanelOf(c.kind);
    Frames(30);
    const int counted = first->runTimeCool();
    EXPECT_GT(counted, 0);
    hero->RunFunctionItem(c.kind, 0, false);
    EXPECT_EQ(PanelOf(c.kind), first);
    EXPECT_EQ(first->runTimeCool(), 0);
    if (c.model) {
      int copies = 0;
      // Counts the direct children of the bone by name, because looking up one child would not
      // reveal a second copy. Each match adds 1 and the rest add 0.
      for (engine::Transform* t : Modules::GetChildGameObject(heroObject, "Model")->transform.children())
        copies += t->gameObject->name == c.model;
      EXPECT_EQ(copies, 1);
    }
    EndPanel(c.kind);
    EXPECT_FALSE(*c.flag);
    if (c.model) {
      EXPECT_FALSE(Wears(c.model));
    }
    EXPECT_EQ(PanelOf(c.kind), nullptr);
  }
  // The hoverboard from the stock: its panel shows the boards left and its end takes the board.
  Modules::totalSkis = 2;
  // Boards are put on from the stock through UseSkis; for this kind RunFunctionItem adds to the
  // stock instead.
  hero->UseSkis();
  EXPECT_TRUE(Modules::useSkis);
  ASSERT_NE(PanelOf(TypeItems::hoverboard), nullptr);
  EndPanel(TypeItems::hoverboard);
  EXPECT_FALSE(Modules::useSkis);
}

// Taken again in the last 0.3 s of its timer, while the panel closes: the new pickup takes that
// panel over, and the old close no longer ends the power-up.
TEST_F(PickupsTest, APickupWhileItsPanelClosesTakesOverTheTimer) {
  BuildRun();
  struct Case {
    TypeItems kind;
    bool* flag;
  };
  const Case cases[] = {{TypeItems::sneaker, &Modules::usePower},
                        {TypeItems::magnet, &Modules::useMagnet},
                        {TypeItems::xpoint, &Modules::useXPoint}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    hero->RunFunctionItem(c.kind, 0, false);
    PanelShowUseItem* panel = PanelOf(c.kind);
    ASSERT_NE(panel, nullptr);
    // Run the timer out: the panel starts its close.
    ASSERT_GT(FramesUntil([&] { return panel->closing(); }, 2 * 60 * 60), 0);
    // While the panel closes the power-up is still on; it ends only with the close. This is the
    // gap in which the second pickup arrives, so it is a restart and not a first use.
    ASSERT_TRUE(*c.flag);
    // For the multiplier kind this is already 2. Since the flag is still set, the second pickup
    // must not double it to 4.
    const int multiplier = Modules::xPointPlayer;
    hero->RunFunctionItem(c.kind, 0, false);
    Frames(40);  // well past the old close
    EXPECT_TRUE(*c.flag) << "the power-up runs on";
    ASSERT_EQ(Panels().size(), 1u);
    EXPECT_EQ(PanelOf(c.kind), panel) << "the closing panel counts the new use";
    EXPECT_FALSE(panel->closing());
    EXPECT_EQ(Modules::xPointPlayer, multiplier) << "no second doubling";
    EndPanel(c.kind);
    EXPECT_FALSE(*c.flag) << "the new timer still ends it";
  }
}

TEST_F(PickupsTest, PanelLengthsFollowTheUpgradeLevelInWholeSeconds) {
  BuildRun();
  Modules::levelUpgradeMagnet = 3;
  // The length may differ from use to use within the range, 14 to 19 s at level 3, so twenty
  // pickups are tried. Each one after the first restarts the same panel with a new total.
  for (int i = 0; i < 20; ++i) {
    hero->RunFunctionItem(TypeItems::magnet, 0, false);
    Frames(1);
    const int steps = PanelOf(TypeItems::magnet)->totalTime();
    // totalTime counts fixed physics steps, so the step length turns it back into seconds. A whole
    // number may be off by a small rounding error in float, hence the tolerance.
    const float seconds = static_cast<float>(steps) * engine::Time::fixedDeltaTime;
    EXPECT_GE(seconds, 14 - 1e-3f);
    EXPECT_LE(seconds, 19 + 1e-3f);
    EXPECT_NEAR(seconds, std::round(seconds), 1e-3f);
  }
}

TEST_F(PickupsTest, PanelsTakeSlotsByColumnAndSlideIntoTheGap) {
  BuildRun();
  hero->RunFunctionItem(TypeItems::sneaker, 0, false);
  hero->RunFunctionItem(TypeItems::magnet, 0, false);
  hero->RunFunctionItem(TypeItems::xpoint, 0, false);
  Frames(5);
  // Even slots belong to the left column and odd ones to the right: slot 0 is at height 0 and slot
  // 2 one row above it, at 60. When slot 0 falls free, the panel in slot 2 moves down and the one
  // in slot 1 keeps its place.
  EXPECT_EQ(PanelOf(TypeItems::sneaker)->numberSlot, 0);
  EXPECT_EQ(PanelOf(TypeItems::magnet)->numberSlot, 1);
  PanelShowUseItem* third = PanelOf(TypeItems::xpoint);
  EXPECT_EQ(third->numberSlot, 2);
  EXPECT_FLOAT_EQ(third->slideY(), 60);
  EXPECT_FLOAT_EQ(third->transform()->localPosition().x, Modules::pointPanelLeftX);
  EndPanel(TypeItems::sneaker);
  EXPECT_EQ(third->numberSlot, 0);
  Frames(30);
  EXPECT_FLOAT_EQ(third->slideY(), 0) << "slid down and stopped on the column's foot";
  EXPECT_EQ(PanelOf(TypeItems::magnet)->numberSlot, 1) << "the other column stays";

  // With a boost in stock the left column is the boost buttons': panels go right only.
  for (PanelShowUseItem* p : Panels()) p->RemovePanel(false);
  Frames(30);
  Modules::totalHeadStart = 1;
  hero->RunFunctionItem(TypeItems::sneaker, 0, false);
  hero->RunFunctionItem(TypeItems::magnet, 0, false);
  hero->RunFunctionItem(TypeItems::xpoint, 0, false);
  // Only odd slots are given out now: 1, 3 and 5 are the first three rows of the right column. The
  // same pickups took 0, 1 and 2 before.
  EXPECT_EQ(PanelOf(TypeItems::sneaker)->numberSlot, 1);
  EXPECT_EQ(PanelOf(TypeItems::magnet)->numberSlot, 3);
  EXPECT_EQ(PanelOf(TypeItems::xpoint)->numberSlot, 5);
}

// Panels and worn models come from the scene's pool: a second use takes the ended one back (no
// copy is built mid-run), while power-ups that overlap each get their own.
TEST_F(PickupsTest, PanelsAndModelsAreReusedAfterTheirEndAndNotShared) {
  BuildRun();
  auto worn = [&](const char* name) { return Modules::GetChildGameObject(heroObject, name); };
  hero->RunFunctionItem(TypeItems::magnet, 0, false);
  engine::GameObject* panel = PanelOf(TypeItems::magnet)->gameObject();
  engine::GameObject* model = worn("Magnet");
  ASSERT_NE(model, nullptr);
  hero->RunFunctionItem(TypeItems::sneaker, 0, false);
  ASSERT_NE(PanelOf(TypeItems::sneaker), nullptr);
  EXPECT_NE(PanelOf(TypeItems::sneaker)->gameObject(), panel) << "two power-ups at once, two panels";
  EndPanel(TypeItems::magnet);
  EXPECT_FALSE(Wears("Magnet"));
  EXPECT_FALSE(panel->activeInHierarchy()) << "an ended panel waits, hidden, off the column";

  // Ended and taken again: the same panel and model, in their places, counting afresh.
  hero->RunFunctionItem(TypeItems::magnet, 0, false);
  ASSERT_NE(PanelOf(TypeItems::magnet), nullptr);
  EXPECT_EQ(PanelOf(TypeItems::magnet)->gameObject(), panel);
  EXPECT_EQ(worn("Magnet"), model);
  EXPECT_TRUE(model->activeInHierarchy());
  EXPECT_EQ(PanelOf(TypeItems::magnet)->numberSlot, 0) << "its old slot is free again; the sneakers keep 1";
  EXPECT_EQ(PanelOf(TypeItems::sneaker)->numberSlot, 1);
  EXPECT_FALSE(PanelOf(TypeItems::magnet)->closing());
  EXPECT_EQ(PanelOf(TypeItems::magnet)->runTimeCool(), 0);
  // The counter has to move again and the power-up must last past the 0.3 s of a close; a leftover
  // closing state would end it within these frames.
  Frames(30);
  EXPECT_GT(PanelOf(TypeItems::magnet)->runTimeCool(), 0);
  EXPECT_TRUE(Modules::useMagnet) << "a reused panel does not end its power-up early";

  // A new run gives every panel back: the next run's first pickup reuses one.
  Modules::ResetGame();
  EXPECT_TRUE(Panels().empty());
  EXPECT_FALSE(panel->destroyed());
  Modules::statusGame = StatusGame::play;
  hero->RunFunctionItem(TypeItems::magnet, 0, false);
  ASSERT_NE(PanelOf(TypeItems::magnet), nullptr);
  EXPECT_EQ(PanelOf(TypeItems::magnet)->numberSlot, 0);
  EXPECT_FLOAT_EQ(PanelOf(TypeItems::magnet)->slideY(), 0);
}

TEST_F(PickupsTest, GroundPanelsWaitDuringAFlightAndGameOverClearsPanelsWithoutEndingPowerUps) {
  BuildRun();
  hero->RunFunctionItem(TypeItems::magnet, 0, false);
  hero->RunFunctionItem(TypeItems::jetpack, 0, false);
  PanelShowUseItem* magnet = PanelOf(TypeItems::magnet);
  PanelShowUseItem* jet = PanelOf(TypeItems::jetpack);
  ASSERT_NE(jet, nullptr);
  // Both counters are noted so that the same 30 frames can show one standing still and the other
  // running: the magnet loses no time while the jetpack flies.
  const int m0 = magnet->runTimeCool(), j0 = jet->runTimeCool();
  Frames(30);
  EXPECT_EQ(magnet->runTimeCool(), m0);
  EXPECT_GT(jet->runTimeCool(), j0);

  // Panels leave in two ways: RemovePanel(true) ends the power-up too, while the game-over state
  // only takes the panel away. useMagnet therefore stays set here.
  Modules::statusGame = StatusGame::over;
  Frames(2);
  EXPECT_TRUE(Panels().empty());
  EXPECT_TRUE(Modules::useMagnet) << "the panel goes; the lifecycle clears the power-up";
}

TEST_F(PickupsTest, FlightsExcludeEachOther) {
  BuildRun();
  hero->RunFunctionItem(TypeItems::jetpack, 0, false);
  EXPECT_TRUE(Modules::useRocket);
  EXPECT_TRUE(Wears("Rocket"));
  EXPECT_FLOAT_EQ(Modules::speedAddMoreUse, Modules::speedAddUseRocket);
  Frames(5);
  // A new flight ends the one before it. The rocket flag has to fall within this call, before a
  // frame runs, while its model may stay until the frame ends.
  hero->RunFunctionItem(TypeItems::trampoline, 0, false);
  EXPECT_FALSE(Modules::useRocket);
  Frames(1);  // a removed model goes at the end of the frame
  EXPECT_FALSE(Wears("Rocket"));
  EXPECT_TRUE(Modules::useJumper);
  Frames(2);
  hero->RunFunctionItem(TypeItems::hoverbike, 0, false);
  EXPECT_FALSE(Modules::useJumper);
  EXPECT_TRUE(Modules::useCable);
  EXPECT_TRUE(Wears("Cable"));
  // The hoverbike's flight lasts as long as its panel; then it comes down.
  EXPECT_GE(FramesUntil([] { return !Modules::useCable; }, 60 * 30), 0)
      << "y " << Y() << " panel " << (PanelOf(TypeItems::hoverbike) != nullptr) << " jump " << hero->mesStartJump;
  EXPECT_FALSE(Wears("Cable"));
  EXPECT_FLOAT_EQ(Modules::speedAddMoreUse, 1);
}

TEST_F(PickupsTest, AnItemSnapsTheRunnerIntoTheLaneOfItsSidewaysCoordinate) {
  BuildRun();
  // The border between two lanes lies above 1.4 and at or below 1.5, and 1.5 itself already counts
  // as lane 1. An item at 3 puts the runner at x 5, not at 3.
  const std::pair<float, int> cases[] = {{3.0f, 1}, {1.4f, 0}, {-1.4f, 0}, {-3.0f, -1},
                                         {1.5f, 1}, {0.5f, 0}, {5.0f, 1}};
  for (auto [x, lane] : cases) {
    hero->SetLaneFollowItem(x);
    EXPECT_EQ(hero->numberLaneNew, lane) << x;
    EXPECT_FLOAT_EQ(X(), lane * hero->moveLeftRight) << x;
  }
}

// A coin as the city generator makes it: a trigger, the item, a sleeping follower, a visible mesh.
std::string CoinObject(const std::string& name, float x, float y, float z, bool shown = true) {
  // shown decides only whether the Mesh child is active; the collider and the item stay as they
  // are. That makes a coin that is within reach but must not be pulled. MoveToMagnet starts
  // disabled.
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", " + std::to_string(y) + ", " +
         std::to_string(z) + R"(], "components": [{"type": "SphereCollider", "radius": 0.9, "isTrigger": true},
      {"type": "ItemInformation", "typeItem": 0}, {"type": "MoveToMagnet", "enabled": false}],
      "children": [{"name": "Mesh", "active": )" +
         (shown ? "true" : "false") + "}]}";
}

TEST_F(PickupsTest, TheMagnetPullsCoinsInItsRadiusAndCountsEachOnce) {
  // With a radius of 10 the first coin is about 9.5 from the origin and comes within reach, the
  // second at 40 does not. The hidden one is nearer still, about 7.9, so it is the inactive mesh
  // that has to keep it back.
  BuildRun(CoinObject("Near", 5, 1.2f, 8) + "," + CoinObject("Far", 0, 1.2f, 40) + "," +
           CoinObject("Hidden", -5, 1.2f, 6, false));
  hero->RunFunctionItem(TypeItems::magnet, 0, false);
  engine::GameObject* near = scene_->Find("Near");
  Frames(6);
  EXPECT_TRUE(MoveToMagnet::Pulled(near));
  // While pulled the trigger ignores it; the magnet counts it on arrival.
  EXPECT_GE(FramesUntil([] { return Modules::coinPlayer == 1; }, 120), 0);
  EXPECT_FALSE(near->activeSelf());
  EXPECT_FALSE(MoveToMagnet::Pulled(near));
  Frames(60);
  EXPECT_EQ(Modules::coinPlayer, 1) << "the far coin and the hidden one stay";
  EXPECT_TRUE(scene_->Find("Far")->activeSelf());
  EXPECT_FALSE(MoveToMagnet::Pulled(scene_->Find("Hidden")));
}

TEST_F(PickupsTest, ACoinInFlightWhenTheRunEndsIsReleasedUncounted) {
  BuildRun(CoinObject("Near", 5, 1.2f, 9));
  hero->RunFunctionItem(TypeItems::magnet, 0, false);
  engine::GameObject* coin = scene_->Find("Near");
  // The run may end only after the pull has begun, otherwise the coin would just lie on the track
  // and the release would not be tested.
  ASSERT_GE(FramesUntil([&] { return MoveToMagnet::Pulled(coin); }, 20), 0);
  Modules::statusGame = StatusGame::over;
  Frames(2);
  EXPECT_EQ(Modules::coinPlayer, 0);
  EXPECT_FALSE(MoveToMagnet::Pulled(coin));
  EXPECT_FALSE(coin->activeSelf());
}

// The model a coin flies to can go: its power-up ends (the model back to the pool), or the runner
// it hangs on is destroyed while the coin is put away. Either way the coin is let go uncounted,
// and a coin woken afterwards neither follows nor reads the model that went.
TEST_F(PickupsTest, ACoinWhoseMagnetWentIsReleasedUncounted) {
  BuildRun(CoinObject("First", 5, 1.2f, 9) + "," + CoinObject("Second", 0, 1.2f, 60));
  hero->RunFunctionItem(TypeItems::magnet, 0, false);
  engine::GameObject* first = scene_->Find("First");
  ASSERT_GE(FramesUntil([&] { return MoveToMagnet::Pulled(first); }, 20), 0);
  PanelOf(TypeItems::magnet)->DestroyPanel();  // the power-up ends now
  Frames(2);
  EXPECT_FALSE(MoveToMagnet::Pulled(first));
  EXPECT_FALSE(first->activeSelf());

  hero->RunFunctionItem(TypeItems::magnet, 0, false);
  engine::GameObject* second = scene_->Find("Second");
  // The second coin waited at 60, out of reach, so the first half could not touch it; now it is
  // put where the first one lay.
  second->transform.SetPosition(engine::Vec3(5, 1.2f, 9));
  ASSERT_GE(FramesUntil([&] { return MoveToMagnet::Pulled(second); }, 20), 0);
  // The order matters: the sleeping coin gets no update in which it could notice the loss, the
  // frame lets the destroy take effect, and only then is the coin woken. It must find out by
  // itself that its target is gone and hide again.
  second->SetActive(false);  // put away mid-flight, as the air line's reset does
  engine::Destroy(Modules::GetChildGameObject(heroObject, "Magnet"));
  Frames(1);
  second->SetActive(true);
  Frames(2);
  EXPECT_FALSE(MoveToMagnet::Pulled(second));
  EXPECT_FALSE(second->activeSelf());
  EXPECT_EQ(Modules::coinPlayer, 0);
}

TEST_F(PickupsTest, NoThinCoinIsMissedAtTopSpeedWithTheJetpack) {
  // A coin line at the jetpack's height, coming at the top speed with the jetpack's boost.
  std::string coins;
  const int n = 12;
  for (int i = 0; i < n; ++i) coins += (i ? "," : "") + CoinObject("C" + std::to_string(i), 0, 0, 20 + i * 4.0f);
  BuildRun(coins, R"("speedJumpRocket": 6)");
  Modules::levelUpgradeRocket = 10;  // a flight long enough for the whole line
  hero->RunFunctionItem(TypeItems::jetpack, 0, false);
  ASSERT_GE(FramesUntil([&] { return Y() >= hero->jumpRocketHeight - 0.01f; }, 600), 0);
  for (int i = 0; i < n; ++i) {
    engine::GameObject* c = scene_->Find("C" + std::to_string(i));
    // The runner's height is known only after the climb, so the coins are placed now, 4 apart from
    // 20 to 64 and 1.2 above the runner's origin. They start moving only here, which keeps them
    // from passing during the climb.
    c->transform.SetPosition(engine::Vec3(0, Y() + 1.2f, 20 + i * 4.0f));
    Move("C" + std::to_string(i));
  }
  const float top = 25.6f * Modules::maxSpeedGame * Modules::speedAddUseRocket;  // units per second
  // In 120 frames, 2 s, the last coin has to come 64 units, so a speed above 32 is enough. The
  // faster the line moves, the further a coin jumps in one frame, and a jump past the runner
  // without a contact would leave the sum below n.
  Frames(120, top);
  EXPECT_EQ(Modules::coinPlayer, n) << "at " << top << " units a second";
}

TEST_F(PickupsTest, PickupsOutsideThePlayAreIgnoredAndTrampolinesStay) {
  BuildRun(CoinObject("Coin", 0, 1.2f, 3) + R"(, {"name": "Tramp", "position": [0, 0, 30],
      "components": [{"type": "BoxCollider", "size": [3, 3, 3], "isTrigger": true}, {"type": "ItemInformation", "typeItem": 5}]})");
  for (StatusGame s : {StatusGame::pause, StatusGame::over, StatusGame::stop}) {
    Modules::statusGame = s;
    ASSERT_NE(scene_->Find("Coin"), nullptr) << static_cast<int>(s);
    Move("Coin");
    // Thirty frames at speed 10 move the coin 5 units, from 3 in front of the runner to 2 behind
    // it, so it passes right through the place where it would be taken.
    Frames(30, 10);
    EXPECT_EQ(Modules::coinPlayer, 0) << static_cast<int>(s);
    moving.clear();
    engine::GameObject* coin = scene_->Find("Coin");
    ASSERT_NE(coin, nullptr) << static_cast<int>(s);
    coin->transform.SetPosition(engine::Vec3(0, 1.2f, 3));
  }
  Modules::statusGame = StatusGame::play;
  engine::GameObject* coin = scene_->Find("Coin");
  engine::GameObject* tramp = scene_->Find("Tramp");
  ASSERT_NE(tramp, nullptr);
  Move("Coin");
  Move("Tramp");
  // The coin at 3 arrives long before the trampoline, which needs up to 90 frames from 30 at this
  // speed; the two waits therefore come in this order.
  ASSERT_GE(FramesUntil([] { return Modules::coinPlayer == 1; }, 60, 20), 0);
  EXPECT_FALSE(coin->activeSelf());
  ASSERT_GE(FramesUntil([] { return Modules::useJumper; }, 120, 20), 0);
  EXPECT_TRUE(tramp->activeSelf()) << "a trampoline stays where it stands";
}

TEST_F(PickupsTest, TheSpareBoardShowsWhileBoardsAreInStockAndNoneIsWorn) {
  BuildRun(R"({"name": "Char", "components": [{"type": "CheckUseSkis", "boneControllSkis": "Char/Bone",
      "meshShowSkis": "Char/Spare"}], "children": [{"name": "Bone"}, {"name": "Spare", "active": false}]})");
  engine::GameObject* spare = Modules::GetChildGameObject(scene_->Find("Char"), "Spare");
  engine::GameObject* bone = Modules::GetChildGameObject(scene_->Find("Char"), "Bone");
  struct Case {
    int stock;
    bool worn;
    bool shown;
  };
  engine::GameObject* board = nullptr;
  for (const Case& c : {Case{0, false, false}, Case{2, false, true}, Case{2, true, false}, Case{0, false, false}}) {
    Modules::totalSkis = c.stock;
    // A board counts as worn when something hangs on the bone, so a plain object without
    // components is enough here.
    if (c.worn && !board) board = scene_->CreateObject("Board", &bone->transform);
    if (!c.worn && board) {
      scene_->DestroyImmediate(board);
      board = nullptr;
    }
    Frames(3);
    EXPECT_EQ(spare->activeSelf(), c.shown) << c.stock << (c.worn ? " worn" : "");
  }
}

TEST_F(PickupsTest, LettersTakeTheLookOfTheNextLetterAndGoalsHideWithoutAGoal) {
  engine::SceneLoader::AddTemplates(R"({"templates": [{"name": "LookQ"}, {"name": "LookV"}, {"name": "LookStar"}]})",
                                    "looks.json");
  BuildRun(R"({"name": "Letter", "position": [0, 0, 30], "components": [{"type": "ItemInformation", "typeItem": 14}]},
      {"name": "Goal", "position": [5, 0, 30], "components": [{"type": "ItemInformation", "typeItem": 13}]})");
  // The Modules lists keep plain pointers to these local objects, so they are cleared at the end
  // of the test, before the objects go out of scope.
  ListChallengeClass q("Q", engine::SceneLoader::Get("LookQ")), v("V", engine::SceneLoader::Get("LookV"));
  ListMissionsClass star(nullptr, engine::SceneLoader::Get("LookStar"));
  Modules::listChallenge = {&q, &v};
  Modules::listMissions = {&star};
  Modules::listTextRequire = {"Q", "V"};
  auto* letter = scene_->Find("Letter")->GetComponent<ItemInformation>();
  auto* goal = scene_->Find("Goal")->GetComponent<ItemInformation>();
  engine::GameObject* letterObject = letter->gameObject();
  engine::GameObject* goalObject = goal->gameObject();

  // No challenge and no mission running: both hide.
  letter->CallStart();
  goal->CallStart();
  EXPECT_FALSE(letterObject->activeSelf());
  EXPECT_FALSE(goalObject->activeSelf());

  Modules::dataChallengeUse = "QV;1;100";
  Modules::dataMissionsUse = "0;5;100";
  // The letter shown is the one whose index equals the number already collected: with none it is
  // Q, index 0, and after Q is added it is V, index 1. The object hid itself earlier, so it is
  // switched on again before CallStart.
  for (const char* expected : {"Q", "V"}) {
    letterObject->SetActive(true);
    letter->CallStart();
    EXPECT_TRUE(letterObject->activeSelf());
    EXPECT_EQ(letter->valueText, expected);
    EXPECT_EQ(letter->indexText, static_cast<int>(Modules::listTextColect.size()));
    ASSERT_NE(letter->meshShow, nullptr);
    EXPECT_EQ(letter->meshShow->name, std::string("Look") + expected);
    Modules::listTextColect.push_back(expected);
    Frames(1);
  }
  goalObject->SetActive(true);
  goal->CallStart();
  ASSERT_NE(goal->meshShow, nullptr);
  EXPECT_EQ(goal->meshShow->name, "LookStar");
  Modules::listChallenge.clear();
  Modules::listMissions.clear();
}

// Keys, boards and score boosters picked up on the track are banked as the coins are: when the
// run ends, and at quit whatever page is open.
TEST_F(PickupsTest, WhatTheTrackGivesIsSavedWhenTheRunEndsAndAtQuit) {
  struct Case {
    const char* what;
    void (*end)();
  } cases[] = {
      {"the run ends", [] { Modules::HandleGameOver(); }},
      {"the game quits mid-run", [] { engine::App::Stop(); }},
  };
  BuildRun();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The starting counts are read from the store, so the second case builds on what the first one
    // saved: after it the keys are expected one higher again.
    Modules::LoadDataSave();
    const int keys = Modules::totalKey, boards = Modules::totalSkis, boosters = Modules::totalScoreBooster;
    hero->RunFunctionItem(TypeItems::key, 0, false);
    hero->RunFunctionItem(TypeItems::hoverboard, 0, false);
    hero->RunFunctionItem(TypeItems::scoreBooster, 0, false);
    c.end();
    // Memory is wiped and the store opened anew from the same folder before loading, so the
    // numbers checked can only come from what was saved.
    Modules::SetDefaults();
    engine::KeyValueStore::Open(engine::KeyValueStore::dataDir());
    Modules::LoadDataSave();
    EXPECT_EQ(Modules::totalKey, keys + 1);
    // Boards stop at their cap, so a stock that is already full must stay at it instead of growing
    // by one.
    EXPECT_EQ(Modules::totalSkis, std::min(boards + 1, Modules::maxHoverboard));
    EXPECT_EQ(Modules::totalScoreBooster, boosters + 1);
  }
}

}  // namespace
// Every power-up that lasts shows its countdown while it runs; the trampoline is one jump.
TEST_F(PickupsTest, EveryTimedPowerUpKindShowsItsTimerPanel) {
  const struct {
    TypeItems kind;
    bool panel;
  } cases[] = {{TypeItems::sneaker, true}, {TypeItems::magnet, true},     {TypeItems::jetpack, true},
               {TypeItems::xpoint, true},  {TypeItems::hoverboard, true}, {TypeItems::hoverbike, true},
               {TypeItems::balloon, true}, {TypeItems::trampoline, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    TearDown();
    SetUp();
    BuildRun();
    if (c.kind == TypeItems::hoverboard) {
      Modules::totalSkis = 2;
      hero->UseSkis();
    } else {
      hero->RunFunctionItem(c.kind, 0, false);
    }
    Frames(5);
    PanelShowUseItem* p = PanelOf(c.kind);
    EXPECT_EQ(p != nullptr, c.panel);
    if (p) {
      EXPECT_GT(p->runTimeCool(), 0) << "and it counts down";
    }
  }
}

}  // namespace qv::testing
