// A rival's run as a ghost: made from its recording by replaying it, raced beside the player
// without changing the player's run, and refused when another build made it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestEnv.h"
#include "app/GameLaunch.h"
#include "engine/Replay.h"
#include "hero/GhostTrack.h"

namespace fs = std::filesystem;
using qvtest::LaunchGame;
using qvtest::ReportField;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The report without the figures that tell the ghost was there (none should) and the wall clock.
std::string RunFields(const std::string& out) {
  std::string line;
  for (const char* k : {"frames", "score", "coins", "hash", "lane", "hero", "end", "runs", "state", "survived"})
    line += std::string(k) + "=" + ReportField(out, k) + " ";
  return line;
}

class GhostRace : public ::testing::Test {
 protected:
  void SetUp() override { dir = qvtest::FreshDir("ghost"); }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir;
};

TEST_F(GhostRace, ARecordingMakesTheTrackItsReplayRanAndTheGhostLeavesTheRunAsItWas) {
  // The rival: an autopiloted session, recorded.
  const std::string rec = dir + "/rival.qvr", ghost = dir + "/rival.ghost";
  qvtest::Launched rival =
      LaunchGame("--headless --autoplay --seed 7 --frames 2400 --record-run " + rec + " --data-dir " + dir + "/rival");
  ASSERT_EQ(rival.code, 0) << rival.out;
  // Its replay makes the ghost: the same report, and a track that ends where the replay did.
  qvtest::Launched made = LaunchGame("--replay " + rec + " --headless --ghost-out " + ghost);
  ASSERT_EQ(made.code, 0) << made.out;
  EXPECT_EQ(ReportField(rival.out, "hash"), ReportField(made.out, "hash"));
  qv::GhostTrack track;
  std::string error;
  ASSERT_TRUE(qv::GhostTrack::Decode(ReadAll(ghost), track, error)) << error;
  EXPECT_TRUE(track.Offered());
  EXPECT_EQ(std::to_string(track.score), ReportField(made.out, "score"));
  EXPECT_EQ(std::to_string(track.coins), ReportField(made.out, "coins"));
  EXPECT_FALSE(track.heroId.empty());
  ASSERT_GT(track.samples.size(), 600u);
  // The runner went forward and changed lanes; the last lane is the report's.
  EXPECT_GT(track.samples.back().at.z, track.samples.front().at.z + 50);
  const float x = track.samples.back().at.x;
  const std::string lane = ReportField(made.out, "lane");
  EXPECT_EQ(lane, x < -0.5f ? "-1" : x > 0.5f ? "1" : "0") << x;
  ASSERT_FALSE(track.clips.empty());
  // Encoding keeps every sample to the centimetre.
  qv::GhostTrack again;
  ASSERT_TRUE(qv::GhostTrack::Decode(track.Encode(), again, error)) << error;
  EXPECT_EQ(again.samples.size(), track.samples.size());
  EXPECT_NEAR(again.samples.back().at.z, track.samples.back().at.z, 0.006f);

  // The player races it: the run goes exactly as without the ghost.
  const std::string args = "--headless --autoplay --seed 11 --frames 2400 --data-dir ";
  qvtest::Launched alone = LaunchGame(args + dir + "/alone");
  qvtest::Launched raced = LaunchGame(args + dir + "/raced --ghost " + ghost, "QUORVANE_LOG=info");
  ASSERT_EQ(alone.code, 0) << alone.out;
  ASSERT_EQ(raced.code, 0) << raced.out;
  EXPECT_NE(raced.out.find("ghost: "), std::string::npos) << raced.out;
  EXPECT_EQ(RunFields(alone.out), RunFields(raced.out));
}

TEST_F(GhostRace, TracksFromAnotherBuildOrBrokenAreNotOffered) {
  qv::GhostTrack t;
  t.build = engine::Replay::BuildId();
  t.heroId = "001";
  t.clips = {"run"};
  t.samples = {{0, {0, 0, 0}, 0}, {0.5f, {2.5f, 1.25f, 7}, 0}};
  EXPECT_TRUE(t.Offered());
  qv::GhostTrack other = t;
  other.build ^= 1;
  EXPECT_FALSE(other.Offered());
  EXPECT_FALSE(qv::GhostRunner::Load(other));
  EXPECT_FALSE(qv::GhostRunner::loaded());
  EXPECT_FALSE(qv::GhostTrack().Offered());  // nothing to race

  const std::string bytes = t.Encode();
  qv::GhostTrack out;
  std::string error;
  ASSERT_TRUE(qv::GhostTrack::Decode(bytes, out, error)) << error;
  EXPECT_FLOAT_EQ(out.samples[1].at.y, 1.25f);
  // Cut, padded, a clip index past the table, another version.
  std::string bad = bytes;
  bad[bad.size() - 1] = 9;
  std::string version = bytes;
  version[4] = 9;
  for (const std::string& b : {bytes.substr(0, bytes.size() - 3), bytes + "x", bad, version, std::string("QVGH")})
    EXPECT_FALSE(qv::GhostTrack::Decode(b, out, error)) << b.size();
}

TEST(GhostCursor, FollowsTheRunClockWithoutGoingBack) {
  qv::GhostTrack t;
  for (int i = 0; i < 10; ++i) t.samples.push_back({i * 0.1f, {0, 0, static_cast<float>(i)}, 255});
  size_t cursor = 0;
  EXPECT_EQ(qv::GhostRunner::At(t, 0.0, cursor)->at.z, 0);
  EXPECT_EQ(qv::GhostRunner::At(t, 0.35, cursor)->at.z, 3);
  EXPECT_EQ(qv::GhostRunner::At(t, 99, cursor)->at.z, 9);  // the ghost stops where its run ended
  EXPECT_EQ(qv::GhostRunner::At(qv::GhostTrack(), 1, cursor), nullptr);
}

}  // namespace
