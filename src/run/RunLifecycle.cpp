// The run's routines of the global record: reset, revival, game over and the small locks and
// bonuses around them.
#include <algorithm>
#include <array>
#include <vector>

#include "ads/ADSController.h"
#include "chaser/EnemyController.h"
#include "core/Modules.h"
#include "pages/PageNav.h"
#include "pages/PanelShowUseItem.h"

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "hero/ToHero.h"
#include "lang/AllLanguages.h"
#include "online/LoadListEnemy.h"
#include "pages/ButtonItemBuy.h"
#include "pages/PageHighScore.h"
#include "pages/PageMainGame.h"
#include "pages/RunEffectViewEnemy.h"
#include "track/BarrierController.h"
#include "track/BarrierInformation.h"
#include "track/HighItemsController.h"
#include "track/ItemInformation.h"

namespace qv {

namespace {
void Hide(GameObjectPtr o) {
  if (o) o->SetActive(false);
}
void SetText(GameObjectPtr o, const std::string& s) {
  if (!o) return;
  if (auto* t = o->GetComponent<engine::ui::Text>()) t->SetText(s);
}
}  // namespace

void Modules::ResetGame() {
  statusGame = StatusGame::menu;
  startBonusRoad = false;
  speedGame = 0.78f;
  speedAddMoreUse = 1;
  timePlayer = 0;
  coinPlayer = 0;
  scorePlayer = 0;
  xPointPlayer = 1;
  numberXpoint = 1;
  useSkis = usePower = useMagnet = useRocket = useJumper = useXPoint = useCable = useBonus = false;
  allowUseHoverbike = true;
  distanceEnemy = 1;
  timeSaveMe = 0;
  totalMysteryBox = 0;
  pitchCoin = 0.95f;
  oldTime = 0;
  showScorePlay = false;
  runGameOverEffect = false;
  getPointFirst = false;

  ResetMissions();
  ResetChallenge();
  Hide(panelCrackGlass);
  if (LoadListEnemy* rivals = listResources ? listResources->GetComponent<LoadListEnemy>() : nullptr)
    rivals->CallStart();
  for (GameObjectPtr p : {panelHighScoreNow, panelViewEnemy, panelBonus, panelBGEffectBonus, panelTextEffectBonus,
                          panelTextEffectWinLose, parentResultOnline})
    Hide(p);
  if (gameGuide == "YES" && panelGameGuide) {
    stepGuide = 0;
    for (engine::Transform* c : panelGameGuide->transform.children()) c->gameObject->SetActive(true);
    // The first step's words in the player's language (the panel's font is the language's).
    SetText(GetChildGameObject(panelGameGuide, "TextGuide"), AllLanguages::Text(AllLanguages::playSwipeLeft));
    if (GameObjectPtr arrow = GetChildGameObject(panelGameGuide, "ArrowGuide"))
      arrow->transform.SetLocalEulerAngles(engine::Vec3(0.0f));
    if (GameObjectPtr icon = GetChildGameObject(panelGameGuide, "IconItemBuy"))
      if (auto* img = icon->GetComponent<engine::ui::Image>()) img->SetEnabled(false);
  }
  ReleaseChildren(containButtonBuy);
  ReleaseChildren(containMesItems);
  if (textXPointPlay) textXPointPlay->SetText("x" + std::to_string(xPointPlayer));
  // The last run's air line (a flight that ended with the run) is not the next run's.
  if (HighItemsController* air = HighItemsController::Shared()) air->ResetAllItems();
  startViewOnline = false;
}

void Modules::RebornGame() {
  statusGame = StatusGame::play;
  speedAddMoreUse = 1;
  useSkis = usePower = useMagnet = useRocket = useJumper = useXPoint = useCable = useBonus = false;
  distanceEnemy = 2;
  timeSaveMe += 1;
  Hide(panelCrackGlass);
  runGameOverEffect = false;
  getPointFirst = false;
}

bool Modules::HandleReborn() {
  const int price = Modules::RevivalPrice();
  if (totalKey < price) return false;
  totalKey -= price;
  SaveKey();
  ToHero::ResetItemUse();
  RebornGame();
  ToHero::ReStart();
  if (mainCharacter) PlayEffectAt(parReborn, mainCharacter->transform.position());
  PlayAudioClipFree(audioParReborn, false);

  // Clear the way: barriers and pickups around the runner go for this placement.
  if (mainCharacter) ClearWayAround(mainCharacter->transform.position(), rangeReborn * speedGame, true);
  if (PageMainGame* page = PageMainGame::instance())
    if (EnemyController* e = page->chaser()) e->ReStart(false);
  ToHero::SetRunning();
  return true;
}

void Modules::ClearWayAround(engine::Vec3 center, float radius, bool items) {
  std::array<engine::Collider*, 512> hits{};
  const int n = engine::Physics::OverlapSphere(center, radius, engine::LayerMask::everything, hits,
                                               engine::QueryTriggers::collide);
  std::vector<ItemInformation*> line;
  for (int i = 0; i < n; ++i) {
    engine::GameObject* o = hits[static_cast<size_t>(i)]->gameObject();
    if (!o || !o->activeInHierarchy()) continue;
    // A line of coins in the air goes whole with the barrier it leads over, even where the
    // pickups stay: its far coins would hang over the cleared track.
    if (ItemInformation* coin = o->GetComponent<ItemInformation>()) {
      coin->AirborneLine(line);
      for (ItemInformation* c : line) {
        c->ResetItem();
        c->gameObject()->SetActive(false);
      }
      if (!line.empty()) continue;
    }
    BarrierInformation* info = o->GetComponent<BarrierInformation>();
    for (engine::Transform* t = o->transform.parent(); t && !info; t = t->parent())
      info = t->gameObject->GetComponent<BarrierInformation>();
    if (info) {
      if (info->neverDestroy || !info->parentBarrier) continue;
      if (auto* b = info->parentBarrier->GetComponent<BarrierController>()) b->ResetBarrier();
      info->parentBarrier->SetActive(false);
      continue;
    }
    if (!items) continue;
    ItemInformation* item = o->GetComponent<ItemInformation>();
    if (item && item->typeItem != TypeItems::nextGate && item->typeItem != TypeItems::startTunner &&
        item->typeItem != TypeItems::endTunner) {
      item->ResetItem();
      o->SetActive(false);
    }
  }
}

void Modules::HandleGameOver() {
  // Keys and boards picked up are banked as the coins are, a race's run as any other.
  SaveRunPickups();
  // A race's run ends in its loss; the result dialog saves and returns to the menu.
  if (RunEffectViewEnemy::raceOn)
    if (RunEffectViewEnemy* view = RunEffectViewEnemy::Current()) {
      view->gameObject()->SetActive(true);
      view->StartView(false);
      return;
    }
  CheckShowAds();
  UpdateIndexRunTerrain();
  showScorePlay = true;
  totalCoin = SaturatingAdd(totalCoin, coinPlayer);
  SaveCoin();
  bool newBest = false;
  if (scorePlayer > totalScore) {
    totalScore = scorePlayer;
    SaveScore();
    newBest = true;
  }
  // The page to follow: the high-score page for a new best, the mystery-box page when boxes were
  // collected, otherwise the results page. A page the scene does not have is passed over (the
  // results in place of the box page); with none the run goes straight back to the menu,
  // everything above already saved.
  if (totalMysteryBox > 0) nextPageOpenBox = "ShowAchievement";
  const bool shown = (newBest && PageNav::Open(containHighScore, containMainGame)) ||
                     (totalMysteryBox > 0 && PageNav::Open(containOpenBox, containMainGame)) ||
                     PageNav::Open(containAchievement, containMainGame);
  if (!shown)
    if (PageMainGame* page = PageMainGame::instance()) page->ResetGame();
}

void Modules::CheckShowAds() {
  if (runTimeShowInterstitial < timeShowInterstitial - 1) {
    ++runTimeShowInterstitial;
    return;
  }
  // An interstitial that has not loaded by now is skipped; the count starts again all the same.
  ++interstitialsShown;
  if (ADSController* ads = ADSController::Instance()) ads->ShowInterstitial();
  engine::Log::Info("interstitial %d", interstitialsShown);
  runTimeShowInterstitial = 0;
}

void Modules::SetAllowHoverbike(bool value) {
  if (allowUseHoverbike == value) return;
  allowUseHoverbike = value;
  if (!containButtonBuy) return;
  for (engine::Transform* c : containButtonBuy->transform.children()) {
    auto* b = c->gameObject->GetComponent<ButtonItemBuy>();
    if (!b || b->codeItem != "headStart") continue;
    GameObjectPtr lock = GetChildGameObject(c->gameObject, "IconLock");
    if (!lock) continue;
    if (auto* img = lock->GetComponent<engine::ui::Image>()) img->SetEnabled(!value);
    for (engine::Transform* l : lock->transform.children()) l->gameObject->SetActive(!value);
  }
}

void Modules::ShowBonusFirst() {
  totalCoin = SaturatingAdd(totalCoin, 5000);
  SaveCoin();
  if (std::find(listSkisUnlock.begin(), listSkisUnlock.end(), codeSkisReward) == listSkisUnlock.end()) {
    listSkisUnlock.push_back(codeSkisReward);
    SaveListSkisUnlock();
  }
  bonusFirst = 1;
  SaveBonusWinFirst();
  if (bonusFirstBox) {
    bonusFirstBox->SetActive(true);
    if (auto* a = bonusFirstBox->GetComponent<engine::Animator>()) a->SetTrigger("TriOpen");
  } else {
    HandleGameOver();
  }
}

}  // namespace qv
