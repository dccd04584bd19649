// The race against an online opponent: decided by score, counted once per race, and the win
// bonuses at 3, 10 and 30 wins paid once and kept across a relaunch.
#include <gtest/gtest.h>

#include "TestEnv.h"
#include "engine/Object.h"
#include "engine/ui/Text.h"
#include "pages/RunEffectViewEnemy.h"

using qv::Modules;
using qv::RunEffectViewEnemy;

namespace {

TEST(Race, DecidedByBeatingTheScoreBeforeTheRunEnds) {
  struct Case {
    const char* name;
    int score, toBeat;
    bool ended;
    int want;
  } cases[] = {
      {"beaten mid-run", 501, 500, false, 1},        {"tie mid-run: not yet", 500, 500, false, -1},
      {"tie at the end: a loss", 500, 500, true, 0}, {"short at the end", 10, 500, true, 0},
      {"beaten as it ends", 600, 500, true, 1},      {"no server, no score to beat: any point wins", 1, 0, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunEffectViewEnemy::Decide(c.score, c.toBeat, c.ended), c.want);
  }
}

TEST(Race, TheBarFillsTowardTheScoreToBeat) {
  struct Case {
    const char* name;
    float score;
    int toBeat;
    float want;
  } cases[] = {
      {"start", 0, 500, 0},
      {"halfway", 250, 500, 0.5f},
      {"a tie is full", 500, 500, 1},
      {"past it stays full", 900, 500, 1},
      {"nothing to beat: full", 3, 0, 1},
      {"below zero clamps", -5, 500, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(RunEffectViewEnemy::Progress(c.score, c.toBeat), c.want);
  }
}

class RaceResult : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Modules::LoadDataSave();
    view = scene->CreateObject("ViewEnemy")->AddComponent<RunEffectViewEnemy>();
  }
  // One race won from a reset; the coins the banner paid.
  int Win() {
    const int before = Modules::totalCoin;
    view->gameObject()->SetActive(true);
    view->ResetView();
    view->StartView(true);
    return Modules::totalCoin - before;
  }
  void Relaunch() {
    engine::KeyValueStore::Get().Flush();
    Modules::SetDefaults();
    engine::KeyValueStore::Open(dataDir);
    qv::SaveLoadData::khoaBiMat = qv::SaveLoadData::kInitialKey;
    Modules::LoadDataSave();
  }
  RunEffectViewEnemy* view = nullptr;
};

TEST_F(RaceResult, BonusesAtThreeTenAndThirtyWinsPaidOnce) {
  std::vector<int> paid;
  for (int i = 1; i <= 31; ++i) paid.push_back(Win());
  for (int i = 1; i <= 31; ++i) {
    const int want = i == 3 ? 1000 : i == 10 ? 5000 : i == 30 ? 10000 : 0;
    EXPECT_EQ(paid[static_cast<size_t>(i - 1)], want) << "win " << i;
  }
  EXPECT_EQ(Modules::winNow, 31);
  EXPECT_EQ(Modules::bonusWin, 3);
  Relaunch();
  EXPECT_EQ(Modules::totalWin, 31);
  EXPECT_EQ(Modules::bonusWin, 3);
}

TEST_F(RaceResult, SkippedStagesPayTheCumulativeAmount) {
  Modules::totalWin = 12;
  Modules::bonusWin = 0;
  EXPECT_EQ(Win(), 6000);
  for (int w = 14; w <= 29; ++w) EXPECT_EQ(Win(), 0);
  EXPECT_EQ(Win(), 10000);
  EXPECT_EQ(RunEffectViewEnemy::WinBonus(30, 0).coins, 16000);
}

TEST_F(RaceResult, OneResultPerRaceAndLossesPayNothing) {
  view->ResetView();
  const int coins = Modules::totalCoin;
  view->StartView(false);
  view->StartView(true);  // the second call without a reset changes nothing
  EXPECT_EQ(Modules::loseNow, 1);
  EXPECT_EQ(Modules::winNow, 0);
  EXPECT_EQ(Modules::totalWin, 0);
  EXPECT_EQ(Modules::totalCoin, coins);

  // From the hundredth win on, wins count for the server only.
  Modules::totalWin = 100;
  Modules::bonusWin = 3;
  EXPECT_EQ(Win(), 0);
  EXPECT_EQ(Modules::totalWin, 100);
  EXPECT_EQ(Modules::winNow, 1);
}

// The banner over the race says who won in the player's language, on two lines.
TEST_F(RaceResult, TheBannerSpeaksThePlayersLanguage) {
  auto* text = scene->CreateObject("TextMessage")->AddComponent<engine::ui::Text>();
  view->textMessage = text->gameObject();
  const struct {
    int language;  // EN, SA, JP, CN
    bool won;
    const char* says;
  } cases[] = {{0, true, "YOU\nWIN"},
               {0, false, "YOU\nLOSE"},
               {6, true, "لقد\nفزت"},
               {7, false, "あなたの\n負け"},
               {9, true, "你\n赢了"}};
  for (const auto& c : cases) {
    Modules::indexLanguage = c.language;
    view->ResetView();
    view->StartView(c.won);
    EXPECT_EQ(text->text, c.says) << c.language;
  }
  Modules::indexLanguage = 0;
}

TEST_F(RaceResult, TheViewDecidesTheRunningRace) {
  RunEffectViewEnemy::opponentScore = 300;
  Modules::startViewOnline = true;
  Modules::statusGame = qv::StatusGame::play;
  view->ResetView();
  // The score-to-beat panel, as the page's rival look-up turns it on a second into the run: the
  // race view stands in for it until the result.
  engine::GameObject* rival = scene->CreateObject("PanelHighScoreNow");
  Modules::panelHighScoreNow = rival;
  Modules::scorePlayer = 300;
  Frames(2);
  EXPECT_FALSE(view->statusRun());
  EXPECT_FALSE(rival->activeSelf());
  Modules::scorePlayer = 301;
  Frames(1);
  EXPECT_TRUE(view->statusRun());
  EXPECT_TRUE(view->mesWin());
  EXPECT_EQ(Modules::winNow, 1);
  EXPECT_FALSE(Modules::startViewOnline);  // the result screen took over
  EXPECT_TRUE(rival->activeSelf());
}

TEST_F(RaceResult, TheResultScreenSetsBothRunsSideBySideTheWinnerInItsColour) {
  engine::GameObject* versus = scene->CreateObject("Versus");
  // One side of the panel: its name and score labels.
  auto side = [&](const char* name) {
    engine::GameObject* o = scene->CreateObject(name);
    o->transform.SetParent(&versus->transform);
    std::pair<engine::ui::Text*, engine::ui::Text*> labels;
    for (auto [label, slot] : {std::pair{"Name", &labels.first}, std::pair{"Score", &labels.second}}) {
      engine::GameObject* t = scene->CreateObject(label);
      t->transform.SetParent(&o->transform);
      *slot = t->AddComponent<engine::ui::Text>();
    }
    return labels;
  };
  auto [myName, myScore] = side("Me");
  auto [rivalName, rivalScore] = side("Rival");
  view->versusPanel = versus;
  struct Case {
    bool won;
    float mine;
  } cases[] = {{true, 801}, {false, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.won ? "won" : "lost");
    RunEffectViewEnemy::opponentName = "Mika";
    RunEffectViewEnemy::opponentScore = 800;
    Modules::fbName = "Ann";
    Modules::scorePlayer = c.mine;
    view->gameObject()->SetActive(true);
    view->ResetView();
    view->StartView(c.won);  // no animation here: the result screen follows at once
    EXPECT_EQ(myName->text, "Ann");
    EXPECT_EQ(myScore->text, std::to_string(static_cast<int>(c.mine)));
    EXPECT_EQ(rivalName->text, "Mika");
    EXPECT_EQ(rivalScore->text, "800");
    EXPECT_EQ(engine::Vec4(myScore->color), c.won ? view->colorWin : view->colorLose);
    EXPECT_EQ(engine::Vec4(rivalScore->color), c.won ? view->colorLose : view->colorWin);
    EXPECT_TRUE(versus->activeSelf());
  }
}

}  // namespace
