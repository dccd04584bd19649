// The real executable played by the autopilot: runs back to back from the menu, the same seed
// giving the same game, the run's coins and best kept across a relaunch, and a recorded session
// replaying to the same end.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "TestEnv.h"
#include "app/GameLaunch.h"
#include "core/Modules.h"
#include "core/SaveLoadData.h"
#include "engine/KeyValueStore.h"

namespace fs = std::filesystem;
using qvtest::LaunchGame;
using qvtest::ReportField;

namespace {

class AutoplayGame : public ::testing::Test {
 protected:
  void SetUp() override { dir = qvtest::FreshDir("auto"); }
  void TearDown() override { fs::remove_all(dir); }
  // A restless player beside the autopilot: a jump every 0.35 s from the end of the tutorial on,
  // so that runs end now and then.
  std::string Restless() {
    const std::string path = dir + "/restless.txt";
    FILE* f = std::fopen(path.c_str(), "w");
    for (double t = 36; t < 200; t += 0.35) std::fprintf(f, "%.2f key up\n", t);
    std::fclose(f);
    return " --input " + path;
  }
  std::string dir;
};

TEST_F(AutoplayGame, TheAutopilotAloneGetsThroughTheFirstMinutesOfTheCity) {
  // Through the tutorial and then some 90 s of barriers at the start of the speed ramp, on a
  // track that keeps moving (a run whose track stood still scored about 270 here). Seeds on which
  // the first run lasts: most die around the first minute, when the ramp gets steep.
  for (const char* seed : {"5", "9"}) {
    qvtest::Launched r = LaunchGame(std::string("--headless --autoplay --seed ") + seed + " --frames 6600 --data-dir " +
                                    dir + "/s" + seed);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(ReportField(r.out, "runs"), "1") << r.out;
    EXPECT_EQ(ReportField(r.out, "state"), "play") << r.out;
    EXPECT_GT(std::stoi(ReportField(r.out, "score")), 500) << r.out;
  }
}

TEST_F(AutoplayGame, AFreshPlayersTutorialPaysEveryPromptedMove) {
  // The first run's tutorial lays a barrier and a coin line for each prompt (left, right, up,
  // down, the board): 8 + 8 + 7 + 5 coins up to the board and 4 before its barrier. Doing each
  // move when asked takes them and ends the tutorial in the first run, alive. (Before, the
  // tutorial's stretch had nothing on it and 25 coins came from the track after it.)
  for (const char* seed : {"1", "7"}) {
    const std::string data = dir + "/t" + seed;
    qvtest::Launched r =
        LaunchGame(std::string("--headless --autoplay --seed ") + seed + " --frames 1500 --data-dir " + data);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(ReportField(r.out, "runs"), "1") << r.out;
    EXPECT_EQ(ReportField(r.out, "end"), "none") << r.out;
    EXPECT_GE(std::stoi(ReportField(r.out, "coinsTaken")), 32) << r.out;
    engine::KeyValueStore::Open(data);
    qv::Modules::SetDefaults();
    qv::SaveLoadData::khoaBiMat = qv::SaveLoadData::kInitialKey;
    qv::Modules::LoadDataSave();
    EXPECT_EQ(qv::Modules::gameGuide, "NO") << "the tutorial was not finished: " << r.out;
  }
}

TEST_F(AutoplayGame, TheAutopilotAlonePlaysRunAfterRunAndNoRunStandsStill) {
  // Seeds whose first run once stood for good: the runner dropped onto a slow cone after a jump,
  // the track stopped, and with no swipe to end the slow-down it never moved again.
  for (const char* seed : {"2", "6"}) {
    qvtest::Launched r = LaunchGame(std::string("--headless --autoplay --seed ") + seed +
                                    " --frames 20000 --data-dir " + dir + "/r" + seed);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_GE(std::stoi(ReportField(r.out, "runs")), 3) << r.out;
    EXPECT_NE(ReportField(r.out, "end"), "none") << r.out;
  }
}

TEST_F(AutoplayGame, PlaysRunsBackToBackDeterministicallyAndKeepsProgress) {
  const std::string args = "--headless --autoplay --seed 11 --frames 5400" + Restless() + " --data-dir ";
  qvtest::Launched a = LaunchGame(args + dir + "/a");
  qvtest::Launched b = LaunchGame(args + dir + "/b");
  ASSERT_EQ(a.code, 0) << a.out;
  ASSERT_EQ(b.code, 0) << b.out;
  // The same seed and no other input: the same game, field by field.
  for (const char* f : {"hash", "runs", "score", "coins", "end", "survived", "state", "bank", "keys", "best", "lane"})
    EXPECT_EQ(ReportField(a.out, f), ReportField(b.out, f)) << f;
  // Several runs, each from a tap on the menu; the first one ended gave the first-run bonus.
  EXPECT_GE(std::stoi(ReportField(a.out, "runs")), 2) << a.out;
  EXPECT_GE(std::stoi(ReportField(a.out, "bank")), 5000) << a.out;
  EXPECT_GT(std::stof(ReportField(a.out, "survived")), 5.0f) << a.out;

  // A relaunch on the same data reads the totals back before anything is played.
  qvtest::Launched again = LaunchGame("--headless --frames 30 --data-dir " + dir + "/a");
  ASSERT_EQ(again.code, 0) << again.out;
  EXPECT_EQ(ReportField(again.out, "best"), ReportField(a.out, "best"));
  EXPECT_EQ(ReportField(again.out, "state"), "menu");
}

TEST_F(AutoplayGame, AdvertCardsAreClosedSoEverySecondRunEndsOnOne) {
  // A card left open kept every later interstitial from showing: one card in a whole session.
  // Runs ended often by a restless player; every second end shows a card.
  FILE* f = std::fopen((dir + "/clumsy.txt").c_str(), "w");
  for (double t = 36; t < 400; t += 0.35) std::fprintf(f, "%.2f key up\n", t);
  std::fclose(f);
  qvtest::Launched r = LaunchGame("--headless --autoplay --seed 11 --frames 14000 --input " + dir +
                                  "/clumsy.txt --data-dir " + dir + "/cards");
  ASSERT_EQ(r.code, 0) << r.out;
  std::smatch m;
  const std::string pages = ReportField(r.out, "pages");
  ASSERT_TRUE(std::regex_search(pages, m, std::regex("results:([0-9]+)"))) << pages;
  const int ended = std::stoi(m[1].str());
  EXPECT_GE(ended, 6) << r.out;
  EXPECT_GE(std::stoi(ReportField(r.out, "cards")), 3) << r.out;
  EXPECT_EQ(std::stoi(ReportField(r.out, "cards")), ended / 2) << r.out;
}

TEST_F(AutoplayGame, ADataFolderStartedAgainAndAgainNeverStandsOnADialog) {
  // From the third start the menu asks for a rating; left unanswered, no run was ever played.
  const std::string args = "--headless --autoplay --seed 7 --frames 7200 --data-dir " + dir + "/again";
  for (int start = 1; start <= 4; ++start) {
    qvtest::Launched r = LaunchGame(args);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_GE(std::stoi(ReportField(r.out, "runs")), 1) << "start " << start << ": " << r.out;
    EXPECT_GT(std::stof(ReportField(r.out, "survived")), 10.0f) << "start " << start << ": " << r.out;
    EXPECT_NE(ReportField(r.out, "state"), "menu") << "start " << start << ": " << r.out;
  }
}

TEST_F(AutoplayGame, APausedRunIsResumed) {
  // The back key pauses a run (here twice, during the first run); the autopilot plays on.
  FILE* f = std::fopen((dir + "/pause.txt").c_str(), "w");
  std::fputs("50 key escape\n70 key escape\n", f);
  std::fclose(f);
  qvtest::Launched r = LaunchGame("--headless --autoplay --seed 5 --frames 9000 --input " + dir +
                                  "/pause.txt --data-dir " + dir + "/pause");
  ASSERT_EQ(r.code, 0) << r.out;
  // Two pauses of a look and the count-down each: the game's clock lost only those seconds.
  EXPECT_GT(std::stof(ReportField(r.out, "time")), 140.0f) << r.out;
  EXPECT_EQ(ReportField(r.out, "state"), "play") << r.out;
}

TEST_F(AutoplayGame, KeysPayForRevivalsUntilTheyRunOutThenTheRunEndsAndItsResultsStay) {
  // A player who owns three keys: the first revival costs 1, the second 2, the third (4) is
  // beyond them, so the offer is let go and the run ends with the first-run gift.
  const std::string data = dir + "/keys";
  {
    engine::KeyValueStore::Open(data);
    qv::Modules::SetDefaults();
    qv::SaveLoadData::khoaBiMat = qv::SaveLoadData::kInitialKey;
    qv::Modules::LoadDataSave();
    qv::Modules::totalKey = 3;
    qv::Modules::SaveKey();
    engine::KeyValueStore::Get().Flush();
    engine::KeyValueStore::Close();  // the game owns the folder from here
  }
  qvtest::Launched r = LaunchGame("--headless --autoplay --seed 2 --frames 12000" + Restless() + " --data-dir " + data);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(ReportField(r.out, "keys"), "0") << r.out;
  EXPECT_GE(std::stoi(ReportField(r.out, "runs")), 2) << r.out;
  EXPECT_GE(std::stoi(ReportField(r.out, "bank")), 5000) << r.out;
  EXPECT_GT(std::stoi(ReportField(r.out, "best")), 100) << r.out;
  qvtest::Launched again = LaunchGame("--headless --frames 30 --data-dir " + data);
  ASSERT_EQ(again.code, 0) << again.out;
  for (const char* f : {"bank", "keys", "best"}) EXPECT_EQ(ReportField(again.out, f), ReportField(r.out, f)) << f;
}

TEST_F(AutoplayGame, OnTheTestCityTheAutopilotTakesCoinsAndEveryKindOfPowerUp) {
  // The city's own chances make some kinds rare (a balloon shows on few pieces, and seldom), so
  // this run plays on the test city that the city generator writes beside it: the game's assets
  // with a pool whose normal scenes are made of pieces carrying one power-up each, in all three
  // lanes and always shown. Everything else is the real game: launch, menu, tap, placement,
  // triggers and the pickup handler.
  const fs::path assets = fs::path(dir) / "assets";
  fs::copy(QUORVANE_ASSETS, assets, fs::copy_options::recursive);
  fs::copy(fs::path(QUORVANE_TEST_DATA) / "powercity", assets,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // A player past the tutorial, which hides every pickup of the first run.
  const std::string data = dir + "/data";
  {
    engine::KeyValueStore::Open(data);
    qv::Modules::SetDefaults();
    qv::SaveLoadData::khoaBiMat = qv::SaveLoadData::kInitialKey;
    qv::Modules::LoadDataSave();
    qv::Modules::gameGuide = "NO";
    qv::Modules::SaveGameGuide();
    engine::KeyValueStore::Get().Flush();
    engine::KeyValueStore::Close();  // the game owns the folder from here
  }
  qvtest::Launched r =
      LaunchGame("--headless --autoplay --seed 7 --frames 6600 --assets " + assets.string() + " --data-dir " + data);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_GT(std::stoi(ReportField(r.out, "coinsTaken")), 100) << r.out;
  const std::string kinds = ReportField(r.out, "powerKinds");
  for (const char* k : {"sneaker", "magnet", "jetpack", "trampoline", "xpoint", "hoverboard", "hoverbike", "balloon"}) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(kinds, m, std::regex(std::string("(^|,)") + k + ":([0-9]+)"))) << k << " " << kinds;
    EXPECT_GE(std::stoi(m[2].str()), 1) << k << " never taken: " << r.out;
  }
  // Every one of them was taken from the track, and counted once.
  EXPECT_GE(std::stoi(ReportField(r.out, "powerups")), 7) << r.out;
}

TEST_F(AutoplayGame, ABalloonRideWithAMagnetTakenAtItsStartStillLands) {
  // A magnet's run clip played over the balloon's lift-off never ended, so the ride never did: the
  // game stayed in the flight for the rest of the run. The ride lasts some 8 s; the run goes on.
  qvtest::Launched r =
      LaunchGame("--headless --autoplay --seed 4 --power balloon+magnet:2 --frames 3000 --data-dir " + dir + "/b");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(ReportField(r.out, "runs"), "1") << r.out;
  EXPECT_EQ(ReportField(r.out, "state"), "play") << r.out;
}

TEST_F(AutoplayGame, ARecordedSessionReplaysToTheSameEnd) {
  const std::string script = dir + "/in.txt", recorded = dir + "/rec.txt";
  {
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("4 tap 240 300\n7 swipe left\n8 swipe right\n9 swipe up\n10 swipe down\n11 key space\n", f);
    std::fclose(f);
  }
  qvtest::Launched played = LaunchGame("--headless --seed 4 --frames 1200 --input " + script + " --record " + recorded +
                                       " --data-dir " + dir + "/p");
  ASSERT_EQ(played.code, 0) << played.out;
  ASSERT_TRUE(fs::exists(recorded));
  qvtest::Launched replayed =
      LaunchGame("--headless --seed 4 --frames 1200 --input " + recorded + " --data-dir " + dir + "/r");
  ASSERT_EQ(replayed.code, 0) << replayed.out;
  EXPECT_EQ(ReportField(played.out, "hash"), ReportField(replayed.out, "hash"));
  EXPECT_EQ(ReportField(played.out, "lane"), ReportField(replayed.out, "lane"));
  EXPECT_EQ(ReportField(played.out, "runs"), "1");
  EXPECT_EQ(ReportField(played.out, "state"), "play");
}

}  // namespace
