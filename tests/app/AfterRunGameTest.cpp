// The whole game after a run, as a player meets it: the real executable played by the autopilot
// against the real quorvane-server on loopback. The first run beats the best and shows the
// high-score page, the results follow with the server's lists, the next run starts from there;
// the coins and the best stay through a relaunch.
#ifdef QUORVANE_SERVER_BIN
#include <httplib.h>

#include <filesystem>
#include <fstream>

#include "GameLaunch.h"
#include "TestEnv.h"
#include "online/ServerProcess.h"

namespace fs = std::filesystem;
using qvtest::LaunchGame;
using qvtest::ReportField;

namespace {

class AfterRunGame : public ::testing::Test {
 protected:
  void SetUp() override { dir = qvtest::FreshDir("after-run"); }
  void TearDown() override { fs::remove_all(dir); }
  std::string Ask(const std::string& script, const httplib::Params& form) {
    httplib::Client c("127.0.0.1", server.port);
    auto r = c.Post(script, form);
    return r && r->status == 200 ? r->body : "<no reply>";
  }
  std::string dir;
  qvtest::ServerProcess server;
};

// "highscore:1,box:0,results:4" -> the count of one page.
int Pages(const std::string& out, const std::string& page) {
  const std::string all = ReportField(out, "pages");
  const size_t at = all.find(page + ":");
  return at == std::string::npos ? -1 : std::stoi(all.substr(at + page.size() + 1));
}

TEST_F(AfterRunGame, RunEndsOnTheHighScoreThenTheResultsWithTheServersListsAndTheCoinsStay) {
  // No offers of the day: the autopilot goes from the menu straight into the run.
  std::ofstream(dir + "/daily.json") << R"({"itemKinds": 4, "missions": [], "challenges": []})";
  ASSERT_TRUE(server.Start(dir + "/scores.db", {"--data", dir + "/daily.json"})) << "quorvane-server did not start";
  for (int i = 0; i < 30; ++i) {
    const std::string n = std::to_string(i);
    ASSERT_EQ(Ask("/PostScoreQV.php", {{"table", "useQuorvane"},
                                       {"idUser", std::string("dev-").append(n)},
                                       {"name", std::string("P").append(n)},
                                       {"avatar", "Null"},
                                       {"score", std::to_string(100000 + i * 10)},
                                       {"country", "FR"},
                                       {"win", std::to_string(i % 5)},
                                       {"lose", "0"},
                                       {"fail", "0"}}),
              "Done");
  }

  const std::string data = dir + "/data";
  const std::string env = "LANG=fr_FR.UTF-8 LC_ALL=";
  qvtest::Launched r =
      LaunchGame("--headless --autoplay --seed 1 --frames 7000 --server " + server.Base() + " --data-dir " + data, env);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_GE(Pages(r.out, "highscore"), 1) << "the first run beat the fresh best\n" << r.out;
  EXPECT_GE(Pages(r.out, "results"), 1) << r.out;
  EXPECT_EQ(Pages(r.out, "box"), 0) << r.out;
  EXPECT_GE(std::stoi(ReportField(r.out, "runs")), 2) << "the next run started from the results\n" << r.out;
  const int bank = std::stoi(ReportField(r.out, "bank"));
  EXPECT_GT(bank, 5000) << "the first-run gift and the runs' coins\n" << r.out;

  // The results page posted the best: the country's list holds it between the others.
  const std::string best = ReportField(r.out, "best");
  const std::string list =
      Ask("/GetScoreCountryQV.php", {{"table", "useQuorvane"}, {"limit", "40"}, {"country", "FR"}});
  EXPECT_NE(list.find(";Null;" + best + "\n"), std::string::npos) << list;

  // A relaunch shows the same coins and best on the menu.
  qvtest::Launched again = LaunchGame("--headless --frames 60 --data-dir " + data, env);
  ASSERT_EQ(again.code, 0) << again.out;
  EXPECT_EQ(ReportField(again.out, "bank"), std::to_string(bank));
  EXPECT_EQ(ReportField(again.out, "best"), best);
  EXPECT_EQ(ReportField(again.out, "state"), "menu");
}

}  // namespace

#endif
