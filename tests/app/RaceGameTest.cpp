// The whole game racing online: the real executable against the real quorvane-server. The
// opponent comes from the server's multiplayer list, the autopilot beats their low best score,
// and the win reaches the server's counters; with no server there is no race.
#ifdef QUORVANE_SERVER_BIN
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameLaunch.h"
#include "TestEnv.h"
#include "online/OnlineFixture.h"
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

// The race against an opponent whose best the server checked: the game asks the lists for the
// runs behind the bests, fetches that run's ghost and races it; any ghost it cannot race (none,
// a refusal, another build's) leaves the race against the score as it was. A stand-in server
// answers; the ghost is one this build made from a recorded run.
class GhostRaceOnline : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = qvtest::FreshDir("ghost-race-online");
    const std::string rec = dir + "/rival.qvr", ghost = dir + "/rival.ghost";
    ASSERT_EQ(
        LaunchGame("--headless --autoplay --seed 7 --frames 2400 --record-run " + rec + " --data-dir " + dir + "/rival")
            .code,
        0);
    ASSERT_EQ(LaunchGame("--replay " + rec + " --headless --ghost-out " + ghost).code, 0);
    std::ifstream f(ghost, std::ios::binary);
    std::stringstream bytes;
    bytes << f.rdbuf();
    track = bytes.str();
    ASSERT_GT(track.size(), 13u);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir, track;
  qvtest::StandInServer web;
};

TEST_F(GhostRaceOnline, TheOpponentsCheckedRunIsRacedAsAGhostAndAnyOtherReplyLeavesThePlainRace) {
  web.Set("/PostScoreQV.php", {"Done"});
  web.Set("/GetDataMultiplayerQV.php", {"Lo;Null;2\n"});
  web.Set("/GetScoreQV.php", {"Lo;Null;40;run=7\n"});
  std::string foreign = track;
  foreign[5] = static_cast<char>(foreign[5] ^ 0x5a);  // the build it names
  struct {
    const char* what;
    qvtest::StandInServer::Reply reply;
    bool ghost;
  } cases[] = {
      {"served", {track}, true},
      {"no such run", {"null"}, false},
      {"refused", {"Error: storage", 503}, false},
      {"another build", {foreign}, false},
      {"damaged", {track.substr(0, track.size() / 2)}, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    web.Set("/GetRunQV.php", c.reply);
    const size_t before = web.Seen().size();
    qvtest::Launched r = LaunchGame("--headless --autoplay --race --frames 5400 --data-dir " + dir + "/p" +
                                        std::to_string(n++) + " --server " + web.Base(),
                                    "QUORVANE_LOG=info");
    ASSERT_EQ(r.code, 0) << c.what << r.out;
    EXPECT_NE(ReportField(r.out, "race"), "none") << c.what << r.out;  // decided, ghost or not
    // The best's list was asked for its runs, and that run's ghost was asked for.
    bool askedRuns = false, askedGhost = false;
    const std::vector<qvtest::SeenRequest> seen = web.Seen();
    for (size_t i = before; i < seen.size(); ++i) {
      for (const auto& [k, v] : seen[i].fields) {
        askedRuns |= seen[i].path == "/GetScoreQV.php" && k == "runs" && v == "1";
        askedGhost |= seen[i].path == "/GetRunQV.php" && k == "run" && v == "7";
      }
    }
    EXPECT_TRUE(askedRuns) << c.what;
    EXPECT_TRUE(askedGhost) << c.what;
    EXPECT_EQ(r.out.find("ghost: a runner on the track") != std::string::npos, c.ghost) << c.what << r.out;
    EXPECT_NE(r.out.find(c.ghost ? "a ghost race against Lo" : "a race against Lo"), std::string::npos)
        << c.what << r.out;
    EXPECT_NE(ReportField(r.out, "state"), "stop") << c.what;  // the result dialog led back to the menu
  }
}

// REMATCH on the result: the same opponent again, the ghost kept (not fetched again) when there
// was one, and each race decided.
TEST_F(GhostRaceOnline, RematchRacesTheSameOpponentAgain) {
  web.Set("/PostScoreQV.php", {"Done"});
  web.Set("/GetDataMultiplayerQV.php", {"Lo;Null;2\n"});
  web.Set("/GetScoreQV.php", {"Lo;Null;40;run=7\n"});
  struct {
    const char* what;
    std::string ghost;
    const char* race;
  } cases[] = {{"with the ghost", track, "a ghost race against Lo"}, {"without", "null", "a race against Lo"}};
  int n = 0;
  for (const auto& c : cases) {
    web.Set("/GetRunQV.php", {c.ghost});
    const int fetched = web.Count("/GetRunQV.php");
    qvtest::Launched r = LaunchGame("--headless --autoplay --race --rematch 1 --frames 9000 --data-dir " + dir + "/m" +
                                        std::to_string(n++) + " --server " + web.Base(),
                                    "QUORVANE_LOG=info");
    ASSERT_EQ(r.code, 0) << c.what << r.out;
    auto count = [&](const std::string& what) {
      size_t n = 0;
      for (size_t at = r.out.find(what); at != std::string::npos; at = r.out.find(what, at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(count(c.race), 2u) << c.what << r.out;
    // Both decided (a run that crashes before the score to beat is a fair loss).
    EXPECT_EQ(count("race: won against") + count("race: lost against"), 2u) << c.what << r.out;
    EXPECT_EQ(web.Count("/GetRunQV.php") - fetched, 1) << c.what;
    EXPECT_NE(ReportField(r.out, "state"), "stop") << c.what;
  }
}

}  // namespace
#endif
