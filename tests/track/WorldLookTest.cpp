// The world's look: bend drift, height fog, fence lamps, the turning sky and the blob shadow.
#include <gtest/gtest.h>

#include "TestEnv.h"
#include "engine/SceneLoader.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Components.h"
#include "engine/render/Material.h"
#include "track/ChangeHeightFog.h"
#include "track/ChangeLightFence.h"
#include "track/CurvedController.h"
#include "track/RotateSkyBox.h"
#include "track/ShadowFixed.h"

namespace {

using namespace engine;
using qv::Modules;
using qv::StatusGame;

// The fog values live in RenderSettings, outside the scene, so they are reset before and after a
// test; otherwise one test's fog would leak into the next.
class WorldLookTest : public qvtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    RenderSettings::Reset();
  }
  void TearDown() override {
    RenderSettings::Reset();
    SceneLoader::ClearTemplates();
    GameTest::TearDown();
  }
  // A curved-world controller whose bend X channel steps by exactly `stepSize` per physics step.
  qv::CurvedController* Curved(float stepSize, float lo, float hi) {
    // Both ends of the speed range are equal, so the random draw has one possible result and the
    // bend can be predicted step by step. The bounds are filled in between BeginBuild and
    // EndBuild, so they stand when the object is completed. The other three channels get bounds as
    // well, though no test here looks at them.
    GameObject* g = scene->CreateObject("CurvedWorld");
    scene->BeginBuild();
    curved = g->AddComponent<CurvedWorld>();
    curved->bendX = 0;
    auto* c = g->AddComponent<qv::CurvedController>();
    c->speedXBend = Vec2(stepSize, stepSize);
    c->minXBend = lo, c->maxXBend = hi;
    c->minYBend = -1, c->maxYBend = 1, c->minXBias = -1, c->maxXBias = 1, c->minYBias = -1, c->maxYBias = 1;
    scene->EndBuild(g);
    return c;
  }
  // A frame as long as the fixed step holds one physics step, so n frames make n steps.
  void Steps(int n) { Frames(n, Time::fixedDeltaTime); }
  CurvedWorld* curved = nullptr;
};

TEST_F(WorldLookTest, BendDriftsAStepAtATimeAndIsClampedExactlyAtItsBound) {
  Modules::statusGame = StatusGame::play;
  Modules::speedGame = 1;
  // The fourth step would reach 1.0 + 0.5 = 1.5, past the bound, and must land on 1.2 itself
  // rather than stay at 1.0.
  Curved(0.5f, -1, 1.2f);
  std::vector<float> seen;
  for (int i = 0; i < 6; ++i) {
    Steps(1);
    seen.push_back(curved->bendX);
  }
  // Draw, 0.5, 1.0, clamped to 1.2, a new draw leaves it, clamped again.
  const std::vector<float> want = {0, 0.5f, 1.0f, 1.2f, 1.2f, 1.2f};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(seen[i], want[i]) << "step " << i + 1;
}

TEST_F(WorldLookTest, BendStepScalesWithGameSpeedAndHoldsOutsideTheRun) {
  Modules::statusGame = StatusGame::play;
  Modules::speedGame = 2;
  auto* c = Curved(0.1f, -5, 5);
  // The first of the three steps goes to the draw, which leaves two moves of 0.1 * 2 = 0.2 and a
  // bend of 0.4.
  Steps(3);
  EXPECT_FLOAT_EQ(c->valueXBend, 0.2f);
  EXPECT_NEAR(curved->bendX, 0.4f, 1e-6f);
  // Ten steps in each of these states must add nothing to the bend.
  for (StatusGame s : {StatusGame::menu, StatusGame::pause, StatusGame::flyScene, StatusGame::over}) {
    Modules::statusGame = s;
    Steps(10);
    EXPECT_NEAR(curved->bendX, 0.4f, 1e-6f) << static_cast<int>(s);
  }
  Modules::statusGame = StatusGame::play;
  // A single step already gives 0.6: the earlier draw is still in force, so no step is spent on a
  // new one.
  Steps(1);
  EXPECT_NEAR(curved->bendX, 0.6f, 1e-6f);  // on from where it stood
}

TEST_F(WorldLookTest, CurvedWorldOffAtTheStartMeansNoControllerAndNoBend) {
  // Set before Curved() builds the controller, because the setting has to be in place when the
  // controller starts.
  Modules::curvedWorld = 0;
  Modules::statusGame = StatusGame::play;
  Modules::speedGame = 1;
  auto* c = Curved(0.5f, -1, 1);
  Steps(20);
  EXPECT_FALSE(c->gameObject()->activeSelf());
  EXPECT_EQ(CurvedWorld::active(), nullptr);  // the renderer draws a flat world
  EXPECT_FLOAT_EQ(curved->bendX, 0);
}

TEST_F(WorldLookTest, HeightFogThinsWithTheHeroAndResets) {
  Material* city = Material::Create("TestFakeCity");
  GameObject* cam = scene->CreateObject("Camera");
  auto* fog = cam->AddComponent<qv::ChangeHeightFog>();
  fog->matBGFakeCity = city;
  GameObject* hero = scene->CreateObject("Hero");
  Modules::mainCharacter = hero;
  Modules::statusGame = StatusGame::flyScene;
  // The expected values follow a factor of 1 - y / 50, held at 0 from height 50 up. At 25 it is
  // 0.5, which gives 70 * 0.5 = 35, 130 * 0.5 = 65 and an alpha of 0.5. The far distance also has
  // a floor of 30, so at 50 and at 90 it reads 30 and not 0.
  struct Case {
    float y, start, end, alpha;
  } cases[] = {{0, 70, 130, 1}, {25, 35, 65, 0.5f}, {50, 0, 30, 0}, {90, 0, 30, 0}};
  for (const Case& c : cases) {
    hero->transform.SetPosition(Vec3(0, c.y, 0));
    Frames(1, Time::fixedDeltaTime);
    EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance, c.start) << c.y;
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, c.end) << c.y;
    EXPECT_FLOAT_EQ(city->GetColor("_Color").a, c.alpha) << c.y;
  }
  // Only during the flight.
  Modules::statusGame = StatusGame::play;
  // During the flight this height would give 65; the 30 left over from the last case shows that
  // nothing was written.
  hero->transform.SetPosition(Vec3(0, 25, 0));
  Frames(1, Time::fixedDeltaTime);
  EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 30);
  // Works at once, with no frame run and the hero still at height 25.
  fog->ResetValue();
  EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance, 70);
  EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 130);
  EXPECT_EQ(city->GetColor("_Color"), Color(1, 1, 1, 1));
}

TEST_F(WorldLookTest, LampsCycleRedGreenYellowOrRedGreenWithoutYellow) {
  Material* red = Material::Create("TestLampRed");
  Material* green = Material::Create("TestLampGreen");
  Material* yellow = Material::Create("TestLampYellow");
  // Leaving the yellow material null is what makes the lamp skip that colour and alternate between
  // the other two.
  for (bool withYellow : {true, false}) {
    SCOPED_TRACE(withYellow ? "with yellow" : "without yellow");
    GameObject* g = scene->CreateObject("Lamp");
    scene->BeginBuild();
    auto* mesh = g->AddComponent<MeshRenderer>();
    mesh->SetSharedMaterial(red);
    auto* lamp = g->AddComponent<qv::ChangeLightFence>();
    lamp->lightRed = red, lamp->lightGreen = green, lamp->lightYellow = withYellow ? yellow : nullptr;
    // Equal ends fix the interval at one second, so each batch of 60 frames below brings one
    // change. The lamp begins on red, which makes green the first look recorded.
    lamp->timeChange = Vec2(1, 1);
    scene->EndBuild(g);
    std::vector<Material*> looks;
    for (int i = 0; i < 5; ++i) {
      Frames(60);
      looks.push_back(mesh->sharedMaterial);
    }
    const std::vector<Material*> want = withYellow ? std::vector<Material*>{green, yellow, red, green, yellow}
                                                   : std::vector<Material*>{green, red, green, red, green};
    EXPECT_EQ(looks, want);
    // Laid out again: one timer chain, still a change a second.
    g->SetActive(false);
    g->SetActive(true);
    // Switching the object off and on again must leave a timer pending, or a lamp on a recycled
    // piece would keep one colour.
    EXPECT_TRUE(lamp->IsInvoking("UpdateNewLight"));
    // Removed at once, so the second round runs with its own lamp alone.
    scene->DestroyImmediate(g);
  }
}

TEST_F(WorldLookTest, SkyStopsAtTheLowestEffectLevelAndResumesAtTheElapsedAngle) {
  Material* sky = Material::Create("TestSky");
  GameObject* g = scene->CreateObject("Sky");
  auto* rot = g->AddComponent<qv::RotateSkyBox>();
  rot->myMatSky = sky;
  rot->speed = 2;
  Frames(60);
  // The angle is the speed times the elapsed time, not a sum of turns made frame by frame.
  EXPECT_NEAR(sky->GetFloat("_Rotation"), 2 * Time::time, 1e-4);
  Modules::reducedEffect = 2;
  const float held = sky->GetFloat("_Rotation");
  Frames(60);
  EXPECT_FLOAT_EQ(sky->GetFloat("_Rotation"), held);
  Modules::reducedEffect = 1;
  // Counting from zero at 60 frames a second, the sky was held at about 2 and this frame, the
  // 121st, must bring it to about 4.03. Going on from the held angle would give about 2.03.
  Frames(1);
  EXPECT_NEAR(sky->GetFloat("_Rotation"), 2 * Time::time, 1e-4);  // not from where it stopped
}

class ShadowTest : public WorldLookTest {
 protected:
  void SetUp() override {
    WorldLookTest::SetUp();
    SceneLoader::AddTemplates(R"({"templates": [{"name": "Blob", "components": [{"type": "BlobShadow"}]}]})",
                              "blob.json");
    main = scene->CreateObject("MainGame");
    Modules::containMainGame = main;
    ground = scene->CreateObject("Ground");
    ground->layer = Layers::NameToLayer("Ground");
    // The box is 1 high and centred at y -0.5, so its top lies at y 0; it is 10 wide and deep, so
    // it reaches 5 units to each side.
    ground->transform.SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->SetSize(Vec3(10, 1, 10));
    hero = scene->CreateObject("Hero");
    GameObject* point = scene->CreateObject("Ray", &hero->transform);
    // The ray starts one unit above the hero and, as a child, moves along with it. This unit
    // counts towards the 50-unit reach tested below.
    point->transform.SetLocalPosition(Vec3(0, 1, 0));
    scene->BeginBuild();
    shadow = hero->AddComponent<qv::ShadowFixed>();
    // The template has to be registered before Get can find it, and the fields are set before
    // EndBuild completes the hero.
    shadow->fakeShadow = SceneLoader::Get("Blob");
    shadow->pointRaycast = &point->transform;
    shadow->colliderAllow = {"Ground"};
    scene->EndBuild(hero);
    Modules::statusGame = StatusGame::play;
  }
  GameObject *main = nullptr, *ground = nullptr, *hero = nullptr;
  qv::ShadowFixed* shadow = nullptr;
};

TEST_F(ShadowTest, OneCopyFollowsTheGroundAndHidesWithoutIt) {
  hero->transform.SetPosition(Vec3(1, 3, 2));
  Frames(2);
  GameObject* copy = shadow->shadowShow;
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform.parent(), &main->transform);
  // The shadow sits 0.1 above the ground's top at y 0, not at the hero's height of 3.
  EXPECT_NEAR(copy->transform.position().y, 0.1f, 1e-4f);
  // Counted once the copy exists, so a second copy made while the hero moves would show up.
  const size_t objects = scene->objectCount();
  hero->transform.SetPosition(Vec3(-2, 5, -1));
  Frames(3);
  EXPECT_EQ(shadow->shadowShow, copy);  // moved, never made again
  EXPECT_EQ(scene->objectCount(), objects);
  EXPECT_NEAR(copy->transform.position().x, -2, 1e-4f);
  // The bonus effect hides it even over the ground.
  Modules::statusGame = StatusGame::bonusEffect;
  Frames(1);
  EXPECT_FALSE(copy->activeSelf());
  Modules::statusGame = StatusGame::play;
  Frames(1);
  EXPECT_TRUE(copy->activeSelf());
  // Off the ground, or the ground more than 50 units down: hidden.
  hero->transform.SetPosition(Vec3(30, 3, 0));
  Frames(1);
  EXPECT_FALSE(copy->activeSelf());
  // The ray starts at 51.5 + 1 = 52.5 above the ground, which is past the reach of 50.
  hero->transform.SetPosition(Vec3(0, 51.5f, 0));
  Frames(1);
  EXPECT_FALSE(copy->activeSelf());
  // From 48 the ray starts at 49, within reach again, and the hidden copy is shown once more.
  hero->transform.SetPosition(Vec3(0, 48, 0));
  Frames(1);
  EXPECT_TRUE(copy->activeSelf());
  shadow->RemoveShadow();
  Frames(1);
  EXPECT_NE(shadow->shadowShow, nullptr);  // the next hit makes a fresh one
}

// The hero stands over the ground with the ray starting 3 units up, so a hit is to be had; with
// the main page switched off, still no copy may be made.
TEST_F(ShadowTest, NothingHappensWhileNeitherPageIsUp) {
  main->SetActive(false);
  hero->transform.SetPosition(Vec3(0, 2, 0));
  Frames(3);
  EXPECT_EQ(shadow->shadowShow, nullptr);
}

}  // namespace
