// The game scene's main page in-process: the tap and the start sequence, the boost buttons, the
// pause with its countdown on unscaled time, and the save-me offer's ways out.
#include <gtest/gtest.h>

#include <cmath>

#include "TestEnv.h"
#include "app/AutoPlayer.h"
#include "behaviours/RunFeedback.h"
#include "chaser/EnemyController.h"
#include "core/Modules.h"
#include "core/SaveLoadData.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/KeyValueStore.h"
#include "engine/SceneLoader.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/Components.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "hero/CameraController.h"
#include "hero/HeroController.h"
#include "hero/ToHero.h"
#include "lang/AllLanguages.h"
#include "pages/ButtonItemBuy.h"
#include "pages/MessageSetting.h"
#include "pages/PageAchievement.h"
#include "pages/PageHighScore.h"
#include "pages/PageMainGame.h"
#include "pages/PageNav.h"
#include "pages/PanelShowUseItem.h"
#include "pages/RunDialogs.h"
#include "track/BarrierController.h"
#include "track/BarrierInformation.h"
#include "track/CreatePoolTerrains.h"
#include "track/ItemInformation.h"
#include "track/TerrainController.h"
#include "track/TerrainInformation.h"

using qv::Modules;
using qv::StatusGame;

namespace {

class MainPage : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    oldAssets_ = engine::Assets::assetsDir();
    oldGenerated_ = engine::Assets::generatedDir();
    std::string bin = QUORVANE_BIN;
    engine::Assets::SetRoots(QUORVANE_ASSETS, bin.substr(0, bin.rfind('/')) + "/generated");
    engine::SceneLoader::ClearTemplates();
    engine::SceneLoader::LoadTemplates();
    if (withTrack) {
      // The loading scene's pool of track pieces, built before the game scene as in the game.
      engine::SceneLoader::LoadSceneText(*scene, R"({"objects": [{"template": "TrackPool"}]})", "pool.json");
      auto* pool = Modules::poolTerrains ? Modules::poolTerrains->GetComponent<qv::CreatePoolTerrains>() : nullptr;
      ASSERT_NE(pool, nullptr);
      pool->CallStart();
      for (int guard = 0; !pool->done() && guard < 10000; ++guard) pool->FixedUpdate();
      ASSERT_TRUE(pool->done());
    }
    engine::SceneLoader::LoadScene(*scene, "MainGame");
    Frames(2);
    page = qv::PageMainGame::instance();
    ASSERT_NE(page, nullptr);
  }
  void TearDown() override {
    engine::Time::timeScale = 1;
    GameTest::TearDown();
    engine::SceneLoader::ClearTemplates();
    engine::Assets::SetRoots(oldAssets_, oldGenerated_);
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
  void Back() {
    engine::Input::BeginFrame();
    engine::Input::KeyEvent(engine::Key::escape, true);
    Frames(1);
    engine::Input::BeginFrame();
    engine::Input::KeyEvent(engine::Key::escape, false);
  }
  void Play() {
    page->ClickPlayGame(true);
    Seconds(2.5f);
    ASSERT_EQ(Modules::statusGame, StatusGame::play);
  }
  qv::PageMainGame* page = nullptr;
  bool withTrack = false;
  std::string oldAssets_, oldGenerated_;
};

// With the track pieces too, so that the track moves under the runner.
class MainPageOnTrack : public MainPage {
 protected:
  MainPageOnTrack() { withTrack = true; }
};

TEST_F(MainPage, TapRunsTheStartSequenceIntoPlayWithTheHud) {
  EXPECT_EQ(Modules::statusGame, StatusGame::menu);
  EXPECT_TRUE(page->containUIMenu->activeSelf());
  EXPECT_FALSE(page->containUIPlay->activeSelf());
  page->ClickPlayGame(true);
  EXPECT_FALSE(page->containUIMenu->activeSelf()) << "the menu goes with the tap";
  EXPECT_EQ(Modules::statusGame, StatusGame::menu) << "the tap's animation runs first";
  Seconds(0.5f);
  EXPECT_EQ(Modules::statusGame, StatusGame::start);
  Seconds(2);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_TRUE(page->containUIPlay->activeSelf());
  // The first run: the tutorial asks for the first swipe and the chaser stays back.
  EXPECT_TRUE(Modules::panelGameGuide->activeSelf());
  EXPECT_EQ(Modules::distanceEnemy, 2);
  // A second tap while running starts nothing.
  page->ClickPlayGame(true);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
}

// On a 480x800 screen: the menu's captions stay 4 pixels inside it, and the run's panels that can
// show at once do not overlap (the score-to-beat panel gives way to the race view in a race).
TEST_F(MainPage, TheMenusCaptionsStayOnScreenAndTheHudsPanelsApart) {
  struct Box {
    std::string name;
    float x0, y0, x1, y1;
  };
  auto box = [&](const std::string& path) {
    engine::GameObject* g = scene->Find(path.substr(0, path.find('/')));
    if (g && path.find('/') != std::string::npos)
      if (engine::Transform* t = g->transform.Find(path.substr(path.find('/') + 1))) g = t->gameObject;
    EXPECT_NE(g, nullptr) << path;
    auto* rt = g ? g->GetComponent<engine::ui::RectTransform>() : nullptr;
    EXPECT_NE(rt, nullptr) << path;
    engine::Vec2 c[4];
    if (rt) rt->GetScreenCorners(c);
    return Box{path, c[0].x, c[0].y, c[2].x, c[2].y};
  };
  const std::string menu = "MainGameRoot/MainUI/Menu/", play = "MainGameRoot/MainUI/Play/";
  for (const char* b : {"ButtonInvite", "ButtonFriends", "ButtonMissions", "ButtonChallenge", "ButtonTopRun",
                        "ButtonShare", "ButtonHero", "ButtonShop", "ButtonOnline", "ButtonSetting"}) {
    const Box l = box(menu + b + "/Label");
    EXPECT_GE(l.x0, 4 - 0.01f) << l.name;
    EXPECT_LE(l.x1, 480 - 4 + 0.01f) << l.name;
  }
  std::vector<Box> hud;
  for (const char* p :
       {"Coins", "Score", "Multiplier", "ButtonPause", "PanelMissions", "PanelChallenge", "PanelHighScoreNow"})
    hud.push_back(box(play + p));
  hud.push_back(box("AroundDialogs/RaceView"));
  hud.push_back(box(play + "ContainButtonBuy"));
  // The bonus-road banner, at the top of its swell (1.15), stays clear of them all.
  Box banner = box(play + "PanelTextEffectBonus/Texts");
  const float grow = 0.075f * (banner.y1 - banner.y0);
  banner.y0 -= grow, banner.y1 += grow;
  hud.push_back(banner);
  auto apart = [](const Box& a, const Box& b) { return a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0; };
  for (size_t i = 0; i < hud.size(); ++i)
    for (size_t j = i + 1; j < hud.size(); ++j) {
      const bool never = hud[i].name.ends_with("PanelHighScoreNow") && hud[j].name.ends_with("RaceView");
      if (!never) {
        EXPECT_TRUE(apart(hud[i], hud[j])) << hud[i].name << " and " << hud[j].name;
      }
    }
}

TEST_F(MainPage, BoostButtonsStandAtTheirPlaces) {
  struct Case {
    int headStarts, boosters;
    std::vector<std::pair<std::string, float>> expected;  // code and local height
  } cases[] = {{0, 1, {{"scoreBooster", 0}}}, {2, 1, {{"headStart", 0}, {"scoreBooster", 120}}}, {0, 0, {}}};
  for (const Case& c : cases) {
    Modules::totalHeadStart = c.headStarts;
    Modules::totalScoreBooster = c.boosters;
    page->ReCreateButtonItemBuys();
    Frames(1);
    std::vector<std::pair<std::string, float>> got;
    for (engine::Transform* t : Modules::containButtonBuy->transform.children()) {
      if (t->gameObject->destroyed()) continue;
      got.emplace_back(t->gameObject->GetComponent<qv::ButtonItemBuy>()->codeItem,
                       t->gameObject->GetComponent<engine::ui::RectTransform>()->anchoredPosition.y);
    }
    EXPECT_EQ(got, c.expected) << c.headStarts << " " << c.boosters;
  }
}

TEST_F(MainPage, BoostButtonsUseOneATapAndCloseWhenNoneIsLeft) {
  Modules::LoadDataSave();
  Modules::totalHeadStart = 1;
  Modules::totalScoreBooster = 2;
  Play();  // the first run: the tutorial is on
  auto button = [&](const char* code) -> qv::ButtonItemBuy* {
    for (engine::Transform* t : Modules::containButtonBuy->transform.children())
      if (auto* b = t->gameObject->GetComponent<qv::ButtonItemBuy>(); b && b->codeItem == code) return b;
    return nullptr;
  };
  qv::ButtonItemBuy* booster = button("scoreBooster");
  qv::ButtonItemBuy* head = button("headStart");
  ASSERT_NE(booster, nullptr);
  ASSERT_NE(head, nullptr);
  // During the tutorial the booster does nothing, and the head start only at its last step.
  booster->ClickButton();
  EXPECT_EQ(Modules::totalScoreBooster, 2);
  Modules::SetAllowHoverbike(true);
  head->ClickButton();
  EXPECT_EQ(Modules::gameGuide, "YES");
  Modules::stepGuide = 5;
  head->ClickButton();
  EXPECT_EQ(Modules::gameGuide, "NO") << "the head start ends the tutorial for good";
  EXPECT_EQ(Modules::totalHeadStart, 0) << "the head start is used: a hoverbike ride";
  EXPECT_TRUE(Modules::useCable);
  // Out of the tutorial: a booster a tap, one more on the multiplier each, saved; then it closes.
  booster->ClickButton();
  EXPECT_EQ(Modules::totalScoreBooster, 1);
  EXPECT_EQ(Modules::xPointPlayer, 2);
  booster->ClickButton();
  EXPECT_EQ(Modules::totalScoreBooster, 0);
  EXPECT_EQ(Modules::xPointPlayer, 3);
  Seconds(0.5f);
  EXPECT_FALSE(booster->gameObject()->activeSelf()) << "closed by its clip";
  booster->ClickButton();
  EXPECT_EQ(Modules::xPointPlayer, 3);
  engine::KeyValueStore::Get().Flush();
  Modules::SetDefaults();
  engine::KeyValueStore::Open(dataDir);
  qv::SaveLoadData::khoaBiMat = qv::SaveLoadData::kInitialKey;
  Modules::LoadDataSave();
  EXPECT_EQ(Modules::totalScoreBooster, 0);
  EXPECT_EQ(Modules::gameGuide, "NO");
}

TEST_F(MainPageOnTrack, PauseFreezesTheWorldUntilTheCountdownReachesZero) {
  Modules::gameGuide = "NO";  // past the tutorial: the runner jumps when asked
  Play();
  qv::TerrainController* track = qv::TerrainController::Find();
  ASSERT_NE(track, nullptr);
  ASSERT_FALSE(track->listShowTerrain.empty());
  engine::GameObject* chaser = page->createEnemyLeft;
  ASSERT_NE(chaser, nullptr);
  // What a player sees move: the track coming on, the runner in the air, the chaser behind, the score.
  struct World {
    float trackZ, heroY, chaserZ, score;
  };
  auto world = [&] {
    return World{track->listShowTerrain.front()->transform()->position().z,
                 Modules::mainCharacter->transform.position().y, chaser->transform.position().z, Modules::scorePlayer};
  };
  for (bool byBackKey : {false, true}) {
    SCOPED_TRACE(byBackKey ? "back key" : "resume button");
    qv::ToHero::MoveUp(true);
    Frames(6);  // rising
    page->ButtonPauseGameClick();
    EXPECT_EQ(engine::Time::timeScale, 0);
    EXPECT_EQ(Modules::statusGame, StatusGame::play);
    const double gameTime = engine::Time::time;
    const World before = world();
    EXPECT_GT(before.heroY, 0.3f) << "paused in the middle of a jump";
    Seconds(1);
    EXPECT_EQ(engine::Time::time, gameTime) << "nothing moves while paused";
    if (byBackKey)
      Back();
    else
      Modules::mesPauseGame->GetComponent<qv::MessagePauseGame>()->ButtonCloseClick();
    EXPECT_TRUE(Modules::mesCountTime->activeSelf());
    Seconds(2.8f);
    EXPECT_EQ(engine::Time::timeScale, 0) << "3, 2, 1 still counting";
    const World held = world();
    EXPECT_EQ(held.trackZ, before.trackZ) << "the track stood still";
    EXPECT_EQ(held.heroY, before.heroY) << "the runner hung where it was";
    EXPECT_EQ(held.chaserZ, before.chaserZ) << "the chaser stood still";
    EXPECT_EQ(held.score, before.score);
    Seconds(0.4f);
    EXPECT_EQ(engine::Time::timeScale, 1);
    EXPECT_FALSE(Modules::mesCountTime->activeSelf());
    Seconds(0.5f);
    EXPECT_FALSE(Modules::mesPauseGame->activeSelf());
    // And everything goes on from where it stood.
    const World after = world();
    EXPECT_NE(after.trackZ, before.trackZ) << "the track moves again";
    EXPECT_NE(after.heroY, before.heroY) << "the jump goes on";
    EXPECT_GT(after.score, before.score);
    Seconds(1.5f);  // landed before the next round
  }
}

// The menu camera hangs from the saved ground height: a run that ended on a roof shows the menu
// from as high above it as from the street.
// The app leaving the screen (a hidden tab, a phone's home button) pauses a run as the back key
// does, through the same seam the page and the system events feed; the menu stays as it is.
TEST_F(MainPage, GoingToTheBackgroundPausesARunNotTheMenu) {
  auto away = [&](bool gone) {
    engine::Input::AppBackground(gone);  // between frames, as the page calls it
    engine::Input::BeginFrame();
    engine::Input::FeedAppState();
    Frames(1);
  };
  away(true);
  EXPECT_EQ(Modules::statusGame, StatusGame::menu);
  EXPECT_FALSE(Modules::mesPauseGame->activeSelf()) << "nothing to pause at the menu";
  EXPECT_EQ(engine::Time::timeScale, 1);
  away(false);

  Play();
  away(true);
  EXPECT_TRUE(engine::Input::inBackground());
  EXPECT_TRUE(Modules::mesPauseGame->activeSelf());
  EXPECT_EQ(engine::Time::timeScale, 0);
  away(true);  // told twice: still the one pause
  away(false);
  Seconds(1);
  EXPECT_EQ(engine::Time::timeScale, 0) << "coming back finds the pause, not a running world";
  EXPECT_TRUE(Modules::mesPauseGame->activeSelf());
  Modules::mesPauseGame->GetComponent<qv::MessagePauseGame>()->ButtonCloseClick();
  EXPECT_TRUE(Modules::mesCountTime->activeSelf()) << "resuming counts 3, 2, 1";
  Seconds(3.5f);
  EXPECT_EQ(engine::Time::timeScale, 1);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
}

TEST_F(MainPage, TheMenuCameraFollowsTheSavedGroundHeight) {
  engine::GameObject* camObject = scene->Find("MainCamera");
  ASSERT_NE(camObject, nullptr);
  engine::Transform* rig = camObject->transform.parent();
  ASSERT_NE(rig, nullptr) << "the camera hangs from its ground";
  EXPECT_EQ(rig->gameObject->name, "CameraGround");
  Seconds(1);
  const float street = camObject->transform.position().y;
  Modules::pointHeroTerrain = 7.2f;
  page->ResetGame();
  Seconds(1);
  EXPECT_NEAR(rig->position().y, 7.2f, 1e-4f);
  EXPECT_NEAR(camObject->transform.position().y - street, 7.2f, 0.05f);
  Modules::pointHeroTerrain = 0;
  page->ResetGame();
}

// The high-score page's rays turn behind the heading while the page shows.
TEST_F(MainPage, TheHighScorePagesRaysTurn) {
  engine::GameObject* root = Modules::containHighScore;
  ASSERT_NE(root, nullptr);
  engine::Transform* rays = root->transform.Find("HighScoreUI/Rays");
  ASSERT_NE(rays, nullptr);
  root->SetActive(true);
  const engine::Quat before = rays->localRotation();
  Seconds(1);
  const engine::Quat after = rays->localRotation();
  const float dot = before.x * after.x + before.y * after.y + before.z * after.z + before.w * after.w;
  EXPECT_LT(std::abs(dot), 0.9999f) << "they turned";
  root->SetActive(false);
}

TEST_F(MainPage, TheJetpackFlightShowsTheSceneSpeedLinesUntilItEnds) {
  Modules::gameGuide = "NO";
  Play();
  ASSERT_NE(Modules::parSpeedFly, nullptr) << "the scene gives the runner its flight effect";
  auto* lines = Modules::parSpeedFly->GetComponent<engine::ParticleSystem>();
  ASSERT_NE(lines, nullptr);
  EXPECT_FALSE(lines->isPlaying()) << "not before a flight";
  auto* hero = Modules::mainCharacter->GetComponent<qv::HeroController>();
  hero->RunFunctionItem(qv::TypeItems::jetpack, 0, false);
  Seconds(0.5f);
  EXPECT_TRUE(lines->isEmitting());
  EXPECT_GT(lines->particleCount(), 0);
  for (int guard = 0; Modules::useRocket && guard < 40 * 60; ++guard) Frames(1);
  ASSERT_FALSE(Modules::useRocket) << "the jetpack ends by its countdown";
  EXPECT_FALSE(lines->isEmitting()) << "the lines stop with the flight";
  Seconds(1);
  EXPECT_EQ(lines->particleCount(), 0);
}

// The balloon as shipped: a lift of a few seconds with its countdown in the HUD, the rider in
// the frame all the way.
TEST_F(MainPageOnTrack, TheBalloonIsAShortLiftWithItsCountdownAndTheRiderInView) {
  Modules::gameGuide = "NO";
  Play();
  auto* hero = Modules::mainCharacter->GetComponent<qv::HeroController>();
  engine::Transform* cam = &scene->Find("MainCamera")->transform;
  hero->RunFunctionItem(qv::TypeItems::balloon, 0, false);
  ASSERT_EQ(Modules::statusGame, StatusGame::flyScene);
  EXPECT_TRUE(Modules::PanelShown(qv::TypeItems::balloon)) << "its countdown shows";
  float top = 0, worst = 0;
  int frames = 0;
  for (; Modules::statusGame == StatusGame::flyScene && frames < 40 * 60; ++frames) {
    Frames(1);
    const engine::Vec3 at = Modules::mainCharacter->transform.position() + engine::Vec3(0, 1.7f, 0);
    top = std::max(top, at.y);
    // How far below the camera's axis the rider's middle is, in degrees (half the view is 30).
    const engine::Vec3 to = at - cam->position();
    const engine::Vec3 f = cam->forward();
    const float below = (std::atan2(f.y, std::hypot(f.x, f.z)) - std::atan2(to.y, std::hypot(to.x, to.z))) * 57.2958f;
    if (frames > 30) worst = std::max(worst, below);
  }
  EXPECT_EQ(Modules::statusGame, StatusGame::play) << "the ride ends";
  EXPECT_GT(top, 15) << "it lifts";
  EXPECT_LT(frames, 10 * 60) << "a few seconds";
  EXPECT_LT(worst, 24) << "the rider stays well inside the frame";
}

TEST_F(MainPageOnTrack, TheBonusRoadOpensBehindItsCurtainWithItsBannerAndTheRunGoesOnAfterIt) {
  // The runner waits high up for the curtain to close before the track is swapped; a curtain
  // that never reached its closed state, or never went, held the run there for good.
  Modules::gameGuide = "NO";
  Play();
  auto* hero = Modules::mainCharacter->GetComponent<qv::HeroController>();
  engine::GameObject* curtain = Modules::panelBGEffectBonus;
  ASSERT_NE(curtain, nullptr);
  hero->RunFunctionItem(qv::TypeItems::roadBonus, 0, false);
  EXPECT_EQ(Modules::statusGame, StatusGame::bonusEffect);
  bool closed = false, banner = false;
  int guard = 0;
  for (; Modules::statusGame != StatusGame::play && guard < 20 * 60; ++guard) {
    Frames(1);
    if (auto* a = curtain->GetComponent<engine::Animator>(); a && curtain->activeSelf())
      closed = closed || a->IsInState("BGEffectBonusRoadShow");
  }
  ASSERT_EQ(Modules::statusGame, StatusGame::play) << "on the bonus road";
  EXPECT_LT(Modules::mainCharacter->transform.position().y, 1.0f) << "on the deck from the road's first frame";
  EXPECT_TRUE(closed) << "the track was swapped behind the closed curtain";
  EXPECT_TRUE(Modules::useBonus);
  EXPECT_FALSE(curtain->activeSelf()) << "the curtain opened and went";
  for (guard = 0; !banner && guard < 5 * 60; ++guard) {
    Frames(1);
    banner = Modules::panelTextEffectBonus->activeSelf();
  }
  EXPECT_TRUE(banner) << "the banner announces the road as it runs forward";
  bool sting = false;
  for (engine::AudioSource* src : Modules::audioSource) sting = sting || (src && src->clip == Modules::audioBonusText);
  EXPECT_TRUE(sting) << "with its sound";
  const float score = Modules::scorePlayer;
  Seconds(3);
  EXPECT_GT(Modules::scorePlayer, score) << "the road moves";
  EXPECT_FALSE(Modules::panelTextEffectBonus->activeSelf()) << "the banner went by itself";
  // Off the road (as after a barrier hit): the curtain again, then the city and the run go on.
  hero->SetDownBonusRoad(2);
  EXPECT_EQ(Modules::statusGame, StatusGame::bonusEffect);
  for (guard = 0; (Modules::statusGame != StatusGame::play || Modules::useBonus) && guard < 10 * 60; ++guard) Frames(1);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_FALSE(Modules::useBonus);
  Seconds(1);
  EXPECT_FALSE(curtain->activeSelf());
}

// The scene's one-shot effect under fx: every system played at once, its live particles' mean
// world position, and whether anything of it is still playing.
struct EffectState {
  int systems = 0, emitting = 0, particles = 0;
  bool playing = false;
  engine::Vec3 mean{0.0f};
};
EffectState Effect(engine::GameObject* fx) {
  EffectState e;
  auto one = [&e](engine::GameObject* o) {
    auto* ps = o->GetComponent<engine::ParticleSystem>();
    if (!ps) return;
    ++e.systems;
    e.emitting += ps->isEmitting();
    e.playing = e.playing || ps->isPlaying();
    for (int i = 0; i < ps->particleCount(); ++i) e.mean += ps->ToWorld(ps->particles()[i].position);
    e.particles += ps->particleCount();
  };
  one(fx);
  for (engine::Transform* c : fx->transform.children()) one(c->gameObject);
  if (e.particles) e.mean /= static_cast<float>(e.particles);
  return e;
}

TEST_F(MainPage, TheRevivalAndTheBoardsCrashPlayTheirSceneEffectsAtTheRunnerOnce) {
  engine::GameObject* ground = scene->CreateObject("Ground");
  ground->layer = engine::Layers::NameToLayer("QRX-Terrain");
  ground->transform.SetPosition(engine::Vec3(0, -0.5f, 0));
  ground->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(30, 1, 200));
  engine::GameObject* block = scene->CreateObject("Block");
  block->transform.SetPosition(engine::Vec3(0, 0, 200));
  block->AddComponent<engine::BoxCollider>();
  block->AddComponent<qv::BarrierInformation>();
  Modules::gameGuide = "NO";
  Play();
  for (engine::GameObject* fx : {Modules::parReborn, Modules::parSkisCollider}) {
    ASSERT_NE(fx, nullptr) << "the scene gives the run its revival and board effects";
    const EffectState idle = Effect(fx);
    EXPECT_GE(idle.systems, 1);
    EXPECT_FALSE(idle.playing) << fx->name << " waits for its moment";
    fx->transform.SetPosition(engine::Vec3(-20, 0, 40));  // wherever that is
  }
  auto* hero = Modules::mainCharacter->GetComponent<qv::HeroController>();
  // Both go off in the right-hand lane, away from where the effects wait.
  hero->MoveRight(true);
  Seconds(0.6f);
  ASSERT_GT(Modules::mainCharacter->transform.position().x, 2.0f);
  auto expectAtTheRunner = [&](engine::GameObject* fx, engine::Vec3 at) {
    const EffectState e = Effect(fx);
    EXPECT_GT(e.particles, 0) << fx->name;
    EXPECT_NEAR(e.mean.x, at.x, 1.0f) << fx->name << " goes off at the runner";
    EXPECT_NEAR(e.mean.z, at.z, 1.0f) << fx->name;
    EXPECT_GT(e.mean.y, at.y - 0.5f) << fx->name;
    EXPECT_LT(e.mean.y, at.y + 3.0f) << fx->name;
    Seconds(0.3f);
    EXPECT_EQ(Effect(fx).emitting, 0) << fx->name << ": a one-shot burst, not a stream";
    Seconds(1.2f);
    EXPECT_FALSE(Effect(fx).playing) << fx->name << " is over within a second or so";
  };

  // A board absorbs a head-on crash: it breaks and the run goes on.
  Modules::totalSkis = 1;
  hero->UseSkis();
  ASSERT_TRUE(Modules::useSkis);
  engine::Collision crash;
  crash.gameObject = block;
  crash.collider = block->GetComponent<engine::Collider>();
  hero->OnCollisionEnter(crash);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_FALSE(Effect(Modules::parReborn).playing);
  const engine::Vec3 broken = Modules::mainCharacter->transform.position();
  Frames(2);
  expectAtTheRunner(Modules::parSkisCollider, broken);
  EXPECT_FALSE(Modules::useSkis) << "the board is spent";

  // A crash without a board ends the run; a key on the save-me offer brings the runner back, in
  // the middle lane.
  Modules::totalKey = 3;
  hero->OnCollisionEnter(crash);
  ASSERT_EQ(Modules::statusGame, StatusGame::over);
  for (int guard = 0; !Modules::mesSaveMeBox->activeSelf() && guard < 5 * 60; ++guard) Frames(1);
  ASSERT_TRUE(Modules::mesSaveMeBox->activeSelf());
  EXPECT_FALSE(Effect(Modules::parReborn).playing) << "not at the crash, at the revival";
  Modules::mesSaveMeBox->GetComponent<qv::MessageSaveMe>()->ButtonSaveMeClick();
  ASSERT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_FALSE(Effect(Modules::parSkisCollider).playing);
  const engine::Vec3 back = Modules::mainCharacter->transform.position();
  Frames(2);
  expectAtTheRunner(Modules::parReborn, back);
}

// Settings opened from a run's pause for the first time read what is saved, in the player's
// language, as the menu's do (they showed the dialog's unfilled template).
TEST_F(MainPage, PauseSettingsShowTheSavedValuesInThePlayersLanguage) {
  Modules::LoadDataSave();
  Play();
  Modules::volumeBackground = 0;
  page->ButtonPauseGameClick();
  Modules::mesPauseGame->GetComponent<qv::MessagePauseGame>()->ButtonSettingClick();
  Frames(2);
  ASSERT_TRUE(page->mesSetting->activeSelf());
  auto* settings = page->mesSetting->GetComponent<qv::MessageSetting>();
  ASSERT_NE(settings, nullptr);
  auto textOf = [](engine::GameObject* o) {
    auto* t = o ? o->GetComponent<engine::ui::Text>() : nullptr;
    return t ? t->text : std::string("(none)");
  };
  EXPECT_EQ(textOf(settings->valueVolumeBG), qv::AllLanguages::Text(qv::AllLanguages::menuOff)) << "the music setting";
  EXPECT_EQ(textOf(settings->valueRenderScale), qv::MessageSetting::RenderScaleText());
  EXPECT_EQ(textOf(settings->textSkyEffect), qv::AllLanguages::Text(qv::AllLanguages::menuSkyEffect))
      << "not the template's placeholder";
}

TEST_F(MainPage, PauseHomeSavesTheBestAndCoinsAndReturnsToTheMenu) {
  Modules::LoadDataSave();
  Play();
  Modules::scorePlayer = 500;
  Modules::coinPlayer = 7;
  page->ButtonPauseGameClick();
  const int resets = page->resets();
  Modules::mesPauseGame->GetComponent<qv::MessagePauseGame>()->ButtonHomeClick();
  EXPECT_EQ(engine::Time::timeScale, 1);
  EXPECT_EQ(Modules::statusGame, StatusGame::menu);
  EXPECT_EQ(page->resets(), resets + 1);
  EXPECT_FLOAT_EQ(Modules::totalScore, 500);
  EXPECT_EQ(Modules::totalCoin, 7);
  Seconds(3);
  EXPECT_EQ(Modules::statusGame, StatusGame::menu) << "no run starts by itself";
}

// The menu looks at the runner from in front, with the track behind it laid; a run takes the
// camera round into the run view, and every return to the menu brings the front view back.
TEST_F(MainPageOnTrack, EachMenuShowsTheRunnerFromInFrontAndTheRunFromBehind) {
  auto* cam = page->gameObject()->GetComponent<qv::CameraController>();
  auto* terrain = page->gameObject()->GetComponent<qv::TerrainController>();
  ASSERT_NE(cam, nullptr);
  ASSERT_NE(terrain, nullptr);
  ASSERT_NE(terrain->menuBackdrop, nullptr);
  auto frontView = [&] {
    engine::Transform& c = page->gameObject()->transform;
    const engine::Vec3 runner = Modules::mainCharacter->transform.position();
    const engine::Vec3 toRunner = glm::normalize(runner + engine::Vec3(0, 1.7f, 0) - c.position());
    return c.position().z > runner.z + 5 && glm::dot(c.forward(), toRunner) > 0.98f;
  };
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Seconds(0.5f);
    EXPECT_FALSE(cam->mesStartFollow);
    EXPECT_TRUE(frontView());
    EXPECT_TRUE(terrain->menuBackdrop->activeSelf());
    Play();
    Seconds(0.5f);
    EXPECT_TRUE(cam->mesStartFollow);
    EXPECT_FALSE(frontView());
    EXPECT_LT(page->gameObject()->transform.position().z, Modules::mainCharacter->transform.position().z - 10);
    EXPECT_FALSE(terrain->menuBackdrop->activeSelf());
    page->ButtonPauseGameClick();
    Modules::mesPauseGame->GetComponent<qv::MessagePauseGame>()->ButtonHomeClick();
    ASSERT_EQ(Modules::statusGame, StatusGame::menu);
  }
}

TEST_F(MainPage, SaveMeWithoutKeysHandsOverAndARunOutOfferGivesTheFirstBonusOnce) {
  Modules::LoadDataSave();
  auto* saveMe = Modules::mesSaveMeBox->GetComponent<qv::MessageSaveMe>();
  auto crash = [&] {
    Modules::statusGame = StatusGame::over;
    qv::PageMainGame::OpenBox(Modules::mesSaveMeBox);
    saveMe->StartShowMessage();
  };
  Play();
  // No keys: the button opens the not-enough-keys dialog and charges nothing.
  Modules::totalKey = 0;
  crash();
  saveMe->ButtonSaveMeClick();
  EXPECT_TRUE(Modules::mesNotEnoughKey->activeSelf());
  EXPECT_EQ(Modules::totalKey, 0);
  EXPECT_EQ(Modules::statusGame, StatusGame::over);
  // Declined there on the very first crash: the bonus and its dialog, then back to the menu.
  Modules::mesNotEnoughKey->GetComponent<qv::MessageBuyKeys>()->ButtonCancel();
  EXPECT_EQ(Modules::bonusFirst, 1);
  EXPECT_EQ(Modules::totalCoin, 5000);
  EXPECT_TRUE(Modules::bonusFirstBox->activeSelf());
  Modules::bonusFirstBox->GetComponent<qv::MessageBonusFirst>()->ButtonCloseBox();
  // The results page follows the game over; its home button brings the menu back.
  auto leaveResults = [] {
    ASSERT_TRUE(Modules::containAchievement && Modules::containAchievement->activeSelf());
    Modules::GetChildGameObject(Modules::containAchievement, "MainCamera")
        ->GetComponent<qv::PageAchievement>()
        ->ButtonGoHomeClick();
  };
  leaveResults();
  EXPECT_EQ(Modules::statusGame, StatusGame::menu);

  // Later: keys pay the revival; a run-out offer ends the run with no second bonus.
  Seconds(0.5f);  // the dialogs' closing clips
  Play();
  Modules::totalKey = 3;
  crash();
  Seconds(1);
  saveMe->ButtonSaveMeClick();
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_EQ(Modules::totalKey, 2);
  Modules::timeSaveMe = 2;  // the third revival of the run costs 4
  Seconds(1);
  crash();
  Seconds(3.2f);
  EXPECT_FALSE(Modules::mesSaveMeBox->activeSelf());
  leaveResults();
  EXPECT_EQ(Modules::statusGame, StatusGame::menu);
  EXPECT_EQ(Modules::totalCoin, 5000);
  EXPECT_EQ(Modules::totalKey, 2);
}

// What the dialogs show is what the revival takes: 2^n keys for the run's n-th revival, on the
// save-me offer and on the keys dialog alike, with the count clamped when it is out of range.
TEST_F(MainPage, BothRevivalDialogsShowThePriceTheRevivalCharges) {
  Modules::LoadDataSave();
  auto* saveMe = Modules::mesSaveMeBox->GetComponent<qv::MessageSaveMe>();
  auto* keys = Modules::mesNotEnoughKey->GetComponent<qv::MessageBuyKeys>();
  ASSERT_TRUE(saveMe && keys && saveMe->textKey && page->textNeedKeys);
  const std::string need = qv::AllLanguages::Text(qv::AllLanguages::playKeyNeed) + " ";
  Play();
  struct Case {
    int timeSaveMe, price;
  };
  for (Case c : {Case{0, 1}, Case{1, 2}, Case{2, 4}, Case{3, 8}, Case{10, 1024}, Case{30, 1 << 30}, Case{31, 1 << 30},
                 Case{1000000, 1 << 30}, Case{-1, 1}}) {
    SCOPED_TRACE("timeSaveMe " + std::to_string(c.timeSaveMe));
    Modules::timeSaveMe = c.timeSaveMe;
    Modules::totalKey = c.price - 1;  // one key short
    Modules::statusGame = StatusGame::over;
    qv::PageMainGame::OpenBox(Modules::mesSaveMeBox);
    saveMe->StartShowMessage();
    EXPECT_EQ(saveMe->textKey->text, std::to_string(c.price)) << "the save-me offer's price";
    EXPECT_EQ(saveMe->totalTextKey->text, std::to_string(c.price - 1)) << "the keys the player owns";

    // One key short: nothing is taken and the keys dialog says how many are needed.
    saveMe->ButtonSaveMeClick();
    ASSERT_TRUE(Modules::mesNotEnoughKey->activeSelf());
    EXPECT_EQ(page->textNeedKeys->text, need + std::to_string(c.price)) << "the keys dialog's price";
    EXPECT_EQ(Modules::totalKey, c.price - 1);
    EXPECT_EQ(Modules::statusGame, StatusGame::over);

    // Keys come in meanwhile: the shown price is exactly what the revival takes.
    Modules::totalKey = c.price;
    keys->ButtonApply();
    EXPECT_EQ(Modules::statusGame, StatusGame::play);
    EXPECT_EQ(Modules::totalKey, 0) << "charged a different price from the one shown";
    Seconds(0.5f);  // the dialogs' closing clips
  }
}

TEST_F(MainPage, TheChaserCatchesAfterTwoStumblesInQuickSuccessionAndFallsBackAfterOne) {
  // Ground under the runner (this fixture has no track).
  engine::GameObject* ground = scene->CreateObject("Ground");
  ground->layer = engine::Layers::NameToLayer("QRX-Terrain");
  ground->transform.SetPosition(engine::Vec3(0, -0.5f, 0));
  ground->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(30, 1, 200));
  Modules::gameGuide = "NO";
  Play();
  auto* hero = Modules::mainCharacter->GetComponent<qv::HeroController>();
  qv::EnemyController* chaser = page->chaser();
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(chaser, nullptr);
  EXPECT_EQ(Modules::distanceEnemy, 1);
  EXPECT_TRUE(chaser->meshShown());
  // Left alone, the chaser falls back after the runner's timer and hides on arrival.
  Seconds(static_cast<float>(Modules::timeFarEnemy) + 2);
  EXPECT_EQ(Modules::distanceEnemy, 2);
  EXPECT_FALSE(chaser->meshShown());
  // One stumble brings it close again; the timer sends it back.
  hero->ColliderObjectSlowSpeed();
  EXPECT_EQ(Modules::distanceEnemy, 1);
  Seconds(0.5f);
  EXPECT_TRUE(chaser->meshShown());
  Seconds(static_cast<float>(Modules::timeFarEnemy) + 2);
  EXPECT_EQ(Modules::distanceEnemy, 2);
  // Two in quick succession: caught, and the chaser plays its catch once.
  hero->ColliderObjectSlowSpeed();
  Seconds(0.3f);
  hero->ColliderObjectSlowSpeed();
  EXPECT_EQ(Modules::statusGame, StatusGame::over);
  EXPECT_EQ(hero->statusHero, qv::StatusHero::fallC);
  Seconds(0.5f);
  EXPECT_TRUE(chaser->endPosePlayed());
  EXPECT_EQ(chaser->lastClip(), chaser->aniAttack);
}

}  // namespace

// The results page's runner stands in the upper left of the view facing the camera, whether the
// page opens from the menu (the camera in front of the runner) or after a run (the run camera,
// higher and further back, where the crashed-into barrier fills the middle of the view).
TEST_F(MainPageOnTrack, TheResultsPageShowsItsRunnerOnTheGroundUpperLeftFacingTheCamera) {
  engine::Input::SetScreenSize({480, 800});
  auto* results =
      Modules::containAchievement
          ? Modules::GetChildGameObject(Modules::containAchievement, "MainCamera")->GetComponent<qv::PageAchievement>()
          : nullptr;
  ASSERT_NE(results, nullptr);
  auto expectShown = [&](const char* when) {
    SCOPED_TRACE(when);
    engine::GameObject* runner = results->shownRunner();
    ASSERT_NE(runner, nullptr);
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_NEAR(runner->transform.position().y, Modules::pointHeroTerrain, 1e-3f) << "on the ground";
    const engine::Vec3 s = cam->WorldToScreenPoint(runner->transform.position());
    const engine::Vec3 head = cam->WorldToScreenPoint(runner->transform.position() +
                                                      engine::Vec3(0, 1.5f * runner->transform.localScale().y, 0));
    EXPECT_GT(s.z, 0);
    EXPECT_GT(s.x, 40) << "clear of the screen's edge";
    EXPECT_LT(s.x, 200) << "left of the figures";
    // The leaderboard's top edge is at 380: the run's camera sees no ground higher than just under it.
    EXPECT_GT(s.y, 370) << "its feet at or above the leaderboard";
    EXPECT_LT(head.y, 720) << "its head under the counters";
    if (page->carPolice) {
      EXPECT_FALSE(page->carPolice->activeSelf()) << "no police car under its feet";
    }
    EXPECT_LT(glm::dot(runner->transform.forward(), cam->gameObject()->transform.forward()), -0.9f)
        << "faces the camera";
  };
  Seconds(0.5f);
  page->ButtonRankingClick();
  Frames(2);
  expectShown("from the menu");
  results->ButtonGoHomeClick();
  Frames(2);
  ASSERT_EQ(Modules::statusGame, StatusGame::menu);
  Play();
  Seconds(1);
  Modules::showScorePlay = true;
  ASSERT_TRUE(qv::PageNav::Open(Modules::containAchievement, Modules::containMainGame));
  Frames(2);
  expectShown("after a run");
}

namespace {

// What the run answers on screen: the scene's feedback, and a runner running on a long floor.
class RunAnswers : public MainPage {
 protected:
  void SetUp() override {
    MainPage::SetUp();
    if (HasFatalFailure()) return;
    engine::GameObject* ground = scene->CreateObject("Ground");
    ground->layer = engine::Layers::NameToLayer("QRX-Terrain");
    ground->transform.SetPosition(engine::Vec3(0, -0.5f, 0));
    ground->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(30, 1, 400));
    Modules::gameGuide = "NO";
    feedback = qv::RunFeedback::Main();
    ASSERT_NE(feedback, nullptr) << "the game scene carries the run's feedback";
    Play();
    hero = Modules::mainCharacter->GetComponent<qv::HeroController>();
  }
  // A coin of the track, shown, at where.
  qv::ItemInformation* Coin(engine::Vec3 where) {
    engine::GameObject* coin = scene->CreateObject("Coin");
    scene->CreateObject("Model")->transform.SetParent(&coin->transform, false);
    coin->transform.SetPosition(where);
    auto* info = coin->AddComponent<qv::ItemInformation>();
    info->typeItem = qv::TypeItems::coin;
    return info;
  }
  qv::RunFeedback* feedback = nullptr;
  qv::HeroController* hero = nullptr;
};

TEST_F(RunAnswers, ACoinTakenGlintsWhereItWasAndTheCounterPulses) {
  ASSERT_NE(feedback->coinSparkle, nullptr);
  ASSERT_NE(feedback->coinCounter, nullptr);
  const engine::Vec3 rest = feedback->coinCounter->transform.localScale();
  EXPECT_EQ(feedback->coinSparkle->particleCount(), 0) << "nothing glints before a coin";
  // Two coins apart, taken one after the other: each glints at its own place.
  const engine::Vec3 at = Modules::mainCharacter->transform.position() + engine::Vec3(1.5f, 1, 0);
  hero->PickUp(Coin(at));
  Frames(1);
  EffectState e = Effect(feedback->coinSparkle->gameObject());
  EXPECT_GT(e.particles, 0);
  EXPECT_NEAR(e.mean.x, at.x, 0.5f);
  EXPECT_NEAR(e.mean.y, at.y, 0.5f);
  EXPECT_NEAR(e.mean.z, at.z, 0.5f);
  EXPECT_GT(feedback->coinCounter->transform.localScale().x, rest.x * 1.05f) << "the counter pulses";
  const int first = e.particles;
  hero->PickUp(Coin(at + engine::Vec3(-3, 0, 0)));
  Frames(1);
  EXPECT_GT(feedback->coinSparkle->particleCount(), first) << "the first glints go on beside the second's";
  Seconds(1);
  EXPECT_EQ(feedback->coinSparkle->particleCount(), 0) << "gone within a second";
  EXPECT_FLOAT_EQ(feedback->coinCounter->transform.localScale().x, rest.x) << "and the counter at rest";
  EXPECT_EQ(Modules::coinPlayer, 2);
}

TEST_F(RunAnswers, ACrashShakesAndFlashesUnlessMotionIsReduced) {
  auto* cam = qv::CameraController::Main();
  ASSERT_NE(cam, nullptr);
  for (int reduce : {0, 1}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "full motion");
    if (reduce) {
      Modules::totalKey = 1;
      ASSERT_TRUE(Modules::HandleReborn());  // back into the run for a second crash
      Seconds(2);
      ASSERT_EQ(Modules::statusGame, StatusGame::play);
    }
    Modules::reduceMotion = reduce;
    EXPECT_FALSE(cam->shaking());
    hero->ColliderWithBarrier(qv::TypeFalling::front);
    EXPECT_EQ(Modules::statusGame, StatusGame::over);
    EXPECT_EQ(cam->shaking(), !reduce);
    EXPECT_EQ(feedback->flashLeft() > 0, !reduce);
    Frames(2);
    EXPECT_EQ(feedback->flash->color.a > 0, !reduce) << "the flash is seen";
    Seconds(1);
    EXPECT_FALSE(cam->shaking()) << "short";
    EXPECT_FLOAT_EQ(feedback->flash->color.a, 0);
  }
}

// At a crash the chaser is behind the runner and to one side, turned to it: never on the line
// from the camera to the runner lying there. Outside an outer lane on the walkway; in the middle
// on a side free of trains, or close beside when trains stand on both.
TEST_F(RunAnswers, AtACrashTheChaserStandsBesideTheRunnerNotBetweenItAndTheCamera) {
  qv::EnemyController* chaser = page->chaser();
  ASSERT_NE(chaser, nullptr);
  auto* cam = qv::CameraController::Main();
  ASSERT_NE(cam, nullptr);
  struct Case {
    int lane;
    std::vector<int> trains;  // lanes beside it holding a train behind the runner
    qv::TypeFalling kind;
    float side;
  };
  const Case cases[] = {{0, {}, qv::TypeFalling::front, -2.4f},
                        {-1, {}, qv::TypeFalling::back, -2.4f},
                        {1, {}, qv::TypeFalling::policeCatch, 2.4f},
                        {0, {-1}, qv::TypeFalling::front, 2.4f},
                        {0, {-1, 1}, qv::TypeFalling::policeCatch, -1.9f}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lane " << c.lane << ", trains " << c.trains.size());
    if (!first) {
      // The key paid as the save-me offer would, the offer put away.
      Modules::mesSaveMeBox->SetActive(false);
      Modules::totalKey = 1000;  // the price doubles at each revival
      ASSERT_TRUE(Modules::HandleReborn());
      Frames(2);  // far and hidden after the revival
    }
    first = false;
    // Close behind, in its lane.
    Modules::distanceEnemy = 1;
    Seconds(2);
    ASSERT_EQ(Modules::statusGame, StatusGame::play);
    while (hero->numberLaneNew < c.lane) hero->MoveRight(false), Seconds(0.4f);
    while (hero->numberLaneNew > c.lane) hero->MoveLeft(false), Seconds(0.4f);
    Seconds(0.4f);
    ASSERT_NEAR(Modules::mainCharacter->transform.position().x, c.lane * 5.0f, 0.01f);
    ASSERT_TRUE(chaser->meshShown());
    ASSERT_NEAR(chaser->transform()->position().x, c.lane * 5.0f, 0.3f) << "it follows the runner's lane";
    std::vector<engine::GameObject*> trains;
    for (int t : c.trains) {
      engine::GameObject* g = scene->CreateObject("Train");
      g->layer = engine::Layers::NameToLayer("QRX-Barrier");
      g->transform.SetPosition(engine::Vec3(t * 5.0f, 3.6f, -6));
      g->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(4.6f, 7.2f, 16));
      trains.push_back(g);
    }
    Frames(1);
    hero->ColliderWithBarrier(c.kind);
    ASSERT_EQ(Modules::statusGame, StatusGame::over);
    Frames(8);
    EXPECT_FLOAT_EQ(chaser->crashSide(), c.side);
    engine::Transform* neck = Modules::mainCharacter->transform.Find("Hips/Body/Spine/Neck");
    engine::Transform* hips = Modules::mainCharacter->transform.Find("Hips");
    ASSERT_TRUE(neck && hips);
    float nearest = 1e9f;
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      const engine::Vec3 e = chaser->transform()->position();
      const engine::Vec3 r = Modules::mainCharacter->transform.position();
      EXPECT_LT(e.z, r.z - 2) << "behind the runner";
      EXPECT_LT(std::abs(e.x - r.x), 2.6f) << "and close beside it";
      const engine::Vec3 eye = cam->transform()->position();
      for (engine::Transform* part : {neck, hips}) {
        // Where the sight line to the runner passes the chaser's depth.
        const engine::Vec3 p = part->position();
        const float t = (e.z - eye.z) / (p.z - eye.z);
        if (t <= 0 || t >= 1) continue;
        nearest = std::min(nearest, std::abs(eye.x + t * (p.x - eye.x) - e.x));
      }
    }
    EXPECT_GT(nearest, chaser->bodyRadius + 0.3f) << "the sight lines to the runner pass beside the chaser";
    // Turned to the runner.
    const engine::Vec3 to = Modules::mainCharacter->transform.position() - chaser->transform()->position();
    const engine::Vec3 f = chaser->transform()->forward();
    EXPECT_GT(glm::dot(glm::normalize(engine::Vec3(to.x, 0, to.z)), glm::normalize(engine::Vec3(f.x, 0, f.z))), 0.95f);
    for (engine::GameObject* g : trains) engine::Destroy(g);
  }
  // A revival puts it back behind the runner, facing the way of the run.
  Modules::mesSaveMeBox->SetActive(false);
  Modules::totalKey = 1000;  // the price doubles at each revival
  ASSERT_TRUE(Modules::HandleReborn());
  Frames(2);
  EXPECT_FLOAT_EQ(chaser->crashSide(), 0);
  EXPECT_GT(chaser->transform()->forward().z, 0.99f);
}

// The impact is heard once at a crash: not again from a second contact, not beside the stumble's
// sound when two stumbles were the catch; and a second contact does not restart the crash's clip.
TEST_F(RunAnswers, ACrashSoundsItsImpactOnceAndPlaysItsClipOnce) {
  ASSERT_NE(Modules::audioColliderDie, nullptr);
  ASSERT_NE(Modules::audioCollider, nullptr);
  Modules::volumeAction = 1;
  auto playing = [](engine::AudioClip* clip) {
    int n = 0;
    for (engine::AudioSource* s : Modules::audioSource) n += s && s->clip == clip && s->isPlaying();
    return n;
  };
  for (int catchByStumble : {0, 1}) {
    SCOPED_TRACE(catchByStumble ? "two stumbles: the catch" : "a front hit");
    if (catchByStumble) {
      Modules::mesSaveMeBox->SetActive(false);
      Modules::totalKey = 10;
      ASSERT_TRUE(Modules::HandleReborn());
      Seconds(2);
      ASSERT_EQ(Modules::statusGame, StatusGame::play);
    }
    for (engine::AudioSource* s : Modules::audioSource)
      if (s) s->Stop();
    if (catchByStumble) {
      Modules::distanceEnemy = 1;
      hero->ColliderObjectSlowSpeed();
    } else {
      hero->ColliderWithBarrier(qv::TypeFalling::front);
    }
    ASSERT_EQ(Modules::statusGame, StatusGame::over);
    const qv::TypeAniRun clip = hero->mesAniRunNow;
    EXPECT_EQ(clip, catchByStumble ? qv::TypeAniRun::dieCatch : qv::TypeAniRun::dieFront);
    Frames(6);
    const engine::Vec3 pose = Modules::mainCharacter->transform.Find("Hips/Body/Spine/Neck")->position();
    // The bounce's check or the train's next collider: a second crash call.
    hero->ColliderWithBarrier(qv::TypeFalling::backScene);
    EXPECT_EQ(hero->mesAniRunNow, clip);
    EXPECT_STREQ(hero->endName(), catchByStumble ? "catch" : "front");
    Frames(1);
    EXPECT_GT(glm::distance(Modules::mainCharacter->transform.Find("Hips/Body/Spine/Neck")->position(), pose), 1e-3f)
        << "the clip goes on from where it was";
    EXPECT_EQ(playing(Modules::audioColliderDie), 1) << "one impact";
    EXPECT_EQ(playing(Modules::audioCollider), 0) << "no stumble sound over it";
  }
}

// While a power-up runs its countdown is on the HUD, for every kind that lasts: a panel with the
// kind's own icon and a bar that empties. The trampoline is one jump, with no time to count.
TEST_F(RunAnswers, EveryPowerUpThatLastsShowsItsCountdownWithItsOwnIcon) {
  struct Case {
    const char* name;
    qv::TypeItems kind;
    int icon;  // in the scene's listIconItem; -1 for no panel
  };
  const Case cases[] = {{"sneaker", qv::TypeItems::sneaker, 1},       {"magnet", qv::TypeItems::magnet, 2},
                        {"jetpack", qv::TypeItems::jetpack, 3},       {"multiplier", qv::TypeItems::xpoint, 4},
                        {"hoverboard", qv::TypeItems::hoverboard, 0}, {"hoverbike", qv::TypeItems::hoverbike, 5},
                        {"balloon", qv::TypeItems::balloon, 6},       {"trampoline", qv::TypeItems::trampoline, -1}};
  std::vector<const engine::ui::Sprite*> icons;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ASSERT_GE(Modules::listIconItem.size(), 7u);
    if (c.kind == qv::TypeItems::hoverboard) {
      Modules::totalSkis = 2;
      hero->UseSkis();
    } else {
      hero->RunFunctionItem(c.kind, 0, false);
    }
    Seconds(1);
    qv::PanelShowUseItem* panel = nullptr;
    int panels = 0;
    for (engine::Transform* t : Modules::containMesItems->transform.children())
      if (auto* p = t->gameObject->GetComponent<qv::PanelShowUseItem>(); p && t->gameObject->activeInHierarchy()) {
        ++panels;
        if (p->codeItemNow == c.kind) panel = p;
      }
    if (c.icon < 0) {
      EXPECT_EQ(panels, 0) << "nothing to count";
      continue;
    }
    ASSERT_NE(panel, nullptr) << "its countdown is on the HUD";
    EXPECT_EQ(panels, 1);
    engine::GameObject* icon = Modules::GetChildGameObject(panel->gameObject(), "Icon");
    ASSERT_NE(icon, nullptr);
    const engine::ui::Sprite* sprite = icon->GetComponent<engine::ui::Image>()->sprite;
    EXPECT_NE(sprite, nullptr);
    EXPECT_EQ(sprite, Modules::listIconItem[static_cast<size_t>(c.icon)]) << "the kind's own icon";
    EXPECT_EQ(std::count(icons.begin(), icons.end(), sprite), 0) << "not another kind's";
    icons.push_back(sprite);
    auto* bar = Modules::GetChildGameObject(panel->gameObject(), "RunTime")->GetComponent<engine::ui::Image>();
    const float left = bar->fillAmount;
    EXPECT_LT(left, 1) << "the bar empties as the time goes";
    EXPECT_GT(left, 0);
    Seconds(1);
    EXPECT_LT(bar->fillAmount, left);
    // On the screen (the tests draw at 480x800).
    engine::Vec2 corner[4];
    panel->gameObject()->GetComponent<engine::ui::RectTransform>()->GetScreenCorners(corner);
    EXPECT_GE(corner[0].x, 0);
    EXPECT_GE(corner[0].y, 0);
    EXPECT_LE(corner[2].x, 480);
    EXPECT_LE(corner[2].y, 800);
  }
}

TEST_F(RunAnswers, TheSaveMeOfferShowsTheWayToKeysOnlyWhenTheyAreShortAndItHoldsTheRevival) {
  auto* saveMe = Modules::mesSaveMeBox->GetComponent<qv::MessageSaveMe>();
  ASSERT_NE(saveMe, nullptr);
  ASSERT_NE(saveMe->butGetKeys, nullptr);
  struct Case {
    int keys, revivals;
    bool offered;
  } cases[] = {{0, 0, true}, {1, 0, false}, {1, 1, true}, {2, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys << " keys, price " << (1 << c.revivals));
    Modules::totalKey = c.keys;
    Modules::timeSaveMe = c.revivals;
    Modules::mesSaveMeBox->SetActive(true);
    saveMe->StartShowMessage();
    EXPECT_EQ(saveMe->butGetKeys->activeSelf(), c.offered);
  }
  // Short of keys: the way to them stops the countdown, and the offer waits under the free keys.
  Modules::totalKey = 0;
  Modules::timeSaveMe = 0;
  hero->ColliderWithBarrier(qv::TypeFalling::front);
  Seconds(1.2f);
  ASSERT_TRUE(saveMe->counting());
  saveMe->ButtonGetKeysClick();
  EXPECT_FALSE(saveMe->counting());
  EXPECT_TRUE(Modules::mesNotEnoughKey->activeSelf()) << "the revival is still on offer";
  ASSERT_NE(page->getKeysBox, nullptr);
  EXPECT_TRUE(page->getKeysBox->activeSelf()) << "the free keys dialog is open";
  Seconds(5);
  EXPECT_EQ(Modules::statusGame, StatusGame::over) << "no countdown gave the run up meanwhile";
  // A key came in (the video watched): applying revives.
  Modules::totalKey = 1;
  Modules::mesNotEnoughKey->GetComponent<qv::MessageBuyKeys>()->ButtonApply();
  Seconds(2);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_EQ(Modules::totalKey, 0);
}

TEST_F(RunAnswers, ANewBestAMissionAndALetterEachBurstOnce) {
  ASSERT_NE(feedback->burst, nullptr);
  auto bursting = [&] { return Effect(feedback->burst).particles; };
  EXPECT_EQ(bursting(), 0);
  int seen = feedback->celebrations();
  // The best passed while running: once, however long the run goes on past it.
  Modules::totalScore = Modules::scorePlayer + 5;
  Seconds(0.2f);
  EXPECT_EQ(feedback->celebrations(), seen) << "not yet";
  Modules::scorePlayer = Modules::totalScore + 1;
  Frames(2);
  EXPECT_EQ(feedback->celebrations(), ++seen);
  EXPECT_GT(bursting(), 0) << "the burst is seen";
  Seconds(1);
  EXPECT_EQ(feedback->celebrations(), seen);
  // A mission's or a challenge's reward.
  Modules::BonusMissionsChallenge(0, "", 100, engine::Vec3(0.0f));
  EXPECT_EQ(feedback->celebrations(), ++seen);
  Frames(1);
  // Challenge letters: the word's next letter bursts, a stale one does not, the last one once.
  Modules::dataChallengeUse = "1";
  Modules::listTextRequire = {"A", "B"};
  Modules::listTextColect.clear();
  auto letter = [&](const char* value, int index) {
    qv::ItemInformation* item = Coin(Modules::mainCharacter->transform.position() + engine::Vec3(0, 1, 2));
    item->typeItem = qv::TypeItems::challenge;
    item->valueText = value;
    item->indexText = index;
    hero->PickUp(item);
    Frames(1);
    return feedback->celebrations();
  };
  EXPECT_EQ(letter("A", 0), ++seen);
  EXPECT_EQ(letter("A", 0), seen) << "a stale letter";
  EXPECT_EQ(letter("B", 1), ++seen) << "the word's last letter and its reward are one burst";
}

}  // namespace

namespace {

// The menu's coin balance is the saved one from the start and follows it when it changes.
TEST_F(MainPage, TheMenusCoinBalanceFollowsTheSavedCoins) {
  ASSERT_NE(page->textCoin, nullptr);
  EXPECT_EQ(page->textCoin->text, std::to_string(Modules::totalCoin)) << "the saved balance at once";
  for (int coins : {1234, 0, 9999999}) {
    Modules::totalCoin = coins;
    Seconds(2.5f);
    EXPECT_EQ(page->textCoin->text, std::to_string(coins));
  }
}

// The chaser stands wholly inside the menu's view and clear of the menu's buttons and their
// captions, on narrow and wide screens, through its idle: every drawn part of it, as the camera
// projects it, against the buttons' rects as the canvas lays them out.
TEST_F(MainPage, TheMenusChaserIsInFrameAndClearOfTheButtonsAtEverySize) {
  struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void Add(engine::Vec2 p) {
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  };
  engine::GameObject* chaser = page->createEnemyLeft;
  ASSERT_NE(chaser, nullptr);
  engine::GameObject* menu = scene->Find("MainGameRoot");
  ASSERT_NE(menu, nullptr);
  menu = menu->transform.Find("MainUI/Menu") ? menu->transform.Find("MainUI/Menu")->gameObject : nullptr;
  ASSERT_NE(menu, nullptr);
  std::vector<engine::ui::RectTransform*> blocks;  // every button and its caption
  for (const char* b :
       {"ButtonInvite", "ButtonFriends", "ButtonMissions", "ButtonChallenge", "ButtonTopRun", "ButtonShare",
        "ButtonHero", "ButtonShop", "ButtonOnline", "ButtonSetting", "Boards", "Keys", "Coins"}) {
    engine::Transform* t = menu->transform.Find(b);
    ASSERT_NE(t, nullptr) << b;
    blocks.push_back(t->gameObject->GetComponent<engine::ui::RectTransform>());
    if (engine::Transform* l = t->Find("Label"))
      blocks.push_back(l->gameObject->GetComponent<engine::ui::RectTransform>());
  }
  const struct { int w, h; } sizes[] = {{480, 800}, {1080, 1920}, {800, 480}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    engine::Input::SetScreenSize({static_cast<float>(size.w), static_cast<float>(size.h)});
    Frames(1);
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    std::vector<Box> buttons;
    for (engine::ui::RectTransform* rt : blocks) {
      engine::Vec2 c[4];
      rt->GetScreenCorners(c);
      Box b;
      for (const engine::Vec2& p : c) b.Add(p);
      buttons.push_back(b);
    }
    // Through the idle (breathing, looking round) and the menu's other poses.
    for (int sample = 0; sample < 12; ++sample) {
      Seconds(0.5f);
      std::vector<engine::MeshRenderer*> parts;
      chaser->GetComponentsInChildren(parts);
      ASSERT_FALSE(parts.empty());
      Box body;
      for (engine::MeshRenderer* r : parts) {
        const engine::Mat4 m = r->ShapeMatrix();
        for (int corner = 0; corner < 8; ++corner) {
          const engine::Vec3 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                   (corner & 4) ? 0.5f : -0.5f);
          const engine::Vec3 s = cam->WorldToScreenPoint(engine::Vec3(m * engine::Vec4(local, 1.0f)));
          ASSERT_GT(s.z, 0);
          body.Add({s.x, s.y});
        }
      }
      EXPECT_GT(body.x0, 0.02f * size.w);
      EXPECT_LT(body.x1, 0.98f * size.w);
      EXPECT_GT(body.y0, 0);
      EXPECT_LT(body.y1, size.h);
      for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_FALSE(body.Meets(buttons[i])) << blocks[i]->gameObject()->name << " at " << sample << ": chaser "
                                             << body.x0 << ".." << body.x1 << " x " << body.y0 << ".." << body.y1;
      if (HasFailure()) break;
    }
  }
}

// The rival panel's number is labelled as the points to beat, in the player's language.
TEST_F(MainPage, TheRivalPanelLabelsItsNumberInTheLanguage) {
  ASSERT_NE(page->textToBeat, nullptr);
  const int saved = Modules::indexLanguage;
  const struct {
    int language;
    const char* label;
  } cases[] = {{0, "POINTS TO BEAT"}, {2, "POINTS À BATTRE"}, {7, "抜くまであと"}, {9, "超越还需"}};
  for (const auto& c : cases) {
    Modules::indexLanguage = c.language;
    page->ChangeAllLanguage();
    EXPECT_EQ(page->textToBeat->text, c.label) << c.language;
  }
  Modules::indexLanguage = saved;
  page->ChangeAllLanguage();
}

}  // namespace

namespace {

// No coin is shown in the air with nothing under it: a coin higher than the ground coins stands
// over a barrier of its lane (an arc over a low block, a line up a ramp and along the roof), at
// the start of a run from every spot of the four city scenes and after a revival's clearing.
// Each coin deciding by its own distance left the far half of an arc over a block the start
// had hidden; clearing around a revived runner left the coins beyond the cleared sphere.
TEST_F(MainPageOnTrack, NoCoinHangsInTheAirWithoutItsBarrier) {
  Modules::LoadDataSave();
  Modules::gameGuide = "NO";
  // Steered as a player would, so that runs go on past the first barriers.
  page->gameObject()->AddComponent<qv::AutoPlayer>();
  std::vector<qv::ItemInformation*> items;
  std::vector<qv::BarrierController*> bars;
  int checked = 0, failures = 0, revivals = 0;
  auto check = [&](const std::string& where) {
    items.clear();
    bars.clear();
    for (engine::GameObject* r : scene->roots()) {
      r->GetComponentsInChildren(items);
      r->GetComponentsInChildren(bars);
    }
    for (qv::ItemInformation* it : items) {
      engine::GameObject* g = it->gameObject();
      if (it->typeItem != qv::TypeItems::coin || it->heightItem || !g->activeInHierarchy()) continue;
      if (g->transform.childCount() == 0 || !g->transform.GetChild(0)->gameObject->activeInHierarchy()) continue;
      const engine::Vec3 p = g->transform.position();
      if (p.z < 0 || p.y - Modules::pointHeroTerrain <= qv::ItemInformation::kGroundCoinTop + 0.5f) continue;
      ++checked;
      bool under = false;
      for (qv::BarrierController* b : bars) {
        const engine::Vec3 q = b->transform()->position();
        if (b->gameObject()->activeInHierarchy() && std::abs(q.x - p.x) < 2.5f &&
            std::abs(q.z - p.z) < b->lengthBarrier / 2 + 9)
          under = true;
      }
      if (!under && ++failures <= 10)
        ADD_FAILURE() << where << ": a coin at (" << p.x << ", " << p.y << ", " << p.z << ") over nothing, "
                      << g->transform.Path();
    }
  };
  for (int cityScene = 0; cityScene < 4; ++cityScene)
    for (int spot = 0; spot < 16; ++spot) {
      Modules::indexTypeTerrain = cityScene;
      Modules::indexRunTerrain = spot;
      Modules::pointRunTerrain = 0;
      page->ResetGame();
      Seconds(0.5f);
      page->ClickPlayGame(true);
      const std::string where = "scene " + std::to_string(cityScene) + " spot " + std::to_string(spot);
      for (int f = 0; f < 240; ++f) {
        Frames(1);
        if (f % 10 == 0 && Modules::statusGame == StatusGame::play) check(where + " start");
      }
      // The way a revival clears (the runner's own pickups aside), at several places on the way.
      // The sphere reaches beyond where coins show (50 ahead): what it leaves shows a second later.
      for (int revival = 0; revival < 6 && Modules::statusGame == StatusGame::play; ++revival) {
        Modules::ClearWayAround(Modules::mainCharacter->transform.position(), Modules::rangeReborn * Modules::speedGame,
                                true);
        ++revivals;
        for (int f = 0; f < 90; ++f) {
          Frames(1);
          if (f % 10 == 0 && Modules::statusGame == StatusGame::play) check(where + " revival");
        }
      }
      if (Modules::statusGame == StatusGame::play) {
        page->ButtonPauseGameClick();
        Modules::mesPauseGame->GetComponent<qv::MessagePauseGame>()->ButtonHomeClick();
      }
    }
  EXPECT_GT(checked, 100) << "coins in the air seen at all";
  EXPECT_GT(revivals, 200);
}

// A revival's clearing whose edge falls on an arc: the block and the near coins are inside, the
// far coins outside (left, they hung over the cleared track); they go too.
TEST_F(MainPageOnTrack, ARevivalsClearingTakesTheWholeArcWithItsBlock) {
  Modules::LoadDataSave();
  Modules::gameGuide = "NO";
  Modules::indexTypeTerrain = 0;
  Modules::indexRunTerrain = 0;  // S01: a low block in the middle lane, with its arc
  page->ResetGame();
  Seconds(0.5f);
  Play();
  std::vector<qv::ItemInformation*> items;
  qv::ItemInformation* far = nullptr;
  for (engine::GameObject* r : scene->roots()) r->GetComponentsInChildren(items);
  for (qv::ItemInformation* it : items)
    if (it->gameObject()->activeInHierarchy() && it->gameObject()->name == "Coin6" &&
        it->transform()->parent()->gameObject->name.starts_with("Arc") && it->transform()->position().z > 30 &&
        (!far || it->transform()->position().z < far->transform()->position().z))
      far = it;
  ASSERT_NE(far, nullptr) << "an arc ahead";
  const engine::Vec3 runner = Modules::mainCharacter->transform.position();
  // The arc's last two coins (4.1 and 2.0 high) are 5.2 and 7.8 past its block's centre: the
  // sphere ends between the block and them.
  Modules::ClearWayAround(runner, far->transform()->position().z - runner.z - 4.6f, true);
  for (engine::Transform* c : far->transform()->parent()->children())
    EXPECT_FALSE(c->gameObject->activeInHierarchy()) << c->Path();
}

}  // namespace
