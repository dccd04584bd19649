// Broken track data stops the game at load with a message naming the scene, the piece and the
// object, instead of running on a half-built track.
#include <gmock/gmock.h>

#include <cstdio>
#include <fstream>

#include "Scratch.h"
#include "TrackFixture.h"

namespace qv::testing {
namespace {

using ::testing::HasSubstr;

// One row of the table below: the pieces in the pool, the scenes laid from them by code, and text
// the load error must contain. normal and bonus are JSON arrays of indices into scenes, pasted as
// they stand into the scene text.
struct BadCase {
  // Becomes the last part of the test's name, so it has to be unique and made of letters and
  // digits.
  const char* name;
  std::vector<PieceDef> pieces;
  std::vector<std::vector<std::string>> scenes;
  const char* normal;
  const char* bonus;
  // The fragments are looked for one by one, so the wording between them may change without
  // breaking the test.
  std::vector<const char*> mentions;
};

class TrackDataErrorTest : public TrackTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(TrackDataErrorTest, LoadFailsNamingWhatIsWrong) {
  const BadCase& c = GetParam();
  AddPieces(c.pieces);
  try {
    // Calls the loader directly and not Load(), which goes on to read a pool and generator that a
    // refused scene may not have set.
    engine::SceneLoader::LoadSceneText(*scene_, SceneText(c.scenes, c.normal, c.bonus, ""), "bad.json");
    // Reached only if the load went through. An exception of another type is not caught here and
    // fails the test as well.
    FAIL() << "loaded";
  } catch (const engine::SceneDataError& e) {
    for (const char* m : c.mentions) EXPECT_THAT(e.what(), HasSubstr(m));
  }
}

// The display goes under the piece's Barriers object, which is why the expected paths begin with
// Barriers/.
PieceDef WithDisplay(const std::string& code, const std::string& display) {
  PieceDef p{code, 10};
  p.barriers = display;
  return p;
}

// Laid once each, these make a four-piece scene: long enough as a normal scene, too short as a
// bonus one.
const std::vector<PieceDef> kFour = {{"A"}, {"B"}, {"C"}, {"D"}};

// Scene and position numbers in the messages count from 0: Q stands third in the second scene and
// is reported as scene 1 position 2. In sceneIndexOutOfRange the pool holds two scenes, so 0 and 1
// are the valid indices and 4 is refused.
INSTANTIATE_TEST_SUITE_P(
    Track, TrackDataErrorTest,
    ::testing::Values(
        BadCase{"codeWithoutTemplate",
                kFour,
                {{"A", "B", "C", "D"}, {"A", "B", "Q", "D"}},
                "[0, 1]",
                "[]",
                {"scene 1 position 2", "'Q'"}},
        BadCase{"displayWithNeitherBehaviour",
                {{"A"}, {"B"}, {"C"}, WithDisplay("D", R"({"name": "Crate", "children": [{"name": "Lid"}]})")},
                {{"A", "B", "C", "D"}, {"A", "B", "C", "D"}},
                "[0, 1]",
                "[]",
                {"piece 'D'", "Barriers/Crate", "neither BarrierController nor ItemInformation"}},
        BadCase{"standByGroupWithAStrayChild",
                {{"A"},
                 {"B"},
                 {"C"},
                 [] {
                   // Gate names the stand-by group Spare as its objectOther. Rock, a child of that
                   // group, carries no component and is the stray, and the message must give the
                   // path from the barrier down to it.
                   PieceDef p = WithDisplay("D", Barrier("Gate", 0, 5, R"("objectOther": "StandBy/Spare")"));
                   p.insteads = R"({"name": "Spare", "children": [{"name": "Rock"}]})";
                   return p;
                 }()},
                {{"A", "B", "C", "D"}, {"A", "B", "C", "D"}},
                "[0, 1]",
                "[]",
                {"piece 'D'", "Barriers/Gate -> StandBy/Spare/Rock"}},
        BadCase{"pickupOfUnknownKind",
                {{"A"},
                 {"B"},
                 {"C"},
                 WithDisplay("D", R"({"name": "Gift", "components": [{"type": "ItemInformation", "typeItem": 42}]})")},
                {{"A", "B", "C", "D"}, {"A", "B", "C", "D"}},
                "[0, 1]",
                "[]",
                {"PieceD", "Gift", "unknown kind 42"}},
        BadCase{"coinHolderNamingAMissingTemplate",
                {{"A"}, {"B"}, {"C"}, WithDisplay("D", R"({"template": "NoSuchCoin", "name": "Coin1"})")},
                {{"A", "B", "C", "D"}, {"A", "B", "C", "D"}},
                "[0, 1]",
                "[]",
                {"PieceD", "NoSuchCoin"}},
        BadCase{"normalSceneTooShort",
                kFour,
                {{"A", "B", "C", "D"}, {"A", "B", "C"}},
                "[0, 1]",
                "[]",
                {"normal scene 1 has 3 pieces", "maxShowTerrainFront"}},
        BadCase{"bonusSceneTooShort",
                kFour,
                {{"A", "B", "C", "D"}, {"A", "B", "C", "D"}, {"A", "B", "C", "D"}},
                "[0, 1]",
                "[2]",
                {"bonus scene 2 has 4 pieces", "maxShowTerrainBack + 1"}},
        BadCase{"oneNormalScene", kFour, {{"A", "B", "C", "D"}}, "[0]", "[]", {"at least two scenes"}},
        BadCase{"sceneIndexOutOfRange",
                kFour,
                {{"A", "B", "C", "D"}, {"A", "B", "C", "D"}},
                "[0, 4]",
                "[]",
                {"normal scene 4 is not a scene of the pool"}}),
    [](const auto& info) { return std::string(info.param.name); });

// PieceTemplate writes coin holders into each piece, so this template is spelled out by hand. Two
// normal scenes of four pieces keep the count and length rules satisfied.
TEST_F(TrackTest, PieceWithoutCoinHoldersIsRefused) {
  engine::SceneLoader::AddTemplates(
      R"({"templates": [{"name": "PieceA", "components": [{"type": "TerrainInformation", "codeTerrain": "A"}]}]})",
      "a.json");
  // AddPieces would have recorded this name; without it SceneText would list no template for the
  // pool.
  templates_ = {"PieceA"};
  try {
    engine::SceneLoader::LoadSceneText(
        *scene_, SceneText({{"A", "A", "A", "A"}, {"A", "A", "A", "A"}}, "[0, 1]", "[]", ""), "x.json");
    FAIL() << "loaded";
  } catch (const engine::SceneDataError& e) {
    EXPECT_THAT(e.what(), HasSubstr("coinDisplays"));
  }
}

// The game itself: bad track data ends the process with an error, not a half-built run.
TEST(TrackDataErrorGame, BadSceneDataExitsNonZeroWithTheReason) {
  namespace fs = std::filesystem;
  qvtest::ScratchDir scratch("bad-track");
  const fs::path& dir = scratch.path();
  fs::create_directories(dir / "templates");
  fs::create_directories(dir / "scenes");
  // The temporary stream closes at the end of the statement, so the file is written out before the
  // game starts. Code A is the only one that gets a template.
  std::ofstream(dir / "templates" / "pieces.json") << "{\"templates\": [" << PieceTemplate({"A"}) << "]}";
  // Nope is second in the second scene, hence scene 1 position 1 in the message. There is no
  // generator here, so the pool has to refuse the code by itself.
  std::ofstream(dir / "scenes" / "bad.json") << R"({"objects": [
    {"name": "Pool", "components": [{"type": "CreatePoolTerrains", "listTypeTerrain": ["PieceA"],
      "listSceneTerrain": [{"listTerrain": ["A", "A", "A", "A"]}, {"listTerrain": ["A", "Nope"]}]}]}]})";
  // popen captures standard output alone, so standard error is folded into it to catch a reason
  // printed there.
  std::string cmd = std::string(QUORVANE_BIN) + " --headless --frames 5 --data-dir " + (dir / "data").string() +
                    " --assets " + dir.string() + " --scene bad 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  // Read to the end before pclose, so the game neither blocks on a full pipe nor loses its reader
  // while printing.
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  int status = pclose(p);
  ASSERT_TRUE(WIFEXITED(status)) << out;  // an error exit, not a crash
  // popen goes through a shell, which can report a process killed by a signal as an ordinary exit
  // above 128; the exact code rules that out.
  EXPECT_EQ(WEXITSTATUS(status), 3) << out;
  EXPECT_THAT(out, HasSubstr("scene 1 position 1: code 'Nope'"));
}

}  // namespace
}  // namespace qv::testing
