// The whole game online, as a player meets it: the real executable from the loading scene into
// the menu against the real quorvane-server on loopback. The menu posts the best score, fills the
// rivals of the next run and shows the day's mission (or, with none, the challenge) in its dialog;
// with no server the game runs on and no dialog opens.
#ifdef QUORVANE_SERVER_BIN
#include <httplib.h>

#include <filesystem>
#include <fstream>

#include "GameLaunch.h"
#include "Require.h"
#include "TestEnv.h"
#include "core/SaveLoadData.h"
#include "engine/KeyValueStore.h"
#include "online/ServerProcess.h"

namespace fs = std::filesystem;
using qvtest::LaunchGame;
using qvtest::ReportField;

namespace {

class OnlineGame : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = qvtest::FreshDir("online-game");
    data = dir + "/data";
  }
  void TearDown() override { fs::remove_all(dir); }

  void StartServer(const std::vector<std::string>& extra = {}) {
    ASSERT_TRUE(server.Start(dir + "/scores.db", extra)) << "quorvane-server did not start";
  }
  // A script's reply to a form, as the game would get it.
  std::string Ask(const std::string& script, const httplib::Params& form) {
    httplib::Client c("127.0.0.1", server.port);
    auto r = c.Post(script, form);
    return r && r->status == 200 ? r->body : "<no reply>";
  }
  void OtherPlayer(const std::string& id, const std::string& name, int score, const std::string& country) {
    ASSERT_EQ(Ask("/PostScoreQV.php", {{"table", "useQuorvane"},
                                       {"idUser", id},
                                       {"name", name},
                                       {"avatar", "Null"},
                                       {"score", std::to_string(score)},
                                       {"country", country},
                                       {"win", "0"},
                                       {"lose", "0"},
                                       {"fail", "0"}}),
              "Done");
  }
  // A French device: its country is guessed from the language (location is off here).
  qvtest::Launched Play(int frames, const std::string& serverUrl, const std::string& input = "",
                        const std::string& extra = "") {
    std::string args = "--headless --frames " + std::to_string(frames) + " --data-dir " + data + extra;
    if (!input.empty()) {
      std::ofstream(dir + "/input.txt") << input;
      args += " --input " + dir + "/input.txt";
    }
    if (!serverUrl.empty()) args += " --server " + serverUrl;
    return LaunchGame(args, "LANG=fr_FR.UTF-8 LC_ALL=");
  }
  std::string Saved(const std::string& key) {
    engine::KeyValueStore::Open(data);
    std::string value = engine::KeyValueStore::Get().GetString(key);
    engine::KeyValueStore::Close();  // a game started next owns the folder
    return value;
  }

  std::string dir, data;
  qvtest::ServerProcess server;
};

TEST_F(OnlineGame, MenuPostsTheBestScoreFillsTheRivalsAndShowsTheMission) {
  StartServer();
  OtherPlayer("device-a", "Ana", 900, "FR");
  OtherPlayer("device-b", "Ben", 300, "FR");
  OtherPlayer("device-c", "Cid", 700, "DE");  // another country: no rival of ours

  qvtest::Launched r = Play(900, server.Base());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(ReportField(r.out, "scene"), "MainGame");
  EXPECT_EQ(ReportField(r.out, "rivals"), "2") << r.out;

  // The post reached the server: the world list holds a fourth row, ours (not logged in: no
  // picture).
  std::string world = Ask("/GetScoreQV.php", {{"table", "useQuorvane"}, {"limit", "30"}});
  EXPECT_EQ(std::count(world.begin(), world.end(), '\n'), 4) << world;
  EXPECT_NE(world.find("Ana;Null;900\nCid;Null;700\nBen;Null;300\n"), std::string::npos) << world;

  // The day's offers arrived as the server sends them; the mission dialog opened (nobody
  // closes it headless, so the challenge waits its turn).
  EXPECT_EQ(ReportField(r.out, "mission"), Ask("/GetMissions.php", {{"table", "MissionsVesk"}})) << r.out;
  EXPECT_EQ(ReportField(r.out, "challenge"), Ask("/GetChallenge.php", {{"table", "ChallengeVesk"}})) << r.out;
  EXPECT_EQ(ReportField(r.out, "missionShown"), "1") << r.out;
  EXPECT_EQ(ReportField(r.out, "challengeShown"), "0") << r.out;

  // The first offer of a start is taken at once: the mission is saved as running.
  EXPECT_EQ(Saved("SaveDataMissions"), ReportField(r.out, "mission"));
  EXPECT_EQ(Saved("CodeCountry"), "FR");
}

TEST_F(OnlineGame, ClosingTheMissionDialogBringsTheChallengeDialog) {
  StartServer();
  // A finger on the mission dialog's close button (screen y counts from the bottom), well after
  // the dialog came up.
  qvtest::Launched r = Play(900, server.Base(), "9 tap 421 633\n");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(ReportField(r.out, "missionShown"), "1") << r.out;
  EXPECT_EQ(ReportField(r.out, "challengeShown"), "1") << r.out;
  // Closing keeps the running mission: only Cancel abandons it.
  EXPECT_EQ(Saved("SaveDataMissions"), ReportField(r.out, "mission"));
}

TEST_F(OnlineGame, TheAutopilotClosesTheDaysDialogsWithTheirButtonsAndPlays) {
  StartServer();
  qvtest::Launched r = Play(2400, server.Base(), "", " --autoplay --seed 2");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(ReportField(r.out, "missionShown"), "1") << r.out;
  EXPECT_EQ(ReportField(r.out, "challengeShown"), "1") << r.out;
  // Past both dialogs into a run (a dialog that never finishes closing keeps it on the menu).
  EXPECT_GE(std::stoi(ReportField(r.out, "runs")), 1) << r.out;
  // Their close buttons, not a bare animation: the running mission is kept as the X keeps it.
  EXPECT_EQ(Saved("SaveDataMissions"), ReportField(r.out, "mission"));
}

TEST_F(OnlineGame, WithNoMissionTodayTheChallengeDialogOpens) {
  std::ifstream in(std::string(QUORVANE_SERVER_DATA));
  std::string daily((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(daily.empty());
  // The shipped data with its missions taken out.
  size_t a = daily.find("\"missions\"");
  size_t b = daily.find(']', a);
  ASSERT_NE(b, std::string::npos);
  daily.replace(a, b - a + 1, "\"missions\": []");
  std::ofstream(dir + "/daily.json") << daily;
  StartServer({"--data", dir + "/daily.json"});

  qvtest::Launched r = Play(900, server.Base());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(ReportField(r.out, "mission"), "-") << r.out;
  EXPECT_NE(ReportField(r.out, "challenge"), "-") << r.out;
  EXPECT_EQ(ReportField(r.out, "missionShown"), "0") << r.out;
  EXPECT_EQ(ReportField(r.out, "challengeShown"), "1") << r.out;
}

TEST_F(OnlineGame, WithoutAServerTheGameRunsOnAndNoDialogOpens) {
  // A port nobody listens on, and no server setting at all.
  int closed = 0;
  {
    httplib::Server probe;
    closed = probe.bind_to_any_port("127.0.0.1");
  }
  for (const std::string& url : {"http://127.0.0.1:" + std::to_string(closed), std::string()}) {
    fs::remove_all(data);
    qvtest::Launched r = Play(900, url);
    ASSERT_EQ(r.code, 0) << url << "\n" << r.out;
    EXPECT_EQ(ReportField(r.out, "scene"), "MainGame") << url;
    EXPECT_EQ(ReportField(r.out, "rivals"), "0") << url;
    EXPECT_EQ(ReportField(r.out, "mission"), "-") << url;
    EXPECT_EQ(ReportField(r.out, "challenge"), "-") << url;
    EXPECT_EQ(ReportField(r.out, "missionShown"), "0") << url;
    EXPECT_EQ(ReportField(r.out, "challengeShown"), "0") << url;
  }
}

// The mission dialog as a player sees it over the menu: panel, header, the item and reward
// icons, the counts and the button.
TEST_F(OnlineGame, MissionDialogScreenshotShowsAFinishedDialog) {
  StartServer({"--date", "2026-12-23"});  // a day whose mission is 8 hearts for a key
  std::string png = dir + "/mission.png";
  qvtest::Launched r =
      LaunchGame("--frames 480 --screenshot " + png + " --data-dir " + data + " --server " + server.Base());
  if (qvtest::NoGl(r)) QV_SKIP_WITHOUT_GPU("no GL context here");
  ASSERT_EQ(r.code, 0) << r.out;
  qvtest::Shot s;
  ASSERT_TRUE(s.Load(png));
  auto orange = [](const uint8_t* p) { return p[0] > 220 && p[1] > 100 && p[1] < 190 && p[2] < 90; };
  auto frameBlue = [](const uint8_t* p) { return p[2] > 160 && p[0] < 70 && p[1] < 120; };
  auto light = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 210; };
  auto red = [](const uint8_t* p) { return p[0] > 170 && p[1] < 100 && p[2] < 100; };
  auto dark = [](const uint8_t* p) { return p[0] < 80 && p[1] < 100 && p[2] > 60 && p[2] < 140; };
  auto colourful = [](const uint8_t* p) { return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 90; };
  // The header ribbon across the top of the box, the blue frame down both sides.
  EXPECT_GT(s.Share(0.25, 0.16, 0.75, 0.21, orange), 0.5);
  EXPECT_GT(s.Share(0.085, 0.3, 0.1, 0.8, frameBlue), 0.6);
  EXPECT_GT(s.Share(0.9, 0.3, 0.915, 0.8, frameBlue), 0.6);
  // The light body, the close button's red disc at the top right.
  EXPECT_GT(s.Share(0.15, 0.68, 0.85, 0.71, light), 0.8);
  EXPECT_GT(s.Share(0.85, 0.19, 0.91, 0.23, red), 0.3);
  // Content: a coloured item icon on the left, a coloured reward on the right, dark counts.
  EXPECT_GT(s.Share(0.22, 0.35, 0.42, 0.46, colourful), 0.2);
  EXPECT_GT(s.Share(0.58, 0.35, 0.78, 0.46, colourful), 0.1);
  EXPECT_GT(s.Share(0.22, 0.48, 0.42, 0.53, dark), 0.05);
  EXPECT_GT(s.Share(0.58, 0.48, 0.78, 0.53, dark), 0.05);
  // The running mission's button: red, with its white label.
  EXPECT_GT(s.Share(0.3, 0.73, 0.7, 0.8, red), 0.4);
  EXPECT_GT(s.Share(0.35, 0.74, 0.65, 0.79, light), 0.05);
}

}  // namespace
#endif
