// How the runner reads a contact (which side, what it means) and what follows: stumbles, the
// chaser's catch, deaths with their clips and timers, the hoverboard's save, the bonus road.
#include <gmock/gmock.h>

#include "HeroFixture.h"
#include "engine/anim/Animation.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "hero/BoardBehaviours.h"
#include "track/BarrierController.h"
#include "track/BarrierInformation.h"
#include "track/TerrainController.h"

namespace qv::testing {
namespace {

// Side classification from a contact point, for the barrier kinds and their flags. The runner
// stands in lane 0 (body 3.4 tall, 1.4 wide); barrier roots stand on the ground.
TEST_F(HeroTest, ContactSideByPointBarrierKindAndWallFlags) {
  // Both barrier boxes are 2 high with their centre 1 above the root, so they span heights 0 to 2.
  // Their collider sits on the child "Col", while Plain carries its collider on the root itself
  // and has no BarrierInformation, so it shows how a contact is read without any barrier data.
  Build("", Barrier("Block", 0, 30, 1, 4.4f, 2, 1.6f, "") + ", " + Barrier("Side", 1, 30, 1, 4.4f, 2, 1.6f, "") + ", " +
                R"({"name": "Plain", "position": [0, 0, 30], "components": [{"type": "BoxCollider"}]})");
  engine::GameObject* block = scene_->Find("Block")->transform.Find("Col")->gameObject;
  engine::GameObject* side = scene_->Find("Side")->transform.Find("Col")->gameObject;
  engine::GameObject* plain = scene_->Find("Plain");
  auto* info = block->GetComponent<BarrierInformation>();
  auto* sideInfo = side->GetComponent<BarrierInformation>();
  // The flags default to false and the expected side to front, so a case spells out just what
  // differs. `at` moves the other object's root, not its collider.
  struct Case {
    const char* name;
    engine::GameObject* other;
    TypeBarrier kind;
    engine::Vec3 point;  // world; the runner's feet are at y 0, its right side at x 0.7
    engine::Vec3 at;     // where the other object's root stands
    bool rolling = false, wallLeft = false, wallRight = false, noPoints = false;
    TypeCollider expected = TypeCollider::front;
  };
  const engine::Vec3 own(0, 0, 30), next(5, 0, 30), prev(-5, 0, 30);
  // Builds a case whose flags all stay at their defaults; the cases that need a flag are made one
  // by one after the table.
  auto C = [](const char* n, engine::GameObject* o, TypeBarrier k, engine::Vec3 p, engine::Vec3 at, TypeCollider e) {
    Case c{n, o, k, p, at};
    c.expected = e;
    return c;
  };
  // The two feet cases on the block differ only in the root's height. With the root at -1.9 the
  // top is at 0.1, and the contact at 0.01 lies above 0.1 - 1.5 = -1.4, so it is the bottom. With
  // the root at 0 the top is at 2, and 0.01 lies below 2 - 1.5 = 0.5, so the same point counts as
  // a front hit.
  std::vector<Case> cases = {
      C("feet on plain ground", plain, TypeBarrier::normal, {0.3f, 0.01f, 0}, own, TypeCollider::bottom),
      // The block's top is 2 above its root: a contact higher than 1.5 below the top is on it.
      C("feet on the block's top", block, TypeBarrier::normal, {0.3f, 0.01f, 0}, {0, -1.9f, 30}, TypeCollider::bottom),
      C("feet low on the block's face", block, TypeBarrier::normal, {0.3f, 0.01f, 0}, own, TypeCollider::front),
      C("side of a barrier in the next lane", side, TypeBarrier::normal, {0.7f, 1.7f, 0}, next, TypeCollider::right),
      C("left side of a barrier in the lane before", side, TypeBarrier::normal, {-0.7f, 1.7f, 0}, prev,
        TypeCollider::left),
      C("side of a barrier in the own lane", block, TypeBarrier::normal, {0.7f, 1.7f, 0}, own, TypeCollider::front),
      C("side of a plain object in the own lane", plain, TypeBarrier::normal, {-0.7f, 1.7f, 0}, own,
        TypeCollider::front),
      C("head-on", block, TypeBarrier::normal, {0, 1.7f, 0.7f}, own, TypeCollider::front),
      C("head-on with one already passed under", block, TypeBarrier::normal, {0, 1.7f, 0.7f}, {0, 0, -1},
        TypeCollider::bottom),
      C("neverFall in the own lane, head-on", block, TypeBarrier::neverFall, {0, 1.7f, 0.7f}, own,
        TypeCollider::bottom),
      C("slowSpeed from the side", side, TypeBarrier::slowSpeed, {0.7f, 1.7f, 0}, next, TypeCollider::slower),
      C("slowSpeed under the feet", block, TypeBarrier::slowSpeed, {0, 0.01f, 0}, own, TypeCollider::slower),
      C("alwaysFall from the side", side, TypeBarrier::alwaysFall, {0.7f, 1.7f, 0}, next, TypeCollider::front),
      // Rolling halves the body (below): a point a third of the way up is its bottom then.
      C("the same point standing", plain, TypeBarrier::normal, {0, 0.5f, 0.7f}, own, TypeCollider::front),
  };
  // Without the flag this contact is a front hit, as the alwaysFall case in the table shows; the
  // left wall flag turns the same point into a left side.
  Case wl =
      C("alwaysFall with a left wall flag", side, TypeBarrier::alwaysFall, {0.7f, 1.7f, 0}, next, TypeCollider::left);
  wl.wallLeft = true;
  Case wr = C("head-on into a right wall", block, TypeBarrier::normal, {0, 1.7f, 0.7f}, own, TypeCollider::right);
  wr.wallRight = true;
  Case ws = C("a side stays a side despite wall flags", side, TypeBarrier::normal, {0.7f, 1.7f, 0}, next,
              TypeCollider::right);
  ws.wallLeft = true;
  Case np = C("no contact points", plain, TypeBarrier::normal, {0, 0, 0}, own, TypeCollider::front);
  np.noPoints = true;
  // The point is the one of "the same point standing", so the differing result comes from the roll
  // alone.
  Case lr = C("low point while rolling", plain, TypeBarrier::normal, {0, 0.5f, 0.7f}, own, TypeCollider::bottom);
  lr.rolling = true;
  for (const Case& c : {wl, wr, ws, np, lr}) cases.push_back(c);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both barriers get the case's kind and flags, whichever of them is hit, so nothing set for an
    // earlier case is left over on either.
    for (auto* i : {info, sideInfo}) {
      i->typeBarrier = c.kind;
      i->isWallLeft = c.wallLeft;
      i->isWallRight = c.wallRight;
    }
    // A barrier is moved through its parent, which keeps the collider's offset of 1 above the
    // root; Plain has no parent to go through.
    auto* root = c.other == plain ? plain : c.other->transform.parent()->gameObject;
    root->transform.SetPosition(c.at);
    // The roll has to be under way before the contact is classified, since it changes the body's
    // height and with it what counts as the bottom.
    if (c.rolling) {
      hero->MoveDown(true);
      ASSERT_TRUE(hero->isDown);
    }
    // The contact is made by hand and classified directly, with no physics step between cases, so
    // the point is exactly the one in the table. In the case without points contactCount keeps its
    // default.
    engine::Collision col;
    col.gameObject = c.other;
    col.collider = c.other->GetComponent<engine::Collider>();
    if (!c.noPoints) {
      col.contactCount = 1;
      col.contacts[0].point = c.point;
    }
    EXPECT_EQ(hero->ClassifyContact(col), c.expected);
    if (c.rolling) hero->ResetDown(false, false);
    // Parks the object 60 units ahead, so that it does not share the runner's place with the
    // object of the next case.
    root->transform.SetPosition(engine::Vec3(0, 0, 60));
  }
}

TEST_F(HeroTest, SideHitStumblesAndBouncesBackASecondBumpWhileBouncingKills) {
  // The default factor is 0, so a value of 0.6 makes the slow-down recognisable below. It is set
  // after SetUp, which puts the defaults back, and Build leaves it alone.
  Modules::speedSlowCollider = 0.6f;
  // The train's box is 4.4 wide around x 5, so its near side is at 2.8. The runner is 0.7 wide on
  // that side and touches it at about x 2.1, well before the lane's centre. With a depth of 40
  // around z 20 the box reaches back to z 0, right beside the runner.
  Build("", Barrier("Train", 1, 20, 3, 4.4f, 6, 40, "\"typeFalling\": 1"));
  hero->MoveRight(true);
  // doneBackHero is false while a bounce runs, so this waits for the bounce to begin, not for it
  // to end.
  const int hit = FramesUntil([&] { return !hero->doneBackHero; }, 60);
  ASSERT_GE(hit, 0);
  EXPECT_EQ(hero->typeCollider, TypeCollider::right);
  EXPECT_EQ(Modules::distanceEnemy, 1);
  EXPECT_FLOAT_EQ(Modules::speedAddMoreUse, 0.6f);
  EXPECT_TRUE(hero->IsInvoking("UpdateFarEnemy"));
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  // While it bounces, a second side contact is fatal.
  engine::Collision again;
  // The second contact is handed to OnCollisionEnter directly, because the bounce is already
  // carrying the runner away from the train. The point is on the body's right side at half its
  // height, which reads as a side and not as the feet.
  again.gameObject = scene_->Find("Train")->transform.Find("Col")->gameObject;
  again.collider = again.gameObject->GetComponent<engine::Collider>();
  again.contactCount = 1;
  again.contacts[0].point = heroObject->transform.position() + engine::Vec3(0.7f, 1.7f, 0);
  hero->OnCollisionEnter(again);
  EXPECT_EQ(Modules::statusGame, StatusGame::over);
  EXPECT_EQ(hero->statusHero, StatusHero::fallB);
  EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::dieBackScene);
  EXPECT_STREQ(hero->endName(), "scenery");
  EXPECT_TRUE(hero->IsInvoking("ShowBoxSaveMe"));
  EXPECT_FALSE(hero->IsInvoking("UpdateFarEnemy")) << "a death cancels the runner's timers";
}

// A swipe into the side of a train in the next lane: the runner goes back to the lane it came
// from at the bounce speed (numSpeedAct x speedMoveBack), stops exactly there and stays there,
// alive and running. Both directions, from the centre and from the outer lanes.
TEST_F(HeroTest, ASideHitOnATrainBouncesBackToTheLaneItCameFromInTime) {
  struct Case {
    int from;
    bool left;
  };
  for (Case c : {Case{0, false}, Case{0, true}, Case{1, true}, Case{-1, false}}) {
    // The lanes run from -1 to 1, and the chosen starts keep the target inside them: from lane 1
    // the swipe goes left and from lane -1 right, both into the centre.
    const int to = c.from + (c.left ? -1 : 1);
    const std::string what = "lane " + std::to_string(c.from) + " into a train in lane " + std::to_string(to);
    SCOPED_TRACE(what);
    // The train waits far down the track until the runner stands in its lane.
    Build("", Barrier("Train", to, 300, 3, 4.4f, 6, 40, "\"typeFalling\": 1"));
    if (c.from != 0) {
      // The outer lanes are reached by a real move that must be complete, or the swipe under test
      // would start from somewhere between two lanes.
      c.from < 0 ? hero->MoveLeft(true) : hero->MoveRight(true);
      ASSERT_GE(FramesUntil([&] { return hero->doneMoveLeftRight; }, 60), 0);
    }
    const float home = static_cast<float>(c.from) * hero->moveLeftRight;
    ASSERT_FLOAT_EQ(X(), home);
    const float ground = Y();
    // At z 20 the box, 40 deep, covers z 0 to 40, so the train stands beside the runner and the
    // swipe can only meet its side, not its front.
    scene_->Find("Train")->transform.SetPosition(engine::Vec3(static_cast<float>(to) * hero->moveLeftRight, 0, 20));
    Frames(2);

    // Frame by frame from the swipe: out toward the train until the side hit (its stumble brings
    // the chaser closer), then back, never faster than the bounce speed, until the bounce ends.
    c.left ? hero->MoveLeft(true) : hero->MoveRight(true);
    // With the template's values this is 3 x 8 = 24 units per second, so a frame of the bounce may
    // cover 0.4 units at most.
    const float speed = hero->numSpeedAct * hero->speedMoveBack;
    float far = 0, last = X();
    int hit = -1, frames = -1;
    for (int f = 0; f < 120 && frames < 0; ++f) {
      Frames(1);
      const float x = X();
      if (hit >= 0) {
        // Three rules hold for each frame after the hit: the step is no longer than the bounce
        // speed allows, the distance to the home lane does not grow, and the offset does not
        // change sign. The product in the third check turns negative when the runner crosses the
        // lane's centre, even if it comes back later.
        ASSERT_LE(std::abs(x - last), speed / 60 + 1e-3f)
            << "frame " << f - hit << " of the bounce jumped from x " << last << " to " << x;
        ASSERT_LE(std::abs(x - home), std::abs(last - home) + 1e-4f)
            << "frame " << f - hit << " of the bounce: x " << last << " -> " << x << ", away from lane " << c.from;
        ASSERT_GE((x - home) * (last - home), -1e-6f) << "shot past lane " << c.from << " to x " << x;
        if (hero->doneBackHero) frames = f - hit;
      } else {
        // The farthest offset is still recorded on the hit frame, because that is where the way
        // back starts.
        far = std::max(far, std::abs(x - home));
        // Build sets distanceEnemy to 2 and a stumble lowers it, so the drop marks the frame of
        // the hit. Waiting for doneBackHero to turn false would miss a bounce that began and ended
        // within one frame, which the assertion below is there to catch.
        if (Modules::distanceEnemy < 2) {
          hit = f;
          ASSERT_EQ(hero->typeCollider, c.left ? TypeCollider::left : TypeCollider::right);
          ASSERT_FALSE(hero->doneBackHero) << "no bounce runs on the frame of the side hit (none began, or it "
                                              "ended at once at x "
                                           << x << ")";
        }
      }
      last = x;
    }
    ASSERT_GE(hit, 0) << "the runner never touched the train's side";
    // For a touch 2.1 units from home this gives 2.1 / 24 x 60 = 5.25, rounded up to 6, plus one
    // frame of slack: 7 frames.
    const int expected = static_cast<int>(std::ceil(far / speed * 60)) + 1;
    ASSERT_GE(frames, 0) << "the bounce from x " << far << " off lane " << c.from << " never ended; x is " << X();
    EXPECT_LE(frames, expected) << "the bounce over " << far << " units at " << speed << " units/s took " << frames
                                << " frames";
    EXPECT_FLOAT_EQ(X(), home) << "the bounce ended at x " << X() << ", not in lane " << c.from;
    // Old and new lane must both be the home lane. If the new one still named the train's lane,
    // the lane bookkeeping would disagree with where the runner stands and the next swipe would
    // count from the wrong lane.
    EXPECT_EQ(hero->numberLaneOld, c.from);
    EXPECT_EQ(hero->numberLaneNew, c.from) << "the runner still heads for the train's lane";
    EXPECT_FALSE(hero->mesStartMove);
    EXPECT_FLOAT_EQ(Modules::speedAddMoreUse, 1) << "the stumble's slow-down ends with the bounce";
    auto* body = heroObject->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->useGravity() && !body->isKinematic()) << "the runner's body was not handed back to gravity";

    // And it stays there: the frozen move does not resume, and a side hit is no death.
    Frames(30);
    EXPECT_FLOAT_EQ(X(), home) << "half a second after the bounce the runner drifted to x " << X();
    EXPECT_NEAR(Y(), ground, 0.05f) << "the runner is not back on its feet on the ground";
    EXPECT_EQ(Modules::statusGame, StatusGame::play);
    EXPECT_EQ(hero->statusHero, StatusHero::run);
    // The world is rebuilt for the next direction. SetUp has to follow, since TearDown drops the
    // scene that Build loads into; after the last pass it leaves a fresh fixture for the
    // framework's own TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(HeroTest, EachDeathHasItsStateClipAndSaveMeDelay) {
  struct Case {
    TypeFalling kind;
    StatusHero status;
    TypeAniRun clip;
    float delay;
    const char* end;
  };
  // The delay is in seconds from the crash to the save-me message: 1 for the two falls on the
  // track, 2 for the scenery and 3 for the catch.
  for (const Case& c : {Case{TypeFalling::front, StatusHero::fallA, TypeAniRun::dieFront, 1, "front"},
                        Case{TypeFalling::back, StatusHero::fallA, TypeAniRun::dieBack, 1, "back"},
                        Case{TypeFalling::backScene, StatusHero::fallB, TypeAniRun::dieBackScene, 2, "scenery"},
                        Case{TypeFalling::policeCatch, StatusHero::fallC, TypeAniRun::dieCatch, 3, "catch"}}) {
    SCOPED_TRACE(c.end);
    TearDown();
    SetUp();
    int saveMe = 0;
    bool chaserNear = true;
    // The hooks are set after SetUp, which clears them, and before the crash that starts the
    // timer.
    FromHero::Get().startShowMessageSaveMe = [&] { ++saveMe; };
    FromHero::Get().chaserSetNearFarPoint = [&](bool n) { chaserNear = n; };
    Build();
    hero->ColliderWithBarrier(c.kind);
    EXPECT_EQ(Modules::statusGame, StatusGame::over);
    EXPECT_EQ(hero->statusHero, c.status);
    EXPECT_EQ(hero->mesAniRunNow, c.clip);
    EXPECT_STREQ(hero->endName(), c.end);
    // Swipes after a death do nothing.
    hero->MoveLeft(true);
    hero->MoveUp(true);
    EXPECT_EQ(hero->addMoreMove, 0);
    // The death clip plays on: the pose moves in the frames after the crash, no frozen stride.
    engine::Transform* model = heroObject->transform.Find("Model");
    ASSERT_NE(model, nullptr);
    // The pose is compared between frame 5 and frame 20. A death clip lifts the model by 0.1 over
    // 2 seconds, so at an even pace these 15 frames add 0.0125, comfortably more than the 0.005
    // asked for; a stopped clip would add nothing.
    Frames(5);
    const float before = model->localPosition().y;
    Frames(15);
    EXPECT_TRUE(hero->aniHero->isPlaying());
    EXPECT_GT(model->localPosition().y, before + 0.005f);
    EXPECT_EQ(hero->mesAniRunNow, c.clip) << "no run loop takes over";
    // 20 frames have passed already, so this goes on to 3 frames before the delay ends, and the 6
    // frames after it end 3 frames past it. For a delay of 1 second that is 37 more frames, to
    // frame 57 with no message yet, then to frame 63 with exactly one. Changing the frame counts
    // above means changing the 23 as well.
    Frames(static_cast<int>(c.delay * 60) - 23);
    EXPECT_EQ(saveMe, 0);
    Frames(6);
    EXPECT_EQ(saveMe, 1);
    if (c.kind == TypeFalling::policeCatch) {
      EXPECT_EQ(Modules::distanceEnemy, 0);
      EXPECT_FALSE(chaserNear);
    }
  }
}

TEST_F(HeroTest, SaveMeDoesNotOpenWhenTheRunWasStoppedMeanwhile) {
  int saveMe = 0;
  FromHero::Get().startShowMessageSaveMe = [&] { ++saveMe; };
  Build();
  hero->ColliderWithBarrier(TypeFalling::front);
  // The stop comes while the message is still pending. The 90 frames are 1.5 seconds, past the 1
  // second a front death waits, so a timer that ignored the stop would have fired by then.
  hero->SetStopGame();
  Frames(90);
  EXPECT_EQ(saveMe, 0);
  EXPECT_EQ(Modules::statusGame, StatusGame::stop);
}

TEST_F(HeroTest, TwoStumblesWithinTheChaserTimeAreACatchAndTheTutorialForgivesThem) {
  struct Case {
    const char* name;
    bool tutorial;
    bool board;
    StatusGame status;
    int distance;
  };
  // A distance of 0 is the catch and 2 is the gap the run starts with. The two forgiven cases end
  // at 2, not at the 1 a single stumble leaves, so forgiving also puts the chaser all the way
  // back.
  for (const Case& c :
       {Case{"caught", false, false, StatusGame::over, 0}, Case{"tutorial", true, false, StatusGame::play, 2},
        Case{"board spent", false, true, StatusGame::play, 2}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Build();
    // The tutorial flag and the board are set after Build, so the runner has settled the same way
    // in the three cases and they differ only in the two stumbles.
    Modules::gameGuide = c.tutorial ? "YES" : "NO";
    Modules::useSkis = c.board;
    hero->ColliderObjectSlowSpeed();
    Frames(60);  // 1 s: the chaser has not fallen back yet
    hero->ColliderObjectSlowSpeed();
    EXPECT_EQ(Modules::statusGame, c.status);
    EXPECT_EQ(Modules::distanceEnemy, c.distance);
    EXPECT_FALSE(Modules::useSkis);
  }
}

TEST_F(HeroTest, LandingOnASlowConeWithoutASwipeStillEndsTheSlowDown) {
  // The declared slow factor is 0: the track stands while the slow-down lasts. A runner that
  // drops onto a cone after its jump top completes no action; the slow-down must still end.
  ASSERT_EQ(Modules::speedSlowCollider, 0);
  Build("", Barrier("Cone", 0, 60, 0.8f, 4.4f, 1.6f, 3, "\"typeBarrier\": 3"));
  engine::GameObject* cone = scene_->Find("Cone");
  hero->MoveUp(true);
  // mesStartJump turns false at the top of the jump. The cone, 1.6 high, is put in place only
  // then, so the runner meets it from above while falling.
  ASSERT_GE(FramesUntil([&] { return !hero->mesStartJump; }, 120), 0) << "the jump top";
  ASSERT_FLOAT_EQ(Modules::speedAddMoreUse, 1);
  cone->transform.SetPosition(engine::Vec3(0, 0, 0));  // under the falling runner
  ASSERT_GE(FramesUntil([&] { return hero->typeCollider == TypeCollider::slower; }, 120), 0)
      << "the runner lands on it";
  EXPECT_EQ(Modules::speedAddMoreUse, 0);
  EXPECT_EQ(Modules::distanceEnemy, 1);
  // With no move, bounce or jump in progress, none of them can finish later and end the slow-down
  // on the way; it has to run out by itself.
  EXPECT_TRUE(hero->doneMoveLeftRight && hero->doneBackHero && !hero->mesStartJump) << "no action left to complete";
  // The track, moving the cone at the run's pace times the slow factor; no input.
  int frames = 0;
  for (; frames < 120 && Modules::speedAddMoreUse < 1; ++frames) {
    // While the factor is 0 this moves the cone by nothing, so it stays under the runner and no
    // new contact or landing can help. At the full factor it moves 1/3 unit per frame.
    cone->transform.Translate(engine::Vec3(0, 0, -20 * Modules::speedAddMoreUse / 60));
    Frames(1);
  }
  EXPECT_FLOAT_EQ(Modules::speedAddMoreUse, 1) << "the track stands for good";
  // The slow-down may last about one second: 60 frames plus one of slack.
  EXPECT_LE(frames, 61);
  Move("Cone");
  // The cone is 3 deep, so it has to travel some 2 units before the runner's body is clear of it,
  // about 6 frames at 20 units per second. The rest of the limit leaves time for the fall.
  EXPECT_GE(FramesUntil([&] { return Y() < 0.3f; }, 180, 20), 0)
      << "the cone passes and the runner is back on the ground";
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
}

TEST_F(HeroTest, TheChaserFallsBackOneStepPerElapsedTimer) {
  Build();
  hero->ColliderObjectSlowSpeed();
  EXPECT_EQ(Modules::distanceEnemy, 1);
  // One timer length plus 5 frames: long enough for a single step from 1 back to 2.
  Frames(static_cast<int>(Modules::timeFarEnemy * 60) + 5);
  EXPECT_EQ(Modules::distanceEnemy, 2);
}

TEST_F(HeroTest, OnTheHoverboardAFrontHitClearsTheAreaAndCostsTheBoard) {
  // Near is the barrier to be hit. Coin, Gate and Fixed lie 20 to 26 units from the runner, inside
  // the range of 40 set below, so Gate and Fixed survive because of what they are. Far, at z 60,
  // survives because of its distance.
  Build(
      "",
      LowBlock("Near", 0, 14) + ", " + LowBlock("Far", 1, 60) + ", " +
          R"({"name": "Gate", "position": [0, 1, 20], "components": [{"type": "SphereCollider", "isTrigger": true}, {"type": "ItemInformation", "typeItem": 15}]},
                   {"name": "Coin", "position": [5, 1, 20], "components": [{"type": "SphereCollider", "isTrigger": true}, {"type": "ItemInformation", "typeItem": 0}]},
                   {"name": "Fixed", "position": [-5, 0, 25], "children": [{"name": "Col", "layer": "QRX-Barrier", "position": [0, 1, 0], "scale": [4, 2, 2], "components": [{"type": "BoxCollider"}, {"type": "BarrierInformation", "neverDestroy": true}]}]})");
  Modules::rangeReborn = 40;
  Modules::speedGame = 1;
  Modules::totalSkis = 1;
  hero->UseSkis();
  ASSERT_TRUE(Modules::useSkis);
  EXPECT_EQ(hero->typeAniRun, TypeAniRun::runSkis);
  // Near alone moves, so the other objects still stand at their starting distances when the area
  // is cleared.
  Move("Near");
  // The gap between Near's front face at 13.2 and the runner's front at 0.5 is 12.7 units, which
  // takes about 38 frames at 1/3 unit each. Losing the board is what marks the hit.
  const int hit = FramesUntil([&] { return !Modules::useSkis; }, 120, 20);
  ASSERT_GE(hit, 0);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  // An object that Find does not return counts as hidden too, so the check works whether a cleared
  // object is switched off or gone.
  auto shown = [&](const char* path) { return scene_->Find(path) && scene_->Find(path)->activeInHierarchy(); };
  // For barriers the child "Col" is checked, since clearing switches that child off while the root
  // can still be found by name.
  auto colShown = [&](const char* root) { return scene_->Find(root)->transform.Find("Col")->gameObject->activeSelf(); };
  EXPECT_FALSE(colShown("Near")) << "the barrier hit is cleared away";
  EXPECT_FALSE(shown("Coin"));
  EXPECT_TRUE(colShown("Far")) << "beyond the range";
  EXPECT_TRUE(shown("Gate")) << "markers stay";
  EXPECT_TRUE(colShown("Fixed")) << "neverDestroy stays";
  EXPECT_EQ(hero->typeAniRun, TypeAniRun::runNormal);
  EXPECT_EQ(Modules::distanceEnemy, 2);
}

// The tutorial has no bonus road: a way onto it taken there (a forced power-up) leaves the run as it is.
TEST_F(HeroTest, TheTutorialIgnoresTheWayOntoTheBonusRoad) {
  Build();
  Modules::gameGuide = "YES";
  const float speed = Modules::speedGame;
  hero->RunFunctionItem(TypeItems::roadBonus, 0, false);
  // Half a second for anything the item might start with a delay; speed and status must be
  // untouched after it.
  Frames(30);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_FALSE(Modules::useBonus);
  EXPECT_FLOAT_EQ(Modules::speedGame, speed);
  Modules::gameGuide = "NO";
  // The same call outside the tutorial shows that the item itself works, so the unchanged run
  // above is due to the tutorial flag.
  hero->RunFunctionItem(TypeItems::roadBonus, 0, false);
  EXPECT_TRUE(Modules::useBonus) << "after the tutorial it leads onto the road";
}

TEST_F(HeroTest, BonusRoadWayInAndWayOut) {
  // The barrier waits 200 units ahead, out of the way of the rise and the drop, until the test
  // brings it close.
  Build("", LowBlock("RoadBlock", 0, 200));
  Modules::timeShowChest = 0.5f;
  int chaserHidden = 0;
  FromHero::Get().chaserHideMesh = [&] { ++chaserHidden; };
  hero->EnterBonusRoad(1);
  EXPECT_EQ(Modules::statusGame, StatusGame::bonusEffect);
  EXPECT_TRUE(Modules::useBonus);
  EXPECT_FLOAT_EQ(X(), 5) << "into the item's lane first";
  EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::runBonus);
  // Up to the waiting height; with the effect shown the model hides, the runner moves to the centre.
  FramesUntil([&] { return hero->hideMeshBonus; }, 240);
  ASSERT_TRUE(hero->hideMeshBonus);
  EXPECT_NEAR(Y(), hero->jumpBonusHeight, 0.01f);
  EXPECT_FLOAT_EQ(X(), 0);
  EXPECT_FALSE(scene_->Find("Model")) << "the model is hidden";
  EXPECT_EQ(chaserHidden, 1);
  Frames(30);
  EXPECT_NEAR(Y(), hero->jumpBonusHeight, 0.01f) << "it waits up there until the road is ready";
  hero->MoveLeft(true);  // no moves while waiting
  EXPECT_FALSE(hero->mesStartMove);
  // The runner waits for this flag with no time limit of its own. No generator runs in this scene,
  // so the test sets it; one frame later the model is back and the run goes on.
  Modules::startBonusRoad = true;  // the generator has laid the road
  Frames(1);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_TRUE(scene_->Find("Model"));
  // Both flags are needed: the runner is down when it is neither rising nor falling.
  const int dropped = FramesUntil([&] { return !hero->checkFalling && !hero->mesStartJump; }, 240);
  ASSERT_GE(dropped, 0);
  Frames(10);
  EXPECT_NEAR(Y(), 0, 0.2f) << "dropped onto the road";
  EXPECT_TRUE(Modules::useBonus);
  // A barrier on the road ends the road, not the run.
  moving.push_back(scene_->Find("RoadBlock"));
  // From z 8 the barrier's front face is 6.7 units from the runner's front, so it arrives after
  // about 20 frames.
  moving[0]->transform.SetPosition(engine::Vec3(0, 0, 8));
  FramesUntil([&] { return Modules::statusGame != StatusGame::play; }, 120, 20);
  EXPECT_EQ(Modules::statusGame, StatusGame::bonusEffect);
  EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::dieBack);
  EXPECT_TRUE(hero->overBonusRoad);
  hero->SetDownBonusRoad(0);  // leaving twice does nothing more
  EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::dieBack);
  // The barrier must be out of the way before the runner is put back over the track, or it would
  // come down onto it.
  moving[0]->transform.SetPosition(engine::Vec3(0, 0, 300));  // its piece has gone
  moving.clear();
  // 8 frames are 0.133 seconds, just past the check, so the runner has barely begun to fall. That
  // is why the height below may be up to 2 units under jumpCableHeight.
  Frames(8);  // the effect check after 0.1 s
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_FALSE(Modules::useBonus);
  EXPECT_FALSE(hero->overBonusRoad);
  EXPECT_FLOAT_EQ(X(), 0);
  EXPECT_GT(Y(), hero->jumpCableHeight - 2) << "dropped from the hoverbike's height";
  // The fall ends on the ordinary ground, and the run state below shows that nothing of the bonus
  // road's ending is left.
  FramesUntil([&] { return !hero->checkFalling; }, 240);
  Frames(10);
  EXPECT_NEAR(Y(), 0, 0.2f);
  EXPECT_EQ(hero->statusHero, StatusHero::run);
}

TEST_F(HeroTest, GroundNearSkipsBarriersOneCannotStandOn) {
  struct Case {
    const char* name;
    std::string objects;
    float expected;
  };
  // The Roof and Block boxes are the same, 6 high, and differ only in neverDestroy: with it the
  // ground is the top at 6, without it the ray goes on to the terrain at 0.
  const Case cases[] = {
      {"terrain", "", 0},
      {"a barrier one may stand on", Barrier("Roof", 0, 0, 3, 4.4f, 6, 10, "\"neverDestroy\": true"), 6},
      {"an ordinary barrier", Barrier("Block", 0, 0, 3, 4.4f, 6, 10, ""), 0},
      {"a pickup",
       R"({"name": "Coin", "position": [0, 3, 0], "components": [{"type": "SphereCollider", "isTrigger": true}]})", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // The ray has to start above the boxes. The template's own ray point is 1 above the feet,
    // inside a box 6 high, so the point "High" at 8 takes its place.
    Build(R"("pointCheckRay": "High")", c.objects);
    EXPECT_NEAR(TerrainController::heroGroundNear(heroObject), c.expected, 1e-3f);
  }
}

TEST_F(HeroTest, ClipSpeedRuleAndMenuClipLength) {
  Build();
  auto* anim = heroObject->GetComponent<engine::Animation>();
  struct Case {
    float more, add, max, expected;
  };
  // With numSpeedAct at 3 the speed is 3 x more + add: 3 x 1.75 = 5.25, and 3 x 1 + 0.5 = 3.5. A
  // max of -1 means no limit; with a max of 1 or 1.75 the plain 3 comes out as that value.
  for (const Case& c : {Case{1, 0, -1, 3}, Case{1.75f, 0, -1, 5.25f}, Case{2, 0, -1, 6}, Case{0.75f, 0, -1, 2.25f},
                        Case{1, 0, 1, 1}, Case{1, 0, 1.75f, 1.75f}, Case{1, 0.5f, -1, 3.5f}}) {
    hero->CallAniNew(hero->aniDieFront, TypeAniRun::dieFront, false, c.more, c.add, c.max);
    EXPECT_FLOAT_EQ((*anim)["HtDieFront"]->speed, c.expected) << c.more << " " << c.add << " " << c.max;
  }
  // A missing clip plays nothing and the kind stays.
  hero->CallAniNew(static_cast<engine::AnimationClip*>(nullptr), TypeAniRun::dieBack, false, 1, 0, -1);
  EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::dieFront);
  RegisterClip("HtThree", 3);
  hero->aniActionMenu = engine::AnimationClip::LoadAsset("HtThree");
  // The result is how long the clip takes at the given speed: 3 seconds at speed 2 last 1.5.
  // Without a clip it is 0, so a caller that waits for it does not wait at all.
  EXPECT_FLOAT_EQ(hero->CallAniMenu(hero->aniActionMenu, 2, true), 1.5f);
  EXPECT_FLOAT_EQ(hero->CallAniMenu(nullptr, 2, true), 0);
}

TEST_F(HeroTest, AJumpIsRefusedAfterAJumpClipUntilAContactResetsTheKind) {
  Build();
  hero->MoveUp(true);
  ASSERT_EQ(hero->mesAniRunNow, TypeAniRun::jumpNormal);
  // The flags are set by hand to part two conditions that normally change together: the jump is
  // done, but the clip kind still says jump. The refusal below therefore comes from the kind
  // alone.
  hero->mesStartJump = false;  // as if the jump were over, but nothing was touched
  hero->doneJumpHero = true;
  EXPECT_FALSE(hero->CheckAniAllowJump());
  EXPECT_FALSE(hero->CheckAniAllowReturnRun());
  hero->MoveUp(true);
  // The refused swipe leaves its mark in addMoreMove, unlike a swipe after a death, which leaves
  // it at 0.
  EXPECT_EQ(hero->addMoreMove, 3);
  hero->mesAniRunNow = TypeAniRun::none;  // what any contact does
  EXPECT_TRUE(hero->CheckAniAllowJump());
  EXPECT_FALSE(hero->CheckAniRunBasic());
  // One flag at a time is raised and lowered again, so each of the three is shown to block jump,
  // roll and board by itself.
  for (bool* flag : {&Modules::useRocket, &Modules::useJumper, &Modules::useCable}) {
    *flag = true;
    EXPECT_FALSE(hero->CheckAniAllowJump());
    EXPECT_FALSE(hero->CheckAniAllowDown());
    EXPECT_FALSE(hero->CheckAniAllowSkis());
    *flag = false;
  }
  // A board in use refuses a second board but still lets the runner roll.
  Modules::useSkis = true;
  EXPECT_FALSE(hero->CheckAniAllowSkis());
  EXPECT_TRUE(hero->CheckAniAllowDown());
}

TEST_F(HeroTest, AfterALandingTheRunLoopResumesOnTheNextFrameWithoutAClip) {
  Build();
  hero->MoveUp(true);
  // Waiting for the fall to begin comes first: checkFalling is still false on the way up, so the
  // second wait alone would return at once, before any landing.
  FramesUntil([&] { return hero->checkFalling; }, 120);
  FramesUntil([&] { return !hero->checkFalling; }, 120);
  EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::runNormal);
  EXPECT_EQ(hero->statusHero, StatusHero::run);
}

// This test does without the fixture, so it registers the clips, clears the templates and sets the
// current scene itself.
TEST(HeroData, ACharacterWithoutItsColliderRayPointOrAClipItNamesFailsToLoad) {
  struct Case {
    const char* field;
    std::string tmpl;
  };
  RegisterHeroClips();
  // The first two templates leave a field out. The third names a clip that is not registered; its
  // entry comes after the template's valid aniDieFront and overrides it.
  for (const Case& c : {Case{"myCollider", HeroTemplate("BadHero", "", false, true)},
                        Case{"pointCheckRay", HeroTemplate("BadHero", "", true, false)},
                        Case{"aniDieFront", HeroTemplate("BadHero", R"("aniDieFront": "NoSuchClip")")}}) {
    SCOPED_TRACE(c.field);
    // The three templates share the name BadHero, so the one from the pass before has to go first.
    engine::SceneLoader::ClearTemplates();
    engine::Log::SetLevel(engine::LogLevel::off);
    engine::Scene scene("bad-hero");
    engine::Scene::SetCurrent(&scene);
    // Adding the template and loading the scene are both inside the try, so the test does not care
    // which of the two notices the bad data. The message must name the character and the field, so
    // that a data author can find the entry.
    try {
      engine::SceneLoader::AddTemplates("{\"templates\": [" + c.tmpl + "]}", "bad-hero.json");
      engine::SceneLoader::LoadSceneText(scene, R"({"objects": [{"template": "BadHero"}]})", "bad-scene.json");
      ADD_FAILURE() << "loaded";
    } catch (const engine::SceneDataError& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr("BadHero"));
      EXPECT_THAT(e.what(), ::testing::HasSubstr(c.field));
    }
    // The scene is a local of this pass, so it must stop being the current one before it is
    // destroyed.
    engine::Scene::SetCurrent(nullptr);
  }
  engine::SceneLoader::ClearTemplates();
}

}  // namespace
}  // namespace qv::testing

namespace qv::testing {
namespace {

TEST_F(HeroTest, OnTheBoardASideHitOnATrainIsAWallRideThatBouncesBackAtItsTop) {
  Build("", Barrier("Train", 1, 20, 3, 4.4f, 6, 40, "\"supportSkis\": true"));
  // The board is put on by setting the state directly, without UseSkis, so no stock of boards is
  // needed and the board object can be supplied below.
  Modules::useSkis = true;
  hero->typeAniRun = TypeAniRun::runSkis;
  hero->aniRightSkisWall = engine::AnimationClip::LoadAsset("HtSide");
  // The worn board, with its sparks on each side.
  engine::GameObject* board = scene_->CreateObject("Skis");
  auto* sparks = board->AddComponent<PlaySparksSkis>();
  sparks->parLeft = scene_->CreateObject("SparkLeft")->AddComponent<engine::ParticleSystem>();
  sparks->parRight = scene_->CreateObject("SparkRight")->AddComponent<engine::ParticleSystem>();
  // Both sparks are stopped first, so one that plays later was started by the wall ride.
  sparks->parLeft->Stop(true);
  sparks->parRight->Stop(true);
  // The runner reaches the sparks through skisNow, so the board has to be set before the move that
  // leads to the wall.
  hero->skisNow = board;
  hero->MoveRight(true);
  // handleJumpSkisWall is 0 off the wall and 2 while riding one on the right.
  FramesUntil([&] { return hero->handleJumpSkisWall != 0; }, 60);
  EXPECT_EQ(hero->handleJumpSkisWall, 2);
  EXPECT_TRUE(sparks->parRight->isPlaying()) << "the board sparks on the wall's side";
  EXPECT_FALSE(sparks->parLeft->isPlaying());
  hero->skisNow = nullptr;
  EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::wallRightSkis);
  EXPECT_TRUE(hero->mesStartJump);
  EXPECT_EQ(Modules::distanceEnemy, 2) << "a wall ride is no stumble";
  hero->MoveRight(true);  // toward the wall: refused while riding it
  EXPECT_EQ(hero->numberLaneNew, 0);
  EXPECT_TRUE(hero->stopMoveLeftRight);
  // The ride is a jump, so the bounce begins when the jump reaches its top; the second wait then
  // follows the bounce to its end, back in lane 0.
  const int back = FramesUntil([&] { return !hero->doneBackHero; }, 120);
  ASSERT_GE(back, 0) << "the ride ends at the jump's top with a bounce";
  FramesUntil([&] { return hero->doneBackHero; }, 120);
  EXPECT_FLOAT_EQ(X(), 0);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_TRUE(Modules::useSkis);
}

}  // namespace
}  // namespace qv::testing
