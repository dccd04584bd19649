// The whole game racing online: the real executable against the real quorvane-server. The
// opponent comes from the server's multiplayer list, the autopilot beats their low best score,
// and the win reaches the server's counters; with no server there is no race.
#ifdef QUORVANE_SERVER_BIN
#include <httplib.h>

#include <filesystem>

#include "GameLaunch.h"
#include "TestEnv.h"
#include "online/ServerProcess.h"

namespace fs = std::filesystem;
using qvtest::LaunchGame;
using qvtest::ReportField;

namespace {

class RaceGame : public ::testing::Test {
 protected:
  void SetUp() override { dir = qvtest::FreshDir("race-game"); }
  void TearDown() override { fs::remove_all(dir); }
  std::string Ask(const std::string& script, const httplib::Params& form) {
    httplib::Client c("127.0.0.1", server.port);
    auto r = c.Post(script, form);
    return r && r->status == 200 ? r->body : "<no reply>";
  }
  void Player(const std::string& id, const std::string& name, int score, int wins) {
    ASSERT_EQ(Ask("/PostScoreQV.php", {{"table", "useQuorvane"},
                                       {"idUser", id},
                                       {"name", name},
                                       {"avatar", "Null"},
                                       {"score", std::to_string(score)},
                                       {"country", "FR"},
                                       {"win", std::to_string(wins)},
                                       {"lose", "0"},
                                       {"fail", "0"}}),
              "Done");
  }
  qvtest::Launched Race(int frames, const std::string& serverUrl) {
    return LaunchGame("--headless --autoplay --race --frames " + std::to_string(frames) + " --data-dir " + dir +
                          "/data --server " + serverUrl,
                      "LANG=fr_FR.UTF-8 LC_ALL=");
  }
  std::string dir;
  qvtest::ServerProcess server;
};

TEST_F(RaceGame, TheAutopilotBeatsALowScoreFromTheMultiplayerListAndTheServerCountsTheWin) {
  ASSERT_TRUE(server.Start(dir + "/scores.db", {})) << "quorvane-server did not start";
  Player("device-lo", "Lo", 40, 2);      // has raced: on the multiplayer list, a low best
  Player("device-hi", "Hi", 900000, 0);  // never raced: not an opponent
  qvtest::Launched r = Race(5400, server.Base());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(ReportField(r.out, "race"), "won") << r.out;
  EXPECT_EQ(ReportField(r.out, "raceWins"), "1") << r.out;
  EXPECT_NE(ReportField(r.out, "state"), "stop") << r.out;  // the result dialog led back to the menu
  // Our row on the multiplayer list: one race won.
  const std::string list = Ask("/GetDataMultiplayerQV.php", {{"table", "useQuorvane"}, {"limit", "30"}});
  EXPECT_NE(list.find("Lo;Null;2\n"), std::string::npos) << list;
  EXPECT_NE(list.find(";1\n"), std::string::npos) << list;
}

TEST_F(RaceGame, WithNoServerThereIsNoRaceAndTheGameGoesOn) {
  qvtest::Launched r = Race(900, "http://127.0.0.1:1");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(ReportField(r.out, "race"), "none") << r.out;
  EXPECT_EQ(ReportField(r.out, "raceWins"), "0") << r.out;
}

}  // namespace
#endif
