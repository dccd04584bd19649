/*
 * Checks how a track barrier decides whether to appear, when it moves and hides, and when its
 * lights come on. Each test loads a small JSON scene into scene_ and drives it by hand instead of
 * running frames. The static fields of Modules are the shared input, so a test sets those it
 * depends on before CallStart, which makes the placement decision. Movement and lights then
 * advance through Steps, one FixedUpdate at a time.
 */
#include "TrackFixture.h"
#include "track/BarrierInformation.h"
#include "track/ItemInformation.h"

namespace qv::testing {
namespace {

// One barrier (with its collider child) on a bare holder, at a given z, not on a piece.
class BarrierTest : public TrackTest {
 protected:
  // The fields text is spliced in as raw JSON members, so callers must write the quotes round each
  // key themselves. Loading does not place the barrier: the caller still has to call CallStart.
  BarrierController* Make(float z, const std::string& fields = "", float x = 0) {
    std::string text = "{\"objects\": [" + Barrier("Bar", x, z, fields) + "]}";
    auto roots = engine::SceneLoader::LoadSceneText(*scene_, text, "bar.json");
    return roots.back()->GetComponent<BarrierController>();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i)
      scene_->ForEachBehaviour([](engine::Behaviour* b) {
        // Inactive behaviours are skipped, so a barrier that has hidden itself gets no further
        // steps.
        if (b->isActiveAndEnabled()) b->FixedUpdate();
      });
  }
};

TEST_F(BarrierTest, PlacementDecision) {
  struct Case {
    const char* name;
    StatusGame status;
    float z;
    const char* fields;
    bool rocket;
    const char* guide;
    bool shows;
  } cases[] = {
      {"play keeps a near barrier", StatusGame::play, 5, "", false, "NO", true},
      {"menu clears the first 30", StatusGame::menu, 30.4f, "", false, "NO", false},
      {"menu keeps what is beyond", StatusGame::menu, 30.6f, "", false, "NO", true},
      {"start clears the first 30", StatusGame::start, 10, "", false, "NO", false},
      {"flight clears the landing", StatusGame::flyScene, 20, "", false, "NO", false},
      {"game over hides", StatusGame::over, 80, "", false, "NO", false},
      {"tutorial hides", StatusGame::play, 80, "", false, "YES", false},
      {"jetpack hides short", StatusGame::play, 80, "", true, "NO", false},
      {"jetpack keeps long", StatusGame::play, 80, "\"lengthBarrier\": 3.5", true, "NO", true},
      {"never shows", StatusGame::play, 80, "\"percentShow\": 0", false, "NO", false},
  };
  // Barriers from earlier rows stay in the scene, but each row calls CallStart on its own new one.
  // All three globals are set again each time, so a rocket or tutorial row cannot affect the next.
  for (const Case& c : cases) {
    Modules::statusGame = c.status;
    Modules::useRocket = c.rocket;
    Modules::gameGuide = c.guide;
    BarrierController* b = Make(c.z, c.fields);
    b->CallStart();
    EXPECT_EQ(b->gameObject()->activeSelf(), c.shows) << c.name;
    EXPECT_EQ(b->startNow, c.shows) << c.name;
  }
}

TEST_F(BarrierTest, GivingWayShowsTheStandByAndAChainDecidesOnItsOwn) {
  // Bar gives way to Other (a barrier that itself always gives way to a pickup group).
  std::string text = R"({"objects": [
    {"name": "Group", "active": false, "children": [
       {"name": "K1", "active": false, "components": [{"type": "ItemInformation", "typeItem": 1}]},
       {"name": "K2", "active": false, "components": [{"type": "ItemInformation", "typeItem": 1}]}]},
    {"name": "Other", "active": false, "position": [0, 0, 60],
     "components": [{"type": "BarrierController", "percentShow": 0, "objectOther": "Group"}]},
    {"name": "Bar", "position": [0, 0, 60], "components": [{"type": "BarrierController", "percentShow": 0, "objectOther": "Other"}]}]})";
  // The roots come back in the order of the text: 0 is Group, 1 is Other, 2 is Bar. With
  // percentShow 0 on both barriers the outcome does not depend on chance.
  auto roots = engine::SceneLoader::LoadSceneText(*scene_, text, "chain.json");
  Modules::statusGame = StatusGame::play;
  roots[2]->GetComponent<BarrierController>()->CallStart();
  EXPECT_FALSE(roots[2]->activeSelf());
  EXPECT_FALSE(roots[1]->activeSelf());  // decided by its own percentShow: gave way too
  EXPECT_TRUE(roots[0]->activeSelf());
  // The children were loaded inactive themselves, so activating Group alone would not pass: each
  // item must be switched on and started too.
  for (engine::Transform* k : roots[0]->transform.children()) {
    EXPECT_TRUE(k->gameObject->activeSelf());
    EXPECT_TRUE(k->gameObject->GetComponent<ItemInformation>()->startNow);
  }
}

TEST_F(BarrierTest, VehicleStartsWithinRangeAndHidesFarBehind) {
  Modules::statusGame = StatusGame::play;
  Modules::speedGame = 1;
  // The near end lies half of lengthBarrier before z: 102.6 - 4 / 2 = 100.6 here, and 98 - 2 = 96
  // for the other vehicle.
  BarrierController* far = Make(100.6f + 2, "\"speedMove\": -1, \"lengthBarrier\": 4");
  BarrierController* near = Make(98, "\"speedMove\": -1, \"lengthBarrier\": 4");
  far->CallStart();
  near->CallStart();
  Steps(1);
  EXPECT_FLOAT_EQ(far->transform()->position().z, 102.6f);  // near end 100.6: not yet
  EXPECT_FLOAT_EQ(near->transform()->position().z, 97);
  Steps(1);
  EXPECT_FLOAT_EQ(far->transform()->position().z, 102.6f);
  // Moves per physics step times the game speed, not the frame time.
  Modules::speedGame = 2;
  Steps(1);
  EXPECT_FLOAT_EQ(near->transform()->position().z, 94);  // 98 -> 97 -> 96 -> 94
  // Hidden once its near end is lengthBarrier + rangeHireBack (+ farMoreHide) behind.
  near->transform()->SetLocalPosition(engine::Vec3(0, 0, 2 - 4 - 10 + 0.1f));
  // From z -11.9 the near end is -13.9, just short of the limit of -14, so this step keeps the
  // vehicle. The step also moves it by -1 * 2, which puts the near end at -15.9 for the next one
  // to hide.
  Steps(1);
  EXPECT_TRUE(near->gameObject()->activeSelf());
  Steps(1);
  EXPECT_FALSE(near->gameObject()->activeSelf());
  // Frozen by ResetBarrier: no more moves this placement.
  far->transform()->SetLocalPosition(engine::Vec3(0, 0, 50));
  // At z 50 the vehicle is well within starting range, so without the reset three steps at speed 2
  // would carry it to 44.
  far->ResetBarrier();
  Steps(3);
  EXPECT_FLOAT_EQ(far->transform()->position().z, 50);
}

TEST_F(BarrierTest, HornAndLightsOnlyInTheRunnersLaneAndOncePerPlacement) {
  engine::GameObject* hero = scene_->CreateObject("Hero");
  Modules::mainCharacter = hero;
  Modules::statusGame = StatusGame::play;
  Modules::speedGame = 1;
  auto withLights = [this](float x) {
    std::string text =
        "{\"objects\": [{\"name\": \"Train\", \"position\": [" + std::to_string(x) +
        R"(, 0, 75], "components": [{"type": "BarrierController", "speedMove": -1, "lengthBarrier": 10, "listLights": "Train/Lights"}],
      "children": [{"name": "Lights"}]}]})";
    // Both roots are called Train, yet the path Train/Lights has to find the child from the same
    // load: the checks below need two separate lights objects.
    return engine::SceneLoader::LoadSceneText(*scene_, text, "train.json").back()->GetComponent<BarrierController>();
  };
  BarrierController* same = withLights(0);
  BarrierController* other = withLights(5);
  same->CallStart();
  other->CallStart();
  engine::GameObject* lightsSame = same->listLights;
  engine::GameObject* lightsOther = other->listLights;
  EXPECT_FALSE(lightsSame->activeSelf());  // off at each placement
  Steps(4);                                // 75 -> 71: not yet within 70
  EXPECT_FALSE(same->statusPlay);
  Steps(1);
  EXPECT_TRUE(same->statusPlay);
  EXPECT_TRUE(lightsSame->activeSelf());
  // statusPlay records that the lane test was made, not that it succeeded, so it is set here
  // although the lights stay off.
  EXPECT_TRUE(other->statusPlay);
  EXPECT_FALSE(lightsOther->activeSelf());  // five units to the side: another lane
  // The test is made once: lights switched off again stay off.
  lightsSame->SetActive(false);
  // These steps take z from 70 to 65, still in range, so a repeated test would switch the lights
  // back on.
  Steps(5);
  EXPECT_FALSE(lightsSame->activeSelf());
  // A new placement starts with lights off and a fresh test.
  same->transform()->SetLocalPosition(engine::Vec3(0, 0, 60));
  same->CallStart();
  EXPECT_FALSE(same->statusPlay);
  // One step is enough, as z 60 is already within 70.
  Steps(1);
  EXPECT_TRUE(lightsSame->activeSelf());
}

TEST_F(BarrierTest, InformationDefaultsToItsOwnObjectAsParent) {
  BarrierController* b = Make(50);
  auto* info = b->transform()->Find("Col")->gameObject->GetComponent<BarrierInformation>();
  ASSERT_NE(info, nullptr);
  // The default is the Col child that carries the component, not the Bar root above it.
  EXPECT_EQ(info->parentBarrier, info->gameObject());
  EXPECT_EQ(info->typeFalling, TypeFalling::back);
  EXPECT_EQ(info->typeBarrier, TypeBarrier::normal);
}

}  // namespace
}  // namespace qv::testing
