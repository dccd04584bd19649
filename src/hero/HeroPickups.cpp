// The runner's side of every pickup: the trigger handler, RunFunctionItem, each power-up's start
// and end on the runner, and the balloon ride.
#include <cmath>

#include "behaviours/RunFeedback.h"
#include "core/Modules.h"
#include "core/ReusePool.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/anim/Animation.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "hero/CameraController.h"
#include "hero/FromHero.h"
#include "hero/HeroCamera.h"
#include "hero/HeroController.h"
#include "hero/MagnetController.h"
#include "hero/PowerUpFlag.h"
#include "track/BonusRoadDown.h"
#include "track/ChangeHeightFog.h"
#include "track/HighItemsController.h"
#include "track/ItemInformation.h"
#include "track/TerrainController.h"

namespace qv {

using engine::Vec3;

namespace {

bool IsState(StatusGame s) { return Modules::statusGame == s; }

// Returns null for an index past the end of the icon list, so a short list means a panel without
// an icon instead of a read out of bounds.
engine::ui::Sprite* Icon(size_t i) { return i < Modules::listIconItem.size() ? Modules::listIconItem[i] : nullptr; }

void SetText(engine::ui::Text* t, const std::string& s) {
  if (t) t->SetText(s);
}

// Null both when there is no camera transform and when its object lacks the component, so callers
// test the result before use.
CameraController* RunCamera() {
  engine::Transform* t = HeroCamera::Transform();
  return t ? t->gameObject->GetComponent<CameraController>() : nullptr;
}

ChangeHeightFog* HeightFog() {
  engine::Transform* t = HeroCamera::Transform();
  return t ? t->gameObject->GetComponent<ChangeHeightFog>() : nullptr;
}

// Switching on activates the object before its systems play. Switching off only stops them and
// leaves the object active. Just the object itself and its direct children are reached; a particle
// system nested deeper is not touched.
void PlayEffect(engine::GameObject* fx, bool on) {
  if (!fx) return;
  if (on) fx->SetActive(true);
  auto one = [on](engine::GameObject* o) {
    if (auto* ps = o->GetComponent<engine::ParticleSystem>()) {
      if (on)
        ps->Play();
      else
        ps->Stop();
    }
  };
  one(fx);
  for (engine::Transform* c : fx->transform.children()) one(c->gameObject);
}

// The bonus-road box's prize: keys, hoverboards, head starts or score boosters, saved at once.
void GrantBonus(int kind, int amount) {
  // Kinds 1 to 3 are keys, hoverboards and head starts, and any other value falls to score
  // boosters. Keys have no cap; the rest are cut at their maximum before saving, so a prize near
  // the limit is partly lost.
  switch (kind) {
    case 1: Modules::totalKey += amount, Modules::SaveKey(); break;
    case 2:
      Modules::totalSkis = std::min(Modules::totalSkis + amount, Modules::maxHoverboard), Modules::SaveSkis();
      break;
    case 3:
      Modules::totalHeadStart = std::min(Modules::totalHeadStart + amount, Modules::maxHeadstart);
      Modules::SaveHeadStart();
      break;
    default:
      Modules::totalScoreBooster = std::min(Modules::totalScoreBooster + amount, Modules::maxScorebooster);
      Modules::SaveScoreBooster();
      break;
  }
}

// Looks at the first child's own active flag. An object without children counts as not shown.
bool FirstChildShown(const engine::GameObject* o) {
  const auto& kids = o->transform.children();
  return !kids.empty() && kids.front()->gameObject->activeSelf();
}

}  // namespace

void HeroController::InstallPickups() {
  Routine(kUpdateXPoint, &HeroController::UpdateXPoint);
  Routine(kAudoHideChallenge, &HeroController::AudoHideChallenge);
  Routine(kDestroyBalloon, &HeroController::DestroyBalloon);
  TypeItems kind;
  float seconds;
  // Display copies on menu pages get no flag component, and the last test keeps a repeated call
  // from adding a second one.
  if (onlyShowMenu == 0 && PowerUpFlag::Requested(kind, seconds) && !gameObject()->GetComponent<PowerUpFlag>())
    gameObject()->AddComponent<PowerUpFlag>();
}

HeroController* HeroController::Main() {
  return Modules::mainCharacter ? Modules::mainCharacter->GetComponent<HeroController>() : nullptr;
}

// Without a panel of that kind (a HUD-less scene) the power-up ends at once, as its panel would.
void HeroController::EndCountdown(TypeItems kind) {
  HeroController* h = Main();
  if (!h) return;
  // A shown panel ends the power-up by itself, so this returns at once and the removal below does
  // not run a second time.
  if (Modules::PanelShown(kind)) return Modules::EndPanels(kind);
  // Each removal runs only if its flag is set, so ending a power-up that is not running changes
  // nothing. Kinds not listed, such as the jetpack, do nothing here without a panel.
  switch (kind) {
    case TypeItems::sneaker:
      if (Modules::usePower) h->RemovePowerItem();
      break;
    case TypeItems::magnet:
      if (Modules::useMagnet) h->RemoveMagnetItem(true);
      break;
    case TypeItems::xpoint:
      if (Modules::useXPoint) h->RemoveXPointItem();
      break;
    case TypeItems::hoverboard:
      if (Modules::useSkis) h->RemoveSkisItem(true);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// The pickup handler

void HeroController::OnTriggerEnter(engine::Collider* other) {
  if (onlyShowMenu > 0 || !IsState(StatusGame::play) || !other) return;
  engine::GameObject* g = other->gameObject();
  auto* item = g ? g->GetComponent<ItemInformation>() : nullptr;
  // PickUp deactivates most items it takes, so another contact with the same item in that moment
  // is ignored here.
  if (!item || !g->activeInHierarchy()) return;
  PickUp(item);
}

void HeroController::PickUp(ItemInformation* item) {
  engine::GameObject* g = item->gameObject();
  const TypeItems kind = item->typeItem;
  // Copied before the item is reset and hidden, so the effects and the lane choice below use the
  // place where it was touched.
  const Vec3 at = g->transform.position();
  HighItemsController* pool = HighItemsController::Shared();
  switch (kind) {
    case TypeItems::trampoline:
    // The runner is put at the item's x and height with z at 0, because he never advances along
    // the track; only the track moves.
    case TypeItems::roadBonus: transform()->SetPosition(Vec3(at.x, at.y, 0)); break;
    case TypeItems::balloon: {
      transform()->SetPosition(Vec3(at.x, at.y, 0));
      // The field holds one balloon only. The one left from an earlier ride has to be given back
      // before the pointer is overwritten, or it would be lost.
      DestroyBalloon();
      // One copy per balloon on the track, kept in the scene's pool between rides.
      ReusePool* reuse = ReusePool::Of(gameObject()->scene());
      // Without a pool this stays null and the ride goes on with no balloon model; the later steps
      // all test for it.
      myHotAirBalloon = reuse ? reuse->TakeCopyOf(g) : nullptr;
      if (myHotAirBalloon) {
        // As a child of the runner the copy rises with him. Its world position and rotation are
        // set after parenting, so it appears exactly where the pickup hung.
        myHotAirBalloon->transform.SetParent(transform(), false);
        myHotAirBalloon->transform.SetPosition(at);
        myHotAirBalloon->transform.SetRotation(g->transform.rotation());
        myHotAirBalloon->name = "HotAirBalloon";
        // The copy travels on the runner, so its collider is switched off to keep it from being
        // touched as a pickup again.
        if (auto* c = myHotAirBalloon->GetComponent<engine::Collider>()) c->SetEnabled(false);
        if (auto* info = myHotAirBalloon->GetComponent<ItemInformation>()) info->SetEnabled(false);
      }
      item->ResetItem();
      g->SetActive(false);
      // Counted here because this branch returns before the shared counting further down.
      ++powerUpsTaken;
      ++kindsTaken[static_cast<int>(kind)];
      RunFunctionItem(kind, at.x, false);
      return;
    }
    case TypeItems::challenge:
      // RunFunctionItem receives only the kind and the x position, so the letter and its index are
      // left in these fields for it, before the item is reset.
      valueChallenge = item->valueText;
      indexChallenge = item->indexText;
      break;
    case TypeItems::nextGate:
      // A gate with a follow point becomes a camera target: it is detached, so that moving or
      // hiding its old parent no longer affects it, and it stays active. The camera is to be given
      // back 2 s later. A gate without that point is taken like an ordinary item.
      if (item->pointFllow) {
        itemCamera = g;
        g->transform.SetParent(nullptr, true);
        if (CameraController* cam = RunCamera()) {
          cam->timeFollow = 0.5f;
          cam->SetObjectFollow(item->pointFllow);
        }
        Invoke(kSetBackObjectFollow, 2);
        return;
      }
      break;
    case TypeItems::startTunner:
    case TypeItems::endTunner: {
      // The start marker forbids the hoverbike and the end marker allows it. The flag is written
      // directly only if the FromHero call reports that it did not go through. The marker itself
      // stays active and plays no effect.
      const bool allow = kind == TypeItems::endTunner;
      if (!FromHero::Call(&FromHero::setAllowHoverbike, allow)) Modules::allowUseHoverbike = allow;
      return;
    }
    default: break;
  }
  if (kind == TypeItems::coin) {
    // A coin the magnet is pulling is the magnet's to count; a hidden one is not there yet.
    if (MoveToMagnet::Pulled(g) || !FirstChildShown(g)) return;
    if (pool) pool->PlayEffectEatCoins(at);
    RunFeedback::CoinTaken(at);
  } else if (pool) {
    pool->PlayEffectEatItems(at);
  }
  // Reached only after the return above, so a coin being pulled by the magnet or still hidden is
  // not counted here.
  if (kind == TypeItems::coin) ++coinsTaken;
  // kindsTaken ends at the balloon's code, so a kind with a higher code must not be added to these
  // cases without enlarging the array. A hoverboard counts by kind but not as a power-up taken.
  switch (kind) {
    case TypeItems::sneaker:
    case TypeItems::magnet:
    case TypeItems::jetpack:
    case TypeItems::trampoline:
    case TypeItems::xpoint:
    case TypeItems::hoverbike:
    case TypeItems::balloon:
      ++powerUpsTaken;
      ++kindsTaken[static_cast<int>(kind)];
      break;
    case TypeItems::hoverboard: ++kindsTaken[static_cast<int>(kind)]; break;
    default: break;
  }
  // A trampoline and a road bonus stay in place and visible after use; everything else that gets
  // this far is reset and hidden.
  if (kind != TypeItems::trampoline && kind != TypeItems::roadBonus) {
    item->ResetItem();
    g->SetActive(false);
  }
  RunFunctionItem(kind, at.x, false);
}

// ---------------------------------------------------------------------------------------------
// Applying an item

void HeroController::RunFunctionItem(TypeItems codeItem, float pointXItems, bool useBuy) {
  switch (codeItem) {
    case TypeItems::coin:
      Modules::coinPlayer += 1;
      SetText(Modules::textCoinPlay, std::to_string(Modules::coinPlayer));
      break;
    case TypeItems::key: Modules::totalKey += 1; break;
    case TypeItems::sneaker:
      // The shoes are attached only when the power-up is not running yet. A second pickup leaves
      // the models alone and just calls for the panel again.
      if (!Modules::usePower) {
        Modules::SetModelUseItem(transform(), codeBody, Modules::itemShoeLeft, "ShoeLeft", true);
        Modules::SetModelUseItem(transform(), codeBody, Modules::itemShoeRight, "ShoeRight", true);
      }
      Modules::usePower = true;
      Modules::SetPanelShowItem(TypeItems::sneaker, Icon(1));
      break;
    case TypeItems::magnet:
      if (!Modules::useMagnet) Modules::SetModelUseItem(transform(), codeBody, Modules::itemMagnet, "Magnet", true);
      Modules::useMagnet = true;
      Modules::SetPanelShowItem(TypeItems::magnet, Icon(2));
      SetAniAddMagnet();
      break;
    case TypeItems::jetpack:
      if (!Modules::useRocket) Modules::SetModelUseItem(transform(), codeBody, Modules::itemRocket, "Rocket", true);
      SetLaneFollowItem(pointXItems);
      Modules::distanceEnemy = 2;
      Modules::useRocket = true;
      Modules::SetPanelShowItem(TypeItems::jetpack, Icon(3));
      CreateEffectItemFly(1);
      SetAniAddRocket();
      JumpHero();
      break;
    case TypeItems::trampoline:
      SetLaneFollowItem(pointXItems);
      Modules::distanceEnemy = 2;
      Modules::useJumper = true;
      CreateEffectItemFly(0.75f);
      SetAniAddJumper();
      JumpHero();
      break;
    case TypeItems::xpoint:
      // The multiplier is doubled once and the added part remembered: 5 stores 5 and becomes 10.
      // Without the test a second pickup would make it 20. RemoveXPointItem subtracts the stored
      // 5, so a booster bought in between survives: 10 + 1 - 5 = 6.
      if (!Modules::useXPoint) {
        Modules::numberXpoint = Modules::xPointPlayer;
        Modules::xPointPlayer += Modules::numberXpoint;
        Modules::ShowPanelEffectAddPoint(Modules::numberXpoint, Vec3(0.0f), Modules::containEffectAddPoint, 0.3f);
        // The text is redrawn after 0.3 s and shows whatever the multiplier is by then.
        Invoke(kUpdateXPoint, 0.3f);
      }
      Modules::useXPoint = true;
      Modules::SetPanelShowItem(TypeItems::xpoint, Icon(4));
      break;
    case TypeItems::hoverboard: Modules::totalSkis = std::min(Modules::totalSkis + 1, Modules::maxHoverboard); break;
    case TypeItems::scoreBooster:
      // A booster found on the track goes into stock, up to the maximum. One used from a purchase
      // raises the multiplier by 1 at once and leaves the stock alone.
      if (!useBuy) {
        Modules::totalScoreBooster = std::min(Modules::totalScoreBooster + 1, Modules::maxScorebooster);
      } else {
        Modules::xPointPlayer += 1;
        Modules::ShowPanelEffectAddPoint(1, Vec3(0.0f), Modules::containEffectAddPoint, 0.3f);
        Invoke(kUpdateXPoint, 0.3f);
      }
      break;
    case TypeItems::headStart:
      Modules::totalHeadStart = std::min(Modules::totalHeadStart + 1, Modules::maxHeadstart);
      break;
    case TypeItems::mysteryBox: Modules::totalMysteryBox += 1; break;
    case TypeItems::hoverbike:
      if (!Modules::useCable) Modules::SetModelUseItem(transform(), codeBody, Modules::itemCable, "Cable", true);
      SetLaneFollowItem(pointXItems);
      Modules::distanceEnemy = 2;
      Modules::useCable = true;
      Modules::SetPanelShowItem(TypeItems::hoverbike, Icon(5));
      CreateEffectItemFly(1);
      SetAniAddCable();
      JumpHero();
      break;
    case TypeItems::balloon:
      SetLaneFollowItem(pointXItems);
      // A jetpack, hoverbike or trampoline flight may still be on, so its extra speed and doubled
      // collider width are taken back first.
      RemoveEffectItemFly();
      // Any lane change, jump or knock-back in progress is marked finished and its start request
      // cleared, so that none of them moves the runner during the ride.
      doneBackHero = doneMoveLeftRight = doneJumpHero = true;
      mesStartMove = mesStartJump = mesStartBack = false;
      Modules::distanceEnemy = 2;
      // Must come before SetAniAddBalloon: ending the other panels can change the run kind, and in
      // this state PlayRunLoopOf stores the kind without starting a loop. OnTriggerEnter also
      // ignores pickups from here on, since it asks for the play state.
      Modules::statusGame = StatusGame::flyScene;
      SetAniAddBalloon();
      if (CameraController* cam = RunCamera()) cam->UpdateDeltaPoint(Vec3(0, 3, 0));
      if (HighItemsController* pool = HighItemsController::Shared()) pool->ResetAllItems();
      break;
    case TypeItems::missions: Modules::CountMissionItem(); break;
    case TypeItems::challenge:
      // Only the next letter of the word counts; the panel hides again after a moment.
      if (Modules::CountChallengeLetter(valueChallenge, indexChallenge)) {
        RunFeedback::Celebrate();
        if (Modules::panelChallenge && Modules::panelChallenge->activeSelf()) Invoke(kAudoHideChallenge, 2);
      }
      break;
    case TypeItems::roadBonus:
      // The x position is divided by the lane width, clamped and rounded to -1, 0 or 1. With a
      // width of 5, x = 4 gives 0.8 and lane 1, x = 2 gives 0.4 and lane 0, and x = -9 is clamped
      // to lane -1. The width must not be zero.
      EnterBonusRoad(static_cast<int>(std::nearbyint(std::clamp(pointXItems / moveLeftRight, -1.0f, 1.0f))));
      break;
    case TypeItems::boxBonus:
      // The box pays out only while the bonus road is in use; otherwise taking it has no further
      // effect.
      if (Modules::useBonus) {
        Modules::PlayAudioClipFree(Modules::audioEatBonusBox, false);
        static const int kAmount[4] = {15, 15, 10, 7};
        // The draw must stay within 0 to 3 to index the table. The kind is one higher than the
        // index: a draw of 2 gives kind 3 with 10 head starts, a draw of 3 gives 7 score boosters.
        const int r = engine::Random::Range(0, 4);
        GrantBonus(r + 1, kAmount[r]);
        SetDownBonusRoad(2);
      }
      break;
    default: break;  // nextGate, the tunnel markers: the handler did it
  }
}

// ---------------------------------------------------------------------------------------------
// Power-ups on and off

void HeroController::SetLaneFollowItem(float pointItems) {
  // Unlike the road bonus, this does not divide by the lane width: x is rounded and anything
  // beyond 1 either way is a side lane. x = 1.4 rounds to 1 and stays in the middle, while x = 5
  // goes to lane 1.
  const int r = static_cast<int>(std::nearbyint(pointItems));
  const int lane = r < -1 ? -1 : (r > 1 ? 1 : 0);
  // Old and new lane are set alike and the stored point is taken after the move, so no
  // half-finished lane change is left to return to.
  numberLaneOld = numberLaneNew = lane;
  SetLaneX(static_cast<float>(lane) * moveLeftRight);
  oldPointBefore = transform()->position();
}

// speedMore scales the flight's extra speed: the trampoline's 0.75 gives three quarters of what
// the jetpack gets. The width is computed from the original scale, not the current one, so
// repeated calls never widen it past double. Height and depth are kept as they are, because a roll
// may have halved the height.
void HeroController::CreateEffectItemFly(float speedMore) {
  Modules::speedAddMoreUse = Modules::speedAddUseRocket * speedMore;
  PlayEffect(Modules::parSpeedFly, true);
  if (myCollider) {
    Vec3 s = myCollider->transform.localScale();
    myCollider->transform.SetLocalScale(Vec3(originScaleX * 2, s.y, s.z));
  }
}

// Also called when no flight is on, since it sets fixed values: speed factor 1 and the original
// width. The current height is kept so that a roll in progress is not undone.
void HeroController::RemoveEffectItemFly() {
  Modules::speedAddMoreUse = 1;
  PlayEffect(Modules::parSpeedFly, false);
  if (myCollider) {
    Vec3 s = myCollider->transform.localScale();
    myCollider->transform.SetLocalScale(Vec3(originScaleX, s.y, s.z));
  }
}

void HeroController::PlayRunLoopOf(TypeAniRun kind) {
  // Stored even when no clip is played, so that the landing knows which loop to start.
  typeAniRun = kind;
  // The balloon's own clips carry its ride (up, drive, down, each ending the last); a looping run
  // clip started under them never ends, and the ride would last for good. The landing plays it.
  if (Modules::statusGame == StatusGame::flyScene) return;
  CallAniNew(RunClip(kind), kind, true, 1, Modules::moreSpeedAni, Modules::maxSpeedAni);
}

void HeroController::SetAniAddMagnet() {
  // Swaps the current loop for its magnet twin. A kind that already has the magnet, or the
  // trampoline's, matches no case, so a second magnet does not restart the loop.
  switch (typeAniRun) {
    case TypeAniRun::runNormal: PlayRunLoopOf(TypeAniRun::runMagnet); break;
    case TypeAniRun::runSkis: PlayRunLoopOf(TypeAniRun::runSkisMagnet); break;
    case TypeAniRun::runRocket: PlayRunLoopOf(TypeAniRun::runRocketMagnet); break;
    case TypeAniRun::runCable: PlayRunLoopOf(TypeAniRun::runCableMagnet); break;
    default: break;
  }
  ResetDown(false, false);
}

void HeroController::HideBoard() {
  // A null result means no board was hidden now, and the one remembered from before is kept.
  if (engine::GameObject* b = Modules::HideModelUseItem(transform(), "Skis")) skisHide = b;
}

// Only one kind of flight may be on at a time. The hoverbike's panel is ended first, and the flag
// test then clears a hoverbike that is still marked as in use. The trampoline has no model, so
// dropping its flag is enough.
void HeroController::SetAniAddRocket() {
  RemoveProgress(TypeItems::hoverbike);
  HideBoard();
  if (Modules::useCable) {
    Modules::useCable = false;
    Modules::RemoveModelUseItem(transform(), "Cable");
  }
  if (Modules::useJumper) Modules::useJumper = false;
  PlayRunLoopOf(Modules::useMagnet ? TypeAniRun::runRocketMagnet : TypeAniRun::runRocket);
}

void HeroController::SetAniAddCable() {
  RemoveProgress(TypeItems::jetpack);
  HideBoard();
  if (Modules::useRocket) {
    Modules::useRocket = false;
    Modules::RemoveModelUseItem(transform(), "Rocket");
  }
  if (Modules::useJumper) Modules::useJumper = false;
  PlayRunLoopOf(Modules::useMagnet ? TypeAniRun::runCableMagnet : TypeAniRun::runCable);
}

void HeroController::SetAniAddJumper() {
  RemoveProgress(TypeItems::jetpack);
  RemoveProgress(TypeItems::hoverbike);
  HideBoard();
  // The trampoline's own flag is set already: the removals must not clear the new flight's effect.
  if (Modules::useCable) {
    Modules::useCable = false;
    Modules::RemoveModelUseItem(transform(), "Cable");
  }
  if (Modules::useRocket) {
    Modules::useRocket = false;
    Modules::RemoveModelUseItem(transform(), "Rocket");
  }
  // This kind has no magnet twin. Taking or losing a magnet in the air leaves it alone, and
  // SetAniAfterFall reads the magnet flag again when the flight ends.
  typeAniRun = TypeAniRun::runJumper;
  CallAniNew(aniRunJumper, TypeAniRun::runJumper, false, 1, 0, -1);
  ResetDown(false, false);
}

// Works out the run kind for the ground from the board and magnet flags, whatever the kind was
// before: both set gives runSkisMagnet, neither gives runNormal. It stores the kind and plays
// nothing.
void HeroController::SetAniAfterFall() {
  if (Modules::useSkis)
    typeAniRun = Modules::useMagnet ? TypeAniRun::runSkisMagnet : TypeAniRun::runSkis;
  else
    typeAniRun = Modules::useMagnet ? TypeAniRun::runMagnet : TypeAniRun::runNormal;
}

void HeroController::SetAniAddBalloon() {
  RemoveProgress(TypeItems::jetpack);
  RemoveProgress(TypeItems::hoverbike);
  HideBoard();
  Modules::useCable = false;
  Modules::RemoveModelUseItem(transform(), "Cable");
  Modules::useRocket = false;
  Modules::RemoveModelUseItem(transform(), "Rocket");
  Modules::useJumper = false;
  // The ground kind is settled now, for the landing. The climb clip plays over it without
  // replacing it.
  SetAniAfterFall();
  CallAniNew(aniMoveUp, TypeAniRun::balloonUp, false, 1, 0, -1);
}

void HeroController::SetAniRemoveJumperRocketCable() {
  // The fall clip depends on the flight kind still held in typeAniRun, so SetAniAfterFall must
  // come after this switch, as it overwrites that value. With no fall clip set, the current
  // animation carries on.
  switch (typeAniRun) {
    case TypeAniRun::runRocket:
    case TypeAniRun::runRocketMagnet:
      if (aniFallRocket) CallAniNew(aniFallRocket, TypeAniRun::fallRocket, false, 1, 0, -1);
      break;
    case TypeAniRun::runJumper:
      if (aniFallJumper) CallAniNew(aniFallJumper, TypeAniRun::fallJumper, false, 1, 0, -1);
      break;
    case TypeAniRun::runCable:
    case TypeAniRun::runCableMagnet:
      if (aniFallCable) CallAniNew(aniFallCable, TypeAniRun::fallCable, false, 1, 0, -1);
      break;
    default: break;
  }
  SetAniAfterFall();
}

void HeroController::RemovePowerItem() {
  Modules::usePower = false;
  Modules::RemoveModelUseItem(transform(), "ShoeLeft");
  Modules::RemoveModelUseItem(transform(), "ShoeRight");
}

void HeroController::RemoveMagnetItem(bool setAni) {
  Modules::useMagnet = false;
  Modules::RemoveModelUseItem(transform(), "Magnet");
  // With setAni false only the flag and the model go; the run kind and the clip stay for the
  // caller to settle.
  if (!setAni) return;
  switch (typeAniRun) {
    case TypeAniRun::runMagnet: PlayRunLoopOf(TypeAniRun::runNormal); break;
    case TypeAniRun::runSkisMagnet: PlayRunLoopOf(TypeAniRun::runSkis); break;
    case TypeAniRun::runRocketMagnet: PlayRunLoopOf(TypeAniRun::runRocket); break;
    case TypeAniRun::runCableMagnet: PlayRunLoopOf(TypeAniRun::runCable); break;
    default: break;
  }
  ResetDown(false, false);
}

void HeroController::RemoveXPointItem() {
  // Subtracts only while the power-up is on, and the flag is cleared afterwards, so calling this
  // twice does not lower the multiplier twice.
  if (Modules::useXPoint) {
    Modules::xPointPlayer -= Modules::numberXpoint;
    SetText(Modules::textXPointPlay, "x" + std::to_string(Modules::xPointPlayer));
  }
  Modules::useXPoint = false;
}

// Shared end of the three flights. The speed and the collider width are restored even when the
// caller wants no animation change.
void HeroController::EndFlight(bool setAni) {
  if (setAni) SetAniRemoveJumperRocketCable();
  RemoveEffectItemFly();
}

void HeroController::RemoveRocketItem(bool setAni) {
  Modules::useRocket = false;
  Modules::RemoveModelUseItem(transform(), "Rocket");
  EndFlight(setAni);
}

void HeroController::RemoveJumperItem(bool setAni) {
  Modules::useJumper = false;
  EndFlight(setAni);
}

void HeroController::RemoveCableItem(bool setAni) {
  Modules::useCable = false;
  Modules::RemoveModelUseItem(transform(), "Cable");
  EndFlight(setAni);
}

void HeroController::RemoveProgress(TypeItems codeItem) { Modules::EndPanels(codeItem); }

void HeroController::UpdateXPoint() { SetText(Modules::textXPointPlay, "x" + std::to_string(Modules::xPointPlayer)); }

void HeroController::AudoHideChallenge() {
  if (Modules::panelChallenge) Modules::panelChallenge->SetActive(false);
}

void HeroController::ResetItemUse() {
  // The names are tried whether or not the runner wears the model, so this does not depend on the
  // use flags.
  for (const char* n : {"Skis", "ShoeLeft", "ShoeRight", "Magnet", "Rocket", "Parasol", "Cable"})
    Modules::RemoveModelUseItem(transform(), n);
  skisNow = nullptr;
  // The doubling is taken back here by hand, because dropping the panels below does not run their
  // usual ending.
  if (Modules::useXPoint) {
    Modules::xPointPlayer -= Modules::numberXpoint;
    SetText(Modules::textXPointPlay, "x" + std::to_string(Modules::xPointPlayer));
  }
  RemoveEffectItemFly();
  // The revived run starts without power-ups: their countdowns go without ending anything.
  Modules::DropPanels();
}

// ---------------------------------------------------------------------------------------------
// The balloon ride

void HeroController::FlyBalloon() {
  checkFalling = false;
  HeroCamera::ResetTimeFollow();
  // Units climbed per second. With the default fields this is 2 * 1 = 2, so a height of 100 would
  // take 50 s; scene data can set other values.
  speedFlying = numSpeedAct * speedBalloonFly;
  if (body_) {
    // RunFlyBalloon sets the position itself every frame, so the body is made kinematic and
    // gravity is switched off to keep physics from pulling against it.
    SetBodyKinematic(true);
    body_->SetUseGravity(false);
    body_->SetInterpolation(engine::RigidbodyInterpolation::none);
  }
  mesFlyBalloon = true;
  if (ChangeHeightFog* fog = HeightFog()) fog->SetEnabled(true);
  runTimeFlying = 0;
}

void HeroController::RunFlyBalloon() {
  if (!mesFlyBalloon) return;
  const float dt = engine::Time::deltaTime;
  Vec3 p = transform()->position();
  if (p.y < balloonHeight) {
    // The cap makes the climb end exactly at balloonHeight, so the test above fails on the next
    // frame and the level part begins. At a height of 100, y = 99.5 with a step of 0.8 becomes
    // 100, not 100.3.
    p.y = std::min(balloonHeight, p.y + speedFlying * dt);
    transform()->SetPosition(Vec3(p.x, p.y, 0));
    HeroCamera::LowerPitch(70 * dt);
    return;
  }
  // Runs once per ride, on the first frame at full height; SetFallBalloon clears the flag for the
  // next one.
  if (!isFlying) {
    // A fresh stretch of track comes in under the balloon.
    if (TerrainController* t = TerrainController::Find()) t->SetNewScene(-1);
    isFlying = true;
  }
  // Only time at full height counts, as the climb returns earlier. With timeFlying at 0 the
  // descent starts on the first frame up there.
  runTimeFlying += dt;
  if (runTimeFlying >= timeFlying) SetFallBalloon();
}

// Clearing mesFlyBalloon stops RunFlyBalloon, and the body goes back to its normal setup to fall.
// The balloon is still a child of the runner until LeaveBalloon moves it.
void HeroController::SetFallBalloon() {
  RemoveSpeedSlow();
  isFlying = false;
  checkFalling = true;
  mesFlyBalloon = false;
  SetRigibodyNormal();
  if (CameraController* cam = RunCamera()) cam->ResetDeltaPoint();
}

void HeroController::LeaveBalloon(engine::GameObject* landedOn) {
  // With nothing known to have been landed on, the balloon stays on the runner until the timer
  // removes it.
  if (myHotAirBalloon && landedOn) myHotAirBalloon->transform.SetParent(&landedOn->transform, true);
  Invoke(kDestroyBalloon, 3);
  if (ChangeHeightFog* fog = HeightFog()) {
    // The fog is reset before its component is switched off, ready for the next ride.
    fog->ResetValue();
    fog->SetEnabled(false);
  }
}

void HeroController::DestroyBalloon() {
  if (myHotAirBalloon) {
    ReusePool* reuse = ReusePool::Of(myHotAirBalloon->scene());
    // The balloon goes back to the pool of its own scene, and is destroyed only if there is no
    // pool or the pool refuses it.
    if (!reuse || !reuse->Give(myHotAirBalloon)) engine::Destroy(myHotAirBalloon);
  }
  // Cleared in either case, so a later call, whether from the timer or from the next balloon,
  // finds nothing to give back twice.
  myHotAirBalloon = nullptr;
}

}  // namespace qv
