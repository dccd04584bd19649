#include <limits>

#include "TestEnv.h"
#include "core/ItemAddHero.h"
#include "core/Modules.h"
#include "engine/Audio.h"
#include "engine/SceneLoader.h"

using qv::Modules;

namespace {

class GameState : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    clip.name = "coin";
    clip.length = 0.3f;
    for (int i = 0; i < 3; ++i) {
      auto* g = scene->CreateObject("Src" + std::to_string(i));
      Modules::audioSource.push_back(g->AddComponent<engine::AudioSource>());
    }
  }
  // Plays a coin at a given game time.
  void CoinAt(double t) {
    engine::Time::time = t;
    Modules::PlayAudioClipFree(&clip, true);
  }
  engine::AudioClip clip;
};

TEST(Helpers, IntParseFastAndPhysicsSteps) {
  EXPECT_EQ(Modules::IntParseFast("0042"), 42);
  EXPECT_EQ(Modules::IntParseFast(""), 0);
  EXPECT_EQ(Modules::IntParseFast("12a"), 12 * 10 + ('a' - '0'));  // no validation: a wrong number, not an error
  // Long digit strings saturate instead of overflowing (undefined behaviour in a signed int).
  const int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Case {
    std::string text;
    int expect;
  } cases[] = {{"2147483647", kMax},       {"2147483648", kMax}, {"99999999999999999999999999", kMax},
               {"00000000002147483647", kMax}, {"214748364", 214748364}, {std::string(20, '~'), kMax},
               {std::string(20, ' '), kMin}};
  for (const Case& c : cases) EXPECT_EQ(Modules::IntParseFast(c.text), c.expect) << c.text;
  engine::Time::fixedDeltaTime = 0.02f;
  EXPECT_EQ(Modules::SecondsToTimePerFrame(1), 50);
  EXPECT_EQ(Modules::SecondsToTimePerFrame(5), 250);
  engine::Time::fixedDeltaTime = 0.03f;  // does not divide a second: round up
  EXPECT_EQ(Modules::SecondsToTimePerFrame(1), 34);
  engine::Time::fixedDeltaTime = 0.02f;
}

TEST_F(GameState, CoinPitchChainsAndResets) {
  std::vector<float> pitches;
  for (int i = 0; i < 7; ++i) {
    CoinAt(1.0 + 0.2 * i);
    pitches.push_back(Modules::pitchCoin);
  }
  const float expect[] = {0.75f, 0.79f, 0.83f, 0.87f, 0.91f, 0.95f, 0.95f};
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(pitches[static_cast<size_t>(i)], expect[i], 1e-5) << i;
  CoinAt(1.0 + 0.2 * 6 + 0.6);  // a pause of 0.6 s starts a new chain
  EXPECT_NEAR(Modules::pitchCoin, 0.75f, 1e-5);
}

TEST_F(GameState, CoinsTooCloseAreDroppedAndSilenceChangesNothing) {
  CoinAt(1.0);
  CoinAt(1.2);
  float pitch = Modules::pitchCoin;
  CoinAt(1.25);  // 0.05 s after the last one: dropped, pitch unchanged
  EXPECT_FLOAT_EQ(Modules::pitchCoin, pitch);
  EXPECT_TRUE(Modules::audioSource[0]->isPlaying());
  EXPECT_TRUE(Modules::audioSource[1]->isPlaying());
  EXPECT_FALSE(Modules::audioSource[2]->isPlaying());

  Modules::volumeAction = 0;
  CoinAt(3.0);
  EXPECT_FLOAT_EQ(Modules::pitchCoin, pitch);
  EXPECT_FALSE(Modules::audioSource[2]->isPlaying());
}

TEST_F(GameState, BusyPoolRestartsTheFirstSource) {
  engine::AudioClip other;
  other.length = 5;
  for (int i = 0; i < 3; ++i) Modules::PlayAudioClipFree(&other, false);
  for (auto* s : Modules::audioSource) EXPECT_TRUE(s->isPlaying());
  Modules::PlayAudioClipFree(&clip, false);
  EXPECT_EQ(Modules::audioSource[0]->clip, &clip);
  EXPECT_FLOAT_EQ(Modules::audioSource[0]->pitch, 1.0f);
  EXPECT_EQ(Modules::audioSource[1]->clip, &other);
}

TEST_F(GameState, MusicLoopAddsASourceWhenMissing) {
  auto* g = scene->CreateObject("Music");
  Modules::volumeBackground = 0;
  Modules::PlayAudioClipLoop(&clip, &g->transform);
  auto* src = g->GetComponent<engine::AudioSource>();
  ASSERT_NE(src, nullptr);
  EXPECT_TRUE(src->loop);
  EXPECT_FLOAT_EQ(src->volume, 0.0f);
  EXPECT_TRUE(src->isPlaying());
}

TEST_F(GameState, ItemModelsAttachToTheBoneOfTheirBody) {
  engine::SceneLoader::ClearTemplates();
  engine::SceneLoader::AddTemplates(R"({"templates": [{"name": "Magnet", "scale": 2, "components": [{"type": "ItemAddHero",
      "listSetupItemBody": [{"codeBody": "002", "nameBoneAdd": "HandR", "localPoint": [0, 1, 0], "localScale": [0.5, 0.5, 0.5]},
                            {"codeBody": "001", "nameBoneAdd": "HandL", "localPoint": [0, 0.5, 0], "localAngle": [0, 90, 0],
                             "localScale": [2, 2, 2]}]}]}]})", "items.json");
  auto* hero = scene->CreateObject("Hero");
  auto* body = scene->CreateObject("Body", &hero->transform);
  auto* hand = scene->CreateObject("HandL", &body->transform);
  hero->transform.SetLocalPosition(engine::Vec3(3, 0, 0));
  const engine::Template* t = engine::SceneLoader::Get("Magnet");
  auto* item = Modules::SetModelUseItem(&hero->transform, "001", t, "ItemMagnet", true);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->transform.parent(), &hand->transform);
  EXPECT_EQ(item->name, "ItemMagnet");
  EXPECT_NEAR(item->transform.localPosition().y, 0.5f, 1e-5);
  EXPECT_NEAR(item->transform.localEulerAngles().y, 90, 0.05);
  EXPECT_NEAR(item->transform.localScale().x, 4, 1e-4);  // its own scale times the rule's
  EXPECT_EQ(Modules::SetModelUseItem(&hero->transform, "009", t, "X", true), nullptr);  // no rule for this body
  EXPECT_EQ(Modules::SetModelUseItem(&hero->transform, "002", t, "X", true), nullptr);  // no such bone
  EXPECT_EQ(Modules::HideModelUseItem(&hero->transform, "ItemMagnet"), item);
  EXPECT_FALSE(item->activeSelf());
  Modules::RemoveModelUseItem(&hero->transform, "ItemMagnet");
  Frames(1);
  EXPECT_EQ(Modules::GetChildGameObject(hero, "ItemMagnet"), nullptr);
  engine::SceneLoader::ClearTemplates();
}

TEST(Defaults, ResetRestoresTheRecord) {
  Modules::totalCoin = 999;
  Modules::statusGame = qv::StatusGame::play;
  Modules::listHeroUnlock.push_back("007");
  Modules::SetDefaults();
  EXPECT_EQ(Modules::totalCoin, 0);
  EXPECT_EQ(Modules::totalKey, 10);
  EXPECT_FLOAT_EQ(Modules::totalScore, 100);
  EXPECT_EQ(Modules::statusGame, qv::StatusGame::menu);
  EXPECT_EQ(Modules::listHeroUnlock, std::vector<std::string>{"001"});
  EXPECT_FLOAT_EQ(Modules::speedGame, 0.78f);
  EXPECT_EQ(Modules::timeUseSkis, engine::Vec2(10, 12));
  EXPECT_EQ(Modules::linkPost, "/PostScoreQV.php");
}

}  // namespace
