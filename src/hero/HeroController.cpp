/*
 * Runs the hero from swipe to landing: the Move calls start a lane change, jump or roll, Update
 * carries it on each frame, and collision contacts end it or turn it into a stumble, a lost board
 * or a crash. For each motion a mesStart flag says it is under way and a done flag says the next
 * may begin; a swipe that comes too soon waits in addMoreMove. typeAniRun holds the run style that
 * clips are chosen by, while mesAniRunNow holds the clip playing now. Modules carries the state
 * shared with the rest of the game, above all statusGame, which gates most handlers. Timed steps
 * go through Invoke by an id that Awake has to register first.
 */
#include "hero/HeroController.h"

#include <algorithm>
#include <cmath>

#include "behaviours/RunFeedback.h"
#include "core/Modules.h"
#include "core/ReusePool.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "hero/BoardBehaviours.h"
#include "hero/FromHero.h"
#include "hero/HeroCamera.h"
#include "hero/HoverboardLook.h"
#include "lang/AllLanguages.h"
#include "track/BarrierController.h"
#include "track/BarrierInformation.h"
#include "track/BonusRoadDown.h"
#include "track/ChangeHeightFog.h"
#include "track/ItemInformation.h"
#include "track/ShadowFixed.h"
#include "track/TerrainController.h"

namespace qv {

using engine::Vec3;

namespace {
// Bounds Update checks during play: a runner more than 10 from the centre line, or below -50, has
// left the world and the run ends.
constexpr float kWorldSide = 10;
constexpr float kWorldBottom = -50;
// On the bonus road a drop below this height counts as falling off it, which leads back to the
// normal track instead of ending the run.
constexpr float kBonusRoadBottom = -5;
// How far around the runner GetCollWhenBack gathers barriers for a bounce back to the lane.
constexpr float kCollectRadius = 15;
// A stumble's slow-down ends with the runner's next completed action, or after this many seconds
// when none comes (landed on top of a cone, no swipe): with a slow factor of 0 the track would
// otherwise stand for good.
constexpr float kStumbleLongest = 1.0f;
// Room Awake reserves in overlap_, the buffer that both sphere queries share; each query's results
// have to be used before the next one is made.
constexpr int kMaxOverlap = 256;
// The view's shake on a crash and, gentler, on a stumble: seconds, world units.
constexpr float kCrashShakeSeconds = 0.35f, kCrashShake = 0.35f;
constexpr float kStumbleShakeSeconds = 0.2f, kStumbleShake = 0.12f;

// True while an item holds the runner up. Height then belongs to RunJumpHero, so rolls, new jumps,
// fall checks and the answers to contacts are left out.
bool Flying() { return Modules::useJumper || Modules::useRocket || Modules::useCable; }

bool IsState(StatusGame s) { return Modules::statusGame == s; }

// Asked again and again while the bonus road is entered or left: the scene is swapped only once
// the effect covers the view. A panel without an animator counts as shown too, so neither wait can
// hang.
bool EffectShown() {
  // Without the effect panel there is nothing to wait for.
  engine::GameObject* panel = Modules::panelBGEffectBonus;
  auto* animator = panel ? panel->GetComponent<engine::Animator>() : nullptr;
  return !animator || animator->IsInState("BGEffectBonusRoadShow");
}

// The flag can only switch the panel on; closing passes false, which leaves the panel's active
// state alone and just sets the trigger.
void FireEffect(const char* trigger, bool show) {
  engine::GameObject* panel = Modules::panelBGEffectBonus;
  if (!panel) return;
  if (show) panel->SetActive(true);
  if (auto* animator = panel->GetComponent<engine::Animator>()) animator->SetTrigger(trigger);
}

}  // namespace

// The names stand in the order of the enum's values, so a new StatusHero value needs a name in its
// place here and a higher bound below; a value outside 0 to 9 gives "?".
const char* StatusHeroName(StatusHero s) {
  static const char* const names[] = {"idle",  "run",  "jump",  "down",  "left",
                                      "right", "fall", "fallA", "fallB", "fallC"};
  int i = static_cast<int>(s);
  return i >= 0 && i < 10 ? names[i] : "?";
}

// The quoted names are what a visitor sees, so a member can be renamed in C++ without touching
// them, while changing a string changes the key. Run state is listed beside the data; working
// members such as body_, listCollCheck and endName_ are not.
void HeroController::VisitFields(engine::FieldVisitor& v) {
  v.Field("idHero", idHero);
  v.Field("codeBody", codeBody);
  v.Field("costHero", costHero);
  v.Field("noteHero", noteHero);
  v.Field("iconSale", iconSale);
  v.Field("listObjectHide", listObjectHide);
  v.Field("modelIdelStun", modelIdelStun);
  v.Field("modelIdelWin", modelIdelWin);
  v.Field("modelIdelLose", modelIdelLose);
  v.Field("aniHero", aniHero);
  v.Field("aniRunNormal", aniRunNormal);
  v.Field("aniRunMagnet", aniRunMagnet);
  v.Field("aniRunSkis", aniRunSkis);
  v.Field("aniRunSkisMagnet", aniRunSkisMagnet);
  v.Field("aniRunRocket", aniRunRocket);
  v.Field("aniRunRocketMagnet", aniRunRocketMagnet);
  v.Field("aniRunJumper", aniRunJumper);
  v.Field("aniRunCable", aniRunCable);
  v.Field("aniRunCableMagnet", aniRunCableMagnet);
  v.Field("aniRunBonus", aniRunBonus);
  v.Field("aniJumpPower", aniJumpPower);
  v.Field("aniJumpNormal", aniJumpNormal);
  v.Field("aniJumpMagnet", aniJumpMagnet);
  v.Field("aniJumpMagnetPower", aniJumpMagnetPower);
  v.Field("aniJumpSkis", aniJumpSkis);
  v.Field("aniJumpSkisPower", aniJumpSkisPower);
  v.Field("aniJumpSkisMagnet", aniJumpSkisMagnet);
  v.Field("aniJumpSkisMagnetPower", aniJumpSkisMagnetPower);
  v.Field("aniDownNormal", aniDownNormal);
  v.Field("aniDownMagnet", aniDownMagnet);
  v.Field("aniDownSkis", aniDownSkis);
  v.Field("aniDownSkisMagnet", aniDownSkisMagnet);
  v.Field("aniLeftNormal", aniLeftNormal);
  v.Field("aniLeftMagnet", aniLeftMagnet);
  v.Field("aniLeftSkis", aniLeftSkis);
  v.Field("aniLeftSkisMagnet", aniLeftSkisMagnet);
  v.Field("aniLeftRocket", aniLeftRocket);
  v.Field("aniLeftRocketMagnet", aniLeftRocketMagnet);
  v.Field("aniLeftCable", aniLeftCable);
  v.Field("aniLeftCableMagnet", aniLeftCableMagnet);
  v.Field("aniRightNormal", aniRightNormal);
  v.Field("aniRightMagnet", aniRightMagnet);
  v.Field("aniRightSkis", aniRightSkis);
  v.Field("aniRightSkisMagnet", aniRightSkisMagnet);
  v.Field("aniRightRocket", aniRightRocket);
  v.Field("aniRightRocketMagnet", aniRightRocketMagnet);
  v.Field("aniRightCable", aniRightCable);
  v.Field("aniRightCableMagnet", aniRightCableMagnet);
  v.Field("aniLeftSkisWall", aniLeftSkisWall);
  v.Field("aniRightSkisWall", aniRightSkisWall);
  v.Field("aniLeftSkisWallMagnet", aniLeftSkisWallMagnet);
  v.Field("aniRightSkisWallMagnet", aniRightSkisWallMagnet);
  v.Field("aniFallNormal", aniFallNormal);
  v.Field("aniFallMagnet", aniFallMagnet);
  v.Field("aniFallSkis", aniFallSkis);
  v.Field("aniFallSkisMagnet", aniFallSkisMagnet);
  v.Field("aniFallRocket", aniFallRocket);
  v.Field("aniFallJumper", aniFallJumper);
  v.Field("aniFallCable", aniFallCable);
  v.Field("aniDieFront", aniDieFront);
  v.Field("aniDieBack", aniDieBack);
  v.Field("aniDieBackScene", aniDieBackScene);
  v.Field("aniDieCatch", aniDieCatch);
  v.Field("aniMoveUp", aniMoveUp);
  v.Field("aniMoveDown", aniMoveDown);
  v.Field("aniDriver", aniDriver);
  v.Field("aniIdleMenu", aniIdleMenu);
  v.Field("aniActionMenu", aniActionMenu);
  v.Field("aniOhNoMenu", aniOhNoMenu);
  v.Field("aniSideLeft", aniSideLeft);
  v.Field("aniSideRight", aniSideRight);
  v.Field("aniCallSkis", aniCallSkis);
  v.Field("numSpeedAni", numSpeedAni);
  v.Field("numSpeedAct", numSpeedAct);
  v.Field("mesAniRunNow", mesAniRunNow);
  v.Field("typeAniRun", typeAniRun);
  v.Field("pointCheckRay", pointCheckRay);
  v.Field("pointShowHero", pointShowHero);
  v.Field("moveLeftRight", moveLeftRight);
  v.Field("speedMoveLeftRight", speedMoveLeftRight);
  v.Field("speedMoveBack", speedMoveBack);
  v.Field("jumpNormalHeight", jumpNormalHeight);
  v.Field("speedJumpNormal", speedJumpNormal);
  v.Field("jumpPowerHeight", jumpPowerHeight);
  v.Field("speedJumpPower", speedJumpPower);
  v.Field("jumpRocketHeight", jumpRocketHeight);
  v.Field("speedJumpRocket", speedJumpRocket);
  v.Field("jumpJumperHeight", jumpJumperHeight);
  v.Field("speedJumpJumper", speedJumpJumper);
  v.Field("jumpCableHeight", jumpCableHeight);
  v.Field("speedJumpCable", speedJumpCable);
  v.Field("jumpBonusHeight", jumpBonusHeight);
  v.Field("speedJumpBonus", speedJumpBonus);
  v.Field("balloonHeight", balloonHeight);
  v.Field("speedBalloonFly", speedBalloonFly);
  v.Field("mySkis", mySkis);
  v.Field("myCollider", myCollider);
  v.Field("originScaleY", originScaleY);
  v.Field("originScaleX", originScaleX);
  v.Field("originPointY", originPointY);
  v.Field("statusHero", statusHero);
  v.Field("onlyShowMenu", onlyShowMenu);
  v.Field("addMoreMove", addMoreMove);
  v.Field("isDown", isDown);
  v.Field("mesStartMove", mesStartMove);
  v.Field("speedMove", speedMove);
  v.Field("doneMoveLeftRight", doneMoveLeftRight);
  v.Field("stopMoveLeftRight", stopMoveLeftRight);
  v.Field("sightCheckMove", sightCheckMove);
  v.Field("mesStartJump", mesStartJump);
  v.Field("speedJump", speedJump);
  v.Field("doneJumpHero", doneJumpHero);
  v.Field("checkFalling", checkFalling);
  v.Field("timeLerpJump", timeLerpJump);
  v.Field("maxHeightJump", maxHeightJump);
  v.Field("timeBeginJump", timeBeginJump);
  v.Field("timeFallJumper", timeFallJumper);
  v.Field("countTimeFallJumper", countTimeFallJumper);
  v.Field("timeFallPower", timeFallPower);
  v.Field("countTimeFallPower", countTimeFallPower);
  v.Field("timeFallNormal", timeFallNormal);
  v.Field("countTimeFallNormal", countTimeFallNormal);
  v.Field("hideMeshBonus", hideMeshBonus);
  v.Field("overBonusRoad", overBonusRoad);
  v.Field("mesStartBack", mesStartBack);
  v.Field("speedBack", speedBack);
  v.Field("doneBackHero", doneBackHero);
  v.Field("sightCheckBack", sightCheckBack);
  v.Field("handleJumpSkisWall", handleJumpSkisWall);
  v.Field("oldPointBefore", oldPointBefore);
  v.Field("numberLaneOld", numberLaneOld);
  v.Field("numberLaneNew", numberLaneNew);
  v.Field("typeCollider", typeCollider);
  v.Field("checkEnterExitCol", checkEnterExitCol);
  v.Field("valueChallenge", valueChallenge);
  v.Field("indexChallenge", indexChallenge);
  v.Field("itemCamera", itemCamera);
  v.Field("skisHide", skisHide);
  v.Field("skisNow", skisNow);
  v.Field("myHotAirBalloon", myHotAirBalloon);
  v.Field("speedFlying", speedFlying);
  v.Field("timeFlying", timeFlying);
  v.Field("runTimeFlying", runTimeFlying);
  v.Field("isFlying", isFlying);
  v.Field("mesFlyBalloon", mesFlyBalloon);
}

// An empty string means the data will do. Just the collider and the ray point are demanded, and
// the first problem found is the one reported; a missing clip is no problem, since CallAniNew
// passes over null.
std::string HeroController::DataProblem() const {
  if (!myCollider) return "field 'myCollider': the body collider is missing";
  if (!myCollider->GetComponent<engine::Collider>()) return "field 'myCollider': object has no collider";
  if (!pointCheckRay) return "field 'pointCheckRay': the ray point is missing";
  return {};
}

// ---------------------------------------------------------------------------------------------
// Engine moments

void HeroController::Awake() {
  // Ids are bound to their methods before the menu check below, so that an Invoke by id finds its
  // routine whichever way this hero is used.
  Routine(kUpdateFarEnemy, &HeroController::UpdateFarEnemy);
  Routine(kRemoveSpeedSlow, &HeroController::RemoveSpeedSlow);
  Routine(kCheckCeintBlock, &HeroController::CheckCeintBlock);
  Routine(kRemoveGuide, &HeroController::RemoveGuide);
  Routine(kShowBoxSaveMe, &HeroController::ShowBoxSaveMe);
  Routine(kCheckEffectBonusDone, &HeroController::CheckEffectBonusDone);
  Routine(kSetBackObjectFollow, &HeroController::SetBackObjectFollow);
  InstallPickups();
  overlap_.reserve(kMaxOverlap);
  listCollCheck.reserve(32);
  body_ = gameObject()->GetComponent<engine::Rigidbody>();
  // A menu figure stops here and gets no body, which is why the body helpers further down all test
  // body_ for null.
  if (onlyShowMenu > 0) return;
  if (!body_) body_ = gameObject()->AddComponent<engine::Rigidbody>();
  // Rotation and depth belong to the script: the world moves, the runner does not.
  body_->SetConstraints(engine::freezeRotation | engine::freezePositionZ);
  body_->SetInterpolation(engine::RigidbodyInterpolation::interpolate);
  // The downward pushes grow with the game speed: sweep them so they never pass through a roof.
  body_->SetCollisionDetectionMode(engine::CollisionDetectionMode::continuous);
}

void HeroController::Start() {
  if (myCollider) {
    // The standing size is noted before the first roll. MoveDown halves these stored values and
    // ResetDown puts them back, so repeated rolls cannot shrink the collider bit by bit.
    const auto& s = myCollider->transform.localScale();
    originScaleY = s.y;
    originScaleX = s.x;
    originPointY = myCollider->transform.localPosition().y;
  }
  // The worn models and the board come from the scene's pool: built now, not at a pickup.
  Modules::WarmModelUseItem(transform(), codeBody, mySkis);
  if (ReusePool* pool = ReusePool::Of(gameObject()->scene()))
    if (engine::GameObject* board = pool->Peek(mySkis)) {
      std::vector<AddChangeMesh*> dressers;
      board->GetComponentsInChildren<AddChangeMesh>(dressers, true);
      for (AddChangeMesh* d : dressers) d->Prepare();
    }
  // Every clip a field holds gets its state on the animation component now, so playing
  // never adds one (nor allocates) mid-run.
  if (aniHero) {
    // clang-format off
    for (Clip c : {aniRunNormal, aniRunMagnet, aniRunSkis, aniRunSkisMagnet, aniRunRocket, aniRunRocketMagnet,
                   aniRunJumper, aniRunCable, aniRunCableMagnet, aniRunBonus, aniLeftNormal, aniLeftMagnet, aniLeftSkis,
                   aniLeftSkisMagnet, aniLeftRocket, aniLeftRocketMagnet, aniRightNormal, aniRightMagnet, aniRightSkis,
                   aniRightSkisMagnet, aniRightRocket, aniRightRocketMagnet, aniLeftSkisWall, aniRightSkisWall,
                   aniLeftSkisWallMagnet, aniRightSkisWallMagnet, aniFallNormal, aniFallMagnet, aniFallSkis,
                   aniFallSkisMagnet, aniFallRocket, aniFallJumper, aniFallCable, aniDieFront, aniDieBack,
                   aniDieBackScene, aniDieCatch, aniMoveUp, aniMoveDown, aniDriver, aniIdleMenu, aniActionMenu,
                   aniOhNoMenu, aniSideLeft, aniSideRight, aniCallSkis})
      if (c) aniHero->AddClip(c);
    // These fields hold several variants of one move and CallAniNew draws one at random, so each
    // variant has to be registered, not just the first.
    for (const ClipList* l : {&aniJumpPower, &aniJumpNormal, &aniJumpMagnet, &aniJumpMagnetPower, &aniJumpSkis,
                              &aniJumpSkisPower, &aniJumpSkisMagnet, &aniJumpSkisMagnetPower, &aniDownNormal,
                              &aniDownMagnet, &aniDownSkis, &aniDownSkisMagnet, &aniLeftCable, &aniLeftCableMagnet,
                              &aniRightCable, &aniRightCableMagnet})
      for (Clip c : *l)
        if (c) aniHero->AddClip(c);
    // clang-format on
  }
}

// The motion steps run in each state but stop, not just in play: a crash sets the state to over,
// and its bounce back and the cracked glass still need frames. Each step returns at once when its
// own flag is down.
void HeroController::Update() {
  if (onlyShowMenu > 0) return;
  if (IsState(StatusGame::stop)) return;
  ReturnRunBasic();
  RunMoveHero();
  RunJumpHero();
  RunBackHero();
  if (HeroController* h = Main()) h->RunFlyBalloon();
  // JumpHero and BackHero put the body to sleep to kill its speed; it is woken here so that
  // gravity and contacts work on it again.
  if (body_ && body_->IsSleeping()) body_->WakeUp();
  // The bounds below matter only in play, so a run that is already over cannot be ended a second
  // time from here.
  if (!IsState(StatusGame::play)) return;
  const Vec3 p = transform()->position();
  // Tested before the world's bottom: at y = -6 on the bonus road the runner goes back to the
  // track with the fall clip, long before -50 could end the run.
  if (Modules::useBonus && p.y < kBonusRoadBottom) {
    SetDownBonusRoad(0);
    return;
  }
  // The last net, for a runner who slipped past all contacts. A y of -51 ends the run as "fall",
  // an x of 10.5 as "world", and "fall" wins when both hold. It goes straight to game over,
  // without the crash clip and the delay of ColliderWithBarrier.
  if (p.y < kWorldBottom || p.x > kWorldSide || p.x < -kWorldSide) {
    endName_ = p.y < kWorldBottom ? "fall" : "world";
    Modules::startViewOnline = false;
    Modules::statusGame = StatusGame::over;
    FromHero::Call(&FromHero::handleGameOver);
  }
}

// Compared first, so that destroying another hero, such as a menu figure, leaves the pointer to
// the real runner alone.
void HeroController::OnDestroy() {
  if (Modules::mainCharacter == gameObject()) Modules::mainCharacter = nullptr;
}

// Height is kept and z forced to 0, since the track moves past the runner and not the other way
// round.
void HeroController::SetLaneX(float x) {
  Vec3 p = transform()->position();
  transform()->SetPosition(Vec3(x, p.y, 0));
}

// ---------------------------------------------------------------------------------------------
// Lanes and moves

namespace {
// During the tutorial on its own pieces only the prompted move, while its prompt is up, goes.
bool GuideHolds(int step) {
  // True means the move is refused. The steps are 0 left, 1 right, 2 up, 3 down and 4 board: with
  // stepGuide at 1 a right swipe passes once its prompt is up, and an upward one is refused.
  // Callers ask this before they queue anything, so a refused swipe is dropped, not saved for
  // later.
  if (!Modules::guideTrack || Modules::gameGuide != "YES" || Modules::stepGuide > 4) return false;
  return Modules::stepGuide != step || !Modules::guideShown;
}

// Ends the current prompt and sets up the next one. A null arrow leaves the arrow's angle as it
// is, and the steps up to the clock's release are done even when there is no panel.
void GuideStep(int newStep, const LangText& text, const Vec3* arrow, bool hideArrow) {
  Modules::stepGuide = newStep;
  Modules::guideShown = Modules::guideWaiting = false;
  // The clock goes back to normal only from exactly the tutorial's slow speed, so a time scale set
  // for another reason, such as a pause, is left alone.
  if (engine::Time::timeScale == Modules::guideSlowTime) engine::Time::timeScale = 1;
  engine::GameObject* panel = Modules::panelGameGuide;
  if (!panel) return;
  // The next prompt waits for its barrier; the last one shows now.
  if (Modules::guideTrack) panel->SetActive(newStep > 4);
  // The language index is clamped to the table, so a bad setting of -1 shows the first language
  // instead of reading outside the array.
  if (auto* g = Modules::GetChildGameObject(panel, "TextGuide"))
    if (auto* t = g->GetComponent<engine::ui::Text>())
      t->SetText(text[static_cast<size_t>(std::clamp(Modules::indexLanguage, 0, kLanguageCount - 1))]);
  if (auto* a = Modules::GetChildGameObject(panel, "ArrowGuide")) {
    if (arrow) a->transform.SetLocalEulerAngles(*arrow);
    if (hideArrow) a->SetActive(false);
  }
}
}  // namespace

// A swipe during a lane change or a bounce is stored as a code in addMoreMove (1 left, 2 right, 3
// up, 4 down) and tried again by AutoControlLast. One slot is kept, so a later swipe replaces an
// earlier one.
void HeroController::MoveLeft(bool checkMoreMove) {
  if (onlyShowMenu > 0 || !IsState(StatusGame::play) || GuideHolds(0)) return;
  if (!doneBackHero || !doneMoveLeftRight) {
    if (checkMoreMove) addMoreMove = 1;
    return;
  }
  // From the left lane, -1, a further left swipe is refused in the tutorial, on the bonus road and
  // in flight. Otherwise it sets off for lane -2, and it takes a side contact in OnCollisionEnter
  // to turn the runner back.
  if (numberLaneOld < 0 && (Modules::gameGuide == "YES" || Modules::useBonus || Flying())) return;
  if (Modules::gameGuide == "YES" && Modules::stepGuide == 0) {
    const Vec3 arrow(0, 0, 180);
    GuideStep(1, AllLanguages::playSwipeRight, &arrow, false);
  }
  Modules::PlayAudioClipFree(Modules::audioSwipeMove, false);
  MoveHero(true);
  // In a jump the lane changes but the jump's clip goes on. Flight is let through because
  // doneJumpHero stays false for the whole flight, and the side clips would otherwise not play
  // there.
  if (!doneJumpHero && !Flying()) return;
  if (checkFalling) return;
  static constexpr TypeAniRun kinds[] = {TypeAniRun::moveNormalLeft, TypeAniRun::moveMagnetLeft,
                                         TypeAniRun::moveSkisLeft,   TypeAniRun::moveSkisMagnetLeft,
                                         TypeAniRun::moveRocketLeft, TypeAniRun::moveRocketMagnetLeft,
                                         TypeAniRun::moveCableLeft,  TypeAniRun::moveCableMagnetLeft};
  // Chosen by run style, not by the clip playing now. Each clip plays once, and ReturnRunBasic
  // starts the run loop again when it ends; a style without a side clip, such as the jumper's,
  // keeps what it is playing.
  switch (typeAniRun) {
    case TypeAniRun::runNormal: CallAniNew(aniLeftNormal, kinds[0], false, 0.75f, 0, -1); break;
    case TypeAniRun::runMagnet: CallAniNew(aniLeftMagnet, kinds[1], false, 0.75f, 0, -1); break;
    case TypeAniRun::runSkis: CallAniNew(aniLeftSkis, kinds[2], false, 0.75f, 0, -1); break;
    case TypeAniRun::runSkisMagnet: CallAniNew(aniLeftSkisMagnet, kinds[3], false, 0.75f, 0, -1); break;
    case TypeAniRun::runRocket: CallAniNew(aniLeftRocket, kinds[4], false, 0.75f, 0, -1); break;
    case TypeAniRun::runRocketMagnet: CallAniNew(aniLeftRocketMagnet, kinds[5], false, 0.75f, 0, -1); break;
    case TypeAniRun::runCable: CallAniNew(aniLeftCable, kinds[6], false, 0.75f, 0, -1); break;
    case TypeAniRun::runCableMagnet: CallAniNew(aniLeftCableMagnet, kinds[7], false, 0.75f, 0, -1); break;
    default: break;
  }
}

// The mirror of MoveLeft: it queues code 2, answers tutorial step 1 and guards the right lane, 1,
// in the same way.
void HeroController::MoveRight(bool checkMoreMove) {
  if (onlyShowMenu > 0 || !IsState(StatusGame::play) || GuideHolds(1)) return;
  if (!doneBackHero || !doneMoveLeftRight) {
    if (checkMoreMove) addMoreMove = 2;
    return;
  }
  if (numberLaneOld > 0 && (Modules::gameGuide == "YES" || Modules::useBonus || Flying())) return;
  if (Modules::gameGuide == "YES" && Modules::stepGuide == 1) {
    const Vec3 arrow(0, 0, 270);
    GuideStep(2, AllLanguages::playSwipeUp, &arrow, false);
  }
  Modules::PlayAudioClipFree(Modules::audioSwipeMove, false);
  MoveHero(false);
  if (!doneJumpHero && !Flying()) return;
  if (checkFalling) return;
  switch (typeAniRun) {
    case TypeAniRun::runNormal: CallAniNew(aniRightNormal, TypeAniRun::moveNormalRight, false, 0.75f, 0, -1); break;
    case TypeAniRun::runMagnet: CallAniNew(aniRightMagnet, TypeAniRun::moveMagnetRight, false, 0.75f, 0, -1); break;
    case TypeAniRun::runSkis: CallAniNew(aniRightSkis, TypeAniRun::moveSkisRight, false, 0.75f, 0, -1); break;
    case TypeAniRun::runSkisMagnet:
      CallAniNew(aniRightSkisMagnet, TypeAniRun::moveSkisMagnetRight, false, 0.75f, 0, -1);
      break;
    case TypeAniRun::runRocket: CallAniNew(aniRightRocket, TypeAniRun::moveRocketRight, false, 0.75f, 0, -1); break;
    case TypeAniRun::runRocketMagnet:
      CallAniNew(aniRightRocketMagnet, TypeAniRun::moveRocketMagnetRight, false, 0.75f, 0, -1);
      break;
    case TypeAniRun::runCable: CallAniNew(aniRightCable, TypeAniRun::moveCableRight, false, 0.75f, 0, -1); break;
    case TypeAniRun::runCableMagnet:
      CallAniNew(aniRightCableMagnet, TypeAniRun::moveCableMagnetRight, false, 0.75f, 0, -1);
      break;
    default: break;
  }
}

void HeroController::MoveHero(bool moveLeft) {
  // On a wall ride (1 on the left wall, 2 on the right) a swipe into the wall is refused. A swipe
  // away counts from the lane the runner came from: off the left wall from lane -1 it leads to
  // lane 0.
  if (handleJumpSkisWall != 0) {
    numberLaneNew = numberLaneOld;
    if ((moveLeft && handleJumpSkisWall == 1) || (!moveLeft && handleJumpSkisWall == 2)) return;
  }
  // A roll ends here, so that the collider is back to full height before the sideways move; no
  // fall check is asked for, as the move makes its own at the end.
  ResetDown(false, false);
  speedMove = numSpeedAct * speedMoveLeftRight;
  HeroCamera::ResetTimeFollow();
  // The point a bounce returns to is the centre of the lane being left, not the present x, so a
  // side hit halfway brings the runner back to a proper lane.
  oldPointBefore = Vec3(static_cast<float>(numberLaneOld) * moveLeftRight, transform()->position().y, 0);
  doneMoveLeftRight = false;
  numberLaneNew = numberLaneOld + (moveLeft ? -1 : 1);
  sightCheckMove = moveLeft ? -1 : 1;
  stopMoveLeftRight = false;
  mesStartMove = true;
  addMoreMove = 0;
}

void HeroController::RunMoveHero() {
  // In the balloon and during the bonus effect others place the runner, so a lane change still
  // under way is dropped.
  if (IsState(StatusGame::flyScene) || IsState(StatusGame::bonusEffect)) mesStartMove = false;
  if (stopMoveLeftRight || !mesStartMove) return;
  const Vec3 p = transform()->position();
  const float targetX = static_cast<float>(numberLaneNew) * moveLeftRight;
  const float step = speedMove * engine::Time::deltaTime;
  const float dx = targetX - p.x;
  // A step longer than the way left lands on the target instead of passing it: with 0.2 to go and
  // a step of 0.3, x becomes the target itself.
  const float x = std::abs(dx) <= step ? targetX : p.x + (dx > 0 ? step : -step);
  transform()->SetPosition(Vec3(x, p.y, 0));
  // The sign of the direction makes one test serve both ways: the product is positive while the
  // target lies ahead and 0 on arrival.
  if ((targetX - x) * static_cast<float>(sightCheckMove) <= 0) SetDoneMoveLeftRight();
}

void HeroController::SetDoneMoveLeftRight() {
  handleJumpSkisWall = 0;
  RemoveSpeedSlow();
  mesStartMove = false;
  doneMoveLeftRight = true;
  SetLaneX(static_cast<float>(numberLaneNew) * moveLeftRight);
  // The new lane is taken over before AutoControlLast, which reads numberLaneOld to decide whether
  // a queued swipe still has a lane to go to.
  numberLaneOld = numberLaneNew;
  oldPointBefore = transform()->position();
  // The runner may have left a roof sideways. This gives the body back to gravity, pushes it down
  // and starts the fall clip when the ground is far below; in the middle of a jump it does
  // nothing.
  SetFallingAfterAction(true, true);
  AutoControlLast();
}

// Replays the queued swipe when a move or clip ends or the runner lands. A side swipe that would
// leave the three lanes is skipped. A move that goes through clears the queue itself, and passing
// true lets one that is still blocked stay in it.
void HeroController::AutoControlLast() {
  if (!IsState(StatusGame::play)) return;
  switch (addMoreMove) {
    case 1:
      if (numberLaneOld != -1) MoveLeft(true);
      break;
    case 2:
      if (numberLaneOld != 1) MoveRight(true);
      break;
    case 3: MoveUp(true); break;
    case 4: MoveDown(true); break;
    default: break;
  }
}

// Sends the runner back to oldPointBefore after a side hit. timeMore scales the speed, not the
// time: with numSpeedAct 1 and speedMoveBack 10, a value of 0.5 moves at 5 units a second.
void HeroController::BackHero(float timeMore) {
  RemoveForceHero(true);
  numberLaneNew = numberLaneOld;
  speedBack = numSpeedAct * speedMoveBack * timeMore;
  sightCheckBack = oldPointBefore.x < transform()->position().x ? -1 : 1;
  doneBackHero = false;
  if (body_) {
    SetBodyKinematic(false);
    // Without gravity the bounce stays level; it comes back on in SetRigibodyNormal.
    body_->SetUseGravity(false);
    body_->SetInterpolation(engine::RigidbodyInterpolation::interpolate);
  }
  mesStartMove = false;
  mesStartBack = true;
}

void HeroController::RunBackHero() {
  if (IsState(StatusGame::flyScene)) {
    mesStartBack = false;
    return;
  }
  if (!mesStartBack) return;
  // The barriers gathered by GetCollWhenBack are tested on each frame of the bounce. A runner
  // inside the bounds of one has been pushed into it and crashes, or loses the board if he has
  // one.
  if (!listCollCheck.empty()) {
    const Vec3 p = transform()->position();
    for (engine::Collider* c : listCollCheck) {
      // The list lives on over several frames while the track moves and barriers are switched off,
      // so each collider has to prove it is still in the world before its bounds are read.
      if (!c || !c->inWorld() || !c->bounds().Contains(p)) continue;
      if (!Modules::useSkis) {
        ColliderWithBarrier(TypeFalling::backScene);
        mesStartBack = false;
      } else {
        RebornSkis();
      }
      break;
    }
  }
  const Vec3 p = transform()->position();
  const float step = speedBack * engine::Time::deltaTime;
  const float dx = oldPointBefore.x - p.x;
  const float x = std::abs(dx) <= step ? oldPointBefore.x : p.x + (dx > 0 ? step : -step);
  transform()->SetPosition(Vec3(x, p.y, 0));
  // The same signed test as in RunMoveHero, with the direction BackHero worked out from which side
  // the lane lies on.
  if ((oldPointBefore.x - x) * static_cast<float>(sightCheckBack) <= 0) SetDoneBackHero();
}

void HeroController::SetDoneBackHero() {
  RemoveSpeedSlow();
  handleJumpSkisWall = 0;
  mesStartBack = false;
  doneBackHero = true;
  listCollCheck.clear();
  // In flight or in an effect the height and the body are in other hands; snapping to the lane and
  // turning gravity on here would pull the runner down.
  if (IsState(StatusGame::flyScene) || IsState(StatusGame::bonusEffect) || Flying()) return;
  SetLaneX(oldPointBefore.x);
  SetRigibodyNormal();
  // The range's upper end is left out, so the draw is 0 or 1 and the stagger goes to either side
  // equally.
  if (IsState(StatusGame::play) && OnFoot()) PlayStumble(engine::Random::Range(0, 2) == 0);
  AddForceHero(7);
}

bool HeroController::OnFoot() const {
  // The stagger is a runner's: on a board, in flight or in a roll its own clip goes on.
  return !Modules::useSkis && !Flying() && !isDown &&
         (typeAniRun == TypeAniRun::runNormal || typeAniRun == TypeAniRun::runMagnet);
}

void HeroController::PlayStumble(bool left) {
  CallAniNew(left ? aniSideLeft : aniSideRight, left ? TypeAniRun::seeSideLeft : TypeAniRun::seeSideRight, false, 1, 0,
             -1);
}

// Puts each motion flag to its resting value, in the middle lane with the normal run, whatever the
// last run ended in. Menu figures are left as they are.
void HeroController::ReStart() {
  if (onlyShowMenu >= 1) return;
  HeroCamera::ResetTimeFollow();
  mesStartMove = mesStartJump = mesStartBack = false;
  doneMoveLeftRight = doneJumpHero = doneBackHero = true;
  ResetDown(false, false);
  numberLaneNew = numberLaneOld = 0;
  handleJumpSkisWall = 0;
  addMoreMove = 0;
  SetLaneX(0);
  // Read after the runner is put in lane 0, or a first bounce would go back to where the last run
  // ended.
  oldPointBefore = transform()->position();
  overBonusRoad = false;
  checkFalling = false;
  listCollCheck.clear();
  endName_ = "none";
  SetRigibodyNormal();
  AddForceHero(7);
  typeAniRun = TypeAniRun::runNormal;
  statusHero = StatusHero::run;
  CallAniNew(aniRunNormal, TypeAniRun::runNormal, true, 1, Modules::moreSpeedAni, Modules::maxSpeedAni);
  // Timers of the last run go first, so that an old save-me box or slow-down cannot fire in the
  // new one. The ceiling check then repeats twice a second, until the next CancelInvoke without an
  // id, as on a crash.
  CancelInvoke();
  Invoke(kUpdateFarEnemy, static_cast<float>(Modules::timeFarEnemy));
  InvokeRepeating(kCheckCeintBlock, 0.5f, 0.5f);
}

void HeroController::CheckCeintBlock() {
  // Looks straight up from the ray point to tell whether there is room to rise. Nothing overhead
  // allows the hoverbike and an object on another layer forbids it, while one on the default layer
  // leaves the last answer standing.
  if (!IsState(StatusGame::play) || Modules::gameGuide == "YES" || Modules::useBonus || !pointCheckRay) return;
  engine::RaycastHit hit;
  const bool any =
      engine::Physics::Raycast(pointCheckRay->transform.position(), Vec3(0, 1, 0), engine::Physics::kInfinity,
                               engine::LayerMask::everything, hit, engine::QueryTriggers::ignore);
  auto allow = [](bool on) {
    // When nobody takes the call, the flag is written here directly; the same pattern is used
    // wherever the hoverbike is allowed or barred.
    if (!FromHero::Call(&FromHero::setAllowHoverbike, on)) Modules::allowUseHoverbike = on;
  };
  if (!any)
    allow(true);
  else if (hit.gameObject()->layer != 0)  // anything but the default layer overhead
    allow(false);
}

// Runs a second after the tutorial's last step in UseSkis, so the player can read the closing text
// before the missions take its place.
void HeroController::RemoveGuide() {
  if (Modules::panelGameGuide) Modules::panelGameGuide->SetActive(false);
  FromHero::Call(&FromHero::showMissionsChallenge);
}

// Turns a hero into a display figure. Zero or less leaves a playable runner; 1 removes timers,
// body and collider, and values above 1 remove the shadow's behaviour as well.
void HeroController::SetupShowMenu(int indexValue) {
  onlyShowMenu = indexValue;
  if (onlyShowMenu <= 0) return;
  CancelInvoke();
  if (auto* rb = gameObject()->GetComponent<engine::Rigidbody>()) gameObject()->RemoveComponent(rb);
  body_ = nullptr;
  if (myCollider) {
    // When the collider sits on the hero's own object, just the component goes, since destroying
    // the object would take the hero with it. A separate object is switched off first, so it stops
    // colliding at once.
    if (myCollider == gameObject()) {
      if (auto* c = myCollider->GetComponent<engine::Collider>()) gameObject()->RemoveComponent(c);
    } else {
      myCollider->SetActive(false);
      engine::Destroy(myCollider);
    }
    myCollider = nullptr;
  }
  if (onlyShowMenu > 1)
    if (auto* shadow = gameObject()->GetComponentInChildren<ShadowFixed>(true))
      shadow->gameObject()->RemoveComponent(shadow);
}

// ---------------------------------------------------------------------------------------------
// Jumps, rolls and falls

void HeroController::MoveUp(bool checkMoreMove) {
  if (onlyShowMenu > 0 || !IsState(StatusGame::play) || GuideHolds(2)) return;
  // Two tests guard a new jump: the flag for the motion and the clip playing now. In flight the
  // clip test refuses as well, and the swipe waits as code 3.
  if (!doneBackHero || !doneJumpHero || !CheckAniAllowJump()) {
    if (checkMoreMove) addMoreMove = 3;
    return;
  }
  if (Modules::gameGuide == "YES" && Modules::stepGuide == 2) {
    const Vec3 arrow(0, 0, 90);
    GuideStep(3, AllLanguages::playSwipeDown, &arrow, false);
  }
  Modules::PlayAudioClipFree(Modules::audioSwipeUp, false);
  JumpHero();
  const bool power = Modules::usePower;
  // On foot the sneakers' clips loop at double speed until the landing replaces them; the other
  // jump clips play once at 1.75. Flight styles have no case, as CheckAniAllowJump has already
  // turned them away.
  switch (typeAniRun) {
    case TypeAniRun::runNormal:
      if (power)
        CallAniNew(aniJumpPower, TypeAniRun::jumpPower, true, 2, 0, -1);
      else
        CallAniNew(aniJumpNormal, TypeAniRun::jumpNormal, false, 1.75f, 0, -1);
      break;
    case TypeAniRun::runMagnet:
      if (power)
        CallAniNew(aniJumpMagnetPower, TypeAniRun::jumpMagnetPower, true, 2, 0, -1);
      else
        CallAniNew(aniJumpMagnet, TypeAniRun::jumpMagnet, false, 1.75f, 0, -1);
      break;
    case TypeAniRun::runSkis:
      if (power)
        CallAniNew(aniJumpSkisPower, TypeAniRun::jumpSkisPower, false, 1.75f, 0, -1);
      else
        CallAniNew(aniJumpSkis, TypeAniRun::jumpSkis, false, 1.75f, 0, -1);
      break;
    case TypeAniRun::runSkisMagnet:
      if (power)
        CallAniNew(aniJumpSkisMagnetPower, TypeAniRun::jumpSkisMagnetPower, false, 1.75f, 0, -1);
      else
        CallAniNew(aniJumpSkisMagnet, TypeAniRun::jumpSkisMagnet, false, 1.75f, 0, -1);
      break;
    default: break;
  }
  statusHero = StatusHero::jump;
}

// Starts each kind of lift, from a plain jump to a flight, by choosing the peak, the speed and the
// camera's follow; RunJumpHero then does the climbing. The bonus road comes first, then jumper,
// rocket and cable, and the sneakers count only when none of these holds.
void HeroController::JumpHero() {
  RemoveForceHero(true);
  ResetDown(false, false);
  checkFalling = false;
  const Vec3 p = transform()->position();
  // In the middle of a lane change or bounce the old return point is kept, so that a side hit in
  // the air still leads back to the lane the move started from.
  if (doneMoveLeftRight && doneJumpHero && doneBackHero)
    oldPointBefore = Vec3(static_cast<float>(numberLaneOld) * moveLeftRight, p.y, 0);
  bool kinematic = false;
  countTimeFallNormal = 0;
  speedJump = numSpeedAct * speedJumpNormal;
  timeLerpJump = 1;
  // A jump's peak is measured from where the runner stands: from a roof at 3 with a jump height of
  // 4 it is 7. The flights and the bonus lift below use fixed world heights instead.
  maxHeightJump = p.y + jumpNormalHeight;
  bool flight = false;
  if (IsState(StatusGame::bonusEffect) && !overBonusRoad) {
    speedJump = numSpeedAct * speedJumpBonus;
    maxHeightJump = jumpBonusHeight;
    // Kinematic, so that physics cannot push the runner off the path the script sets; the plain
    // and sneaker jumps stay dynamic.
    kinematic = true;
    timeLerpJump = 0.02f;
    Modules::startBonusRoad = false;
    FireEffect("TriOpen", true);
  } else if (Modules::useJumper) {
    speedJump = numSpeedAct * speedJumpJumper;
    maxHeightJump = jumpJumperHeight;
    kinematic = true;
    timeLerpJump = 0.03f;
    countTimeFallJumper = 0;
    Modules::PlayAudioClipFree(Modules::audioTrapoline, false);
    flight = true;
  } else if (Modules::useRocket) {
    speedJump = numSpeedAct * speedJumpRocket;
    maxHeightJump = jumpRocketHeight;
    kinematic = true;
    timeLerpJump = 0.02f;
    Modules::PlayAudioClipFree(Modules::audioRocket, false);
    flight = true;
  } else if (Modules::useCable) {
    speedJump = numSpeedAct * speedJumpCable;
    maxHeightJump = jumpCableHeight;
    kinematic = true;
    timeLerpJump = 0.02f;
    Modules::PlayAudioClipFree(Modules::audioCable, false);
    flight = true;
  } else if (Modules::usePower) {
    // Reset even if the ceiling turns out too low, because SetFallJumpHero waits out this time at
    // the peak whenever the sneakers are worn.
    countTimeFallPower = 0;
    // Under a low ceiling the sneakers jump stays a normal one.
    float ceilingY = 0;
    engine::GameObject* hitObject = nullptr;
    // Room means nothing overhead, or a ceiling more than 3.6 above the sneakers' peak. From y = 0
    // with a power height of 8 it has to be above 11.6; a ceiling at 10 leaves the normal jump set
    // up earlier.
    const bool room = !pointCheckRay ||
                      !RaycastFrom(pointCheckRay->transform.position(), Vec3(0, 1, 0), ceilingY, &hitObject) ||
                      ceilingY > p.y + jumpPowerHeight + 3.6f;
    if (room) {
      speedJump = numSpeedAct * speedJumpPower;
      maxHeightJump = p.y + jumpPowerHeight;
    }
  }
  if (body_) {
    SetBodyKinematic(kinematic);
    // The script sets the height each frame from here on, so gravity and interpolation are off
    // until SetRigibodyNormal.
    body_->SetUseGravity(false);
    body_->SetInterpolation(engine::RigidbodyInterpolation::none);
  }
  doneJumpHero = false;
  timeBeginJump = 1;
  addMoreMove = 0;
  mesStartJump = true;
  // In flight the follow value grows with height: 0.02 at y = 5 gives 0.1, and RunJumpHero keeps
  // raising it during the climb. A plain jump takes the factor as it is.
  HeroCamera::SetTimeFollow(flight ? timeLerpJump * p.y : timeLerpJump);
}

void HeroController::RunJumpHero() {
  if (IsState(StatusGame::flyScene)) {
    mesStartJump = false;
    return;
  }
  if (!mesStartJump) return;
  // The divisor grows by 0.01 a frame from 1 to at most 1.5, so the climb slows down: a speed of
  // 30 has fallen to 20 after 50 frames. It counts frames, not seconds.
  timeBeginJump = std::min(timeBeginJump + 0.01f, 1.5f);
  Vec3 p = transform()->position();
  const float step = speedJump / timeBeginJump * engine::Time::deltaTime;
  const float dy = maxHeightJump - p.y;
  p.y = std::abs(dy) <= step ? maxHeightJump : p.y + (dy > 0 ? step : -step);
  transform()->SetPosition(Vec3(p.x, p.y, 0));
  // At the peak, or above it, this is called frame after frame: mesStartJump stays set until the
  // waiting times in SetFallJumpHero have run out.
  if (maxHeightJump - p.y <= 0) {
    SetFallJumpHero();
    return;
  }
  const bool rising = (Modules::useJumper && p.y < jumpJumperHeight) ||
                      (Modules::useRocket && p.y < jumpRocketHeight) || (Modules::useCable && p.y < jumpCableHeight);
  // The camera pitches down only while a flight is still climbing, by 70 degrees a second, so half
  // a second takes off 35.
  if (rising) {
    HeroCamera::SetTimeFollow(timeLerpJump * p.y);
    HeroCamera::LowerPitch(70 * engine::Time::deltaTime);
  }
}

// Decides each frame at the peak whether to hang on or fall. An early return means another frame
// up here, since mesStartJump is cleared only at the bottom of the method.
void HeroController::SetFallJumpHero() {
  // A wall ride that reaches its peak bounces back to the lane at half speed. mesStartJump stays
  // set, so later frames come past this branch and bring on the fall.
  if (handleJumpSkisWall != 0) {
    handleJumpSkisWall = 0;
    GetCollWhenBack();
    if (doneBackHero) {
      BackHero(0.5f);
      doneMoveLeftRight = true;
      stopMoveLeftRight = true;
    }
    return;
  }
  RemoveSpeedSlow();
  // The flight's countdown panel keeps the runner up: as long as the jetpack's or hoverbike's is
  // shown he holds his height.
  if (Modules::PanelShown(TypeItems::jetpack) || Modules::PanelShown(TypeItems::hoverbike)) return;
  const float dt = engine::Time::deltaTime;
  // Entering the bonus road takes two phases over many frames. First the effect has to cover the
  // view and the scene is swapped; then the hidden runner hangs until startBonusRoad, which this
  // class just clears, is set from elsewhere.
  if (IsState(StatusGame::bonusEffect) && !overBonusRoad) {
    if (Modules::startBonusRoad) {
      Modules::statusGame = StatusGame::play;
      Modules::startBonusRoad = false;
      hideMeshBonus = false;
      // Moves left over from before the scene change are closed, so the first swipe on the new
      // road is not refused or queued behind them.
      mesStartMove = false;
      doneMoveLeftRight = true;
      mesStartBack = false;
      doneBackHero = true;
      ShowHeroModel(true);
      // On the deck from the road's first frame: no drop from the waiting height into an empty view.
      {
        const Vec3 p = transform()->position();
        transform()->SetPosition(Vec3(p.x, GetGroundNear() + 0.05f, 0));
        oldPointBefore = transform()->position();
      }
      SetAniFalling();
      HeroCamera::ResetTimeFollow();
      HeroCamera::FollowNow();
    } else {
      // hideMeshBonus makes the swap happen once, though this branch is passed on each frame of
      // the wait.
      if (!hideMeshBonus && EffectShown()) {
        hideMeshBonus = true;
        ShowHeroModel(false);
        numberLaneOld = numberLaneNew = 0;
        SetLaneX(0);
        oldPointBefore = transform()->position();
        FromHero::Call(&FromHero::chaserHideMesh);
        if (TerrainController* t = TerrainController::Find()) t->SetBonusScene();
        // The shot over the road's end holds until the road turns and the runner is on it (at most
        // a while longer than the scroll back takes).
        HeroCamera::SetPointAngle(Vec3(0, 19.5f, -5.5f), Vec3(25, 0, 0), Modules::timeShowChest + 8, 1);
        Modules::PlayAudioClipLoop(Modules::audioRoadBonus, HeroCamera::Transform());
        FireEffect("TriClose", false);
      }
      const Vec3 p = transform()->position();
      transform()->SetPosition(Vec3(p.x, jumpBonusHeight, 0));
      return;
    }
  }
  // The hang times are worked off one after another, with the normal one last: a timeFallPower of
  // 0.3 and a timeFallNormal of 0.1 hold the runner for about 0.4 seconds. With the jumper its own
  // time replaces the sneakers'.
  if (Modules::useJumper && countTimeFallJumper < timeFallJumper) {
    countTimeFallJumper += dt;
    return;
  }
  if (!Modules::useJumper && Modules::usePower && countTimeFallPower < timeFallPower) {
    countTimeFallPower += dt;
    return;
  }
  if (countTimeFallNormal < timeFallNormal) {
    countTimeFallNormal += dt;
    return;
  }
  mesStartJump = false;
  // Without this flag OnCollisionEnter would take the touch-down for plain running and not end the
  // jump. doneJumpHero stays false until that contact, so no second jump starts in the air.
  checkFalling = true;
  SetRigibodyNormal();
  oldPointBefore = Vec3(static_cast<float>(numberLaneOld) * moveLeftRight, transform()->position().y, 0);
  AddForceHero(7);
  // The flight item is taken away only as the fall begins. Flying() has to hold through the climb
  // and the hang, or contacts and side moves up there would be treated as on foot.
  auto endFlight = [](void (HeroController::*removal)(bool)) {
    if (HeroController* h = Main()) (h->*removal)(true);
    HeroCamera::ResetTimeFollow();
  };
  if (Modules::useJumper)
    endFlight(&HeroController::RemoveJumperItem);
  else if (Modules::useRocket)
    endFlight(&HeroController::RemoveRocketItem);
  else if (Modules::useCable)
    endFlight(&HeroController::RemoveCableItem);
}

// Also works in the air: it breaks off a jump and pushes down with 20 instead of the usual 7,
// which brings the runner to the ground quickly.
void HeroController::MoveDown(bool checkMoreMove) {
  if (onlyShowMenu > 0 || !IsState(StatusGame::play) || GuideHolds(3)) return;
  if (!doneBackHero || isDown || !CheckAniAllowDown()) {
    if (checkMoreMove) addMoreMove = 4;
    return;
  }
  if (Modules::gameGuide == "YES" && Modules::stepGuide == 3)
    GuideStep(4, AllLanguages::playUseHoverboard, nullptr, true);
  Modules::PlayAudioClipFree(Modules::audioSwipeDown, false);
  // The order matters: AddForceHero does nothing to a kinematic body, so the body has to be given
  // back to physics first.
  SetRigibodyNormal();
  AddForceHero(20);
  // The length of the clip is the length of the roll: when it ends, ReturnRunBasic finds nothing
  // playing and the way through ResetDown stands the runner up.
  switch (typeAniRun) {
    case TypeAniRun::runNormal: CallAniNew(aniDownNormal, TypeAniRun::downNormal, false, 1, 0, -1); break;
    case TypeAniRun::runMagnet: CallAniNew(aniDownMagnet, TypeAniRun::downMagnet, false, 1, 0, -1); break;
    case TypeAniRun::runSkis: CallAniNew(aniDownSkis, TypeAniRun::downSkis, false, 1, 0, -1); break;
    case TypeAniRun::runSkisMagnet: CallAniNew(aniDownSkisMagnet, TypeAniRun::downSkisMagnet, false, 1, 0, -1); break;
    default: break;
  }
  if (myCollider) {
    // Size and height are halved together so the feet stay on the ground: a unit-high shape scaled
    // to 2 at height 1 spans 0 to 2, and at scale 1 and height 0.5 it spans 0 to 1.
    Vec3 s = myCollider->transform.localScale();
    Vec3 lp = myCollider->transform.localPosition();
    myCollider->transform.SetLocalScale(Vec3(s.x, originScaleY * 0.5f, s.z));
    myCollider->transform.SetLocalPosition(Vec3(lp.x, originPointY * 0.5f, lp.z));
  }
  isDown = true;
  mesStartJump = false;
  doneJumpHero = true;
  addMoreMove = 0;
  // A roll on a wall lets go of it and bounces back to the lane at full speed. The nearby barriers
  // are gathered first, as RunBackHero tests them from its first frame.
  if (handleJumpSkisWall != 0) {
    GetCollWhenBack();
    if (doneBackHero) {
      BackHero(1);
      doneMoveLeftRight = true;
      stopMoveLeftRight = true;
    }
  }
}

// True means that standing up led into a fall, and the caller must then leave the fall clip
// playing. When the runner is not rolling nothing is touched, so it can be called before any move.
bool HeroController::ResetDown(bool addFore, bool checkDown) {
  if (!isDown) return false;
  handleJumpSkisWall = 0;
  RemoveSpeedSlow();
  isDown = false;
  if (myCollider) {
    Vec3 s = myCollider->transform.localScale();
    Vec3 lp = myCollider->transform.localPosition();
    myCollider->transform.SetLocalScale(Vec3(s.x, originScaleY, s.z));
    myCollider->transform.SetLocalPosition(Vec3(lp.x, originPointY, lp.z));
  }
  return SetFallingAfterAction(addFore, checkDown);
}

// Settles the body after a roll or a lane change and reports whether a fall began. Balloon, bonus
// effect, flight and a jump under way steer the height themselves and are left alone.
bool HeroController::SetFallingAfterAction(bool addFore, bool checkDown) {
  if (IsState(StatusGame::flyScene) || IsState(StatusGame::bonusEffect) || Flying() || !doneJumpHero) return false;
  SetRigibodyNormal();
  if (addFore) AddForceHero(7);
  if (checkDown && !isDown && !CheckNearGround(5.5f)) {
    checkFalling = true;
    SetAniFalling();
    return true;
  }
  return false;
}

// On a miss hitY and hitObject keep their old values, so callers may read them only after a true
// result.
bool HeroController::RaycastFrom(const Vec3& origin, const Vec3& dir, float& hitY, engine::GameObject** hitObject) {
  engine::RaycastHit hit;
  // Pickups are triggers: they are not ground or ceiling.
  if (!engine::Physics::Raycast(origin, dir, engine::Physics::kInfinity, engine::LayerMask::everything, hit,
                                engine::QueryTriggers::ignore))
    return false;
  hitY = hit.point.y;
  if (hitObject) *hitObject = hit.gameObject();
  return true;
}

// True means no fall is needed. Without a ray point, or with nothing at all below, it also says
// true, so the fall clip is not started on a guess.
bool HeroController::CheckNearGround(float heightCheck) {
  if (!pointCheckRay) return true;
  const Vec3 from = pointCheckRay->transform.position();
  float y = 0;
  engine::GameObject* hitObject = nullptr;
  if (!RaycastFrom(from, Vec3(0, -1, 0), y, &hitObject)) return true;
  // A trap section of the bonus road is ground while its trap is off, whatever the distance.
  if (const int trap = BonusRoadDown::TrapState(hitObject); trap >= 0) return trap == 0;
  // Measured from the ray point, not from the feet: with the limit of 5.5 a point at 2 over ground
  // at 0 is near, and one at 8 is not.
  return std::abs(y - from.y) <= heightCheck;
}

// Finds the ground under the centre lane by looking down through whatever stands on it. It accepts
// terrain without barrier data, or a barrier marked neverDestroy; after six other surfaces, or
// with nothing below, the answer is 0.
float HeroController::GetGroundNear() {
  if (!pointCheckRay) return 0;
  Vec3 from(0, pointCheckRay->transform.position().y, 0);
  const int terrainLayer = engine::Layers::NameToLayer("QRX-Terrain");
  for (int i = 0; i < 6; ++i) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(from, Vec3(0, -1, 0), engine::Physics::kInfinity, engine::LayerMask::everything, hit,
                                  engine::QueryTriggers::ignore))
      return 0;
    engine::GameObject* g = hit.gameObject();
    auto* info = g->GetComponent<BarrierInformation>();
    if (g->layer == terrainLayer && !info) return hit.point.y;
    if (info && info->neverDestroy) return hit.point.y;
    // The next ray starts a little under the surface just hit, at 2.9 for a roof at 3, so the same
    // surface is not found again.
    from = Vec3(0, hit.point.y - 0.1f, 0);
  }
  return 0;
}

void HeroController::SetBodyKinematic(bool on) {
  if (body_ && body_->isKinematic() != on) body_->SetIsKinematic(on);
}

// Old speed is wiped first, so pushes replace one another and do not add up. The push is a change
// of velocity: a value of 7 at speedGame 1.5 and numSpeedAct 1 gives 10.5 downwards, so falls get
// quicker as the track does.
void HeroController::AddForceHero(float value) {
  RemoveForceHero(false);
  if (!body_ || body_->isKinematic()) return;
  body_->AddForce(Vec3(0, -value * Modules::speedGame * numSpeedAct, 0), engine::ForceMode::velocityChange);
  body_->WakeUp();
}

// A kinematic body has no speed of its own to clear. With sleep the body rests until AddForceHero
// or the next Update wakes it.
void HeroController::RemoveForceHero(bool sleep) {
  if (!body_) return;
  if (!body_->isKinematic()) {
    body_->SetVelocity(Vec3(0.0f));
    body_->SetAngularVelocity(Vec3(0.0f));
  }
  if (sleep) body_->Sleep();
}

// Undoes what JumpHero and BackHero set: the body is dynamic again, with gravity and smoothing. It
// adds no push, so callers that want a quick drop follow it with AddForceHero.
void HeroController::SetRigibodyNormal() {
  if (!body_) return;
  SetBodyKinematic(false);
  body_->SetUseGravity(true);
  body_->SetInterpolation(engine::RigidbodyInterpolation::interpolate);
}

// typeAniRun is left unchanged, so the landing finds its way back to the right run loop. A style
// without a fall clip keeps its present clip, but the status still says fall.
void HeroController::SetAniFalling() {
  switch (typeAniRun) {
    case TypeAniRun::runNormal: CallAniNew(aniFallNormal, TypeAniRun::fallNormal, false, 1, 0, -1); break;
    case TypeAniRun::runMagnet: CallAniNew(aniFallMagnet, TypeAniRun::fallMagnet, false, 1, 0, -1); break;
    case TypeAniRun::runSkis: CallAniNew(aniFallSkis, TypeAniRun::fallSkis, false, 1, 0, -1); break;
    case TypeAniRun::runSkisMagnet: CallAniNew(aniFallSkisMagnet, TypeAniRun::fallSkisMagnet, false, 1, 0, -1); break;
    default: break;
  }
  statusHero = StatusHero::fall;
}

void HeroController::ReturnRunBasic() {
  // A hero without an animation component counts as not playing, so the steps that wait for a
  // clip's end go on instead of waiting for good.
  const bool playing = aniHero && aniHero->isPlaying();
  if (IsState(StatusGame::flyScene) && !playing) {
    // The balloon goes by finished clips: the way up leads into the driver's loop and the flight,
    // and the way down gives the run back.
    if (mesAniRunNow == TypeAniRun::balloonDown) {
      SetReturnRunBasic(true);
      Modules::statusGame = StatusGame::play;
    } else if (mesAniRunNow == TypeAniRun::balloonUp) {
      CallAniNew(aniDriver, TypeAniRun::balloonDriver, true, 1, 0, Modules::maxSpeedAni);
      if (HeroController* h = Main()) h->FlyBalloon();
    }
  }
  // The glass cracks when the scenery crash's clip is over; the other crashes use a different
  // status and do not get here.
  if (IsState(StatusGame::over) && statusHero == StatusHero::fallB && !playing) ShowPanelCrack();
  // During play a one-off clip that has ended gives way to the run loop of the present style. A
  // loop that merely stopped is told apart by mesAniRunNow.
  if (IsState(StatusGame::play) && !CheckAniRunBasic() && !playing) SetReturnRunBasic(true);
}

void HeroController::PlayRunLoop(TypeAniRun kind) {
  CallAniNew(RunClip(kind), kind, true, 1, Modules::moreSpeedAni, Modules::maxSpeedAni);
}

// autoReturn says that a clip ran out by itself. Then a jump or fall clip must not give way to
// running in mid-air; a landing passes false and goes through.
void HeroController::SetReturnRunBasic(bool autoReturn) {
  if (ResetDown(true, true)) return;
  if (overBonusRoad) return;
  if (autoReturn && !CheckAniAllowReturnRun()) return;
  // The step onto the board is over: the slow-down ends and the board's own loop starts.
  if (mesAniRunNow == TypeAniRun::callSkis) {
    PlayRunLoop(typeAniRun == TypeAniRun::runSkisMagnet ? TypeAniRun::runSkisMagnet : TypeAniRun::runSkis);
    RemoveSpeedSlow();
    statusHero = StatusHero::run;
    return;
  }
  // A range test over the enum's values, so the run kinds have to stay next to each other, from
  // runNormal to runJumper.
  const int k = static_cast<int>(typeAniRun);
  if (k >= static_cast<int>(TypeAniRun::runNormal) && k <= static_cast<int>(TypeAniRun::runJumper))
    PlayRunLoop(typeAniRun);
  if ((typeAniRun == TypeAniRun::runSkis || typeAniRun == TypeAniRun::runSkisMagnet) && skisHide) {
    skisHide->SetActive(true);
    skisHide = nullptr;
  }
  statusHero = StatusHero::run;
  AutoControlLast();
}

// Closes a jump or fall after a touch-down. It has to come before AutoControlLast, since a queued
// jump is refused while doneJumpHero is false.
void HeroController::HandleOnTerrain() {
  oldPointBefore = Vec3(static_cast<float>(numberLaneOld) * moveLeftRight, transform()->position().y, 0);
  mesStartJump = false;
  doneJumpHero = true;
  checkFalling = false;
  HeroCamera::ResetTimeFollow();
  statusHero = StatusHero::run;
}

// The collider and the ray point stay on while the figure is hidden, because contacts and the
// ground probe are needed during the bonus road's change of scene.
void HeroController::ShowHeroModel(bool on) {
  for (engine::Transform* child : transform()->children())
    if (child->gameObject != myCollider && child->gameObject != pointCheckRay) child->gameObject->SetActive(on);
  if (auto* shadow = gameObject()->GetComponentInChildren<ShadowFixed>(true)) shadow->SetActiveShadow(on);
}

void HeroController::EnterBonusRoad(int laneItem) {
  // The tutorial's track loops over its first pieces: it has no bonus scene to turn round in.
  if (onlyShowMenu > 0 || Modules::gameGuide == "YES") return;
  // Lane numbers beyond the three lanes are pulled in, so an item at lane 3 puts the runner in
  // lane 1. Old and new lane are set together, which leaves no move open.
  numberLaneOld = numberLaneNew = std::clamp(laneItem, -1, 1);
  SetLaneX(static_cast<float>(numberLaneOld) * moveLeftRight);
  oldPointBefore = transform()->position();
  Modules::distanceEnemy = 2;
  Modules::useBonus = true;
  if (!FromHero::Call(&FromHero::setAllowHoverbike, false)) Modules::allowUseHoverbike = false;
  // Set before JumpHero, which recognises the bonus lift by this state and would otherwise make an
  // ordinary jump.
  Modules::statusGame = StatusGame::bonusEffect;
  Modules::runAffterDownBonus = false;
  // Items have to go before the lift: a jetpack or hoverbike panel still showing would make
  // SetFallJumpHero return before it reaches the change of scene.
  SetAniAddBonus();
  JumpHero();
}

void HeroController::SetAniAddBonus() {
  for (TypeItems k : {TypeItems::hoverboard, TypeItems::sneaker, TypeItems::magnet, TypeItems::xpoint,
                      TypeItems::jetpack, TypeItems::hoverbike})
    if (Modules::PanelShown(k)) EndCountdown(k);
  // Whatever is still worn after the countdowns is taken off piece by piece. The false values
  // leave out the change of clip, since one bonus clip is played for all at the end.
  if (Modules::useSkis) RemoveSkisItem(false);
  if (HeroController* h = Main()) {
    if (Modules::usePower) h->RemovePowerItem();
    if (Modules::useMagnet) h->RemoveMagnetItem(false);
    if (Modules::useXPoint) h->RemoveXPointItem();
    if (Modules::useCable) h->RemoveCableItem(false);
    if (Modules::useRocket) h->RemoveRocketItem(false);
  }
  // The style is reset to the plain run, so later moves and falls on the bonus road do not pick
  // clips for items that are gone.
  typeAniRun = TypeAniRun::runNormal;
  CallAniNew(aniRunBonus, TypeAniRun::runBonus, false, 1, 0, -1);
}

// Leads off the bonus road: 0 plays the fall, 1 the crash and any other value a standing loop. The
// state test lets it start once, however many contacts or frames ask for it.
void HeroController::SetDownBonusRoad(int typeAni) {
  if (IsState(StatusGame::bonusEffect)) return;
  // Entering and leaving share the bonusEffect state; this flag tells them apart in JumpHero and
  // SetFallJumpHero, and keeps the run loop from starting meanwhile.
  overBonusRoad = true;
  Modules::statusGame = StatusGame::bonusEffect;
  if (typeAni == 1)
    CallAniNew(aniDieBack, TypeAniRun::dieBack, false, 1, 0, -1);
  else if (typeAni == 0)
    SetAniFalling();
  else
    CallAniNew(aniIdleMenu, TypeAniRun::idleMenu, true, 1, 0, 1);
  FireEffect("TriOpen", true);
  Invoke(kCheckEffectBonusDone, 0.1f);
}

void HeroController::CheckEffectBonusDone() {
  // Asks again each tenth of a second until the effect covers the view, so the player does not see
  // the runner moved to the other scene.
  if (!EffectShown()) {
    Invoke(kCheckEffectBonusDone, 0.1f);
    return;
  }
  RemoveSpeedSlow();
  Modules::useBonus = false;
  if (!FromHero::Call(&FromHero::setAllowHoverbike, true)) Modules::allowUseHoverbike = true;
  numberLaneOld = numberLaneNew = 0;
  // The runner comes back high over the middle lane and drops in. Below, doneJumpHero is false and
  // checkFalling true, as after a jump, so the first touch counts as a landing.
  transform()->SetPosition(Vec3(0, jumpCableHeight, 0));
  oldPointBefore = transform()->position();
  mesStartMove = false;
  doneMoveLeftRight = true;
  mesStartJump = false;
  mesStartBack = false;
  doneBackHero = true;
  doneJumpHero = false;
  checkFalling = true;
  SetAniFalling();
  SetRigibodyNormal();
  AddForceHero(7);
  // EnterBonusRoad set the distance to 2, so the chaser comes back only if it was lowered in the
  // meantime; the timer then lets it fall behind again.
  if (Modules::distanceEnemy < 2) {
    FromHero::Call(&FromHero::chaserShowMesh);
    Invoke(kUpdateFarEnemy, static_cast<float>(Modules::timeFarEnemy));
  }
  HeroCamera::ResetTimeFollow();
  if (TerrainController* t = TerrainController::Find()) t->SetNewScene(-1);
  Modules::runAffterDownBonus = true;
  Modules::PlayAudioClipLoop(Modules::audioBackgrond, HeroCamera::Transform());
  FireEffect("TriClose", false);
  Modules::statusGame = StatusGame::play;
  overBonusRoad = false;
}

// ---------------------------------------------------------------------------------------------
// Collisions and deaths

TypeCollider HeroController::ClassifyContact(const engine::Collision& c) const {
  // Front is the answer for a contact with no object, and the start value for one with no points,
  // which the barrier's type or wall flags may still change.
  TypeCollider side = TypeCollider::front;
  engine::GameObject* other = c.gameObject;
  if (!other) return side;
  auto* info = other->GetComponent<BarrierInformation>();
  const Vec3 otherPos = other->transform.position();
  if (c.contactCount > 0 && myCollider) {
    // A box body touches with up to four corner points in no set order; their middle says
    // which side the touch is on (one point, from a round body, is that point).
    Vec3 point(0.0f);
    for (int i = 0; i < c.contactCount; ++i) point += c.contacts[i].point;
    point /= static_cast<float>(c.contactCount);
    // Local space divides out the collider's scale, so the limits count in parts of the body. In a
    // roll the limit rises from -0.4 to -0.1: a touch at -0.3 is under the feet of a rolling
    // runner, but not of a standing one.
    const Vec3 local = myCollider->transform.InverseTransformPoint(point);
    const float threshold = isDown ? -0.1f : -0.4f;
    // An object whose centre is within 1.5 of the lane the runner belongs to was met head-on; one
    // further off was brushed in a lane change and counts as a side hit.
    const bool ownLane = std::abs(otherPos.x - oldPointBefore.x) < 1.5f;
    if (local.y < threshold) {
      side = TypeCollider::bottom;
      // A low touch counts as standing only near the object's top. For a centre at 2 and a height
      // scale of 4 the top is at 4 and the limit 2.5, so a touch at 3.9 is a landing and one at 1
      // is a front hit.
      if (info && info->typeBarrier != TypeBarrier::neverFall &&
          point.y < other->transform.lossyScale().y * 0.5f + otherPos.y - 1.5f)
        side = TypeCollider::front;
    } else if (local.x < -0.05f) {
      side = ownLane ? TypeCollider::front : TypeCollider::left;
    } else if (local.x > 0.05f) {
      side = ownLane ? TypeCollider::front : TypeCollider::right;
    } else {
      side = TypeCollider::front;
      // A touch near the body's middle is head-on, unless the object's centre is already behind
      // the runner or it is a neverFall piece in his own lane; then he is on top of it.
      if (otherPos.z < transform()->position().z || (info && info->typeBarrier == TypeBarrier::neverFall && ownLane))
        side = TypeCollider::bottom;
    }
  }
  if (!info) return side;
  bool walls = false;
  // The barrier's type can overrule the geometry: slowSpeed settles the answer at once, and
  // alwaysFall makes each touch a front hit.
  switch (info->typeBarrier) {
    case TypeBarrier::slowSpeed: return TypeCollider::slower;
    case TypeBarrier::alwaysFall:
      side = TypeCollider::front;
      walls = true;
      break;
    default: walls = side == TypeCollider::front || side == TypeCollider::bottom; break;
  }
  // Wall flags come last, so a wall met from the front or from above turns the runner aside
  // instead of ending the run, even for alwaysFall.
  if (walls) {
    if (info->isWallLeft)
      side = TypeCollider::left;
    else if (info->isWallRight)
      side = TypeCollider::right;
  }
  return side;
}

void HeroController::OnCollisionEnter(const engine::Collision& c) {
  if (onlyShowMenu > 0 || !c.collider) return;
  const int id = c.gameObject ? c.gameObject->instanceId() : 0;
  // Outside play and the balloon nothing is acted on, but the object is noted, so that leaving it
  // once play goes on is still seen as losing the ground.
  if (!IsState(StatusGame::play) && !IsState(StatusGame::flyScene)) {
    checkEnterExitCol = id;
    return;
  }
  // This frees the jump for the next swipe but does not stop the climb: mesStartJump is left
  // alone, so a side touch in the air lets the jump go on.
  doneJumpHero = true;
  if (!IsState(StatusGame::flyScene) && handleJumpSkisWall == 0) mesAniRunNow = TypeAniRun::none;
  typeCollider = ClassifyContact(c);
  auto* info = c.gameObject ? c.gameObject->GetComponent<BarrierInformation>() : nullptr;
  if (typeCollider == TypeCollider::bottom) {
    const bool wallFlag = info && (info->isWallLeft || info->isWallRight);
    // The ground now stood on; OnCollisionExit acts only when this object is left. Walls are kept
    // out, or letting go of one would look like running off a roof.
    if (!wallFlag) checkEnterExitCol = id;
  }
  if (Flying()) return;
  switch (typeCollider) {
    case TypeCollider::bottom:
      // Without a fall before it, a touch from below is just the next piece of track and changes
      // nothing.
      if (!checkFalling) break;
      if (IsState(StatusGame::flyScene)) {
        if (mesAniRunNow != TypeAniRun::balloonDriver) break;
        HandleOnTerrain();
        CallAniNew(aniMoveDown, TypeAniRun::balloonDown, false, 1, 0, -1);
        if (HeroController* h = Main()) h->LeaveBalloon(c.gameObject);
        break;
      }
      HandleOnTerrain();
      // A runner who lands in a roll keeps rolling; the end of the roll's clip brings back the
      // run.
      if (!isDown) SetReturnRunBasic(false);
      AutoControlLast();
      break;
    case TypeCollider::left:
    case TypeCollider::right: {
      // A second side hit before the bounce is over means there is no room left: the board breaks,
      // or the runner crashes into the scenery.
      if (!doneBackHero) {
        if (Modules::useSkis)
          RebornSkis();
        else
          ColliderWithBarrier(TypeFalling::backScene);
        break;
      }
      if (handleJumpSkisWall != 0) break;
      const bool left = typeCollider == TypeCollider::left;
      if (info && info->supportSkis && Modules::useSkis) {
        JumpHero();
        // Set after JumpHero, because the ResetDown in there clears it when the runner was
        // rolling.
        handleJumpSkisWall = left ? 1 : 2;
        if (left)
          CallAniNew(Modules::useMagnet ? aniLeftSkisWallMagnet : aniLeftSkisWall,
                     Modules::useMagnet ? TypeAniRun::wallLeftSkisMagnet : TypeAniRun::wallLeftSkis, false, 1, 0, -1);
        else
          CallAniNew(Modules::useMagnet ? aniRightSkisWallMagnet : aniRightSkisWall,
                     Modules::useMagnet ? TypeAniRun::wallRightSkisMagnet : TypeAniRun::wallRightSkis, false, 1, 0, -1);
        // The board grinds the wall on that side.
        if (skisNow)
          if (auto* sparks = skisNow->GetComponent<PlaySparksSkis>()) sparks->PlayParticle(left);
        // The lane change is cut off where the runner touches the wall, yet counts as done, so
        // that a swipe away from the wall is accepted at once.
        doneMoveLeftRight = true;
        stopMoveLeftRight = true;
        break;
      }
      ColliderObjectSlowSpeed();
      GetCollWhenBack();
      // The stumble just before may have become the chaser's catch, which starts a bounce of its
      // own; this test keeps a second one from starting.
      if (doneBackHero) {
        BackHero(1);
        doneMoveLeftRight = true;
        stopMoveLeftRight = true;
      }
      break;
    }
    case TypeCollider::front:
      // The board takes the hit in the runner's place. Without it only objects with barrier data
      // end the run, as their data names the way of falling.
      if (Modules::useSkis) {
        RebornSkis();
      } else if (info) {
        Modules::PlayAudioClipFree(Modules::audioColliderDie, false);
        // Notes that this frame's impact has been heard, so ColliderWithBarrier does not play the
        // sound again.
        impactFrame_ = engine::Time::frameCount;
        ColliderWithBarrier(info->typeFalling);
      }
      break;
    case TypeCollider::slower:
      ColliderObjectSlowSpeed();
      // Through the cones: the stagger while the track stands, not a run in place.
      if (IsState(StatusGame::play) && OnFoot() && statusHero == StatusHero::run)
        PlayStumble(c.gameObject && c.gameObject->transform.position().x > transform()->position().x);
      break;
    default: break;
  }
}

void HeroController::OnCollisionExit(const engine::Collision& c) {
  if (onlyShowMenu > 0 || !c.collider || !IsState(StatusGame::play)) return;
  // Of the objects touched, just the one last stood on matters; leaving a wall or a piece already
  // passed must not start a fall.
  if (!c.gameObject || c.gameObject->instanceId() != checkEnterExitCol) return;
  // A jump, lane change or bounce leaves the ground on purpose and deals with the landing or fall
  // itself when it ends.
  if (mesStartMove || mesStartJump || mesStartBack) return;
  SetRigibodyNormal();
  AddForceHero(7);
  if (!isDown && !CheckNearGround(5.5f)) {
    checkFalling = true;
    SetAniFalling();
    HeroCamera::ResetTimeFollow();
  }
}

void HeroController::ColliderWithBarrier(TypeFalling typeDie) {
  // A crash happens once: a second contact (the bounce's own check, the next collider of the
  // same train) neither restarts the clip nor sounds the impact again.
  if (IsState(StatusGame::stop) || IsState(StatusGame::over)) return;
  // A crash on the bonus road costs the road, not the run.
  if (Modules::useBonus) {
    SetDownBonusRoad(1);
    return;
  }
  mesStartJump = false;
  doneJumpHero = true;
  SetBackObjectFollow();
  if (doneBackHero) {
    BackHero(1);
    doneMoveLeftRight = true;
    stopMoveLeftRight = true;
  }
  // All pending timers go, so no recovery or ceiling check runs on in a lost run. It has to come
  // before the Invoke at the end, which it would cancel too.
  CancelInvoke();
  // The wait before the save-me box follows the clip: one second for a plain crash, two for the
  // scenery and three for the catch.
  float delay = 1;
  switch (typeDie) {
    case TypeFalling::front:
      statusHero = StatusHero::fallA;
      CallAniNew(aniDieFront, TypeAniRun::dieFront, false, 1, 0, -1);
      endName_ = "front";
      break;
    case TypeFalling::back:
      statusHero = StatusHero::fallA;
      CallAniNew(aniDieBack, TypeAniRun::dieBack, false, 1, 0, -1);
      endName_ = "back";
      break;
    case TypeFalling::backScene:
      statusHero = StatusHero::fallB;
      CallAniNew(aniDieBackScene, TypeAniRun::dieBackScene, false, 1, 0, -1);
      HeroCamera::SetTimeFollow(0.01f);
      endName_ = "scenery";
      delay = 2;
      break;
    case TypeFalling::policeCatch:
      statusHero = StatusHero::fallC;
      CallAniNew(aniDieCatch, TypeAniRun::dieCatch, false, 1, 0, -1);
      Modules::distanceEnemy = 0;
      FromHero::Call(&FromHero::chaserSetNearFarPoint, false);
      endName_ = "catch";
      delay = 3;
      break;
  }
  if (Modules::panelChallenge) Modules::panelChallenge->SetActive(false);
  Modules::statusGame = StatusGame::over;
  // The crash is felt: a hard shake and a flash (neither with reduced motion), and the impact
  // heard also when it came from the side or from the chaser.
  HeroCamera::Shake(kCrashShakeSeconds, kCrashShake);
  RunFeedback::Crash();
  if (impactFrame_ != engine::Time::frameCount) Modules::PlayAudioClipFree(Modules::audioColliderDie, false);
  Invoke(kShowBoxSaveMe, delay);
}

void HeroController::ColliderObjectSlowSpeed() {
  if (!IsState(StatusGame::play) || Modules::gameGuide == "YES") return;
  // The distance counts the stumbles left: from 2 the first leaves 1 and slows the track, and a
  // second before UpdateFarEnemy gives one back reaches 0. That is the catch, or with a board the
  // loss of the board and a fresh 2.
  Modules::distanceEnemy -= 1;
  if (Modules::distanceEnemy <= 0) {
    if (!Modules::useSkis) {
      ColliderWithBarrier(TypeFalling::policeCatch);
    } else {
      EndCountdown(TypeItems::hoverboard);
      Modules::distanceEnemy = 2;
      statusHero = StatusHero::run;
    }
  } else if (!Flying()) {
    Modules::speedAddMoreUse = Modules::speedSlowCollider;
    // The old timer goes first, so a new stumble gets its full second and is not cut short by the
    // one before.
    CancelInvoke(kRemoveSpeedSlow);
    Invoke(kRemoveSpeedSlow, kStumbleLongest);
    Invoke(kUpdateFarEnemy, static_cast<float>(Modules::timeFarEnemy));
  }
  // A stumble that became the catch was heard as the crash's impact.
  if (IsState(StatusGame::play)) {
    HeroCamera::Shake(kStumbleShakeSeconds, kStumbleShake);
    Modules::PlayAudioClipFree(Modules::audioCollider, false);
  }
}

void HeroController::RemoveSpeedSlow() {
  // Only a slow-down, a factor under 1, is lifted; a speed-up above 1 stays as it is.
  if (Modules::speedAddMoreUse < 1) Modules::speedAddMoreUse = 1;
}

// Gives back one stumble at a time, up to the full distance of 2.
void HeroController::UpdateFarEnemy() { Modules::distanceEnemy = std::min(Modules::distanceEnemy + 1, 2); }

// Breaks the board in place of a crash: what stands around the runner is cleared away and the run
// goes on at full distance from the chaser.
void HeroController::RebornSkis() {
  engine::GameObject* hero = Modules::mainCharacter ? Modules::mainCharacter : gameObject();
  // The board breaks where the runner is, not where the effect waits.
  Modules::PlayEffectAt(Modules::parSkisCollider, hero->transform.position());
  Modules::PlayAudioClipFree(Modules::audioParColSkis, false);
  // The cleared space grows with the speed, so the runner gets about the same time before the next
  // barrier: a range of 20 becomes 30 at speed 1.5.
  const float radius = Modules::rangeReborn * Modules::speedGame;
  const int n = engine::Physics::OverlapSphere(hero->transform.position(), radius, engine::LayerMask::everything,
                                               overlap_, engine::QueryTriggers::collide);
  for (int i = 0; i < n; ++i) {
    engine::GameObject* g = overlap_[static_cast<size_t>(i)]->gameObject();
    if (auto* info = g->GetComponent<BarrierInformation>()) {
      // Barriers are reset and switched off as a whole through their parent. Those marked
      // neverDestroy stay, since GetGroundNear counts them as ground.
      if (info->parentBarrier && !info->neverDestroy) {
        if (auto* bc = info->parentBarrier->GetComponent<BarrierController>()) bc->ResetBarrier();
        info->parentBarrier->SetActive(false);
      }
    }
    if (auto* item = g->GetComponent<ItemInformation>()) {
      // The next gate and the tunnel's start and end stay on the track; other items within reach
      // are put back and hidden with the barriers.
      if (item->typeItem != TypeItems::nextGate && item->typeItem != TypeItems::startTunner &&
          item->typeItem != TypeItems::endTunner) {
        item->ResetItem();
        g->SetActive(false);
      }
    }
  }
  EndCountdown(TypeItems::hoverboard);
  Modules::distanceEnemy = 2;
  statusHero = StatusHero::run;
}

// Notes the barriers around the runner for the bounce that follows. The list is replaced each
// time, and SetDoneBackHero empties it, so the pointers are not kept beyond one bounce.
void HeroController::GetCollWhenBack() {
  listCollCheck.clear();
  const int barrierLayer = engine::Layers::NameToLayer("QRX-Barrier");
  const int n = engine::Physics::OverlapSphere(transform()->position(), kCollectRadius, 1 << barrierLayer, overlap_,
                                               engine::QueryTriggers::collide);
  for (int i = 0; i < n; ++i) listCollCheck.push_back(overlap_[static_cast<size_t>(i)]);
}

void HeroController::ShowBoxSaveMe() {
  // The box comes after a delay, so a run that is no longer over by then gets none.
  if (!IsState(StatusGame::over)) return;
  if (engine::GameObject* box = Modules::mesSaveMeBox) {
    box->SetActive(true);
    if (auto* animator = box->GetComponent<engine::Animator>()) animator->SetTrigger("TriOpen");
  }
  FromHero::Call(&FromHero::startShowMessageSaveMe);
}

void HeroController::ShowPanelCrack() {
  engine::GameObject* crack = Modules::panelCrackGlass;
  // ReturnRunBasic calls this on each frame once the clip has ended; the panel's own state makes
  // the crack and its sound happen once.
  if (!crack || crack->activeSelf()) return;
  crack->SetActive(true);
  Modules::PlayAudioClipFree(Modules::audioBrokenGlass, false);
  HeroCamera::ResetTimeFollow();
}

void HeroController::SetBackObjectFollow() {
  HeroCamera::ResetTimeFollow();
  // The camera is turned to the runner before the object it may have followed is destroyed.
  HeroCamera::SetObjectFollow(Modules::mainCharacter ? Modules::mainCharacter : gameObject());
  if (itemCamera) {
    engine::Destroy(itemCamera);
    itemCamera = nullptr;
  }
}

// In the stop state Update returns at once, so the idle loop just plays on. With the timers gone
// too, nothing here starts the run again until ReStart.
void HeroController::SetStopGame() {
  SetRigibodyNormal();
  CallAniNew(aniIdleMenu, TypeAniRun::idleMenu, true, 1, 0, 1);
  statusHero = StatusHero::fallB;
  Modules::statusGame = StatusGame::stop;
  CancelInvoke();
}

// ---------------------------------------------------------------------------------------------
// The hoverboard

void HeroController::UseSkis() {
  if (onlyShowMenu > 0 || !IsState(StatusGame::play) || Modules::useBonus || !CheckAniAllowSkis() ||
      Modules::totalSkis < 1 || GuideHolds(4))
    return;
  if (Modules::gameGuide == "YES") {
    if (Modules::stepGuide == 4) {
      Modules::stepGuide = 5;
      // Without a head start to show, the tutorial ends with the board and is saved as done.
      // Otherwise it stays on for the hoverbike's prompt.
      if (Modules::totalHeadStart < 1) {
        GuideStep(5, AllLanguages::playBeginMove, nullptr, false);
        Modules::gameGuide = "NO";
        Modules::SaveGameGuide();
        Invoke(kRemoveGuide, 1);
      } else {
        if (!FromHero::Call(&FromHero::setAllowHoverbike, true)) Modules::allowUseHoverbike = true;
        GuideStep(5, AllLanguages::playUseHoverbike, nullptr, false);
        if (auto* icon = Modules::GetChildGameObject(Modules::panelGameGuide, "IconItemBuy"))
          if (auto* image = icon->GetComponent<engine::ui::Image>()) image->SetEnabled(true);
      }
    }
    // On the earlier steps of the tutorial the board is not given out, and this comes before
    // anything is spent.
    if (Modules::gameGuide == "YES" && Modules::stepGuide != 5) return;
  }
  Modules::PlayAudioClipFree(Modules::audioUpSkis, false);
  Modules::SetPanelShowItem(TypeItems::hoverboard, Modules::listIconItem.empty() ? nullptr : Modules::listIconItem[0]);
  Modules::useSkis = true;
  // Whoever takes the call does the paying; otherwise the count is lowered and saved here, so one
  // board is not paid for twice.
  if (!FromHero::Call(&FromHero::spendHoverboard)) {
    Modules::totalSkis -= 1;
    Modules::SaveSkis();
  }
  skisNow = Modules::SetModelUseItem(transform(), codeBody, mySkis, "Skis", true);
  // With a mounting clip the style changes first and the clip plays once; SetReturnRunBasic then
  // starts the loop for that style. Without one the run clip of the new style starts directly.
  if (aniCallSkis) {
    if (typeAniRun == TypeAniRun::runMagnet) typeAniRun = TypeAniRun::runSkisMagnet;
    if (typeAniRun == TypeAniRun::runNormal) typeAniRun = TypeAniRun::runSkis;
    CallAniNew(aniCallSkis, TypeAniRun::callSkis, false, 1, 0, -1);
  } else {
    RemoveSpeedSlow();
    if (typeAniRun == TypeAniRun::runMagnet || typeAniRun == TypeAniRun::runNormal) {
      typeAniRun = typeAniRun == TypeAniRun::runMagnet ? TypeAniRun::runSkisMagnet : TypeAniRun::runSkis;
      CallAniNew(RunClip(typeAniRun), typeAniRun, false, 1, 0, -1);
    }
  }
  ResetDown(false, false);
}

// Without setAni only the board and its flag go, and the caller picks the clip and the style, as
// on the way into the bonus road. Otherwise the magnet's run is kept if it was on.
void HeroController::RemoveSkisItem(bool setAni) {
  Modules::useSkis = false;
  Modules::RemoveModelUseItem(transform(), "Skis");
  skisNow = nullptr;
  if (!setAni) return;
  if (typeAniRun == TypeAniRun::runSkisMagnet) {
    typeAniRun = TypeAniRun::runMagnet;
    PlayRunLoop(typeAniRun);
  } else if (typeAniRun == TypeAniRun::runSkis) {
    typeAniRun = TypeAniRun::runNormal;
    PlayRunLoop(typeAniRun);
  }
  ResetDown(false, false);
}

// ---------------------------------------------------------------------------------------------
// Animation

int HeroController::StateOf(Clip clip) {
  // A clip set on a field after the start gets its state the first time it plays.
  return aniHero && clip ? aniHero->AddClip(clip) : -1;
}

void HeroController::CallAniNew(Clip clip, TypeAniRun typeAni, bool loopAni, float speedMore, float speedAdd,
                                float maxSpeed) {
  // A missing clip leaves the present one playing and mesAniRunNow unchanged, so the record
  // matches what is on screen.
  if (!aniHero || !clip) return;
  const int index = StateOf(clip);
  if (index < 0) return;
  mesAniRunNow = typeAni;
  float speed = numSpeedAni * speedMore + speedAdd;
  // A cap of -1 means none. A base of 1 with 0.5 added and a cap of 1.3 plays at 1.3; a base of 1
  // times 1.75 without a cap plays at 1.75.
  if (maxSpeed != -1 && maxSpeed < speed) speed = maxSpeed;
  engine::AnimationState* s = aniHero->state(index);
  s->speed = speed;
  s->time = 0;
  s->wrapMode = loopAni ? engine::WrapMode::loop : engine::WrapMode::once;
  // Stopped first, so that asking for the clip already playing starts it again from the beginning.
  aniHero->Stop();
  aniHero->Play(index);
  s->time = 0;
}

// Picks one variant at random, with the list's size as the excluded upper end. Each call on a
// filled list asks for a draw, so adding or dropping one can shift the draws after it.
void HeroController::CallAniNew(const ClipList& clips, TypeAniRun typeAni, bool loopAni, float speedMore,
                                float speedAdd, float maxSpeed) {
  if (clips.empty()) return;
  CallAniNew(clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))], typeAni, loopAni,
             speedMore, speedAdd, maxSpeed);
}

// Returns how long the clip will play, in seconds: 3 seconds at speed 1.5 give 2. Zero means that
// nothing was started or the speed is 0. mesAniRunNow is not touched, as the run's logic plays no
// part in the menu.
float HeroController::CallAniMenu(Clip clip, float speedAni, bool loopAni) {
  if (!aniHero || !clip) return 0;
  const int index = StateOf(clip);
  if (index < 0) return 0;
  engine::AnimationState* s = aniHero->state(index);
  s->speed = speedAni;
  s->wrapMode = loopAni ? engine::WrapMode::loop : engine::WrapMode::once;
  aniHero->Play(index);
  return speedAni != 0 ? s->length() / speedAni : 0;
}

bool HeroController::CheckAniRunBasic() const {
  const int k = static_cast<int>(mesAniRunNow);
  return k >= static_cast<int>(TypeAniRun::runNormal) && k <= static_cast<int>(TypeAniRun::runJumper);
}

// Covers the enum from the jumps through to the last fall kind, so a value added in between is
// held back from the automatic return as well.
bool HeroController::CheckAniAllowReturnRun() const {
  const int k = static_cast<int>(mesAniRunNow);
  return !(k >= static_cast<int>(TypeAniRun::jumpNormal) && k <= static_cast<int>(TypeAniRun::fallJumper));
}

bool HeroController::CheckAniAllowJump() const {
  const int k = static_cast<int>(mesAniRunNow);
  const bool jumping =
      k >= static_cast<int>(TypeAniRun::jumpNormal) && k <= static_cast<int>(TypeAniRun::jumpSkisMagnetPower);
  return !jumping && !Flying();
}

bool HeroController::CheckAniAllowDown() const { return !Flying(); }

bool HeroController::CheckAniAllowSkis() const { return !Modules::useSkis && !Flying(); }

// Kinds that are not a run give null, which CallAniNew ignores.
HeroController::Clip HeroController::RunClip(TypeAniRun kind) const {
  switch (kind) {
    case TypeAniRun::runNormal: return aniRunNormal;
    case TypeAniRun::runMagnet: return aniRunMagnet;
    case TypeAniRun::runSkis: return aniRunSkis;
    case TypeAniRun::runSkisMagnet: return aniRunSkisMagnet;
    case TypeAniRun::runRocket: return aniRunRocket;
    case TypeAniRun::runRocketMagnet: return aniRunRocketMagnet;
    case TypeAniRun::runCable: return aniRunCable;
    case TypeAniRun::runCableMagnet: return aniRunCableMagnet;
    case TypeAniRun::runJumper: return aniRunJumper;
    case TypeAniRun::runBonus: return aniRunBonus;
    default: return nullptr;
  }
}

// ---------------------------------------------------------------------------------------------

FromHero& FromHero::Get() {
  // One shared set of hooks, made on first use, through which the hero reaches other parts of the
  // game.
  static FromHero links;
  return links;
}

// A fresh object replaces the hooks, so those plugged in before are gone and callers are back to
// their own fallbacks.
void FromHero::Reset() { Get() = FromHero{}; }

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::HeroController, "HeroController")

namespace {
// The track generator asks the runner where the ground is under the centre lane.
const bool qvGroundProbePlugged = [] {
  // Plugged in while the program's globals are set up, so the track code needs no call into the
  // hero's class. No hero, or an object without this component, gives ground at 0.
  qv::TerrainController::heroGroundNear = [](engine::GameObject* hero) {
    auto* h = hero ? hero->GetComponent<qv::HeroController>() : nullptr;
    return h ? h->GetGroundNear() : 0.0f;
  };
  return true;
}();
}  // namespace
