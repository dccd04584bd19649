// The verdict from the verifier's exit and line, with the time from ticket to post: a game run
// faster or slower than the wall clock is refused, one within the slack checks.
#include <gtest/gtest.h>

#include "RunChecker.h"

namespace servertest {
namespace {

using scoresrv::JudgeVerifier;
using scoresrv::RunState;

std::string Line(double ticketSeconds) {
  return "verify verdict=checked score=100 coins=5 end=catch frames=1800 seconds=40.000 ticketSeconds=" +
         std::to_string(ticketSeconds) + " reason=-\nreport frames=1800\n";
}

TEST(RunJudge, GameTimeAgainstTheWallFromTicketToPost) {
  struct Case {
    double game;
    int64_t wallMs;
    RunState want;
    const char* reason;
  } cases[] = {
      {30.0, 30500, RunState::checked, ""},           // the post's own latency
      {30.0, 29000, RunState::checked, ""},           // a ticket reply that came late
      {27.0, 30000, RunState::refused, "slowed"},     // time steps a tenth short
      {90.0, 100000, RunState::refused, "slowed"},    // the same over a long run
      {33.0, 30000, RunState::refused, "more than"},  // a game run ahead of the clock
      {600.0, 1000, RunState::refused, "more than"},  // a run made up after the ticket
      {300.0, -1, RunState::checked, ""},             // no ticket (an offline start): not timed
      {-1.0, 5000, RunState::checked, ""},            // no ticket mark in the recording
  };
  for (const Case& c : cases) {
    auto v = JudgeVerifier(0, Line(c.game), c.wallMs);
    EXPECT_EQ(v.state, c.want) << c.game << " s against " << c.wallMs << " ms: " << v.reason;
    EXPECT_NE(v.reason.find(c.reason), std::string::npos) << v.reason;
  }
}

TEST(RunJudge, ExitCodesAndReasons) {
  EXPECT_EQ(JudgeVerifier(3, "verify verdict=unchecked reason=unknown build\n", 1000).state, RunState::unchecked);
  auto refused = JudgeVerifier(1, "verify verdict=refused reason=upgrade 2 at level 9 above the shop's cap\n", 1000);
  EXPECT_EQ(refused.state, RunState::refused);
  EXPECT_EQ(refused.reason, "upgrade 2 at level 9 above the shop's cap");
  // A checker that crashed or printed nothing keeps the run for later, never refuses it.
  EXPECT_EQ(JudgeVerifier(-1, "", 1000).state, RunState::unchecked);
  EXPECT_EQ(JudgeVerifier(0, "garbage", 1000).state, RunState::unchecked);
  EXPECT_EQ(JudgeVerifier(scoresrv::kVerifierTimedOut, "", 1000).reason, "the check took too long");
}

}  // namespace
}  // namespace servertest
