#include <gmock/gmock.h>

#include "TrackFixture.h"
#include "engine/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "lang/AllLanguages.h"

namespace qv::testing {
namespace {

using ::testing::ElementsAre;

std::vector<PieceDef> Letters(const std::string& codes, float length = 10) {
  std::vector<PieceDef> out;
  for (char c : codes) out.push_back({std::string(1, c), length});
  return out;
}

TEST_F(TrackTest, PoolBuildsOnePiecePerStepInSceneOrder) {
  AddPieces(Letters("ABCDE"));
  Load({{"A", "B", "C", "D", "A"}, {"E", "D", "C", "B"}});
  pool->CallStart();
  EXPECT_EQ(pool->totalObject, 9);
  EXPECT_FLOAT_EQ(pool->GetPercent(), 0);
  for (int step = 1; step <= 9; ++step) {
    pool->FixedUpdate();
    EXPECT_FLOAT_EQ(pool->GetPercent(), step / 9.0f);
  }
  pool->FixedUpdate();  // nothing more to build
  ASSERT_EQ(pool->listUseTerrain.size(), 2u);
  std::vector<std::string> codes;
  for (auto& use : pool->listUseTerrain)
    for (auto* t : use.listTerrain) {
      codes.push_back(t->codeTerrain);
      EXPECT_FALSE(t->gameObject()->activeSelf());
      EXPECT_EQ(t->transform()->parent(), &Modules::poolTerrains->transform);
    }
  EXPECT_THAT(codes, ElementsAre("A", "B", "C", "D", "A", "E", "D", "C", "B"));
  EXPECT_NE(Built(0, 0), Built(0, 4));  // the same code twice is two objects
}

TEST_F(TrackTest, FirstStartLaysOutTheFirstPiecesFromZeroAndRecyclesInOrder) {
  AddPieces({{"A", 10}, {"B", 20}, {"C", 10}, {"D", 10}, {"E", 10}, {"F", 10}});
  Load({{"A", "B", "C", "D", "E"}, {"F", "F", "F", "F"}});
  BuildPool();
  terrain->ResetTerrain();
  EXPECT_THAT(ShownCodes(), ElementsAre("A", "B", "C", "D"));
  EXPECT_THAT(ShownZ(), ElementsAre(0, 15, 30, 40));
  EXPECT_EQ(terrain->runCodeTerrain, 4);

  Modules::statusGame = StatusGame::play;
  // A leaves once its centre is half its length plus the margin (5) behind the runner.
  MoveWorld(9.9f);
  EXPECT_EQ(ShownCodes().front(), "A");
  MoveWorld(0.2f);
  EXPECT_THAT(ShownCodes(), ElementsAre("B", "C", "D", "E"));
  EXPECT_NEAR(ShownZ().back(), 40 - 10.1f + 10, 1e-4);
  EXPECT_FALSE(Built(0, 0)->gameObject()->activeSelf());
  // The scene loops: after E comes A again.
  for (int i = 0; i < 200 && ShownCodes().back() != "A"; ++i) MoveWorld(3);
  EXPECT_EQ(ShownCodes().back(), "A");
  EXPECT_EQ(terrain->runCodeTerrain, 1);
}

TEST_F(TrackTest, AtMostOnePieceIsRecycledPerFrame) {
  AddPieces(Letters("ABCDEF"));
  Load({{"A", "B", "C", "D", "E", "F"}, {"A", "B", "C", "D"}});
  BuildPool();
  terrain->ResetTerrain();
  Modules::statusGame = StatusGame::play;
  MoveWorld(45);  // far enough for three pieces
  EXPECT_EQ(terrain->recycledCount(), 1);
  EXPECT_EQ(terrain->listShowTerrain.size(), 4u);
}

struct VariantCase {
  const char* name;
  int percent;
  std::vector<std::vector<std::string>> scenes;
  const char* expectedFifth;  // code shown in the slot of position 4
};

class VariantTest : public TrackTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(VariantTest, AlternativeChoice) {
  const VariantCase& c = GetParam();
  AddPieces({{"A", 10}, {"B", 10}, {"C", 10}, {"D", 10}, {"E", 10, {"Z"}, c.percent}, {"Z", 10}});
  Load(c.scenes);
  BuildPool();
  terrain->ResetTerrain();
  Modules::statusGame = StatusGame::play;
  MoveWorld(10.1f);
  EXPECT_EQ(ShownCodes().back(), c.expectedFifth);
}

INSTANTIATE_TEST_SUITE_P(
    Track, VariantTest,
    ::testing::Values(VariantCase{"never", 0, {{"Z", "A", "B", "C", "E"}, {"A", "B", "C", "D"}}, "E"},
                      VariantCase{"alwaysWhenFree", 100, {{"Z", "A", "B", "C", "E", "D"}, {"A", "B", "C", "D"}}, "Z"},
                      // Z stands only in the protected window right after E: E itself is shown.
                      VariantCase{"onlyInWindow", 100, {{"A", "B", "C", "D", "E", "Z"}, {"A", "B", "C", "D"}}, "E"},
                      VariantCase{"noAlternativeInScene", 100, {{"A", "B", "C", "D", "E"}, {"A", "B", "C", "D"}}, "E"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackTest, VariantDrawIsReproducibleWithTheSeed) {
  auto run = [this](uint64_t seed) {
    engine::Random::Seed(seed);
    terrain->ResetTerrain();
    std::string seen;
    for (int i = 0; i < 40; ++i) {
      MoveWorld(10.1f);
      seen += ShownCodes().back();
    }
    return seen;
  };
  AddPieces({{"A", 10, {"Y", "Z"}, 50}, {"B", 10}, {"C", 10}, {"D", 10}, {"Y", 10}, {"Z", 10}});
  Load({{"A", "B", "C", "D", "Y", "B", "Z", "C"}, {"A", "B", "C", "D"}});
  BuildPool();
  Modules::statusGame = StatusGame::play;
  std::string first = run(11);
  EXPECT_EQ(first, run(11));
  EXPECT_NE(first.find('Y'), std::string::npos);
  EXPECT_NE(first.find('Z'), std::string::npos);
}

TEST_F(TrackTest, TutorialLoopsTheFirstPiecesWithoutScore) {
  AddPieces(Letters("ABCDEF"));
  Load({{"A", "B", "C", "D", "E", "F"}, {"A", "B", "C", "D"}});
  BuildPool();
  Modules::gameGuide = "YES";
  terrain->ResetTerrain();
  Modules::statusGame = StatusGame::play;
  std::string placed;
  for (int i = 0; i < 8; ++i) {
    MoveWorld(10.1f);
    placed += ShownCodes().back();
  }
  EXPECT_EQ(placed, "ABCDABCD");
  EXPECT_EQ(Modules::scorePlayer, 0);
}

TEST_F(TrackTest, DistanceScoreUsesTheMultiplierAndShowsSevenDigits) {
  AddPieces(Letters("ABCD", 1000));
  Load({{"A", "B", "C", "D"}, {"A", "B", "C", "D"}}, "[0, 1]", "[]", "\"pointBySpeed\": 2");
  BuildPool();
  terrain->ResetTerrain();
  Modules::statusGame = StatusGame::play;
  EXPECT_STREQ(terrain->scoreText(), "0000000");
  Modules::xPointPlayer = 3;
  MoveWorld(10);
  EXPECT_FLOAT_EQ(Modules::scorePlayer, 60);
  EXPECT_STREQ(terrain->scoreText(), "0000060");

  struct Case {
    float score;
    const char* shown;
  } cases[] = {
      {1234, "0001234"}, {2.5f, "0000002"}, {3.5f, "0000004"}, {10000000, "10000000"}, {123456789.0f, "123456792"}};
  Modules::xPointPlayer = 1;
  for (const Case& c : cases) {
    Modules::scorePlayer = c.score;
    Modules::speedGame = 0;
    Late();
    EXPECT_STREQ(terrain->scoreText(), c.shown) << c.score;
  }
}

TEST_F(TrackTest, NothingMovesOutsidePlayOrBehindTheBonusCurtain) {
  AddPieces(Letters("ABCD"));
  Load({{"A", "B", "C", "D"}, {"A", "B", "C", "D"}});
  BuildPool();
  terrain->ResetTerrain();
  for (StatusGame s :
       {StatusGame::menu, StatusGame::start, StatusGame::pause, StatusGame::flyScene, StatusGame::stop}) {
    Modules::statusGame = s;
    MoveWorld(3);
  }
  EXPECT_FLOAT_EQ(ShownZ().front(), 0);
  engine::GameObject* curtain = scene_->CreateObject("BGEffectBonus");
  Modules::panelBGEffectBonus = curtain;
  Modules::statusGame = StatusGame::bonusEffect;
  MoveWorld(3);
  EXPECT_FLOAT_EQ(ShownZ().front(), 0);
  Modules::runAffterDownBonus = true;
  MoveWorld(3);
  EXPECT_FLOAT_EQ(ShownZ().front(), -3);
}

TEST_F(TrackTest, GameOverSlideMovesBackAFixedAmountPerFrame) {
  AddPieces(Letters("ABCD"));
  Load({{"A", "B", "C", "D"}, {"A", "B", "C", "D"}});
  BuildPool();
  terrain->ResetTerrain();
  Modules::statusGame = StatusGame::over;
  int frames = 0;
  while (!Modules::runGameOverEffect && frames < 100) {
    Late(frames % 2 ? 0.05f : 0.01f);  // the frame time does not matter
    ++frames;
  }
  EXPECT_EQ(frames, 13);  // 3 units in 0.25 steps: the 13th passes 3
  EXPECT_NEAR(ShownZ().front(), 3.25f, 1e-4);
  Late();
  EXPECT_NEAR(ShownZ().front(), 3.25f, 1e-4);
}

TEST_F(TrackTest, SpeedRampStepsThenClampsAndStops) {
  AddPieces(Letters("ABCD"));
  Load({{"A", "B", "C", "D"}, {"A", "B", "C", "D"}}, "[0, 1]", "[]", "\"timeChangeSpeed\": 1, \"stepSpeedMove\": 0.3");
  BuildPool();
  Modules::speedGame = 0.78f;
  Modules::maxSpeedGame = 1.5f;
  terrain->ResetTerrain();
  Modules::statusGame = StatusGame::play;
  std::vector<float> seen;
  for (int f = 0; f < 25; ++f) scene_->Frame(0.02f);  // sample between the steps
  for (int s = 0; s < 7; ++s) {
    for (int f = 0; f < 50; ++f) scene_->Frame(0.02f);
    seen.push_back(Modules::speedGame);
  }
  // 0.78 -> 1.08 -> 1.38 -> 1.68 (above the cap for one step) -> 1.5, then no more steps.
  EXPECT_NEAR(seen[0], 1.08f, 1e-4);
  EXPECT_NEAR(seen[2], 1.68f, 1e-4);
  EXPECT_NEAR(seen[3], 1.5f, 1e-4);
  EXPECT_NEAR(seen[6], 1.5f, 1e-4);
  EXPECT_FALSE(terrain->IsInvoking("UpdateSpeedMap"));
}

TEST_F(TrackTest, SceneSwitchKeepsTheCounterAndWrapsPastTheEnd) {
  AddPieces(Letters("ABCDEFGHIJ"));
  Load({{"A", "B", "C", "D", "E", "F", "G"}, {"H", "I", "J", "H", "I"}, {"J", "I", "H", "J"}}, "[0, 1, 2]");
  BuildPool();
  terrain->ResetTerrain();
  Modules::statusGame = StatusGame::play;
  MoveWorld(10.1f);
  EXPECT_EQ(terrain->runCodeTerrain, 5);
  terrain->SetNewScene(1);
  // Position 5 is past scene 1's end (5 pieces): it wraps to 0.
  EXPECT_THAT(ShownCodes(), ElementsAre("H", "I", "J", "H"));
  EXPECT_FLOAT_EQ(ShownZ().front(), 0);
  EXPECT_EQ(terrain->runCodeTerrain, 4);
  for (int i = 0; i < 20; ++i) {
    const int before = terrain->indexScenesNow;
    terrain->SetNewScene(-1);
    EXPECT_NE(terrain->indexScenesNow, before);
  }
  // Only the scene switched to is shown: every piece of the scenes left is hidden.
  const int now = terrain->indexScenesNow;
  for (int s = 0; s < 3; ++s) {
    const int pieces = static_cast<int>(pool->listUseTerrain[static_cast<size_t>(s)].listTerrain.size());
    for (int i = 0; i < pieces; ++i)
      if (s != now) {
        EXPECT_FALSE(Built(s, i)->gameObject()->activeSelf()) << "scene " << s << " piece " << i;
      }
  }
  // And the pieces shown are that scene's own.
  const auto& own = pool->listUseTerrain[static_cast<size_t>(now)].listTerrain;
  ASSERT_FALSE(terrain->listShowTerrain.empty());
  for (TerrainInformation* shown : terrain->listShowTerrain) {
    EXPECT_TRUE(shown->gameObject()->activeSelf());
    EXPECT_NE(std::find(own.begin(), own.end(), shown), own.end()) << shown->codeTerrain;
  }
}

TEST_F(TrackTest, BonusSceneRunsBackwardThenForwardAndEndsWithTheRoad) {
  AddPieces(Letters("ABCDEFGHIJ"));
  Load({{"A", "B", "C", "D"}, {"E", "F", "G", "H"}, {"I", "J", "I", "J", "I", "J", "I"}}, "[0, 1]", "[2]");
  BuildPool();
  terrain->ResetTerrain();
  Modules::statusGame = StatusGame::play;
  Modules::speedGame = 1.2f;
  Modules::useBonus = true;
  // The far city gives way to the bonus road's own backdrop for as long as the road lasts.
  engine::GameObject* city = scene_->CreateObject("FakeCity");
  engine::GameObject* backdrop = scene_->CreateObject("BonusBackdrop");
  backdrop->SetActive(false);
  Modules::panelFakeCity = city;
  terrain->bonusBackdrop = backdrop;
  terrain->SetBonusScene();
  EXPECT_FALSE(city->activeSelf());
  EXPECT_TRUE(backdrop->activeSelf());
  EXPECT_EQ(terrain->runFront, -1);
  EXPECT_EQ(Modules::speedGame, 0);
  EXPECT_EQ(terrain->oldIndexScenesNow, 0);
  // Five pieces: the scene's last (position 6) at z 0, the ones before it behind.
  EXPECT_EQ(terrain->listShowTerrain.size(), 5u);
  EXPECT_EQ(terrain->listShowTerrain.front(), Built(2, 6));
  EXPECT_THAT(ShownZ(), ElementsAre(0, -10, -20, -30, -40));
  EXPECT_EQ(terrain->runCodeTerrain, 1);

  // The acceleration starts after timeShowChest and steps by 0.75 every 0.25 s up to above 10
  // (the timers run on; the track stands still outside play).
  Modules::statusGame = StatusGame::pause;
  for (int f = 0; f < 70; ++f) scene_->Frame(0.02f);
  EXPECT_EQ(Modules::speedGame, 0);
  for (int f = 0; f < 300; ++f) scene_->Frame(0.02f);
  EXPECT_NEAR(Modules::speedGame, 10.5f, 1e-4);
  EXPECT_FALSE(terrain->IsInvoking("UpdateSpeedBack"));
  Modules::statusGame = StatusGame::play;

  // Backward: pieces come toward +z; two more are placed, then position 0 is done and it turns.
  Modules::speedGame = 1;
  int guard = 0;
  while (terrain->runFront < 0 && guard++ < 100) {
    EXPECT_EQ(Modules::scorePlayer, 0);  // no distance score while going backward
    MoveWorld(10);
  }
  EXPECT_EQ(terrain->runFront, 1);
  EXPECT_TRUE(Modules::startBonusRoad);
  EXPECT_NEAR(Modules::speedGame, 1.2f, 1e-5);
  // Forward now, in scene order from the piece nearest the runner.
  std::vector<float> z = ShownZ();
  for (size_t k = 1; k < z.size(); ++k) EXPECT_GT(z[k], z[k - 1]);

  // With the road in use nothing is placed past the scene's end: the road runs out.
  for (int i = 0; i < 40; ++i) MoveWorld(10.1f);
  EXPECT_TRUE(terrain->listShowTerrain.empty());
  EXPECT_TRUE(backdrop->activeSelf());
  Modules::useBonus = false;
  terrain->SetNewScene(-1);
  EXPECT_EQ(terrain->indexScenesNow, 0);  // back to the scene left for the road
  EXPECT_EQ(terrain->oldIndexScenesNow, -1);
  EXPECT_TRUE(city->activeSelf());
  EXPECT_FALSE(backdrop->activeSelf());
  // A rebuild (a new run) from the middle of a road brings the city back too.
  terrain->SetBonusScene();
  terrain->ResetTerrain();
  EXPECT_TRUE(city->activeSelf());
  EXPECT_FALSE(backdrop->activeSelf());
  Modules::panelFakeCity = nullptr;
}

TEST_F(TrackTest, TheMenuBackdropStandsBehindTheFirstPieceUntilTheTrackMoves) {
  AddPieces({{"A", 10}, {"B", 20}, {"C", 10}, {"D", 10}, {"E", 10}});
  Load({{"A", "B", "C", "D", "E"}, {"E", "D", "C", "B", "A"}, {"A", "B", "C", "D", "E"}}, "[0, 2]", "[1]");
  BuildPool();
  engine::GameObject* backdrop = scene_->CreateObject("MenuBackdrop");
  backdrop->SetActive(false);
  terrain->menuBackdrop = backdrop;
  // The menu after a run: the track comes back with B under the runner, its centre 6 ahead.
  Modules::indexRunTerrain = 1;
  Modules::pointRunTerrain = 6;
  terrain->ResetTerrain();
  ASSERT_EQ(ShownCodes().front(), "B");
  EXPECT_TRUE(backdrop->activeSelf());
  EXPECT_EQ(backdrop->transform.position(), engine::Vec3(0, 0, -4));  // B's back end
  // It stays through the start sequence and goes as the run moves the track.
  Modules::statusGame = StatusGame::start;
  Late();
  EXPECT_TRUE(backdrop->activeSelf());
  Modules::statusGame = StatusGame::play;
  MoveWorld(0.5f);
  EXPECT_FALSE(backdrop->activeSelf());
  // Each menu puts it back behind its own first piece; scene switches in a run never show it.
  Modules::statusGame = StatusGame::menu;
  Modules::indexRunTerrain = 0;
  Modules::pointRunTerrain = 0;
  terrain->ResetTerrain();
  EXPECT_TRUE(backdrop->activeSelf());
  EXPECT_EQ(backdrop->transform.position(), engine::Vec3(0, 0, -5));
  for (auto change :
       {+[](TerrainController* t) { t->SetNewScene(2); }, +[](TerrainController* t) { t->SetBonusScene(); }}) {
    terrain->ResetTerrain();
    change(terrain);
    EXPECT_FALSE(backdrop->activeSelf());
  }
}

TEST_F(TrackTest, ResumePointPicksAPieceTheMenuCanStandOn) {
  AddPieces({{"A", 10}, {"B", 10, {}, 0, false}, {"C", 10}, {"D", 10}, {"E", 10}, {"F", 10}});
  Load({{"A", "C", "B", "D", "E", "F", "A"}, {"A", "C", "D", "F"}});
  BuildPool();
  terrain->ResetTerrain();
  Modules::statusGame = StatusGame::play;

  EXPECT_EQ(terrain->GetPointRunTerrain(), engine::Vec4(0, 0, 0, 0));
  EXPECT_EQ(terrain->listCodeTerrain, "A;C;B;D");
  // Both first pieces can stand under the menu: the spot is kept as it is.
  MoveWorld(2);
  EXPECT_EQ(terrain->GetPointRunTerrain(), engine::Vec4(0, 0, -2, 0));
  // On C with B (not for the menu) close ahead: C again, but centred at 0.
  MoveWorld(8.1f);
  ASSERT_EQ(ShownCodes().front(), "C");
  EXPECT_EQ(terrain->GetPointRunTerrain(), engine::Vec4(0, 1, 0, 0));
  EXPECT_EQ(terrain->listCodeTerrain, "C;B;D;E");
  // On B: the nearest earlier piece that can, with no variants to replay.
  MoveWorld(10);
  ASSERT_EQ(ShownCodes().front(), "B");
  EXPECT_EQ(terrain->GetPointRunTerrain(), engine::Vec4(0, 1, 0, 0));
  EXPECT_EQ(terrain->listCodeTerrain, "");
  // A run that ends in a bonus scene restarts at scene 0, position 0.
  terrain->indexScenesNow = 5;
  EXPECT_EQ(terrain->GetPointRunTerrain(), engine::Vec4(0, 0, 0, 0));
}

TEST_F(TrackTest, ResumePointIsSavedAndTheSameVariantsComeBack) {
  AddPieces({{"A", 10, {"Z"}, 100}, {"B", 10}, {"C", 10}, {"D", 10}, {"Z", 10}});
  Load({{"A", "B", "C", "D", "Z", "B"}, {"A", "B", "C", "D"}});
  BuildPool();
  terrain->ResetTerrain();
  ASSERT_THAT(ShownCodes(), ElementsAre("Z", "B", "C", "D"));
  Modules::statusGame = StatusGame::play;
  MoveWorld(2);

  Modules::LoadDataSave();  // the start-up load: the device key the saved copies are scrambled with
  Modules::gameGuide = "NO";
  Modules::UpdateIndexRunTerrain();
  EXPECT_EQ(Modules::indexTypeTerrain, 0);
  EXPECT_EQ(Modules::indexRunTerrain, 0);
  EXPECT_FLOAT_EQ(Modules::pointRunTerrain, -2);
  EXPECT_EQ(Modules::listCodeTerrain, "Z;B;C;D");
  engine::KeyValueStore::Get().Flush();

  // Next start: the saved point is read back and the same variant comes back even though
  // ordinary play would now show A.
  Built(0, 0)->percentRan = 0;
  Modules::SetDefaults();
  Modules::gameGuide = "NO";
  Modules::poolTerrains = pool->gameObject();
  Modules::LoadDataSave();
  EXPECT_EQ(Modules::listCodeTerrain, "Z;B;C;D");
  Modules::statusGame = StatusGame::menu;
  terrain->ResetTerrain();
  EXPECT_THAT(ShownCodes(), ElementsAre("Z", "B", "C", "D"));
  EXPECT_NEAR(ShownZ()[0], -2, 1e-3);
  EXPECT_EQ(terrain->listCodeTerrain, "");
}

TEST_F(TrackTest, GameOverStoresNothingWhenNoPieceCanStandUnderTheMenu) {
  AddPieces({{"A", 10, {}, 0, false}, {"B", 10, {}, 0, false}, {"C", 10}, {"D", 10}});
  Load({{"A", "B", "C", "D"}, {"C", "D", "C", "D"}});
  BuildPool();
  terrain->ResetTerrain();
  Modules::indexRunTerrain = 3;
  Modules::UpdateIndexRunTerrain();
  EXPECT_EQ(Modules::indexRunTerrain, 3);  // (x, -1, 0, 0) is not stored
}

TEST_F(TrackTest, ReplayListCodesThatMatchNothingAreConsumed) {
  AddPieces({{"A", 10, {"Z"}, 0}, {"B", 10}, {"C", 10}, {"D", 10}, {"Z", 10}});
  Load({{"A", "B", "C", "D", "Z"}, {"A", "B", "C", "D"}});
  BuildPool();
  Modules::listCodeTerrain = "Q;B;X";
  terrain->ResetTerrain();
  EXPECT_THAT(ShownCodes(), ElementsAre("A", "B", "C", "D"));
  EXPECT_EQ(terrain->listCodeTerrain, "");
}

TEST_F(TrackTest, DamagedSavedPointFallsBackToTheFirstScene) {
  AddPieces(Letters("ABCD"));
  Load({{"A", "B", "C", "D"}, {"D", "C", "B", "A"}});
  BuildPool();
  for (auto [scene, index] : {std::pair{9, 0}, std::pair{0, -3}, std::pair{1, 40}}) {
    Modules::indexTypeTerrain = scene;
    Modules::indexRunTerrain = index;
    terrain->ResetTerrain();
    EXPECT_THAT(ShownCodes(), ElementsAre("A", "B", "C", "D")) << scene << "/" << index;
  }
}

class RivalTest : public TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    AddPieces(Letters("ABCD", 1000));
    Load({{"A", "B", "C", "D"}, {"A", "B", "C", "D"}});
    BuildPool();
    terrain->ResetTerrain();
    auto roots = engine::SceneLoader::LoadSceneText(*scene_, R"({"objects": [
      {"name": "PanelHighScoreNow", "children": [{"name": "Avatar", "components": [{"type": "Image"}]},
                                                {"name": "TextHighScore", "components": [{"type": "Text"}]}]},
      {"name": "TextScorePlay", "components": [{"type": "Text"}]},
      {"name": "TextHighScore", "components": [{"type": "Text"}]}]})",
                                                    "hud.json");
    panel = roots[0];
    Modules::panelHighScoreNow = panel;
    Modules::textScorePlay = roots[1]->GetComponent<engine::ui::Text>();
    Modules::textHighScore = roots[2]->GetComponent<engine::ui::Text>();
    Modules::statusGame = StatusGame::play;
    engine::Time::time = 5;
  }
  static std::string Label(engine::GameObject* g) { return g->GetComponent<engine::ui::Text>()->text; }
  static std::string Label(engine::ui::Text* t) { return t->text; }
  engine::GameObject* panel = nullptr;
};

TEST_F(RivalTest, WithoutRivalsTheHighScoreIsPassedOnce) {
  Modules::totalScoreNow = 30;
  MoveWorld(10);
  EXPECT_STREQ(terrain->highScoreText(), "20");
  MoveWorld(25);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(terrain->avatarEffectsMade(), 1);
  MoveWorld(10);
  EXPECT_EQ(terrain->avatarEffectsMade(), 1);
}

TEST_F(RivalTest, RivalsArePassedOneAfterAnotherFromTheLastEntry) {
  Modules::fbHighScore = {300, 50, 20};
  Modules::fbNameEnemy = {"élise", "bo", "al"};
  Modules::fbAvatarEnemy = {"Null", "Null", "Null"};
  Modules::totalScoreNow = 20;
  MoveWorld(10);
  EXPECT_STREQ(terrain->highScoreText(), "10");
  EXPECT_EQ(Label(Modules::textHighScore), "10");
  EXPECT_EQ(Label(Modules::textScorePlay), "0000010");
  MoveWorld(15);  // passes al (20): bo is next
  EXPECT_EQ(Modules::totalScoreNow, 50);
  EXPECT_EQ(terrain->rivalName(), "BO");
  EXPECT_EQ(Label(Modules::GetChildGameObject(panel, "TextHighScore")), "BO");
  EXPECT_THAT(Modules::fbHighScore, ElementsAre(300, 50));
  EXPECT_TRUE(panel->activeSelf());
  engine::Time::time += 1;
  MoveWorld(30);  // passes bo
  EXPECT_EQ(Modules::totalScoreNow, 300);
  EXPECT_EQ(terrain->rivalName(), "ÉLISE");  // by Unicode's rules, not byte by byte
  engine::Time::time += 1;
  MoveWorld(300);  // passes the last rival: the marker goes
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(Modules::fbHighScore.empty());
  EXPECT_TRUE(Modules::fbNameEnemy.empty());
  EXPECT_EQ(terrain->avatarEffectsMade(), 3);
}

TEST_F(RivalTest, ShortParallelListsNeverReadPastTheirEnd) {
  Modules::fbHighScore = {90, 40, 20};
  Modules::fbNameEnemy = {"x"};
  Modules::fbAvatarEnemy = {};
  Modules::totalScoreNow = 20;
  MoveWorld(25);
  EXPECT_EQ(Modules::totalScoreNow, 40);
  EXPECT_EQ(terrain->rivalName(), "");
  EXPECT_TRUE(Modules::fbNameEnemy.empty());
}

TEST_F(RivalTest, PassingEffectsAreDroppedWithinAFifthOfASecond) {
  engine::SceneLoader::AddTemplates(
      R"({"templates": [{"name": "FxAvatar", "children": [{"name": "Avatar"}, {"name": "TextHighScore"}]}]})",
      "fx.json");
  terrain->effectAvatar = engine::SceneLoader::Get("FxAvatar");
  Modules::fbHighScore = {50, 40, 30, 20};
  Modules::fbNameEnemy = {"d", "c", "b", "a"};
  Modules::fbAvatarEnemy = {"Null", "Null", "Null", "Null"};
  Modules::totalScoreNow = 20;
  auto quick = [this](float distance) {  // within a hundredth of a second
    Modules::speedGame = distance / (terrain->numEditSpeed * 0.01f);
    Late(0.01f);
  };
  quick(25);  // passes a: an effect
  quick(6);   // passes b at once: no second effect
  EXPECT_EQ(terrain->avatarEffectsMade(), 1);
  EXPECT_EQ(Modules::totalScoreNow, 40);
  const size_t objects = scene_->objectCount();
  engine::Time::time += 1.1;
  Modules::speedGame = 0;
  Late();
  scene_->EndOfFrame();
  EXPECT_EQ(scene_->objectCount(), objects - 3);  // the effect and its two children went after 1 s
}

}  // namespace
}  // namespace qv::testing

// ---- the rival's picture, from a one-shot loopback web server ----
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "engine/Assets.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Png.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace qv::testing {
namespace {

class OneShotServer {
 public:
  explicit OneShotServer(std::string body) : body_(std::move(body)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 1);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[2048];
      (void)::recv(c, buf, sizeof buf, 0);
      std::string head =
          "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + std::to_string(body_.size()) +
          "\r\nConnection: close\r\n\r\n";
      (void)::send(c, head.data(), head.size(), 0);
      (void)::send(c, body_.data(), body_.size(), 0);
      ::close(c);
    });
  }
  ~OneShotServer() {
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/avatar.png"; }

 private:
  std::string body_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(RivalTest, NextRivalsPictureIsTheLowerLeftCornerOfTheDownload) {
  // 200 x 150: red above, blue in the bottom 128 rows' left 128 columns.
  const int W = 200, H = 150;
  std::vector<uint8_t> px(W * H * 4, 255);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * W + x) * 4];
      const bool corner = y >= H - 128 && x < 128;
      p[0] = corner ? 0 : 255;
      p[1] = 0;
      p[2] = corner ? 255 : 0;
    }
  std::string file = dataDir_->File("avatar.png");
  std::string error;
  ASSERT_TRUE(engine::render::WritePng(file, W, H, px.data(), false, error)) << error;
  std::string bytes;
  ASSERT_TRUE(engine::ReadFile(file, bytes));
  OneShotServer server(bytes);

  Modules::fbHighScore = {50, 20};
  Modules::fbNameEnemy = {"bo", "al"};
  Modules::fbAvatarEnemy = {server.url(), "Null"};
  Modules::totalScoreNow = 20;
  MoveWorld(25);  // passes al: bo's picture is fetched
  EXPECT_EQ(terrain->rivalAvatar(), Modules::iconAvatarNull);
  Modules::speedGame = 0;
  for (int f = 0; f < 300 && terrain->rivalAvatar() == Modules::iconAvatarNull; ++f) {
    scene_->Frame(0.02f);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  engine::ui::Sprite* s = terrain->rivalAvatar();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(engine::render::Textures::Width(s->texture), 128);
  EXPECT_EQ(engine::render::Textures::Height(s->texture), 128);
  const uint8_t* got = engine::render::Textures::Pixels(s->texture);
  ASSERT_NE(got, nullptr);
  for (size_t i = 0; i < 128u * 128u; i += 997) {
    EXPECT_EQ(got[i * 4 + 0], 0) << i;
    EXPECT_EQ(got[i * 4 + 2], 255) << i;
  }
  EXPECT_EQ(Modules::GetChildGameObject(panel, "Avatar")->GetComponent<engine::ui::Image>()->sprite, s);
}

}  // namespace
}  // namespace qv::testing

namespace qv::testing {
namespace {

TEST_F(TrackTest, BonusRoadBannerShowsItsTwoTexts) {
  auto roots =
      engine::SceneLoader::LoadSceneText(*scene_, R"({"objects": [{"name": "Banner", "active": false, "children": [
      {"name": "Back"}, {"name": "Texts", "children": [{"name": "Top", "components": [{"type": "Text"}]},
                                                      {"name": "Bottom", "components": [{"type": "Text"}]}]}]}]})",
                                         "banner.json");
  Modules::panelTextEffectBonus = roots[0];
  Modules::ShowMessageBonusRoad(2);
  EXPECT_TRUE(roots[0]->activeSelf());
  engine::Transform* texts = roots[0]->transform.Find("Texts");
  EXPECT_EQ(texts->GetChild(0)->gameObject->GetComponent<engine::ui::Text>()->text,
            AllLanguages::Text(AllLanguages::playBonus));
  EXPECT_EQ(texts->GetChild(1)->gameObject->GetComponent<engine::ui::Text>()->text,
            AllLanguages::Text(AllLanguages::playRoad));
}

// The run's end asks Modules for the generator: registered when it wakes, gone with it.
TEST_F(TrackTest, ModulesHoldsTheGeneratorWhileItLives) {
  AddPieces(Letters("ABCD", 1000));
  Load({{"A", "B", "C", "D"}, {"A", "B", "C", "D"}});
  BuildPool();
  terrain->ResetTerrain();
  EXPECT_EQ(TerrainController::Find(), terrain);
  Modules::UpdateIndexRunTerrain();
  EXPECT_EQ(Modules::listCodeTerrain, terrain->listCodeTerrain);
  scene_->DestroyImmediate(terrain->gameObject());
  EXPECT_EQ(Modules::terrainController, nullptr);
  Modules::indexRunTerrain = 99;
  Modules::UpdateIndexRunTerrain();  // no generator: nothing changes, nothing breaks
  EXPECT_EQ(Modules::indexRunTerrain, 99);
}

}  // namespace
}  // namespace qv::testing
