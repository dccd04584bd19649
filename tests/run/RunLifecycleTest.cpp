// The run's routines on the global record: the revival's price and what it keeps, the game
// over's saving, the advert pacing, the first-run bonus and the head-start lock.
#include <gtest/gtest.h>

#include "TestEnv.h"
#include "core/Modules.h"
#include "engine/KeyValueStore.h"
#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "pages/ButtonItemBuy.h"
#include "track/HighItemsController.h"
#include "track/ItemInformation.h"

using qv::Modules;

namespace {

class RunLifecycle : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Modules::LoadDataSave();  // a fresh install
  }
  // A run under way, as the lifecycle finds it after a crash.
  void Crashed() {
    Modules::statusGame = qv::StatusGame::over;
    Modules::scorePlayer = 1234;
    Modules::coinPlayer = 56;
    Modules::speedGame = 1.1f;
    Modules::xPointPlayer = 3;
    Modules::useMagnet = Modules::useRocket = true;
  }
  // What a relaunch reads back.
  void Relaunch() {
    engine::KeyValueStore::Get().Flush();
    Modules::SetDefaults();
    engine::KeyValueStore::Open(dataDir);
    qv::SaveLoadData::khoaBiMat = qv::SaveLoadData::kInitialKey;
    Modules::LoadDataSave();
  }
};

// The reset of a run clears the air line a flight left out when the last run ended.
TEST_F(RunLifecycle, TheResetClearsTheAirPickups) {
  engine::GameObject* pool = scene->CreateObject("PoolOthers");
  auto* air = pool->AddComponent<qv::HighItemsController>();
  engine::GameObject* coin = scene->CreateObject("AirCoin");
  coin->AddComponent<qv::ItemInformation>()->startNow = true;
  air->listCoins.push_back(coin);
  Modules::poolOthers = pool;
  Modules::ResetGame();
  EXPECT_FALSE(coin->activeSelf());
  EXPECT_FALSE(coin->GetComponent<qv::ItemInformation>()->startNow);
  EXPECT_EQ(coin->transform.parent(), &pool->transform) << "back in the pool";
  Modules::poolOthers = nullptr;
}

TEST_F(RunLifecycle, RevivalPriceDoublesAndTooFewKeysChangeNothing) {
  struct Case {
    int timeSaveMe, keys;
    bool revived;
    int keysAfter;
  } cases[] = {{0, 1, true, 0}, {1, 3, true, 1}, {2, 3, false, 3}, {2, 4, true, 0}, {0, 0, false, 0}, {3, 7, false, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "timeSaveMe " << c.timeSaveMe << " keys " << c.keys);
    Modules::SetDefaults();
    Crashed();
    Modules::timeSaveMe = c.timeSaveMe;
    Modules::totalKey = c.keys;
    EXPECT_EQ(Modules::HandleReborn(), c.revived);
    EXPECT_EQ(Modules::totalKey, c.keysAfter);
    if (c.revived) {
      EXPECT_EQ(Modules::statusGame, qv::StatusGame::play);
      EXPECT_EQ(Modules::timeSaveMe, c.timeSaveMe + 1);
      EXPECT_EQ(Modules::distanceEnemy, 2);
      EXPECT_FALSE(Modules::useMagnet || Modules::useRocket);
      // Score, coins, speed and multiplier are the run's own.
      EXPECT_EQ(Modules::scorePlayer, 1234);
      EXPECT_EQ(Modules::coinPlayer, 56);
      EXPECT_FLOAT_EQ(Modules::speedGame, 1.1f);
      EXPECT_EQ(Modules::xPointPlayer, 3);
    } else {
      EXPECT_EQ(Modules::statusGame, qv::StatusGame::over);
      EXPECT_EQ(Modules::timeSaveMe, c.timeSaveMe);
      EXPECT_TRUE(Modules::useMagnet);
    }
  }
  // A paid revival is saved at once.
  Relaunch();
  Modules::totalKey = 5;
  ASSERT_TRUE(Modules::HandleReborn());
  Relaunch();
  EXPECT_EQ(Modules::totalKey, 4);
}

TEST_F(RunLifecycle, GameOverAddsCoinsKeepsOnlyAStrictlyHigherBestAndSavesBoth) {
  struct Case {
    float best, score, bestAfter;
  } cases[] = {{100, 1234, 1234}, {1234, 1234, 1234}, {5000, 1234, 5000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.best);
    Relaunch();
    Modules::totalCoin = 10;
    Modules::totalScore = c.best;
    Modules::SaveScore();
    Crashed();
    Modules::HandleGameOver();
    EXPECT_TRUE(Modules::showScorePlay);
    Relaunch();
    EXPECT_EQ(Modules::totalCoin, 66);
    EXPECT_FLOAT_EQ(Modules::totalScore, c.bestAfter);
  }
}

TEST_F(RunLifecycle, InterstitialComesAtEverySecondGameOver) {
  std::vector<int> shown;
  for (int i = 1; i <= 6; ++i) {
    int before = Modules::interstitialsShown;
    Modules::CheckShowAds();
    if (Modules::interstitialsShown > before) shown.push_back(i);
  }
  EXPECT_EQ(shown, (std::vector<int>{2, 4, 6}));
}

TEST_F(RunLifecycle, FirstRunBonusIsGivenOnceAndEndsTheRunWithoutItsDialog) {
  Modules::totalCoin = 0;
  Crashed();
  Modules::ShowBonusFirst();
  Relaunch();
  EXPECT_EQ(Modules::bonusFirst, 1);
  // 5000 and the run's 56 coins (no dialog in this scene: the run ended at once).
  EXPECT_EQ(Modules::totalCoin, 5056);
  EXPECT_EQ(std::count(Modules::listSkisUnlock.begin(), Modules::listSkisUnlock.end(), "002"), 1);
  // Owned already: the board is not added twice.
  Modules::ShowBonusFirst();
  EXPECT_EQ(std::count(Modules::listSkisUnlock.begin(), Modules::listSkisUnlock.end(), "002"), 1);
}

TEST_F(RunLifecycle, HeadStartLockShowsOnTheHeadStartButtonOnlyWhenTheValueChanges) {
  engine::GameObject* contain = scene->CreateObject("ContainButtonBuy");
  Modules::containButtonBuy = contain;
  auto button = [&](const char* code) {
    engine::GameObject* b = scene->CreateObject(code);
    b->transform.SetParent(&contain->transform, false);
    b->AddComponent<qv::ButtonItemBuy>()->codeItem = code;
    engine::GameObject* lock = scene->CreateObject("IconLock");
    lock->transform.SetParent(&b->transform, false);
    lock->AddComponent<engine::ui::Image>();
    engine::GameObject* mark = scene->CreateObject("Mark");
    mark->transform.SetParent(&lock->transform, false);
    return lock;
  };
  engine::GameObject* head = button("headStart");
  engine::GameObject* booster = button("scoreBooster");
  auto locked = [](engine::GameObject* lock) {
    return lock->GetComponent<engine::ui::Image>()->enabled() && lock->transform.GetChild(0)->gameObject->activeSelf();
  };
  Modules::SetAllowHoverbike(false);
  EXPECT_TRUE(locked(head));
  EXPECT_TRUE(locked(booster)) << "untouched: it starts as built";
  Modules::SetAllowHoverbike(true);
  EXPECT_FALSE(locked(head));
  // The same value again leaves the buttons as they are.
  head->GetComponent<engine::ui::Image>()->SetEnabled(true);
  Modules::SetAllowHoverbike(true);
  EXPECT_TRUE(head->GetComponent<engine::ui::Image>()->enabled());
}

}  // namespace
