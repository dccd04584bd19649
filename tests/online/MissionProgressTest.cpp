// The running mission and challenge: counting within a run, completion, and each reward kind paid
// once and saved.
#include <gtest/gtest.h>

#include "TestEnv.h"
#include "core/Modules.h"

using qv::Modules;

namespace {

// Checks that items and letters picked up in a run complete the running mission or challenge, pay
// its reward and leave the result in the save. A test puts a string into Modules, lets
// ResetMissions or ResetChallenge turn it into counters, counts pickups one at a time and compares
// the totals. All of this is static state, so the string has to be set before the reset, and the
// reset done before the counting.
class MissionProgress : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Modules::LoadDataSave();  // the device's own key, as a launch leaves it
    Modules::totalSkis = Modules::totalHeadStart = 0;
  }
  // The saved figures as a relaunch reads them.
  struct Stock {
    int coin, key, skis, headStart, scoreBooster;
  };
  // Overwrites the five live totals, reloads them from the save, then puts the live values back so
  // that a test can go on counting. The load also replaces the mission strings, and those are not
  // put back.
  static Stock Saved() {
    const Stock now{Modules::totalCoin, Modules::totalKey, Modules::totalSkis, Modules::totalHeadStart,
                    Modules::totalScoreBooster};
    // With -1 in place first, a total that the load does not set shows up as -1 instead of passing
    // with its live value.
    Modules::totalCoin = Modules::totalKey = Modules::totalSkis = Modules::totalHeadStart = Modules::totalScoreBooster =
        -1;
    Modules::LoadDataSave();
    const Stock saved{Modules::totalCoin, Modules::totalKey, Modules::totalSkis, Modules::totalHeadStart,
                      Modules::totalScoreBooster};
    Modules::totalCoin = now.coin, Modules::totalKey = now.key, Modules::totalSkis = now.skis;
    Modules::totalHeadStart = now.headStart, Modules::totalScoreBooster = now.scoreBooster;
    return saved;
  }
};

// Mission string: id;name;item kind;items wanted;reward kind;reward amount.
std::string Mission(int items, int kind, int amount) {
  return "7;Stars;0;" + std::to_string(items) + ";" + std::to_string(kind) + ";" + std::to_string(amount);
}

TEST_F(MissionProgress, EachRewardKindPaysOnceAndIsSaved) {
  struct Case {
    int kind, amount;
    Stock start, want;
    int shown;
  };
  const int maxSkis = Modules::maxHoverboard, maxHead = Modules::maxHeadstart, maxBoost = Modules::maxScorebooster;
  // Coins go in whole hundreds, at least one: 250 is 2.5 hundreds and gives 200, 350 is 3.5 and
  // gives 400, 1260 gives 1300. Skis, head starts and boosters are added as they are, up to their
  // cap.
  const Case cases[] = {
      {0, 50, {1000, 0, 0, 0, 0}, {1100, 0, 0, 0, 0}, 100},   // raised to 100
      {0, 250, {1000, 0, 0, 0, 0}, {1200, 0, 0, 0, 0}, 200},  // halves to even
      {0, 350, {1000, 0, 0, 0, 0}, {1400, 0, 0, 0, 0}, 400},
      {0, 1260, {0, 0, 0, 0, 0}, {1300, 0, 0, 0, 0}, 1300},
      {1, 3, {0, 2, 0, 0, 0}, {0, 5, 0, 0, 0}, 3},
      {2, 2, {0, 0, 1, 0, 0}, {0, 0, 3, 0, 0}, 2},
      {2, 5, {0, 0, maxSkis - 1, 0, 0}, {0, 0, maxSkis, 0, 0}, 5},  // capped; the full amount shown
      {3, 1, {0, 0, 0, 0, 0}, {0, 0, 0, 1, 0}, 1},
      {3, 9, {0, 0, 0, maxHead, 0}, {0, 0, 0, maxHead, 0}, 9},
      {4, 2, {0, 0, 0, 0, 1}, {0, 0, 0, 0, 3}, 2},
      {4, 9, {0, 0, 0, 0, maxBoost - 1}, {0, 0, 0, 0, maxBoost}, 9},
      {5, 100, {10, 1, 1, 1, 1}, {10, 1, 1, 1, 1}, 0},  // unknown kind pays nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " amount " + std::to_string(c.amount));
    Modules::totalCoin = c.start.coin, Modules::totalKey = c.start.key, Modules::totalSkis = c.start.skis;
    Modules::totalHeadStart = c.start.headStart, Modules::totalScoreBooster = c.start.scoreBooster;
    // The start figures go into the save too; otherwise Saved could return an earlier case's
    // totals for the kinds this reward leaves alone.
    for (auto save : {&Modules::SaveCoin, &Modules::SaveKey, &Modules::SaveSkis, &Modules::SaveHeadStart,
                      &Modules::SaveScoreBooster})
      save();
    // Two items are wanted, so the state after the first can be checked before the second
    // completes the mission.
    Modules::dataMissionsUse = Mission(2, c.kind, c.amount);
    Modules::ResetMissions();
    Modules::CountMissionItem();
    EXPECT_EQ(Modules::totalCoin, c.start.coin) << "paid before the mission was complete";
    Modules::CountMissionItem();
    EXPECT_TRUE(Modules::dataMissionsUse.empty());
    for (const Stock& s : {Stock{Modules::totalCoin, Modules::totalKey, Modules::totalSkis, Modules::totalHeadStart,
                                 Modules::totalScoreBooster},
                           Saved()}) {
      EXPECT_EQ(s.coin, c.want.coin);
      EXPECT_EQ(s.key, c.want.key);
      EXPECT_EQ(s.skis, c.want.skis);
      EXPECT_EQ(s.headStart, c.want.headStart);
      EXPECT_EQ(s.scoreBooster, c.want.scoreBooster);
    }
    // More items of the finished mission in the same run pay nothing more.
    Modules::CountMissionItem();
    EXPECT_EQ(Modules::totalCoin, c.want.coin);
    EXPECT_EQ(Modules::totalKey, c.want.key);
    // Only zero against more than zero is compared: a capped reward still reports an amount, an
    // unknown kind reports none.
    EXPECT_EQ(Modules::BonusMissionsChallenge(c.kind, "", c.amount, engine::Vec3(0.0f)) > 0, c.shown > 0);
  }
}

TEST_F(MissionProgress, CompletedMissionMovesToTheLastOneAndIsSaved) {
  Modules::dataMissionsUse = Mission(3, 1, 2);
  // Puts the running mission in the save first, so the empty string read back below shows that
  // completion removed it there.
  Modules::SaveDataMissions();
  Modules::newMissions = true;
  Modules::ResetMissions();
  for (int i = 0; i < 3; ++i) Modules::CountMissionItem();
  EXPECT_FALSE(Modules::newMissions);
  EXPECT_EQ(Modules::dataMissionsOld, Mission(3, 1, 2));
  Modules::dataMissionsUse = "x";
  Modules::dataMissionsOld.clear();
  Modules::LoadDataSave();
  EXPECT_EQ(Modules::dataMissionsUse, "");
  EXPECT_EQ(Modules::dataMissionsOld, Mission(3, 1, 2));
  EXPECT_EQ(Modules::totalKey, 2);
}

TEST_F(MissionProgress, ProgressDoesNotCarryIntoTheNextRun) {
  Modules::dataMissionsUse = Mission(3, 1, 2);
  Modules::ResetMissions();
  Modules::CountMissionItem();
  Modules::CountMissionItem();
  Modules::ResetMissions();  // a new run
  EXPECT_EQ(Modules::runItemMissions, 0);
  // Four items are collected in all, but never three in one run, so the mission stays open and
  // unpaid.
  Modules::CountMissionItem();
  Modules::CountMissionItem();
  EXPECT_EQ(Modules::totalKey, 0);
  EXPECT_FALSE(Modules::dataMissionsUse.empty());
}

TEST_F(MissionProgress, ChallengeLettersCountOnlyInOrder) {
  // Challenge string: id;name;word;reward kind;reward range.
  Modules::dataChallengeUse = "3;Word;RUN;1;4,5";
  Modules::ResetChallenge();
  // The upper bound is not part of the range, so 4,5 can only give 4 and the key totals below are
  // exact.
  ASSERT_EQ(Modules::totalBonusChallenge, 4);
  EXPECT_TRUE(Modules::CountChallengeLetter("R", 0));
  // Position 2 is refused while only R is collected, because U at position 1 comes next.
  EXPECT_FALSE(Modules::CountChallengeLetter("N", 2)) << "a stale letter";
  EXPECT_FALSE(Modules::CountChallengeLetter("R", 0)) << "the same letter twice";
  EXPECT_TRUE(Modules::CountChallengeLetter("U", 1));
  EXPECT_EQ(Modules::totalKey, 0);
  EXPECT_TRUE(Modules::CountChallengeLetter("N", 2));
  EXPECT_EQ(Modules::totalKey, 4);
  EXPECT_TRUE(Modules::dataChallengeUse.empty());
  EXPECT_EQ(Modules::dataChallengeOld, "3;Word;RUN;1;4,5");
  // A letter left on the track after completion pays nothing.
  Modules::CountChallengeLetter("X", 3);
  EXPECT_EQ(Modules::totalKey, 4);
  Modules::totalKey = 0;
  Modules::LoadDataSave();
  EXPECT_EQ(Modules::totalKey, 4);
}

}  // namespace
