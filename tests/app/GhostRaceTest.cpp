// A rival's run as a ghost: made from its recording by replaying it, raced beside the player on
// the rival's own track without touching anything else of the run, and refused when another
// build made it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

TEST_F(GhostRace, ARecordingMakesTheTrackItsReplayRanAndARaceLaysTheRivalsTrack) {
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

  // The rival's track came with it: where it started and a state for each piece laid.
  EXPECT_GE(track.pieces.size(), 4u);
  EXPECT_EQ(again.pieces.size(), track.pieces.size());
  EXPECT_EQ(again.start.codes, track.start.codes);

  // Racing one's own run changes nothing: the ghost has no colliders and draws nothing, and the
  // track it lays is the one the seed laid.
  const std::string args = "--headless --autoplay --frames 2400 --data-dir ";
  qvtest::Launched self = LaunchGame(args + dir + "/self --seed 7 --ghost " + ghost, "QUORVANE_LOG=info");
  ASSERT_EQ(self.code, 0) << self.out;
  EXPECT_NE(self.out.find("ghost: "), std::string::npos) << self.out;
  EXPECT_EQ(RunFields(rival.out), RunFields(self.out));

  // Another player races it on the rival's track: every piece laid from the rival's draws,
  // from the rival's start (the racer's own ghost track records what it laid).
  const std::string raced = dir + "/raced.ghost";
  qvtest::Launched other = LaunchGame(args + dir + "/other --seed 11 --ghost " + ghost + " --ghost-out " + raced);
  ASSERT_EQ(other.code, 0) << other.out;
  qv::GhostTrack racer;
  ASSERT_TRUE(qv::GhostTrack::Decode(ReadAll(raced), racer, error)) << error;
  EXPECT_EQ(racer.start.typeTerrain, track.start.typeTerrain);
  EXPECT_EQ(racer.start.runTerrain, track.start.runTerrain);
  const size_t laid = std::min(racer.pieces.size(), track.pieces.size());
  ASSERT_GE(laid, 4u);
  for (size_t i = 0; i < laid; ++i)
    EXPECT_EQ(0, std::memcmp(racer.pieces[i].s, track.pieces[i].s, sizeof track.pieces[i].s)) << "piece " << i;
  // Alone, the same seed lays its own pieces.
  qvtest::Launched alone = LaunchGame(args + dir + "/alone --seed 11 --ghost-out " + dir + "/alone.ghost");
  ASSERT_EQ(alone.code, 0) << alone.out;
  qv::GhostTrack own;
  ASSERT_TRUE(qv::GhostTrack::Decode(ReadAll(dir + "/alone.ghost"), own, error)) << error;
  ASSERT_GE(own.pieces.size(), 1u);
  EXPECT_NE(0, std::memcmp(own.pieces[0].s, track.pieces[0].s, sizeof track.pieces[0].s));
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
