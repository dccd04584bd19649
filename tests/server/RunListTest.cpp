// Lists name the checked run behind each best for games that ask (a ghost to race), and give
// older games the replies they always had; on both stores. The checker is a stand-in verifier
// that passes every run and makes a small ghost, so the test is about the lists, not the replays.
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>
#include <tuple>

#include "ServerFixture.h"

namespace servertest {
namespace {

constexpr const char* kPassingVerifier = R"sh(#!/bin/sh
# FILE --score S --coins C --end E [--ghost-out TRACK]
echo "verify verdict=checked score=$3 coins=$5 end=$7 frames=60 seconds=1.000 ticketSeconds=-1 reason=-"
[ "$8" = --ghost-out ] && printf 'GHOST' > "$9"
exit 0
)sh";

class RunListsFixture : public ServerFixture {
 protected:
  void SetUp() override {
    const std::string verifier = dir.File("verify.sh");
    std::ofstream(verifier) << kPassingVerifier;
    chmod(verifier.c_str(), 0755);
    serverFlags = {"--verifier", verifier, "--checkers", "1"};
    ServerFixture::SetUp();
  }
  HttpReply PostRun(const std::string& id, const std::string& name, const std::string& country, int score,
                    const std::string& recording, const std::string& token = "") {
    Player p{id, name, "Null", country, std::to_string(score)};
    auto fields = PostFields(p);
    fields.insert(fields.end(), {{"coins", "3"}, {"end", "catch"}, {"recording", recording}});
    if (!token.empty()) fields.push_back({"token", token});
    return PostForm(server.port(), "/PostRunQV.php", FormBody(fields));
  }
  void WaitChecked() {
    for (int i = 0; i < 200; ++i) {
      const std::string st = PostForm(server.port(), "/RunStatusQV.php", FormBody({{"table", "useQuorvane"}})).body;
      if (st.rfind("pending=0 checking=0", 0) == 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    FAIL() << "runs still waiting for their check";
  }
  std::string List(const std::string& path, std::vector<std::pair<std::string, std::string>> extra) {
    std::vector<std::pair<std::string, std::string>> f{{"table", "useQuorvane"}, {"limit", "30"}};
    f.insert(f.end(), extra.begin(), extra.end());
    return PostForm(server.port(), path, FormBody(f)).body;
  }
  // SQL on the test's database, with the server stopped.
  bool Sql(const std::string& sql, std::string& error) {
    if (backend == Backend::sqlite) {
      sqlite3* db = nullptr;
      char* message = nullptr;
      bool ok = sqlite3_open(Db().c_str(), &db) == SQLITE_OK &&
                sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
      if (!ok) error = message ? message : sqlite3_errmsg(db);
      sqlite3_free(message);
      sqlite3_close(db);
      return ok;
    }
    PGconn* db = PQconnectdb(Db().c_str());
    PGresult* r = PQexec(db, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) error = PQerrorMessage(db);
    PQclear(r);
    PQfinish(db);
    return ok;
  }
};

using RunLists = OnBothBackends<RunListsFixture>;
BACKEND_SUITE(RunLists);

TEST_P(RunLists, EachCheckedBestNamesItsRunForGamesThatAskAndOlderGamesGetTheOldRows) {
  ASSERT_EQ(PostRun("dev-a", "Ann", "FR", 300, "rec-a1").body, "Done");  // run 1: Ann's best
  ASSERT_EQ(PostRun("dev-b", "Bob", "FR", 200, "rec-b1").body, "Done");  // run 2
  ASSERT_EQ(PostRun("dev-c", "Cy", "US", 250, "rec-c1").body, "Done");   // run 3
  WaitChecked();
  // A lower and an equal run later: the best, and the run behind it, stay the first.
  ASSERT_EQ(PostRun("dev-a", "Ann", "FR", 100, "rec-a2").body, "Done");
  ASSERT_EQ(PostRun("dev-a", "Ann", "FR", 300, "rec-a3").body, "Done");
  // A better one takes over.
  ASSERT_EQ(PostRun("dev-b", "Bob", "FR", 400, "rec-b2").body, "Done");  // run 6
  WaitChecked();

  struct {
    const char* path;
    std::vector<std::pair<std::string, std::string>> extra;
    std::string reply;
  } cases[] = {
      {"/GetScoreQV.php", {}, "Bob;Null;400\nAnn;Null;300\nCy;Null;250\n"},
      {"/GetScoreQV.php", {{"runs", "1"}}, "Bob;Null;400;run=6\nAnn;Null;300;run=1\nCy;Null;250;run=3\n"},
      {"/GetScoreCountryQV.php", {{"country", "FR"}, {"runs", "1"}}, "Bob;Null;400;run=6\nAnn;Null;300;run=1\n"},
      // The own row's mark comes first: the games before this one read it as the fourth field.
      {"/GetScoreQV.php",
       {{"me", "dev-a"}, {"runs", "1"}},
       "Bob;Null;400;run=6\nAnn;Null;300;me;run=1\nCy;Null;250;run=3\n"},
      {"/GetScoreQV.php", {{"me", "dev-a"}}, "Bob;Null;400\nAnn;Null;300;me\nCy;Null;250\n"},
      // The rival list leaves the asker out; the multiplayer list counts races, no runs behind it.
      {"/GetScoreCountryQV.php", {{"country", "FR"}, {"idUser", "dev-b"}, {"runs", "1"}}, "Ann;Null;300;run=1\n"},
      {"/GetDataMultiplayerQV.php", {{"runs", "1"}}, "null"},
  };
  for (auto& c : cases) EXPECT_EQ(List(c.path, c.extra), c.reply) << c.path << " " << c.extra.size();
  EXPECT_EQ(
      PostForm(server.port(), "/GetScoreQV.php", FormBody({{"table", "useQuorvane"}, {"limit", "30"}, {"runs", "yes"}}))
          .status,
      400);
  // The named run is the one served as a ghost.
  HttpReply ghost = PostForm(server.port(), "/GetRunQV.php", FormBody({{"table", "useQuorvane"}, {"run", "6"}}));
  EXPECT_EQ(ghost.status, 200);
  EXPECT_EQ(ghost.body, "GHOST");
}

TEST_P(RunLists, AFriendsCheckedBestNamesItsRunForGamesThatAsk) {
  auto login = [&](const std::string& id, const std::string& name) {
    HttpReply r =
        PostForm(server.port(), "/SocialLogin.php", FormBody({{"idUser", id}, {"name", name}, {"avatar", "Null"}}));
    nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
    return std::make_pair(j.value("token", ""), j.value("id", ""));
  };
  const auto [annToken, annCode] = login("dev-ann", "Ann");
  const auto [bobToken, bobCode] = login("dev-bob", "Bob");
  ASSERT_FALSE(annToken.empty() || bobToken.empty());
  for (const auto& [id, token, code] : {std::tuple{"dev-ann", annToken, bobCode}, {"dev-bob", bobToken, annCode}})
    ASSERT_EQ(
        PostForm(server.port(), "/SocialAddFriend.php", FormBody({{"idUser", id}, {"token", token}, {"code", code}}))
            .status,
        200);
  Player ann{"dev-ann", "Ann", "Null", "FR", "100"};
  auto annPost = PostFields(ann);
  annPost.push_back({"token", annToken});
  ASSERT_EQ(PostForm(server.port(), "/PostScoreQV.php", FormBody(annPost)).body, "Done");  // unchecked: no run
  ASSERT_EQ(PostRun("dev-bob", "Bob", "FR", 400, "rec-bob", bobToken).body, "Done");
  WaitChecked();
  auto scores = [&](bool runs) {
    std::vector<std::pair<std::string, std::string>> f{
        {"idUser", "dev-ann"}, {"token", annToken}, {"table", "useQuorvane"}, {"who", "friends"}};
    if (runs) f.push_back({"runs", "1"});
    return nlohmann::json::parse(PostForm(server.port(), "/SocialScores.php", FormBody(f)).body, nullptr, false);
  };
  const nlohmann::json with = scores(true), without = scores(false);
  ASSERT_EQ(with["data"].size(), 2u) << with.dump();
  EXPECT_EQ(with["data"][0]["user"]["name"], "Bob");
  EXPECT_EQ(with["data"][0]["run"], 1) << with.dump();
  EXPECT_FALSE(with["data"][1].contains("run")) << "Ann's best was never checked";
  ASSERT_EQ(without["data"].size(), 2u);
  for (const auto& row : without["data"]) EXPECT_FALSE(row.contains("run")) << "older games get the old reply";
}

TEST_P(RunLists, ADatabaseFromBeforeRunIdsGetsTheRunOfEachBest) {
  ASSERT_EQ(PostRun("dev-a", "Ann", "FR", 300, "rec-a1").body, "Done");
  ASSERT_EQ(PostRun("dev-a", "Ann", "FR", 300, "rec-a2").body, "Done");
  ASSERT_EQ(PostRun("dev-b", "Bob", "FR", 200, "rec-b1").body, "Done");
  WaitChecked();
  server.Kill();
  // The bests table as it was before it named its runs.
  std::string error;
  EXPECT_TRUE(Sql("ALTER TABLE checked DROP COLUMN run_id", error)) << error;
  ASSERT_TRUE(StartServer());
  EXPECT_EQ(List("/GetScoreQV.php", {{"runs", "1"}}), "Ann;Null;300;run=1\nBob;Null;200;run=3\n");
  EXPECT_EQ(List("/GetScoreQV.php", {}), "Ann;Null;300\nBob;Null;200\n");
}

}  // namespace
}  // namespace servertest
