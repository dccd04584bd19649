// The start-up loader, the loading sequence and the animated "Loading" label.
#include <gtest/gtest.h>

#include "TestEnv.h"
#include "app/LoadController.h"
#include "app/LoadDataGame.h"
#include "app/TextLoading.h"
#include "engine/App.h"
#include "engine/SceneLoader.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "track/CreatePoolTerrains.h"
#include "track/TrackFixture.h"

namespace {

using namespace engine;
using qv::Modules;

class LoadingTest : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    qv::LoadDataGame::ForgetStart();
    SceneLoader::ClearTemplates();
    App::LoadScene("");
  }
  void TearDown() override {
    App::LoadScene("");  // nothing left pending for the next test
    qv::LoadDataGame::ForgetStart();
    SceneLoader::ClearTemplates();
    GameTest::TearDown();
  }
  // One launch: a fresh loader wakes with the store as it is.
  void Launch() {
    qv::LoadDataGame::ForgetStart();
    GameObject* g = scene->CreateObject("Startup");
    g->AddComponent<qv::LoadDataGame>();
    scene->DestroyImmediate(g);
  }
};

TEST_F(LoadingTest, StartCounterAndFirstStartStamps) {
  auto& store = KeyValueStore::Get();
  // First start: both cooldown stamps, then the count 1, all on disk.
  Launch();
  EXPECT_EQ(Modules::totalUseGame, 1);
  EXPECT_EQ(store.GetInt("SaveTotalUseGame"), 1);
  ASSERT_TRUE(store.HasKey("GetSkisYear"));
  ASSERT_TRUE(store.HasKey("GetKeyYear"));
  // Second start: the stamps stay as they were.
  store.SetInt("GetSkisYear", 1999);
  store.SetInt("GetKeyYear", 1999);
  Launch();
  EXPECT_EQ(store.GetInt("SaveTotalUseGame"), 2);
  EXPECT_EQ(store.GetInt("GetSkisYear"), 1999);
  EXPECT_EQ(store.GetInt("GetKeyYear"), 1999);
  // The counter stops at 1000.
  for (int stored : {999, 1000}) {
    store.SetInt("SaveTotalUseGame", stored);
    Launch();
    EXPECT_EQ(Modules::totalUseGame, 1000) << stored;
  }
  // Read back from the file, as the next launch will.
  KeyValueStore::Open(dataDir);
  EXPECT_EQ(KeyValueStore::Get().GetInt("SaveTotalUseGame"), 1000);
}

TEST_F(LoadingTest, OneCountPerProcessWhateverTheScenesCarry) {
  // The loading scene and the game scene both carry a loader; only the first counts.
  GameObject* res = scene->CreateObject("Resources");
  for (int i = 0; i < 2; ++i) {
    GameObject* g = scene->CreateObject("Startup");
    scene->BeginBuild();
    auto* l = g->AddComponent<qv::LoadDataGame>();
    if (i == 1) l->listResources = res;
    scene->EndBuild(g);
  }
  EXPECT_EQ(Modules::totalUseGame, 1);
  EXPECT_EQ(Modules::listResources, res);
}

// A pool of five ten-unit pieces, a bar, and a transition panel whose "TriClose" is watched.
const char* kLoading = R"({"objects": [
  {"name": "Pool", "components": [{"type": "CreatePoolTerrains", "listTypeTerrain": ["PieceA"],
                                   "listSceneTerrain": [{"listTerrain": ["A", "A", "A", "A", "A"]}]}]},
  {"name": "Others"},
  {"name": "UI", "components": [{"type": "Canvas"},
     {"type": "LoadController", "poolTerrains": "Pool", "poolOthers": "Others", "imgProgress": "UI/Bar",
      "colorStart": [1, 0, 0, 1], "colorEnd": [0, 1, 0, 1], "effectPanel": "UI/Panel"}],
   "children": [
     {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Image", "imageType": 2, "fillMethod": 0, "fillAmount": 0}]},
     {"name": "Panel", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"},
        {"type": "RunEffectPanel", "startOpen": false},
        {"type": "Animator", "states": [{"name": "Hidden"}, {"name": "Close"}],
         "transitions": [{"from": "any", "to": "Close", "trigger": "TriClose"}]}]}]}]})";

TEST_F(LoadingTest, BarFillsThenTheSceneChangesTwelveTenthsAfterTheFirstFullPoll) {
  std::string pieces = "{\"templates\": [";
  pieces.append(qv::testing::PieceTemplate(qv::testing::PieceDef("A", 10)));
  pieces.append("]}");
  SceneLoader::AddTemplates(pieces, "pieces.json");
  auto roots = SceneLoader::LoadSceneText(*scene, kLoading, "loading.json");
  auto* lc = roots[2]->GetComponent<qv::LoadController>();
  auto* bar = roots[2]->transform.Find("Bar")->gameObject->GetComponent<ui::Image>();
  GameObject* panel = roots[2]->transform.Find("Panel")->gameObject;
  ASSERT_TRUE(lc && bar && panel);
  EXPECT_EQ(lc->BarColor(0), Color(1, 0, 0, 1));
  EXPECT_EQ(lc->BarColor(1), Color(0, 1, 0, 1));
  EXPECT_EQ(lc->BarColor(0.25f), Color(0.75f, 0.25f, 0, 1));

  lc->CallStart();
  EXPECT_EQ(Modules::poolTerrains, roots[0]);
  EXPECT_EQ(Modules::poolOthers, roots[1]);
  const float step = 0.02f;
  double full = -1, switched = -1;
  bool sawPart = false;
  for (int i = 0; i < 300 && switched < 0; ++i) {
    scene->Frame(step);
    if (bar->fillAmount > 0 && bar->fillAmount < 1) {
      sawPart = true;
      // The colour follows the fill on every poll.
      EXPECT_EQ(bar->color, lc->BarColor(bar->fillAmount));
    }
    if (full < 0 && bar->fillAmount >= 1) {
      full = Time::time;
      EXPECT_EQ(bar->color, Color(0, 1, 0, 1));
      EXPECT_TRUE(panel->activeSelf());
    }
    if (App::sceneLoading()) switched = Time::time;
  }
  EXPECT_TRUE(sawPart);
  ASSERT_GE(full, 1.0);  // nothing is built in the first second
  ASSERT_GT(switched, 0);
  EXPECT_NEAR(switched - full, 1.2, step * 0.51);
  EXPECT_TRUE(panel->GetComponent<Animator>()->IsInState("Close"));
  EXPECT_FALSE(lc->IsInvoking());
}

TEST_F(LoadingTest, LabelDotsRunOneTwoThreeNoneAndRestart) {
  GameObject* g = scene->CreateObject("Label");
  scene->BeginBuild();
  auto* text = g->AddComponent<ui::Text>();
  auto* label = g->AddComponent<qv::TextLoading>();
  label->textLoading = text;
  scene->EndBuild(g);
  label->CallStart();
  auto at = [&](double t) {
    while (Time::time < t - 1e-6) scene->Frame(0.01f);
    return text->text;
  };
  EXPECT_EQ(at(0.2), "Loading");
  EXPECT_EQ(at(0.26), "Loading.");
  EXPECT_EQ(at(1.26), "Loading..");
  EXPECT_EQ(at(2.26), "Loading...");
  EXPECT_EQ(at(3.26), "Loading");
  EXPECT_EQ(at(4.26), "Loading.");
  // A restart counts from the beginning again, in the current language.
  Modules::indexLanguage = 1;
  label->CallStart();
  const double t0 = Time::time;
  EXPECT_EQ(at(t0 + 0.2), "Загрузка");
  EXPECT_EQ(at(t0 + 0.26), "Загрузка.");
  EXPECT_EQ(at(t0 + 1.26), "Загрузка..");
  EXPECT_EQ(label->numDots, 2);
}

}  // namespace
