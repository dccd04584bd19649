// The runner's lanes, the one-move queue, the wall and the bounce, jumps, rolls, falls and the
// refusals: a real runner on a small physical world, driven by the same calls a swipe makes.
#include <gmock/gmock.h>

#include "HeroFixture.h"
#include "engine/ui/Text.h"
#include "lang/AllLanguages.h"
#include "track/BarrierInformation.h"

namespace qv::testing {
namespace {

TEST_F(HeroTest, LaneChangeTakesAFifthOfASecondAndEndsExactlyInTheLane) {
  Build();
  hero->MoveRight(true);
  const int frames = FramesUntil([&] { return hero->doneMoveLeftRight; }, 60);
  EXPECT_GE(frames, 9);   // 0.15 s
  EXPECT_LE(frames, 15);  // 0.25 s
  EXPECT_FLOAT_EQ(X(), 5);
  EXPECT_EQ(hero->numberLaneOld, 1);
  EXPECT_FLOAT_EQ(hero->GetOldPoint().x, 5);
  hero->MoveLeft(true);
  hero->MoveLeft(true);  // queued: plays the moment the first move ends
  // The queue holds one code: 1 is a left swipe here, and a jump swipe leaves 3 in a later test.
  // The pair of swipes runs from lane 1 to 0 and then from 0 to -1, so x ends at -5.
  EXPECT_EQ(hero->addMoreMove, 1);
  // numberLaneOld changes when a move finishes, so lane 0 marks the end of the first move. Waiting
  // for doneMoveLeftRight could miss that moment, as the queued move starts in the same frame.
  FramesUntil([&] { return hero->numberLaneOld == 0; }, 60);
  EXPECT_TRUE(hero->mesStartMove) << "the queued move starts on the frame the first one ends";
  FramesUntil([&] { return hero->doneMoveLeftRight; }, 60);
  EXPECT_FLOAT_EQ(X(), -5);
  EXPECT_EQ(hero->numberLaneOld, -1);
}

// The first swipe goes from lane 0 to -1; the second, held in the queue, would lead to lane -2. A
// direct swipe from the outer lane does start a move and hits the wall, so the two paths differ
// and must stay apart.
TEST_F(HeroTest, AQueuedMoveOutOfTheOuterLaneStaysQueuedButIsNotPlayed) {
  Build();
  hero->MoveLeft(true);
  hero->MoveLeft(true);
  FramesUntil([&] { return hero->doneMoveLeftRight; }, 60);
  Frames(30);
  EXPECT_EQ(hero->numberLaneOld, -1);
  EXPECT_FLOAT_EQ(X(), -5);
  EXPECT_EQ(hero->addMoreMove, 1);
}

TEST_F(HeroTest, SwipeUpDuringAMoveJumpsAtOnceAndDuringAJumpWaitsForTheLanding) {
  Build();
  hero->MoveRight(true);
  Frames(3);
  hero->MoveUp(true);
  EXPECT_TRUE(hero->mesStartJump);
  EXPECT_EQ(hero->statusHero, StatusHero::jump);
  Frames(6);
  hero->MoveUp(true);  // in the air: queued
  EXPECT_EQ(hero->addMoreMove, 3);
  // mesStartJump is also set during the first jump, so the flag alone proves nothing. With the
  // runner below 1.5 as well it marks a start from the ground; by then the queue must have been
  // emptied.
  const int landed = FramesUntil([&] { return hero->mesStartJump && Y() < 1.5f; }, 120);
  ASSERT_GE(landed, 0) << "the queued jump starts when the runner lands";
  EXPECT_EQ(hero->addMoreMove, 0);
  EXPECT_FLOAT_EQ(X(), 5) << "the sideways move went on during the jump";
}

// From lane -1 a further left swipe is accepted in a plain run and the move starts. The contact
// with the wall then clears doneBackHero for the length of the bounce, brings distanceEnemy to 1
// and slows the run, but does not end it.
TEST_F(HeroTest, TheWallStopsAMoveTowardLaneTwoAndTheRunnerBouncesBackStumbling) {
  Build();
  hero->MoveLeft(true);
  FramesUntil([&] { return hero->doneMoveLeftRight; }, 60);
  hero->MoveLeft(true);  // toward lane -2: the side wall
  EXPECT_TRUE(hero->mesStartMove);
  const int bumped = FramesUntil([&] { return !hero->doneBackHero; }, 60);
  ASSERT_GE(bumped, 0);
  EXPECT_EQ(hero->typeCollider, TypeCollider::left);
  EXPECT_EQ(Modules::distanceEnemy, 1);
  EXPECT_FLOAT_EQ(Modules::speedAddMoreUse, Modules::speedSlowCollider);
  FramesUntil([&] { return hero->doneBackHero; }, 60);
  EXPECT_FLOAT_EQ(X(), -5);
  EXPECT_EQ(hero->numberLaneOld, -1);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_FLOAT_EQ(Modules::speedAddMoreUse, 1) << "the slow-down ends with the bounce";
  EXPECT_EQ(hero->mesAniRunNow == TypeAniRun::seeSideLeft || hero->mesAniRunNow == TypeAniRun::seeSideRight, true);
}

TEST_F(HeroTest, OuterLaneSwipeIsRefusedInTheTutorialOnTheBonusRoadAndInFlight) {
  struct Case {
    const char* name;
    bool* flag;
  };
  Build();
  // The tutorial switch in Modules is the string gameGuide, not a bool, so a local flag fills the
  // table's pointer and is turned into YES or NO inside the loop.
  bool tutorial = false;
  for (const Case& c :
       {Case{"tutorial", &tutorial}, Case{"bonus", &Modules::useBonus}, Case{"jumper", &Modules::useJumper},
        Case{"rocket", &Modules::useRocket}, Case{"cable", &Modules::useCable}}) {
    SCOPED_TRACE(c.name);
    // Only the lane numbers are set, the runner is not moved; a swipe to the left from -1 asks for
    // lane -2. Without one of the flags this would start the move that ends at the wall.
    hero->numberLaneOld = hero->numberLaneNew = -1;
    *c.flag = true;
    Modules::gameGuide = tutorial ? "YES" : "NO";
    hero->MoveLeft(true);
    EXPECT_FALSE(hero->mesStartMove);
    EXPECT_EQ(hero->addMoreMove, 0);
    *c.flag = false;
    Modules::gameGuide = "NO";
  }
}

TEST_F(HeroTest, SwipesOutsideThePlayStateDoNothingAndQueueNothing) {
  Build();
  // A move is left unfinished on purpose: in the play state a further sideways swipe would now be
  // queued, so an empty queue shows that the swipe was dropped and not just delayed.
  hero->MoveRight(true);
  Frames(2);
  for (StatusGame s : {StatusGame::menu, StatusGame::start, StatusGame::pause, StatusGame::flyScene, StatusGame::over,
                       StatusGame::bonusEffect, StatusGame::stop}) {
    SCOPED_TRACE(static_cast<int>(s));
    Modules::statusGame = s;
    const bool jumping = hero->mesStartJump, rolling = hero->isDown;
    hero->MoveLeft(true);
    hero->MoveRight(true);
    hero->MoveUp(true);
    hero->MoveDown(true);
    hero->UseSkis();
    EXPECT_EQ(hero->addMoreMove, 0);
    EXPECT_EQ(hero->mesStartJump, jumping);
    EXPECT_EQ(hero->isDown, rolling);
    EXPECT_FALSE(Modules::useSkis);
  }
}

// Jump over a low block, roll under a high bar: with the move the run goes on, without it the
// barrier ends it with its own death.
TEST_F(HeroTest, JumpClearsALowBlockAndRollPassesUnderAHighBar) {
  struct Case {
    const char* name;
    bool isBar;
    bool act;
    StatusGame status;
    const char* end;
  };
  for (const Case& c :
       {Case{"jump", false, true, StatusGame::play, "none"}, Case{"no jump", false, false, StatusGame::over, "front"},
        Case{"roll", true, true, StatusGame::play, "none"}, Case{"no roll", true, false, StatusGame::over, "back"}}) {
    SCOPED_TRACE(c.name);
    // Each case needs a new world, since a run that ended in the case before leaves the game in
    // the over state.
    TearDown();
    SetUp();
    Build("", c.isBar ? HighBar("Bar", 0, 14) : LowBlock("Bar", 0, 14));
    Move("Bar");
    const float speed = 20;  // the start speed, units per second
    // At 60 frames a second 27 frames at speed 20 cover 9 units, which brings the barrier from 14
    // to 5. It then needs about another 15 frames to reach the runner.
    Frames(27, speed);       // the barrier is 5 units ahead
    float top = Y();
    if (c.act) {
      if (c.isBar)
        hero->MoveDown(true);
      else
        hero->MoveUp(true);
    }
    int landedAt = -1;
    for (int f = 0; f < 90; ++f) {
      Frames(1, speed);
      top = std::max(top, Y());
      // Only the first landing is kept. The first four frames are skipped because the flags may
      // not show the jump yet; after them the runner has landed when it is neither rising nor
      // falling.
      if (landedAt < 0 && f > 3 && !c.isBar && c.act && !hero->checkFalling && !hero->mesStartJump) landedAt = f;
    }
    EXPECT_EQ(Modules::statusGame, c.status);
    EXPECT_STREQ(hero->endName(), c.end);
    if (!c.isBar && c.act) {
      EXPECT_NEAR(top, 5, 0.3f);
      EXPECT_GT(landedAt, 0);
      EXPECT_LE(landedAt, 42) << "lands within 0.7 s";
      EXPECT_EQ(hero->statusHero, StatusHero::run);
    }
    if (c.status == StatusGame::over) {
      EXPECT_EQ(hero->statusHero, StatusHero::fallA);
    }
  }
}

TEST_F(HeroTest, ARollInTheAirSlamsTheRunnerDownAndItLandsRolling) {
  Build();
  hero->MoveUp(true);
  FramesUntil([&] { return Y() > 4; }, 60);
  hero->MoveDown(true);
  EXPECT_FALSE(hero->mesStartJump);
  EXPECT_TRUE(hero->doneJumpHero);
  Frames(2);
  const float dropSpeed = 20 * Modules::speedGame * hero->numSpeedAct;
  // Velocity is negative on the way down, so a value below -0.8 times the drop speed means falling
  // at four fifths of it or faster. The margin leaves room for the physics step.
  EXPECT_LT(hero->body()->velocity().y, -0.8f * dropSpeed);
  FramesUntil([&] { return Y() < 0.2f; }, 60);
  EXPECT_TRUE(hero->isDown);
  // The body shrinks from 3.4 to 1.7 while rolling. Scale and position must both be back after the
  // roll: at full height the centre sits at 1.7, half of 3.4.
  EXPECT_NEAR(hero->myCollider->transform.localScale().y, 1.7f, 1e-4f);
  // The roll ends with its clip and the body stands up again.
  FramesUntil([&] { return !hero->isDown; }, 120);
  EXPECT_NEAR(hero->myCollider->transform.localScale().y, 3.4f, 1e-4f);
  EXPECT_NEAR(hero->myCollider->transform.localPosition().y, 1.7f, 1e-4f);
  EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::runNormal);
}

TEST_F(HeroTest, SneakersJumpUnderALowCeilingIsANormalJump) {
  struct Case {
    float ceilingBottom;  // 0: none
    float expectedTop;
  };
  for (const Case& c : {Case{0, 7}, Case{12, 7}, Case{10, 5}}) {
    SCOPED_TRACE(c.ceilingBottom);
    TearDown();
    SetUp();
    std::string ceiling;
    // The box is 2 tall, so its centre lies 1 above the wanted underside: for 10 it is placed at
    // 11 and spans 10 to 12.
    if (c.ceilingBottom > 0)
      ceiling = R"({"name": "Bridge", "position": [0, )" + std::to_string(c.ceilingBottom + 1) +
                R"(, 0], "scale": [16, 2, 6], "components": [{"type": "BoxCollider"}]})";
    Build("", ceiling);
    Modules::usePower = true;
    hero->MoveUp(true);
    EXPECT_NEAR(hero->maxHeightJump, c.expectedTop, 0.1f);
  }
}

TEST_F(HeroTest, SteppingOffAHighRoofStartsTheFallPoseAndTheLandingEndsIt) {
  // A train roof 6 up, running out under the runner.
  Build("", Barrier("Train", 4, 0, 3, 4.4f, 6, 20, "\"typeBarrier\": 2"));
  Move("Train");
  // The train is 20 long and now centred under the runner, so 10 units of roof remain. At speed 20
  // they last about 30 frames, well within the 120 allowed.
  moving[0]->transform.SetPosition(engine::Vec3(0, 0, 0));
  heroObject->transform.SetPosition(engine::Vec3(0, 6.1f, 0));
  Frames(20);
  ASSERT_NEAR(Y(), 6, 0.2f) << "stands on the roof";
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  const int off = FramesUntil([&] { return hero->statusHero == StatusHero::fall; }, 120, 20);
  ASSERT_GE(off, 0);
  EXPECT_TRUE(hero->checkFalling);
  EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::fallNormal);
  FramesUntil([&] { return !hero->checkFalling; }, 120, 20);
  EXPECT_NEAR(Y(), 0, 0.2f);
  EXPECT_EQ(hero->statusHero, StatusHero::run);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
}

TEST_F(HeroTest, AJumpLandsOnATrainRoof) {
  Build("", Barrier("Train", 0, 25, 1.75f, 4.4f, 3.5f, 30, "\"typeFalling\": 0"));
  Move("Train");
  // The train is 30 long and centred at 25, so its front starts at 10; 15 frames at speed 20 take
  // 5 off that.
  Frames(15, 20);  // the front is 5 ahead
  hero->MoveUp(true);
  // Two waits are needed: during the rise checkFalling is still false, and waiting only for false
  // would return before the landing.
  FramesUntil([&] { return hero->checkFalling; }, 120, 20);
  FramesUntil([&] { return !hero->checkFalling; }, 120, 20);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_NEAR(Y(), 3.5f, 0.2f);
  EXPECT_EQ(hero->statusHero, StatusHero::run);
  EXPECT_EQ(hero->typeCollider, TypeCollider::bottom);
}

TEST_F(HeroTest, LeavingTheWorldEndsTheRunButFallingOffTheBonusRoadOnlyEndsTheRoad) {
  struct Case {
    engine::Vec3 at;
    bool bonus;
    StatusGame status;
    const char* end;
    int gameOvers;
  };
  // The outer lanes are at 5 and -5, so 10.5 lies clearly beside the track. The bonus road already
  // gives up at -6, while the plain fall is tried at -51.
  for (const Case& c : {Case{{10.5f, 1, 0}, false, StatusGame::over, "world", 1},
                        Case{{-10.5f, 1, 0}, false, StatusGame::over, "world", 1},
                        Case{{0, -51, 0}, false, StatusGame::over, "fall", 1},
                        Case{{0, -6, 0}, true, StatusGame::bonusEffect, "none", 0}}) {
    SCOPED_TRACE(c.end);
    TearDown();
    SetUp();
    int gameOvers = 0;
    FromHero::Get().handleGameOver = [&] { ++gameOvers; };
    Build();
    Modules::useBonus = c.bonus;
    // Without gravity the runner stays at the given point for the one frame, so only the position
    // check decides the result.
    hero->body()->SetUseGravity(false);
    heroObject->transform.SetPosition(c.at);
    Frames(1);
    EXPECT_EQ(Modules::statusGame, c.status);
    EXPECT_STREQ(hero->endName(), c.end);
    EXPECT_EQ(gameOvers, c.gameOvers);
    if (c.bonus) {
      EXPECT_TRUE(hero->overBonusRoad);
    }
  }
}

TEST_F(HeroTest, ADisplayCopyDoesNothing) {
  Build();
  hero->SetupShowMenu(1);
  Frames(1);
  EXPECT_EQ(hero->myCollider, nullptr);
  EXPECT_EQ(hero->body(), nullptr);
  const engine::Vec3 before = heroObject->transform.position();
  hero->MoveLeft(true);
  hero->MoveUp(true);
  hero->MoveDown(true);
  hero->ReStart();
  heroObject->transform.SetPosition(engine::Vec3(20, -60, 0));  // would end a run
  Frames(30);
  EXPECT_EQ(heroObject->transform.position(), engine::Vec3(20, -60, 0));
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_FALSE(hero->mesStartMove);
  EXPECT_FALSE(hero->mesStartJump);
  EXPECT_FALSE(hero->isDown);
  (void)before;
}

TEST_F(HeroTest, ReStartPutsTheRunnerInTheCentreLaneWithEveryFlagIdle) {
  Build();
  hero->MoveLeft(true);
  Frames(3);
  hero->MoveUp(true);
  hero->addMoreMove = 4;
  hero->ReStart();
  EXPECT_FLOAT_EQ(X(), 0);
  EXPECT_EQ(hero->numberLaneOld, 0);
  EXPECT_EQ(hero->addMoreMove, 0);
  EXPECT_TRUE(hero->doneMoveLeftRight && hero->doneJumpHero && hero->doneBackHero);
  EXPECT_FALSE(hero->mesStartMove || hero->mesStartJump || hero->mesStartBack);
  EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::runNormal);
  EXPECT_TRUE(hero->IsInvoking("UpdateFarEnemy"));
  EXPECT_TRUE(hero->IsInvoking("CheckCeintBlock"));
}

}  // namespace
}  // namespace qv::testing

namespace qv::testing {
namespace {

// The five guided gestures: each advances the step only when it is the expected one; the board
// waits for its step; the last step ends the tutorial and saves it.
TEST_F(HeroTest, TheTutorialAdvancesOnTheExpectedGestureOnly) {
  Build("", R"({"name": "Guide", "children": [{"name": "TextGuide", "components": [{"type": "Text"}]},
               {"name": "ArrowGuide"}, {"name": "IconItemBuy", "components": [{"type": "Image", "enabled": false}]}]})");
  Modules::panelGameGuide = scene_->Find("Guide");
  Modules::gameGuide = "YES";
  // The expected gestures are left at step 0, right at 1, up at 2, down at 3 and the board at 4;
  // after it the step is 5.
  Modules::stepGuide = 0;
  Modules::totalSkis = 2;
  Modules::totalHeadStart = 0;
  auto text = [&] {
    return Modules::GetChildGameObject(Modules::panelGameGuide, "TextGuide")->GetComponent<engine::ui::Text>()->text;
  };
  auto arrowZ = [&] {
    return Modules::GetChildGameObject(Modules::panelGameGuide, "ArrowGuide")->transform.localEulerAngles().z;
  };
  // Waits until the runner is idle, since a swipe given during a move could be queued and would
  // then be played later than the check expects.
  auto settle = [&] {
    FramesUntil([&] { return hero->doneMoveLeftRight && hero->doneJumpHero && !hero->isDown && !hero->checkFalling; },
                240);
    Frames(5);
  };

  hero->MoveRight(true);  // not the expected one: moves, no step
  settle();
  EXPECT_EQ(Modules::stepGuide, 0);
  EXPECT_EQ(hero->numberLaneOld, 1);
  hero->MoveRight(true);  // out of the outer lane: refused in the tutorial
  EXPECT_FALSE(hero->mesStartMove);
  hero->UseSkis();  // before step 4: nothing
  EXPECT_FALSE(Modules::useSkis);
  hero->MoveLeft(true);
  settle();
  EXPECT_EQ(Modules::stepGuide, 1);
  EXPECT_EQ(text(), AllLanguages::playSwipeRight[0]);
  EXPECT_NEAR(arrowZ(), 180, 0.5f);
  hero->MoveRight(true);
  settle();
  EXPECT_EQ(Modules::stepGuide, 2);
  EXPECT_NEAR(arrowZ(), 270, 0.5f);
  hero->MoveUp(true);
  settle();
  EXPECT_EQ(Modules::stepGuide, 3);
  EXPECT_EQ(text(), AllLanguages::playSwipeDown[0]);
  hero->MoveDown(true);
  settle();
  EXPECT_EQ(Modules::stepGuide, 4);
  EXPECT_FALSE(Modules::GetChildGameObject(Modules::panelGameGuide, "ArrowGuide")->activeSelf());
  hero->UseSkis();
  EXPECT_EQ(Modules::stepGuide, 5);
  EXPECT_TRUE(Modules::useSkis);
  EXPECT_EQ(Modules::gameGuide, "NO");
  EXPECT_EQ(text(), AllLanguages::playBeginMove[0]);
  Frames(65);  // RemoveGuide after 1 s
  EXPECT_FALSE(Modules::panelGameGuide->activeSelf());
}

}  // namespace
}  // namespace qv::testing
