/*
 * Builds a track piece from JSON, drives it through GetStart, Restart and Update, and checks where
 * its displays and stand-by objects end up. GetStart gathers both lists, so it comes before a
 * Restart. Restart(false) puts the objects back within the call, while Restart(true) arms a reset
 * that Update works through at ten steps a frame: stand-bys first, one step to switch lists, then
 * the displays and a closing step. The progress sits in typeReset and runReset, and startReset
 * stays true until the end.
 */
#include "TrackFixture.h"
#include "track/ItemInformation.h"

namespace qv::testing {
namespace {

class PieceTest : public TrackTest {
 protected:
  // Stand-by number i sits at z = i and display i at z = 40 + i, so a test can work out where an
  // object must return to; display 1, for example, belongs at 41. GetStart is called by hand
  // because the lists must be filled before the caller reads them.
  TerrainInformation* MakePiece(int insteads, int displays) {
    std::string ins, dis;
    for (int i = 0; i < insteads; ++i) {
      if (i) ins += ',';
      const std::string n = std::to_string(i);
      ins += "{\"name\": \"I";
      ins += n;
      ins += "\", \"position\": [0, 0, ";
      ins += n;
      ins += "]}";
    }
    for (int i = 0; i < displays; ++i) {
      if (i) dis += ',';
      std::string name = "D";
      name += std::to_string(i);
      dis += Barrier(name, 0, 40.0f + i);
    }
    PieceDef p{"P", 100};
    p.barriers = dis;
    p.insteads = ins;
    std::string tpl = PieceTemplate(p);
    engine::SceneLoader::AddTemplates("{\"templates\": [" + tpl + "]}", "piece.json");
    engine::GameObject* g = engine::Instantiate(engine::SceneLoader::Get("PieceP"));
    auto* t = g->GetComponent<TerrainInformation>();
    t->GetStart();
    return t;
  }
  // The limit of 1000 turns a reset that never finishes into a wrong count instead of a hung test.
  // Updates the caller made earlier are not included.
  int FramesToReset(TerrainInformation* t) {
    int frames = 0;
    while (t->startReset && frames < 1000) {
      t->Update();
      ++frames;
    }
    return frames;
  }
};

TEST_F(PieceTest, SpreadResetTakesTenObjectsPerFrame) {
  Modules::statusGame = StatusGame::play;
  TerrainInformation* t = MakePiece(25, 40);
  ASSERT_EQ(t->listInsteads.size(), 25u);
  ASSERT_EQ(t->listDisplays.size(), 40u);
  t->Restart(true);
  t->Update();
  // Ten of the 25 stand-bys are done and typeReset is still 0, so no display has been reached yet.
  EXPECT_EQ(t->typeReset, 0);
  EXPECT_EQ(t->runReset, 10);
  // The steps add up to 25 + 1 + 40 + 1 = 67, so six full frames leave seven steps for a seventh.
  // The added 1 is the Update already made above.
  EXPECT_EQ(FramesToReset(t) + 1, 7);  // 25 + the switch + 40 + the closing step
  for (auto* d : t->listDisplays) EXPECT_TRUE(d->GetComponent<BarrierController>()->startNow);
}

TEST_F(PieceTest, PieceWithoutInsteadsSpendsAStepOnTheSwitch) {
  Modules::statusGame = StatusGame::play;
  TerrainInformation* t = MakePiece(0, 10);
  t->Restart(true);
  t->Update();
  // The first frame makes the switch and resets nine displays; the tenth display and the closing
  // step need the second frame.
  EXPECT_EQ(t->typeReset, 1);
  EXPECT_EQ(t->runReset, 9);  // the switch took one of the ten steps
  EXPECT_TRUE(t->startReset);
  t->Update();
  EXPECT_FALSE(t->startReset);
}

TEST_F(PieceTest, PlacedAgainEverythingIsBackWhereItWasBuilt) {
  Modules::statusGame = StatusGame::play;
  TerrainInformation* t = MakePiece(2, 3);
  engine::GameObject* moved = t->listDisplays[1];
  moved->transform.SetLocalPosition(engine::Vec3(1, 2, -30));  // a vehicle that drove down the track
  t->listDisplays[2]->SetActive(false);                        // a barrier hidden behind the runner
  t->listInsteads[0]->SetActive(true);                         // a stand-by shown last time
  t->listInsteads[0]->transform.SetLocalPosition(engine::Vec3(9));
  // Without the spread the piece is restored inside the call, so the checks follow with no Update
  // between.
  t->Restart(false);
  EXPECT_EQ(moved->transform.localPosition(), engine::Vec3(0, 0, 41));
  EXPECT_TRUE(t->listDisplays[2]->activeSelf());
  EXPECT_FALSE(t->listInsteads[0]->activeSelf());
  EXPECT_EQ(t->listInsteads[0]->transform.localPosition(), engine::Vec3(0, 0, 0));
}

TEST_F(PieceTest, RecycledMidResetStartsOverAndImmediateRestartLeavesItRunning) {
  Modules::statusGame = StatusGame::play;
  TerrainInformation* t = MakePiece(15, 5);
  t->Restart(true);
  t->Update();
  t->Restart(false);  // does not cancel the spread reset
  EXPECT_TRUE(t->startReset);
  EXPECT_EQ(t->runReset, 10);
  t->Restart(true);  // placed again: from the beginning
  EXPECT_EQ(t->runReset, 0);
  EXPECT_EQ(t->typeReset, 0);
  // While the piece is inactive the engine does not call it: the reset waits.
  t->gameObject()->SetActive(false);
  // The frame goes through the engine's loop, which skips inactive objects; a direct t->Update()
  // would bypass that.
  scene_->Frame(1.0f / 60);
  EXPECT_EQ(t->runReset, 0);
}

TEST_F(TrackTest, TwoSidedDecorationIsHiddenAtTheLowestEffectsLevel) {
  engine::SceneLoader::AddTemplates(R"({"templates": [{"name": "PieceQ", "components": [{"type": "TerrainInformation",
      "codeTerrain": "Q", "objectTwoSide": "Deco", "coinDisplays": "Coins", "coinInsteads": "CoinsOff"}],
      "children": [{"name": "Deco"}, {"name": "Coins"}, {"name": "CoinsOff"}]}]})",
                                    "q.json");
  auto* t = engine::Instantiate(engine::SceneLoader::Get("PieceQ"))->GetComponent<TerrainInformation>();
  t->GetStart();
  // Level 0 comes twice: the second time shows that a decoration hidden by level 2 comes back.
  for (auto [level, shown] : {std::pair{0, true}, std::pair{1, true}, std::pair{2, false}, std::pair{0, true}}) {
    Modules::reducedEffect = level;
    t->Restart(true);
    EXPECT_EQ(t->objectTwoSide->activeSelf(), shown) << level;
  }
}

// A coin holder's children are lines, and the children of those lines are what is collected. A
// listObjectChilds entry with its own ItemInformation, such as Single, is taken itself; Group has
// none, so its child G1 is taken instead.
TEST_F(TrackTest, CoinHoldersAndGroupsAreCollectedOneLevelDeep) {
  engine::SceneLoader::AddTemplates(R"({"templates": [{"name": "PieceC", "components": [{"type": "TerrainInformation",
      "codeTerrain": "C", "coinDisplays": "Coins", "coinInsteads": "CoinsOff", "listObjectChilds": ["Single", "Group"]}],
      "children": [
        {"name": "Coins", "children": [{"name": "Line1", "children": [
            {"name": "C1", "components": [{"type": "ItemInformation"}]}, {"name": "C2", "components": [{"type": "ItemInformation"}]}]}]},
        {"name": "CoinsOff", "children": [{"name": "Line2", "children": [{"name": "C3"}]}]},
        {"name": "Single", "components": [{"type": "ItemInformation", "typeItem": 1}]},
        {"name": "Group", "children": [{"name": "G1", "components": [{"type": "ItemInformation"}]}]}]}]})",
                                    "c.json");
  auto* t = engine::Instantiate(engine::SceneLoader::Get("PieceC"))->GetComponent<TerrainInformation>();
  t->GetStart();
  std::vector<std::string> names;
  for (auto* d : t->listDisplays) names.push_back(d->name);
  EXPECT_EQ(names, (std::vector<std::string>{"C1", "C2", "Single", "G1"}));
  ASSERT_EQ(t->listInsteads.size(), 1u);
  EXPECT_EQ(t->listInsteads[0]->name, "C3");
  // The origins run alongside the displays, so the two counts must agree.
  EXPECT_EQ(t->listOriginPointDisplays.size(), 4u);
  EXPECT_TRUE(t->FindBadDisplay().empty());
}

}  // namespace
}  // namespace qv::testing
