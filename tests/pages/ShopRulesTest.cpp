// Coins and goods: every purchase either changes nothing or changes and saves all it touches; the
// box's prizes over a seeded source; the free rewards' clocks and grants.
#include <functional>
#include <limits>
#include <map>

#include "TestEnv.h"
#include "pages/ShopRules.h"

using qv::Modules;
namespace SR = qv::ShopRules;
using R = SR::Result;

namespace {

// Calls the shop's rules directly on the static totals in Modules, then relaunches and reads the
// totals again to see what was saved. Since those totals are shared, the table-driven purchase
// tests first set and save a starting state for each case; a refused purchase must then leave
// exactly that state both in memory and on disk. The random draws use a fixed seed, so their
// counts repeat from run to run. The last test puts totals at the largest int and checks that
// adding to them leaves them there.
class Shop : public qvtest::GameTest {
 protected:
  // A new launch: the record at its defaults and read back from disk.
  void Relaunch() {
    // Nothing here asks the store to flush, so the tests depend on the rules having saved their
    // own changes. Resetting to defaults first keeps an unsaved total from passing as a saved one.
    Modules::SetDefaults();
    engine::KeyValueStore::Open(dataDir);
    qv::SaveLoadData::khoaBiMat = qv::SaveLoadData::kInitialKey;
    Modules::LoadDataSave();
  }
  void SetUp() override {
    GameTest::SetUp();
    Modules::LoadDataSave();
  }
};

// The price is 500 doubled once per level: level 9 gives 500 * 512 = 256000, and levels 10 and 11
// stay at that price.
TEST_F(Shop, UpgradePricesDoubleToTheCap) {
  const float expected[] = {500, 1000, 2000, 4000, 8000, 16000, 32000, 64000, 128000, 256000, 256000, 256000};
  for (int level = 0; level < 12; ++level) EXPECT_FLOAT_EQ(SR::UpgradePrice(level), expected[level]) << level;
}

TEST_F(Shop, BuyingUpgradesTakesThePriceRaisesTheLevelAndRefusesAtTheTop) {
  struct Case {
    int code, level, coins;
    R result;
    int levelAfter, coinsAfter;
  } cases[] = {
      {0, 0, 500, R::done, 1, 0},          // exactly the price leaves 0
      {1, 0, 499, R::notEnough, 0, 499},   // one short: nothing changes
      {2, 9, 300000, R::done, 10, 44000},  // 9 -> 10 costs 256000
      {3, 10, 300000, R::maxLevel, 10, 300000},
      {4, 10, 1000, R::notEnough, 10, 1000},  // full and poor: coins are tested first
      {5, 3, 4000, R::done, 4, 0},
      {6, 0, 9999, R::unknown, 0, 9999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    int dummy = c.level;
    int* level = SR::UpgradeLevel(c.code);
    if (!level) level = &dummy;
    *level = c.level;
    Modules::totalCoin = c.coins;
    // The starting coins and level are saved before the purchase. Otherwise a refused purchase,
    // which writes nothing, would reload what the previous case left on disk.
    Modules::SaveCoin();
    SR::SaveUpgradeLevel(c.code);
    // The caller passes the price, worked out from the level before the purchase: at level 9 that
    // is 256000, and 300000 coins leave 44000.
    EXPECT_EQ(SR::BuyUpgrade(c.code, static_cast<int>(SR::UpgradePrice(c.level))), c.result);
    EXPECT_EQ(*level, c.levelAfter);
    EXPECT_EQ(Modules::totalCoin, c.coinsAfter);
    // Copied by value, because the relaunch overwrites the static field that `level` points to.
    const int saved = *level;
    Relaunch();
    EXPECT_EQ(Modules::totalCoin, c.coinsAfter);
    if (int* l = SR::UpgradeLevel(c.code)) {
      EXPECT_EQ(*l, saved);
    }
  }
  // A bought level lengthens its power-up.
  Modules::levelUpgradeMagnet = 0;
  const float before = Modules::GetTimeItemUse(qv::TypeItems::magnet).y;
  Modules::totalCoin = 500;
  // An assertion that stops the test, since comparing the times means nothing if the level was not
  // bought.
  ASSERT_EQ(SR::BuyUpgrade(2, 500), R::done);
  EXPECT_FLOAT_EQ(Modules::GetTimeItemUse(qv::TypeItems::magnet).y, before + Modules::timeAddPerLevel);
}

// The rows try the last unit that fits and the first that does not: 7 for code 5, 10 for code 4
// and 9999 for code 2. A refusal at the maximum must leave the coins alone even when they cover
// the price.
TEST_F(Shop, BoostsCountUpToTheirMaximumAndTakeCoinsOnlyWhenTheyGrow) {
  struct Case {
    int code, count, coins, price;
    R result;
    int countAfter, coinsAfter;
  } cases[] = {
      {5, 6, 1000, 1000, R::done, 7, 0},          // the seventh score booster
      {5, 7, 5000, 1000, R::maxNumber, 7, 5000},  // the eighth is refused
      {4, 9, 2000, 2000, R::done, 10, 0},
      {4, 10, 5000, 2000, R::maxNumber, 10, 5000},
      {2, 9998, 300, 300, R::done, 9999, 0},
      {2, 9999, 300, 300, R::maxNumber, 9999, 300},
      {2, 0, 299, 300, R::notEnough, 0, 299},
      {3, 0, 1500, 1500, R::done, -1, 0},  // the box: coins only, the count stays
      {3, 0, 1499, 1500, R::notEnough, -1, 1499},
      {7, 0, 1000, 10, R::unknown, -1, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.count);
    Modules::totalMysteryBox = 0;
    // Null for the box and for the unknown code. Their rows carry -1 as `countAfter`, which is
    // never compared.
    int* count = SR::BoostCount(c.code);
    if (count) *count = c.count;
    Modules::totalCoin = c.coins;
    Modules::SaveCoin();
    Modules::SaveSkis(), Modules::SaveHeadStart(), Modules::SaveScoreBooster();
    EXPECT_EQ(SR::BuyBoost(c.code, c.price), c.result);
    EXPECT_EQ(Modules::totalCoin, c.coinsAfter);
    // Buying a box only takes the coins here. The count of boxes stays at 0, so a caller has to
    // see to the prize itself.
    EXPECT_EQ(Modules::totalMysteryBox, 0);
    if (count) {
      EXPECT_EQ(*count, c.countAfter);
    }
    Relaunch();
    EXPECT_EQ(Modules::totalCoin, c.coinsAfter);
    if (int* again = SR::BoostCount(c.code)) {
      EXPECT_EQ(*again, c.countAfter);
    }
  }
}

TEST_F(Shop, CharactersAndBoardsAreBoughtOnceSelectedAndKeptAcrossARelaunch) {
  Modules::totalCoin = 12000;
  EXPECT_EQ(SR::BuyOrSelectHero("002", 12001), R::notEnough);
  EXPECT_EQ(Modules::totalCoin, 12000);
  EXPECT_EQ(Modules::codeHeroUse, "001");
  EXPECT_EQ(SR::BuyOrSelectHero("002", 12000), R::done);  // exactly the price
  EXPECT_EQ(Modules::totalCoin, 0);
  // A second tap on the same button selects; it does not buy again.
  EXPECT_EQ(SR::BuyOrSelectHero("002", 12000), R::done);
  EXPECT_EQ(Modules::totalCoin, 0);
  EXPECT_EQ(SR::BuyOrSelectHero("001", 0), R::done);  // back to an owned one, free
  EXPECT_EQ(SR::BuyOrSelectHero("", 0), R::unknown);
  Modules::totalCoin = 9000;
  EXPECT_EQ(SR::BuyOrSelectSkis("004", 9000), R::done);
  // After the relaunch the hero selected last, "001", is in use, while "002" stays unlocked and is
  // listed once although it was asked for twice.
  Relaunch();
  EXPECT_EQ(Modules::totalCoin, 0);
  EXPECT_EQ(Modules::codeHeroUse, "001");
  EXPECT_EQ(Modules::listHeroUnlock, (std::vector<std::string>{"001", "002"}));
  EXPECT_EQ(Modules::codeSkisUse, "004");
  EXPECT_EQ(Modules::listSkisUnlock, (std::vector<std::string>{"001", "004"}));
}

TEST_F(Shop, PrizeKindsFollowTheTable) {
  // Each pair is a roll and its kind, taken at both ends of every band. The bands are 40, 20, 15,
  // 15 and 10 rolls wide and together cover 0 to 99.
  const int bounds[][2] = {{0, 0}, {39, 0}, {40, 1}, {59, 1}, {60, 2}, {74, 2}, {75, 3}, {89, 3}, {90, 4}, {99, 4}};
  for (auto& b : bounds) EXPECT_EQ(SR::PrizeKind(b[0]), b[1]) << b[0];
}

TEST_F(Shop, PrizesAddWhatTheyShowRoundedAndCapped) {
  struct Case {
    int kind, before, n;
    int shown, after;
  } cases[] = {
      {0, 0, 40, 100, 100},   // at least 100
      {0, 0, 250, 200, 200},  // halves to even hundreds
      {0, 0, 350, 400, 400}, {0, 7, 1449, 1400, 1407}, {1, 2, 3, 3, 5}, {2, 9998, 3, 3, 9999},  // the surplus is lost
      {3, 9, 3, 3, 10},  // nine head starts and three more leave ten
      {4, 6, 2, 2, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.n);
    // Indexed by prize kind, so the order must match the kind numbers: coins, keys, skis, head
    // starts, score boosters.
    int* counts[] = {&Modules::totalCoin, &Modules::totalKey, &Modules::totalSkis, &Modules::totalHeadStart,
                     &Modules::totalScoreBooster};
    *counts[c.kind] = c.before;
    // The return value is the amount shown, which can be more than was added: 3 skis on top of
    // 9998 show 3 but leave 9999. Coins are rounded to hundreds first, so 1449 becomes 1400 and a
    // total of 7 grows to 1407.
    EXPECT_EQ(SR::AddPrize(c.kind, c.n), c.shown);
    EXPECT_EQ(*counts[c.kind], c.after);
    Relaunch();  // saved at once
    int* again[] = {&Modules::totalCoin, &Modules::totalKey, &Modules::totalSkis, &Modules::totalHeadStart,
                    &Modules::totalScoreBooster};
    EXPECT_EQ(*again[c.kind], c.after);
  }
}

TEST_F(Shop, SeededDrawsReachEveryKindInProportionAndChangeTheStockByTheShownAmount) {
  // Lowest and highest amount for each kind, indexed by the kind; both ends are allowed.
  const engine::Vec2 ranges[5] = {{100, 900}, {1, 3}, {1, 3}, {1, 2}, {1, 2}};
  // The maxima are lifted far out of reach, because a capped total would grow by less than the
  // amount shown and break the comparison in the loop.
  Modules::maxHoverboard = Modules::maxHeadstart = Modules::maxScorebooster = 1 << 30;
  engine::Random::Seed(42);
  std::map<int, int> seen;
  const int draws = 4000;
  for (int i = 0; i < draws; ++i) {
    const int before[] = {Modules::totalCoin, Modules::totalKey, Modules::totalSkis, Modules::totalHeadStart,
                          Modules::totalScoreBooster};
    SR::Prize p = SR::DrawPrize(ranges);
    const int after[] = {Modules::totalCoin, Modules::totalKey, Modules::totalSkis, Modules::totalHeadStart,
                         Modules::totalScoreBooster};
    ++seen[p.kind];
    // Checks all five totals after each draw: the drawn kind grows by exactly the prize and the
    // other four do not move.
    for (int k = 0; k < 5; ++k) ASSERT_EQ(after[k] - before[k], k == p.kind ? p.amount : 0) << i;
    if (p.kind == 0) {
      ASSERT_TRUE(p.amount >= 100 && p.amount % 100 == 0);
    }
    ASSERT_GE(p.amount, static_cast<int>(ranges[p.kind].x)) << p.kind;
    ASSERT_LE(p.amount, static_cast<int>(ranges[p.kind].y)) << p.kind;
  }
  const int percent[] = {40, 20, 15, 15, 10};
  // The tolerance is in percentage points: of 4000 draws about 1600 should be coins, and 1500 to
  // 1700 are accepted.
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(seen[k] * 100.0 / draws, percent[k], 2.5) << k;
}

TEST_F(Shop, CalendarSecondsCrossDaysMonthsAndYears) {
  using DT = Modules::DateTime;
  // The fields run from year to second. In the leap-year row 29 February lies between the two
  // dates, which makes two days, or 172800 seconds.
  struct Case {
    DT a, b;
    long long s;
  } cases[] = {
      {{2026, 12, 25, 1, 0, 0}, {2026, 12, 25, 1, 0, 15}, 15},
      {{2026, 12, 31, 23, 59, 50}, {2027, 1, 1, 0, 0, 5}, 15},
      {{2028, 2, 28, 12, 0, 0}, {2028, 3, 1, 12, 0, 0}, 2 * 86400},  // leap year
      {{2026, 12, 25, 1, 0, 15}, {2026, 12, 25, 1, 0, 0}, -15},
  };
  // The result is signed: it is negative when the second time is the earlier one, so a clock that
  // was set back can be told from a short wait.
  for (const Case& c : cases) EXPECT_EQ(SR::SecondsBetween(c.a, c.b), c.s);
}

TEST_F(Shop, VideoRewardsGrantByKindAndCap) {
  engine::Random::Seed(3);
  std::map<int, int> boards;
  for (int i = 0; i < 200; ++i) {
    // This string selects what RewardKeysSkis grants, so it has to be set before the call.
    Modules::itemBonusViewAds = "Key";
    const int keys = Modules::totalKey;
    Modules::RewardKeysSkis();
    ASSERT_EQ(Modules::totalKey, keys + 1);  // (1, 2): always one
    Modules::itemBonusViewAds = "Skis";
    const int skis = Modules::totalSkis;
    Modules::RewardKeysSkis();
    // Tallies how much each call added. A grant of any other size would create a third key and
    // fail the size check below.
    ++boards[Modules::totalSkis - skis];
  }
  EXPECT_EQ(boards.size(), 2u);  // one or two, never anything else
  EXPECT_GT(boards[1], 0);
  EXPECT_GT(boards[2], 0);
  Modules::totalSkis = 9999;
  Modules::RewardKeysSkis();
  EXPECT_EQ(Modules::totalSkis, 9999);
  // A name that is neither "Key" nor "Skis" must grant nothing.
  Modules::itemBonusViewAds = "Other";
  const int keys = Modules::totalKey, skis = Modules::totalSkis;
  Modules::RewardKeysSkis();
  EXPECT_EQ(Modules::totalKey, keys);
  EXPECT_EQ(Modules::totalSkis, skis);
  // The test never saves the keys itself, so finding them after the relaunch shows that the reward
  // call did.
  Relaunch();
  EXPECT_EQ(Modules::totalKey, keys);
}

}  // namespace

namespace {

// Hand-edited totals at the top of the int range: a prize or a price never wraps them round.
TEST_F(Shop, TotalsAtTheTopOfTheRangeSaturate) {
  constexpr int kTop = std::numeric_limits<int>::max();
  struct Case {
    const char* what;
    int* total;
    std::function<void()> add;
  } cases[] = {
      {"coins from a box", &Modules::totalCoin, [] { SR::AddPrize(0, 500); }},
      {"keys from a box", &Modules::totalKey, [] { SR::AddPrize(1, 3); }},
      {"keys from a video", &Modules::totalKey,
       [] {
         Modules::itemBonusViewAds = "Key";
         Modules::numberKeyBonus = engine::Vec2(2, 2);
         Modules::RewardKeysSkis();
       }},
      {"coins from a mission", &Modules::totalCoin, [] { Modules::BonusMissionsChallenge(0, "", 300, {}); }},
      {"keys from a mission", &Modules::totalKey, [] { Modules::BonusMissionsChallenge(1, "", 4, {}); }},
  };
  for (const Case& c : cases) {
    *c.total = kTop;
    // The total already holds the largest int, so a plain addition would overflow, which is
    // undefined for signed values and could leave a negative total.
    c.add();
    EXPECT_EQ(*c.total, kTop) << c.what;
  }
  // The helper holds at both ends: adding to the largest int and taking from the smallest each
  // return the value unchanged.
  EXPECT_EQ(Modules::SaturatingAdd(kTop, 1), kTop);
  EXPECT_EQ(Modules::SaturatingAdd(std::numeric_limits<int>::min(), -1), std::numeric_limits<int>::min());
  // An upgrade level edited to the top costs the most, never a wrapped price.
  EXPECT_FLOAT_EQ(SR::UpgradePrice(kTop, 64000), 64000);
}

}  // namespace
