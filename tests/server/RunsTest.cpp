// Runs posted with their recordings, on both stores, checked by a stand-in verifier whose
// verdict is written in the recording: tickets are single use and their owner's, a refused or
// lower run never lowers a checked best, and lists show checked bests only.
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "ServerFixture.h"

namespace servertest {
namespace {

// The verifier's interface (file --score S --coins C --end E [--ghost-out F]) with the verdict
// taken from the recording: "checked ID SECONDS", "refused ID REASON" or "unknown ID".
// While a file "hold" lies beside it, it waits (a check under way).
constexpr const char* kStandInVerifier = R"sh(#!/bin/sh
set -- "$@" "" ""
while [ -e "$(dirname "$0")/hold" ]; do sleep 0.05; done
read -r verdict id rest <"$1"
case "$verdict" in
  checked)
    echo "verify verdict=checked score=$3 coins=$5 end=$7 frames=60 seconds=1.000 ticketSeconds=$rest reason=-"
    [ "$8" = --ghost-out ] && echo "ghost of $id" >"$9"
    exit 0 ;;
  unknown) echo "verify verdict=unchecked reason=unknown build"; exit 3 ;;
  *) echo "verify verdict=refused reason=$rest"; exit 1 ;;
esac
)sh";

class RunsFixture : public ServerFixture {
 protected:
  void SetUp() override {
    verifier = dir.File("verify.sh");
    std::ofstream(verifier) << kStandInVerifier;
    chmod(verifier.c_str(), 0755);
    serverFlags = {"--verifier", verifier, "--checkers", "2"};
    ServerFixture::SetUp();
  }

  HttpReply Call(const char* route, std::vector<std::pair<std::string, std::string>> fields) {
    fields.emplace_back("table", "useQuorvane");
    return PostForm(server.port(), route, FormBody(fields));
  }
  std::string Ticket(const std::string& idUser) { return Call("/StartRunQV.php", {{"idUser", idUser}}).body; }
  HttpReply PostRun(const std::string& idUser, int score, const std::string& recording,
                    const std::string& ticket = "") {
    Player p{idUser, "N" + idUser, "Null", "US", std::to_string(score)};
    auto fields = PostFields(p);
    fields.erase(fields.begin());  // the table, added by Call
    fields.insert(fields.end(), {{"coins", "5"}, {"end", "catch"}, {"recording", recording}});
    if (!ticket.empty()) fields.emplace_back("ticket", ticket);
    return Call("/PostRunQV.php", fields);
  }
  std::string Status() { return Call("/RunStatusQV.php", {}).body; }
  // Waits until no run waits or is being checked.
  std::string Settled() {
    std::string st;
    for (int i = 0; i < 200; ++i) {
      st = Status();
      if (st.starts_with("pending=0 checking=0 ")) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return st;
  }
  std::vector<std::vector<std::string>> Mine(const std::string& idUser) {
    return Rows(Call("/MyRunsQV.php", {{"idUser", idUser}}).body);
  }

  std::string verifier;
};

using Runs = OnBothBackends<RunsFixture>;

TEST_P(Runs, TicketsAreSingleUseAndTheirOwnersOnly) {
  // A game time of 100 s cannot be played between a ticket and a post made at once: a post that
  // takes the ticket is timed and refused, one without a ticket (an offline start) is not.
  const std::string a = Ticket("PLAYER-A");
  ASSERT_EQ(a.size(), 64u) << a;
  struct Case {
    const char* who;
    std::string ticket;
    const char* recording;
    const char* state;
  } cases[] = {
      {"PLAYER-B", a, "checked 1 100", "checked"},                 // someone else's ticket: not taken
      {"PLAYER-A", a, "checked 2 100", "refused"},                 // the owner's: taken and timed
      {"PLAYER-A", a, "checked 3 100", "checked"},                 // used up: an offline start
      {"PLAYER-A", Ticket("PLAYER-A"), "checked 4 0", "checked"},  // timed, within the slack
  };
  for (const Case& c : cases) ASSERT_EQ(PostRun(c.who, 10, c.recording, c.ticket).body, "Done") << c.recording;
  Settled();
  auto mine = Mine("PLAYER-A");
  ASSERT_EQ(mine.size(), 3u);
  EXPECT_EQ(mine[0][3], "checked");
  EXPECT_EQ(mine[1][3], "checked");
  EXPECT_EQ(mine[2][3], "refused");
  EXPECT_NE(mine[2][4].find("game time 100.0 s is more than"), std::string::npos) << mine[2][4];
  auto other = Mine("PLAYER-B");
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0][3], "checked");
}

TEST_P(Runs, ACheckedBestIsNeverLoweredAndListsShowCheckedBestsOnly) {
  struct Sent {
    const char* who;
    int score;
    const char* recording;
  } sent[] = {
      {"P1", 500, "checked 1 -1"}, {"P1", 900, "refused 2 score 900 claimed, the replay ends on 90"},
      {"P1", 300, "checked 3 -1"}, {"P1", 800, "unknown 4"},
      {"P2", 700, "checked 5 -1"}, {"P3", 2000, "refused 6 damaged recording"},
  };
  for (const Sent& p : sent) ASSERT_EQ(PostRun(p.who, p.score, p.recording).body, "Done") << p.recording;
  // The old route's score counts for its owner, never on a list of checked bests.
  Player old{"OLDGAME", "Old", "Null", "US", "2147483647"};
  ASSERT_EQ(Post(old).body, "Done");
  EXPECT_EQ(PostRun("P1", 500, "checked 1 -1").body, "Error: this run was posted before");

  EXPECT_TRUE(Settled().starts_with("pending=0 checking=0 checked=3 refused=2 unchecked=1 ")) << Status();
  for (const HttpReply& list : {World(), Country("US")}) {
    auto rows = Rows(list.body);
    ASSERT_EQ(rows.size(), 2u) << list.body;
    EXPECT_EQ(rows[0][0], "NP2");
    EXPECT_EQ(rows[0][2], "700");
    EXPECT_EQ(rows[1][0], "NP1");
    EXPECT_EQ(rows[1][2], "500");
  }
  auto mine = Mine("P1");
  ASSERT_EQ(mine.size(), 4u);
  const char* states[] = {"unchecked", "checked", "refused", "checked"};  // newest first
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(mine[i][3], states[i]) << i;
  EXPECT_EQ(mine[0][4], "unknown build");
  EXPECT_EQ(mine[2][4], "score 900 claimed, the replay ends on 90");

  // A checked run is served as a ghost; a refused one is not.
  auto ghost = Call("/GetRunQV.php", {{"run", mine[1][0]}});
  EXPECT_EQ(ghost.status, 200);
  EXPECT_EQ(ghost.body, "ghost of 3\n");
  EXPECT_EQ(Call("/GetRunQV.php", {{"run", mine[2][0]}}).body, "null");
}

TEST_P(Runs, AServerKilledMidCheckLeavesTheRunToBeCheckedAgain) {
  std::ofstream(dir.File("hold")) << "";
  ASSERT_EQ(PostRun("P1", 400, "checked 1 -1").body, "Done");
  std::string st;
  for (int i = 0; i < 100 && !(st = Status()).starts_with("pending=0 checking=1 "); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(st.starts_with("pending=0 checking=1 ")) << st;
  server.Kill();
  std::remove(dir.File("hold").c_str());
  ASSERT_TRUE(StartServer());
  EXPECT_TRUE(Settled().starts_with("pending=0 checking=0 checked=1 refused=0 unchecked=0 ")) << Status();
  auto mine = Mine("P1");
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0][3], "checked");
  EXPECT_EQ(Rows(World().body).size(), 1u);
}

TEST_P(Runs, AVerifierThatHangsIsStoppedAndItsRunKeptUnchecked) {
  server.Kill();
  ASSERT_TRUE(StartServer({"--check-timeout", "1"}));
  std::ofstream(dir.File("hold")) << "";
  ASSERT_EQ(PostRun("P1", 400, "checked 1 -1").body, "Done");
  EXPECT_TRUE(Settled().starts_with("pending=0 checking=0 checked=0 refused=0 unchecked=1 ")) << Status();
  auto mine = Mine("P1");
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0][4], "the check took too long");
  std::remove(dir.File("hold").c_str());
}

BACKEND_SUITE(Runs);

TEST(CheckerOnly, NeedsPostgresAndAVerifier) {
  TempDir dir;
  const std::string bin = QUORVANE_SERVER_BIN;
  for (const std::string& args : {" --checker-only --db " + dir.File("s.db") + " --verifier /bin/true",
                                  std::string(" --checker-only --db postgresql://nobody@/x?host=/nonexistent")}) {
    int rc = std::system((bin + args + " >/dev/null 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 2) << args;
  }
}

}  // namespace
}  // namespace servertest
