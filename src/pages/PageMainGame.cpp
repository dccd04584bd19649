/*
 * Runs the main page: the menu, the launch of a run and the input during it. OnEnable publishes
 * the scene's objects to Modules and fills the FromHero callbacks; Start launches ShowOffers,
 * which waits for the track pool and then calls ResetGame. A tap sets tapPending_, StartMainGame
 * moves Modules::statusGame from menu to start, Update slides runner and chaser into place, and
 * FinishStart sets play. Touches pass through SwipeRecognizer and Route to ToHero. That status,
 * tapPending_ and CheckNoMessageShow decide which input counts at a given moment.
 */
#include "pages/PageMainGame.h"
#include "social/FacebookController.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "ads/ADSController.h"
#include "chaser/EnemyController.h"
#include "core/Modules.h"
#include "core/ReusePool.h"
#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "engine/anim/Animator.h"
#include "engine/render/Components.h"
#include "engine/render/ParticleSystem.h"
#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchArea.h"
#include "hero/CameraController.h"
#include "hero/FromHero.h"
#include "hero/ToHero.h"
#include "lang/AllLanguages.h"
#include "online/ChallengeController.h"
#include "online/MissionsController.h"
#include "online/ScoreServer.h"
#include "pages/ButtonItemBuy.h"
#include "pages/MessagePauseGame.h"
#include "pages/PageNav.h"
#include "pages/RunEffectViewEnemy.h"
#include "track/ChangeHeightFog.h"
#include "track/CreatePoolTerrains.h"
#include "track/HighItemsController.h"
#include "track/TerrainController.h"
#include "track/TerrainInformation.h"

namespace qv {

// ---------- swipes ----------

SwipeRecognizer::Move SwipeRecognizer::Down(engine::Vec2 pos) {
  // Begins a touch and tells whether it completes a double tap. The radius follows the screen
  // width: 10 pixels at 480 wide, 22.5 at 1080. A miss is remembered as the possible first tap of
  // a pair.
  Move m = Move::none;
  const float radius = 10.0f * (screen.x / 480.0f);
  // The two axis tests reject far touches early, but the length decides: with a radius of 10, an
  // offset of (8, 8) passes both axes and still fails, its length being about 11.3.
  if (std::abs(pos.x - oldTap.x) <= radius && std::abs(pos.y - oldTap.y) <= radius &&
      glm::length(pos - oldTap) <= radius) {
    m = Move::doubleTap;
    ResetDoubleTap();
  } else {
    oldTap = pos;
  }
  // Set for a double tap as well, so the same touch can still turn into a swipe.
  startPos = pos;
  firstSwipe = true;
  return m;
}

SwipeRecognizer::Move SwipeRecognizer::Stay(engine::Vec2 pos, bool* first) {
  // One touch gives at most one move: a recognised swipe clears firstSwipe, and further calls
  // return none until Down sets it again.
  if (!firstSwipe) return Move::none;
  const float dx = pos.x - startPos.x, dy = pos.y - startPos.y;
  Move m = Move::none;
  const char* word = nullptr;
  // The longer axis decides the direction, and a tie counts as vertical.
  if (std::abs(dx) > std::abs(dy)) {
    // Thresholds are given for a 480 by 800 screen and scaled per axis. A minSwipeDistX of 20 on a
    // screen 1080 wide asks for more than 45 pixels. Below the threshold firstSwipe stays set, so
    // the swipe may still grow over later calls.
    if (std::abs(dx) <= minSwipeDistX * screen.x / 480.0f) return Move::none;
    m = dx > 0 ? Move::right : Move::left;
    word = dx > 0 ? "right" : "left";
  } else {
    if (std::abs(dy) <= minSwipeDistY * screen.y / 800.0f) return Move::none;
    m = dy > 0 ? Move::up : Move::down;
    word = dy > 0 ? "up" : "down";
  }
  // Written only when a move is recognised. It is true when no swipe has been recorded since
  // oldSwipe was last cleared, which Up does; a second Down without an Up between them gives
  // false.
  if (first) *first = oldSwipe.empty();
  oldSwipe = word;
  firstSwipe = false;
  return m;
}

void SwipeRecognizer::Up() {
  firstSwipe = false;
  oldSwipe.clear();
}

// ---------- the page ----------

void PageMainGame::VisitFields(engine::FieldVisitor& v) {
  // Each string is the name by which the visitor knows the field. A member without a row here,
  // such as tapPending_ or createEnemyLeft, is out of the visitor's reach and holds only what the
  // code gives it.
  v.Field("containMainGame", containMainGame);
  v.Field("containHeroConstruct", containHeroConstruct);
  v.Field("containAchievement", containAchievement);
  v.Field("containShopItem", containShopItem);
  v.Field("containHighScore", containHighScore);
  v.Field("containOpenBox", containOpenBox);
  v.Field("containUIMenu", containUIMenu);
  v.Field("containUIPlay", containUIPlay);
  v.Field("textTotalSkis", textTotalSkis);
  v.Field("textTotalKeys", textTotalKeys);
  v.Field("textSkis", textSkis);
  v.Field("textCoin", textCoin);
  v.Field("textToBeat", textToBeat);
  v.Field("parentCoin", parentCoin);
  v.Field("textKey", textKey);
  v.Field("textNeedKeys", textNeedKeys);
  v.Field("textTotalKeySave", textTotalKeySave);
  v.Field("parentSkis", parentSkis);
  v.Field("parentKey", parentKey);
  v.Field("textCoinPlay", textCoinPlay);
  v.Field("textScorePlay", textScorePlay);
  v.Field("textXPointPlay", textXPointPlay);
  v.Field("textHighScore", textHighScore);
  v.Field("containMesItems", containMesItems);
  v.Field("containButtonBuy", containButtonBuy);
  v.Field("containEffectAddPoint", containEffectAddPoint);
  v.Field("panelShowEatItemsLeft", panelShowEatItemsLeft);
  v.Field("panelShowEatItemsRight", panelShowEatItemsRight);
  v.Field("panelShowBuyItems", panelShowBuyItems);
  v.Field("panelEffectAddPoint", panelEffectAddPoint);
  v.Field("panelHighScoreNow", panelHighScoreNow);
  v.Field("panelViewEnemy", panelViewEnemy);
  v.Field("panelGameGuide", panelGameGuide);
  v.Field("panelMissions", panelMissions);
  v.Field("panelChallenge", panelChallenge);
  v.Field("panelBonus", panelBonus);
  v.Field("panelCrackGlass", panelCrackGlass);
  v.Field("panelFakeCity", panelFakeCity);
  v.Field("panelBGEffectBonus", panelBGEffectBonus);
  v.Field("panelTextEffectBonus", panelTextEffectBonus);
  v.Field("panelTextEffectWinLose", panelTextEffectWinLose);
  v.Field("parentResultOnline", parentResultOnline);
  v.Field("parSpeedFly", parSpeedFly);
  v.Field("parReborn", parReborn);
  v.Field("parSkisCollider", parSkisCollider);
  v.Field("buttonPause", buttonPause);
  v.Field("butShareVideo", butShareVideo);
  v.Field("mesSaveMeBox", mesSaveMeBox);
  v.Field("mesPauseGame", mesPauseGame);
  v.Field("mesCountTime", mesCountTime);
  v.Field("mesNotEnoughKey", mesNotEnoughKey);
  v.Field("mesSetting", mesSetting);
  v.Field("getSkisBox", getSkisBox);
  v.Field("getKeysBox", getKeysBox);
  v.Field("missionsBox", missionsBox);
  v.Field("challengeBox", challengeBox);
  v.Field("listLanguageBox", listLanguageBox);
  v.Field("rateBox", rateBox);
  v.Field("shareFBBox", shareFBBox);
  v.Field("inviteFBBox", inviteFBBox);
  v.Field("friendsFBBox", friendsFBBox);
  v.Field("signOutBox", signOutBox);
  v.Field("badgeFriends", badgeFriends);
  v.Field("textBadgeFriends", textBadgeFriends);
  v.Field("networkBox", networkBox);
  v.Field("roomBox", roomBox);
  v.Field("bonusFirstBox", bonusFirstBox);
  v.Field("findOpponentsBox", findOpponentsBox);
  v.Field("resultOnlineBox", resultOnlineBox);
  v.Field("missions", missions);
  v.Field("challenge", challenge);
  v.Field("enemyLeft", enemyLeft);
  v.Field("pointStartEnemyLeft", pointStartEnemyLeft);
  v.Field("pointStartEnemyRight", pointStartEnemyRight);
  v.Field("policeCar", policeCar);
  v.Field("pointPoliceCar", pointPoliceCar);
  v.Field("parentCam", parentCam);
  v.Field("musicOn", musicOn);
  v.Field("terrain", terrain);
  v.Field("touchArea", touchArea);
  v.Field("textTapToPlay", textTapToPlay);
  v.Field("textButMission", textButMission);
  v.Field("textButChallenge", textButChallenge);
  v.Field("textButTopRun", textButTopRun);
  v.Field("textButHero", textButHero);
  v.Field("textButShop", textButShop);
  v.Field("textButOnline", textButOnline);
  v.Field("textButSetting", textButSetting);
  v.Field("textButShare", textButShare);
  v.Field("textButFriends", textButFriends);
  v.Field("textButInvite", textButInvite);
  v.Field("textButApply", textButApply);
  v.Field("textButCancel", textButCancel);
  v.Field("textButUpVideo", textButUpVideo);
  v.Field("textFindOpponents", textFindOpponents);
  v.Field("textTitleBonusFirst", textTitleBonusFirst);
  v.Field("textContentBonusFirst", textContentBonusFirst);
  v.Field("textButtonBonusFirst", textButtonBonusFirst);
  v.Field("textNoteGetFree", textNoteGetFree);
  v.Field("minSwipeDistX", minSwipeDistX);
  v.Field("minSwipeDistY", minSwipeDistY);
  v.Field("timeAniStart", timeAniStart);
  v.Field("speedStartMove", speedStartMove);
  v.Field("showOffersDelay", showOffersDelay);
  v.Field("clearAtStart", clearAtStart);
}

void PageMainGame::Awake() {
  // Binds the methods that are reached by name. Every name passed to Invoke or InvokeRepeating
  // below has its row here, so a new delayed call needs a new row too.
  Routine("InputButtonDown", &PageMainGame::InputButtonDown);
  Routine("InputButtonStay", &PageMainGame::InputButtonStay);
  Routine("InputButtonUp", &PageMainGame::InputButtonUp);
  Routine("ButtonTapToPlay", &PageMainGame::ButtonTapToPlay);
  Routine("StartMainGame", &PageMainGame::StartMainGame);
  Routine("ButtonPauseGameClick", &PageMainGame::ButtonPauseGameClick);
  Routine("ButtonSettingClick", &PageMainGame::ButtonSettingClick);
  Routine("ButtonRankingClick", &PageMainGame::ButtonRankingClick);
  Routine("ButtonHeroClick", &PageMainGame::ButtonHeroClick);
  Routine("ButtonShopClick", &PageMainGame::ButtonShopClick);
  Routine("ButtonOnlineClick", &PageMainGame::ButtonOnlineClick);
  Routine("ButtonSkisMenuClick", &PageMainGame::ButtonSkisMenuClick);
  Routine("ButtonKeyMenuClick", &PageMainGame::ButtonKeyMenuClick);
  Routine("ButtonMissionsClick", &PageMainGame::ButtonMissionsClick);
  Routine("ButtonChallengeClick", &PageMainGame::ButtonChallengeClick);
  Routine("ButtonRateClick", &PageMainGame::ButtonRateClick);
  Routine("ButtonShareFacebook", &PageMainGame::ButtonShareFacebook);
  Routine("ButtonInviteFacebook", &PageMainGame::ButtonInviteFacebook);
  Routine("ButtonFriendsClick", &PageMainGame::ButtonFriendsClick);
  Routine(kEffectAddSkisKeys, &PageMainGame::EffectAddSkisKeys);
  Routine(kUpdateTextSkis, &PageMainGame::UpdateTextSkis);
  Routine(kUpdateTextCoin, &PageMainGame::UpdateTextCoin);
  Routine(kUpdateTextKeys, &PageMainGame::UpdateTextKeys);
  Routine(kResetDoubleTap, &PageMainGame::ResetDoubleTap);
  Routine(kCheckAvatarEnemy, &PageMainGame::CheckAvatarEnemy);
  Routine(kHideCarPolice, &PageMainGame::HideCarPolice);
  Routine(kShowRateBox, &PageMainGame::ShowRateBox);
  Routine(kAudoHideChallenge, &PageMainGame::AudoHideChallenge);
  Routine("ShowMissionsChallenge", &PageMainGame::ShowMissionsChallenge);
  Routine(kRemoveGuide, &PageMainGame::RemoveGuide);
}

void PageMainGame::OnEnable() {
  instance_ = this;
  originSwipeDistY = minSwipeDistY;
  originSwipeDistX = minSwipeDistX;
  // Sensitivity 0 -> +10, 60 (default) -> -2, 100 -> -10 reference pixels.
  const float offset = std::round(2.0f * (50.0f - static_cast<float>(Modules::valueSensitivity)) / 10.0f);
  minSwipeDistX = originSwipeDistX + offset;
  minSwipeDistY = originSwipeDistY + offset;
  PublishToModules();
  // What the runner calls in the lifecycle, this page, the chaser and the save-me dialog.
  FromHero& links = FromHero::Get();
  // The callbacks capture nothing and look the page up when they run, so a call made without a
  // live page or chaser does nothing instead of following an old pointer.
  links.handleGameOver = [] { Modules::HandleGameOver(); };
  links.setAllowHoverbike = [](bool on) { Modules::SetAllowHoverbike(on); };
  links.showMissionsChallenge = [] {
    if (PageMainGame* page = instance()) page->ShowMissionsChallenge();
  };
  links.chaserHideMesh = [] {
    if (EnemyController* e = instance() ? instance()->chaser() : nullptr) e->HideMesh();
  };
  links.chaserShowMesh = [] {
    if (EnemyController* e = instance() ? instance()->chaser() : nullptr) e->ShowMesh();
  };
  links.chaserSetNearFarPoint = [](bool newPointX) {
    if (EnemyController* e = instance() ? instance()->chaser() : nullptr) e->SetNearFarPoint(newPointX);
  };
  links.startShowMessageSaveMe = [] {
    if (Modules::mesSaveMeBox)
      if (auto* m = Modules::mesSaveMeBox->GetComponent<MessageSaveMe>()) m->StartShowMessage();
  };
}

void PageMainGame::OnDestroy() {
  // Comes before the instance test because the flag belongs to this object: once it is gone, its
  // Update can no longer let the screen sleep.
  if (screenKeptOn_) engine::App::KeepScreenOn(false);
  // Another page may have taken instance_ and filled the callbacks already. Clearing them then
  // would cut that page off from the runner.
  if (instance_ != this) return;
  instance_ = nullptr;
  FromHero& links = FromHero::Get();
  links.handleGameOver = nullptr;
  links.setAllowHoverbike = nullptr;
  links.showMissionsChallenge = nullptr;
  links.chaserHideMesh = links.chaserShowMesh = nullptr;
  links.chaserSetNearFarPoint = nullptr;
  links.startShowMessageSaveMe = nullptr;
}

// Copies the pointers only; the objects stay the scene's. This page also reads some of them back
// through Modules, as WarmRunDrawing and GoToPage do, so this has to run before those.
void PageMainGame::PublishToModules() {
  Modules::containMainGame = containMainGame;
  Modules::containHeroConstruct = containHeroConstruct;
  Modules::containAchievement = containAchievement;
  Modules::containShopItem = containShopItem;
  Modules::containHighScore = containHighScore;
  Modules::containOpenBox = containOpenBox;
  Modules::textCoinPlay = textCoinPlay;
  Modules::textScorePlay = textScorePlay;
  Modules::textXPointPlay = textXPointPlay;
  Modules::textHighScore = textHighScore;
  Modules::containMesItems = containMesItems;
  Modules::containButtonBuy = containButtonBuy;
  Modules::containEffectAddPoint = containEffectAddPoint;
  Modules::panelShowEatItemsLeft = panelShowEatItemsLeft;
  Modules::panelShowEatItemsRight = panelShowEatItemsRight;
  Modules::panelEffectAddPoint = panelEffectAddPoint;
  Modules::panelHighScoreNow = panelHighScoreNow;
  Modules::panelViewEnemy = panelViewEnemy;
  Modules::panelGameGuide = panelGameGuide;
  Modules::panelMissions = panelMissions;
  Modules::panelChallenge = panelChallenge;
  Modules::panelBonus = panelBonus;
  Modules::panelCrackGlass = panelCrackGlass;
  Modules::panelFakeCity = panelFakeCity;
  Modules::panelBGEffectBonus = panelBGEffectBonus;
  Modules::panelTextEffectBonus = panelTextEffectBonus;
  Modules::panelTextEffectWinLose = panelTextEffectWinLose;
  Modules::parentResultOnline = parentResultOnline;
  Modules::parSpeedFly = parSpeedFly;
  Modules::parReborn = parReborn;
  Modules::parSkisCollider = parSkisCollider;
  Modules::mesSaveMeBox = mesSaveMeBox;
  Modules::mesPauseGame = mesPauseGame;
  Modules::mesCountTime = mesCountTime;
  Modules::mesNotEnoughKey = mesNotEnoughKey;
  Modules::bonusFirstBox = bonusFirstBox;
  Modules::resultOnlineBox = resultOnlineBox;
}

void PageMainGame::Start() {
  // The balance as saved, without a "+" for it: a rise later (a run's coins, a buy) shows one.
  oldValueCoin_ = Modules::totalCoin;
  // Written directly, because oldValueCoin_ now equals the total: EffectAddSkisKeys would see no
  // change and leave the label as it is.
  UpdateTextCoin();
  InvokeRepeating(kEffectAddSkisKeys, 2, 2);
  if (ADSController* ads = ADSController::Instance()) ads->RequestInterstitial(false);
  if (addAutoPlayer) addAutoPlayer(gameObject());
  if (addPageOpener) addPageOpener(gameObject());
  StartTask(ShowOffers());
}

// Prepares the menu over several frames: track pool, reset, panels and text made ready, then the
// offers. Each wait hands control back to the engine, so the state may have changed when the next
// stage begins.
engine::Task PageMainGame::ShowOffers() {
  // Started straight into the game scene (no loading scene), the pool is built here first.
  CreatePoolTerrains* pool =
      Modules::poolTerrains ? Modules::poolTerrains->GetComponent<CreatePoolTerrains>() : nullptr;
  if (pool) {
    // The pool is started only if nothing has started it yet. Either way the task waits until it
    // is done.
    if (!pool->mesStart) pool->CallStart();
    QV_WAIT_UNTIL([pool] { return pool->done(); });
  } else {
    engine::Log::Warn("PageMainGame: no track pool published");
  }
  // Held back until the pool is done, because ResetGame resets the track and then looks among its
  // shown pieces for the one to hang the police car on.
  ResetGame();
  ChangeAllLanguage();
  // What a run builds, lays out and uploads (countdown panels, pop-ups, boost buttons, glyphs,
  // meshes), made now, in the frames after the menu is shown: a few tens of milliseconds that
  // would otherwise fall in a run's frames.
  co_await engine::NextFrame{};
  Modules::WarmPanels();
  // Two copies are enough for a start: CreateButtonItemBuys takes at most one button for the head
  // start and one for the score booster.
  if (ReusePool* pool = ReusePool::Of(gameObject()->scene())) pool->Warm(panelShowBuyItems, 2);
  if (containButtonBuy) containButtonBuy->transform.ReserveChildren(4);
  if (HighItemsController* air = HighItemsController::Shared()) air->ReserveOnPieces();
  WarmRunDrawing(false);
  // The counters are left to a frame of their own, so that the two halves of the text work do not
  // fall together.
  co_await engine::NextFrame{};
  WarmRunDrawing(true);
  // The day's offers, the mission first and the challenge once the mission dialog is closed.
  co_await engine::Wait{showOffersDelay};
  DailyOfferController* dialogs[] = {missions, challenge};
  for (DailyOfferController* dialog : dialogs) {
    if (!dialog) continue;
    // The contents are looked at only after the dialog's own tasks have ended. The status is
    // tested after that wait as well, since the player may have started a run in the meantime; the
    // offer is then skipped.
    QV_WAIT_UNTIL([dialog] { return dialog->runningTasks() == 0; });
    if (!dialog->contentShown() || Modules::statusGame != StatusGame::menu) continue;
    dialog->OpenDialog();
    // Holding here until the dialog is closed is what keeps the second offer from opening over the
    // first.
    QV_WAIT_UNTIL([dialog] { return !dialog->dialogOpen(); });
  }
}

namespace {
// These helpers accept null because a scene may leave fields unset; the code below calls them
// without testing first.
void SetActive(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
void SetLabel(engine::ui::Text* t, const std::string& s) {
  if (t) t->SetText(s);
}
void SetLabel(engine::GameObject* o, const std::string& s) {
  if (!o) return;
  if (auto* t = o->GetComponent<engine::ui::Text>()) t->SetText(s);
}
// Null when the language has no entry in the list. Callers test for it and leave the label's
// present font in place.
engine::Font* LangFont(const std::vector<std::string>& list) {
  size_t lang = static_cast<size_t>(AllLanguages::CurrentIndex());
  return lang < list.size() ? engine::Font::LoadAsset(list[lang]) : nullptr;
}
}  // namespace

void PageMainGame::OpenBox(engine::GameObject* box) {
  if (!box) return;
  // The box is activated before its trigger is set. One without an animator simply appears.
  box->SetActive(true);
  if (auto* a = box->GetComponent<engine::Animator>()) a->SetTrigger("TriOpen");
}

// With an animator the box stays active while its closing clip plays, so CheckNoMessageShow goes
// on counting it as open for that time. Without one it is hidden at once.
void PageMainGame::CloseBox(engine::GameObject* box) {
  if (!box || !box->activeSelf()) return;
  auto* a = box->GetComponent<engine::Animator>();
  if (!a) {
    box->SetActive(false);
    return;
  }
  // Already closing: a second request would start the clip over, and its end hides the box.
  if (a->IsTriggerSet("TriClose") || a->IsInState("Close")) return;
  // An opening request not yet used up is withdrawn, so that it cannot open the box again after
  // the close.
  a->ResetTrigger("TriOpen");
  a->SetTrigger("TriClose");
}

void PageMainGame::SetTrigger(const char* trigger) {
  // The animator is looked for on the main page's object, or on this one when that field is unset.
  // It is enabled first, so a page whose animator was switched off reacts as well.
  engine::GameObject* root = containMainGame ? containMainGame : gameObject();
  if (auto* a = root->GetComponent<engine::Animator>()) {
    a->SetEnabled(true);
    a->SetTrigger(trigger);
  }
}

EnemyController* PageMainGame::chaser() const {
  // Looked up at each call because CreateCharacters destroys and replaces the object. Null means
  // there is no chaser, and callers have to test for it.
  return createEnemyLeft ? createEnemyLeft->GetComponent<EnemyController>() : nullptr;
}

// Puts the page back to its menu state: panels, music, track, camera and fog first, then new
// characters, and last the check for an automatic start.
void PageMainGame::ResetGame() {
  ++resets_;
  if (ADSController* ads = ADSController::Instance()) ads->RequestInterstitial(false);
  // A launch still under way is dropped here. If these flags stayed set, Update would carry on
  // with the old slide or start a run from the fresh menu.
  mesAniStart_ = false;
  tapPending_ = false;
  if (parSpeedFly)
    if (auto* ps = parSpeedFly->GetComponent<engine::ParticleSystem>()) ps->Stop();
  Modules::SetStatusButShareVideo(butShareVideo);
  SetActive(rateBox, false);
  SetActive(containUIMenu, true);
  SetActive(containUIPlay, false);
  SetLabel(textCoinPlay, "0");
  Modules::PlayAudioClipLoop(Modules::audioBackgrond, musicOn ? &musicOn->transform : transform());
  SetTrigger("TriReset");
  SetActive(containMainGame, true);
  for (engine::GameObject* page :
       {containHeroConstruct, containAchievement, containShopItem, containHighScore, containOpenBox})
    SetActive(page, false);
  if (missions) missions->StartShowMessage(true);
  if (challenge) challenge->StartShowMessage(true);
  SetLabel(textTotalSkis, std::to_string(Modules::totalSkis));
  SetLabel(textTotalKeys, std::to_string(Modules::totalKey));
  Modules::ResetGame();
  // The track is reset before CreateCharacters, which picks the first active piece of
  // listShowTerrain for the police car.
  if (terrain) terrain->ResetTerrain();
  if (CameraController* cam = gameObject()->GetComponent<CameraController>()) cam->CallStart();
  if (auto* fog = gameObject()->GetComponent<ChangeHeightFog>()) {
    fog->ResetValue();
    fog->SetEnabled(false);
  }
  CreateCharacters();
  // Back at the menu: who asked to be a friend meanwhile.
  if (auto* fb = FacebookController::instance(); fb && fb->IsLoggedIn() && resets_ > 1) fb->FetchRequests();
  // The menu looks at the runner from the track ahead of it and swings round it as the run
  // starts: what the run's start would clear (often the barrier that ended the last run) goes
  // now, not in that view.
  if (Modules::mainCharacter)
    Modules::ClearWayAround(Modules::mainCharacter->transform.position(), clearAtStart, false);
  // Last, because it may launch a run at once, and that run needs the runner and chaser just
  // created.
  CheckTapNow();
}

// Replaces the runner, the police car and the chaser. Each old object is destroyed before its
// successor is made, so repeated resets do not pile them up, and all are set at a height counted
// from Modules::pointHeroTerrain.
void PageMainGame::CreateCharacters() {
  const float ground = Modules::pointHeroTerrain;
  // The comparison with transform() keeps the camera from being made its own parent.
  if (parentCam && parentCam != transform()) {
    // The camera hangs from the ground it looks at: the menu view (its animation, local to this
    // parent) stands as high as the runner left on a roof; the run's follow places it in the world.
    if (transform()->parent() != parentCam) transform()->SetParent(parentCam, true);
    parentCam->SetPosition(engine::Vec3(0, ground, 0));
  }
  engine::Transform* parent = containMainGame ? &containMainGame->transform : nullptr;

  // The runner in use, standing in its menu pose.
  if (Modules::mainCharacter) engine::Destroy(Modules::mainCharacter);
  // Cleared straight away, so that a missing template or a failed Instantiate leaves null here and
  // not a pointer to the destroyed runner.
  Modules::mainCharacter = nullptr;
  const engine::Template* hero = nullptr;
  // The first name that ends in the code wins, so code "001" picks a template whose name ends in
  // "001". Without a match the first non-empty entry of the list cannot be assumed: its front is
  // used as it stands, and a null front means no runner.
  for (const engine::Template* t : Modules::listHeroUse)
    if (t && !hero && t->name().ends_with(Modules::codeHeroUse)) hero = t;
  if (!hero && !Modules::listHeroUse.empty()) hero = Modules::listHeroUse.front();
  if (hero) {
    Modules::mainCharacter = engine::Instantiate(hero, parent);
    if (Modules::mainCharacter) {
      Modules::mainCharacter->transform.SetPosition(engine::Vec3(0, ground + 0.3f, 0));
      ToHero::SetupMenu(Modules::mainCharacter);
      const engine::Template* board = nullptr;
      // The board is matched by the end of its name like the runner, but nothing replaces a
      // missing match: the runner then stands there without one.
      for (const engine::Template* t : Modules::listSkisUse)
        if (t && !board && t->name().ends_with(Modules::codeSkisUse)) board = t;
      if (board)
        Modules::SetModelUseItem(&Modules::mainCharacter->transform, Modules::codeHeroUse, board, "Skis", true);
    }
  }

  // The police car behind, on the first piece shown.
  CancelInvoke(kHideCarPolice);
  // HideCarPolice acts on whatever carPolice points to when it fires. One still pending from a run
  // that ended within its five seconds would hide the new car, which is why it is cancelled first.
  if (policeCar) {
    if (carPolice) engine::Destroy(carPolice);
    engine::Transform* piece = nullptr;
    if (terrain)
      for (TerrainInformation* t : terrain->listShowTerrain)
        if (t && t->gameObject()->activeInHierarchy()) {
          piece = t->transform();
          break;
        }
    carPolice = engine::Instantiate(policeCar, piece);
    // Set in world space after parenting, so the car's place does not depend on where the chosen
    // piece lies.
    if (carPolice) carPolice->transform.SetPosition(pointPoliceCar + engine::Vec3(0, ground, 0));
  }

  // The chaser, idle behind the runner.
  if (createEnemyLeft) engine::Destroy(createEnemyLeft);
  // Cleared for the same reason as the runner's pointer: chaser() reads it and must find null when
  // no new chaser is made.
  createEnemyLeft = nullptr;
  if (enemyLeft) {
    createEnemyLeft = engine::Instantiate(enemyLeft, parent);
    if (createEnemyLeft) {
      createEnemyLeft->transform.SetPosition(pointStartEnemyLeft + engine::Vec3(0, ground, 0));
      if (EnemyController* e = chaser()) e->CallAniMenu(e->aniIdleStart, 1);
    }
  }
}

// Either launches a run without a tap, when autoTapPlay asks for it, or plans the rating dialog.
// The dialog needs totalUseGame of 3 or more and a clickRate of 0, and is never planned in a reset
// that launches.
void PageMainGame::CheckTapNow() {
  if (Modules::autoTapPlay) {
    // Cleared before the launch, so one request starts one run and the next return to the menu
    // waits for the player.
    Modules::autoTapPlay = false;
    Modules::PlayAudioClipFree(Modules::audioPoStart, false);
    SetTrigger("TriPlay");
    SetActive(rateBox, false);
    SetActive(containUIMenu, false);
    tapPending_ = true;
    tapWait_ = 0;
  } else if (Modules::totalUseGame > 2 && Modules::clickRate == 0) {
    Invoke(kShowRateBox, 1);
  }
}

void PageMainGame::ShowRateBox() {
  // This runs a second after it was planned, so everything is tested again. The status alone is
  // not enough: after a tap it stays at menu until StartMainGame, while containUIMenu is already
  // hidden.
  if (Modules::statusGame != StatusGame::menu) return;
  if (!(containMainGame && containMainGame->activeInHierarchy()) || !(containUIMenu && containUIMenu->activeSelf()))
    return;
  if (!CheckNoMessageShow()) return;
  // The rating dialog belongs to the social layer; with none in the scene nothing opens.
  if (rateBox) OpenBox(rateBox);
}

void PageMainGame::ClickPlayGame(bool playAudio) {
  // tapPending_ covers the time between the tap and StartMainGame, when the status still reads
  // menu. Without it a second tap would fire the trigger and sounds again and restart tapWait_.
  if (Modules::statusGame != StatusGame::menu || tapPending_ || !CheckNoMessageShow()) return;
  if (playAudio) Modules::PlayAudioClipFree(Modules::audioTapPlay, false);
  Modules::PlayAudioClipFree(Modules::audioPoStart, false);
  SetTrigger("TriPlay");
  SetActive(rateBox, false);
  SetActive(containUIMenu, false);
  tapPending_ = true;
  tapWait_ = 0;
}

// Lays out the run's text ahead of time in two passes, which ShowOffers calls a frame apart: first
// the captions, guide steps and pooled panels, then the live counters together with the request
// for the GPU side.
void PageMainGame::WarmRunDrawing(bool counters) {
  // The HUD's texts in the current language with the digits its counters will show, the pooled
  // panels and pop-ups, then (at the next drawn frame) every mesh and texture of the scene.
  engine::GameObject* hud = containMesItems && containMesItems->transform.parent()
                                ? containMesItems->transform.parent()->gameObject
                                : nullptr;
  // Text is prepared at the scale it will be drawn at, taken from the nearest Canvas at or above
  // the HUD. With no canvas, or no HUD, the scale stays 1.
  float scale = 1;
  for (engine::Transform* t = hud ? &hud->transform : nullptr; t; t = t->parent())
    if (auto* c = t->gameObject->GetComponent<engine::ui::Canvas>()) {
      scale = c->scale();
      break;
    }
  // Captions as they stand; the counters and the pooled panels' numbers with every digit.
  static constexpr std::string_view kCounters = "0123456789+x-";
  if (!counters) {
    engine::ui::UiSystem::Prewarm(hud, scale, {});
    // The first run's guide changes its words at each step: each step laid out once now.
    if (engine::GameObject* g = Modules::GetChildGameObject(Modules::panelGameGuide, "TextGuide"))
      if (auto* t = g->GetComponent<engine::ui::Text>()) {
        // The steps are written into the label itself to be laid out, so its own words are kept
        // and put back afterwards; otherwise the guide would open on the last step tried.
        const std::string keep = t->text;
        for (const LangText* step :
             {&AllLanguages::playSwipeLeft, &AllLanguages::playSwipeRight, &AllLanguages::playSwipeUp,
              &AllLanguages::playSwipeDown, &AllLanguages::playUseHoverboard, &AllLanguages::playUseHoverbike,
              &AllLanguages::playBeginMove}) {
          t->text = AllLanguages::Text(*step);
          t->Prewarm(scale, {});
        }
        t->text = keep;
        t->Prewarm(scale, {});
      }
    if (ReusePool* pool = ReusePool::Of(gameObject()->scene()))
      engine::ui::UiSystem::Prewarm(pool->parked()->gameObject, scale, kCounters);
    return;
  }
  // Each counter is prepared with the digits and signs of kCounters, since its later values are
  // not known yet. A missing label is passed over.
  engine::ui::Text* toBeat = nullptr;  // the score to beat, counting up as rivals are passed
  if (engine::GameObject* g = Modules::GetChildGameObject(Modules::panelHighScoreNow, "TextPoints"))
    toBeat = g->GetComponent<engine::ui::Text>();
  for (engine::ui::Text* counter : {Modules::textScorePlay, Modules::textCoinPlay, Modules::textXPointPlay, toBeat})
    if (counter) counter->Prewarm(scale, kCounters);

  engine::RequestGpuPrewarm();
}

void PageMainGame::StartMainGame() {
  // Acts once for a tap: tapPending_ is cleared at the first call, so a further call by routine
  // name does nothing, nor does one that comes without a tap.
  if (!tapPending_ || Modules::statusGame != StatusGame::menu) return;
  tapPending_ = false;
  Modules::statusGame = StatusGame::start;
  SetupCharacterStart();
}

// Sets up the short scene between menu and run: it fixes where runner and chaser are to end up,
// and Update moves them there while mesAniStart_ is set.
void PageMainGame::SetupCharacterStart() {
  Modules::PlayAudioClipFree(Modules::audioSurprise, false);
  runTimeAniStart_ = 0;
  mesAniStart_ = true;
  if (engine::GameObject* hero = Modules::mainCharacter) {
    Modules::RemoveModelUseItem(&hero->transform, "Skis");
    // Taken before the runner is moved: its menu position is the place it has to come back to. It
    // is then put at its show point, at ground height, and Update brings it from there to this
    // target.
    pointHeroTarget_ = hero->transform.position();
    if (engine::GameObject* show = ToHero::PointShowHero(hero)) {
      engine::Vec3 p = show->transform.position();
      p.y = Modules::pointHeroTerrain;
      hero->transform.SetPosition(p);
    }
    ToHero::HideMenuObjects(hero);
    // The value PlaySurprised returns replaces the scene's timeAniStart and sets how long Update
    // keeps sliding. Without a runner the field keeps the value it had.
    timeAniStart = ToHero::PlaySurprised(hero);
  } else {
    pointHeroTarget_ = engine::Vec3(0, Modules::pointHeroTerrain, 0);
  }
  if (EnemyController* e = chaser()) {
    e->CallAniMenu(e->aniRun, 1);
    engine::Vec3 p = createEnemyLeft->transform.position();
    // The x and z come from the chaser's own run settings; its height is left as it stands.
    pointEnemyLeftTarget_ = engine::Vec3(e->pointX, p.y, e->pointZNear);
  }
  Invoke(kHideCarPolice, 5);
}

void PageMainGame::HideCarPolice() { SetActive(carPolice, false); }

void PageMainGame::Update() {
  // Someone asked to be a friend: the friends button says how many wait (read, never searched).
  if (auto* fb = FacebookController::instance(); badgeFriends) {
    // The list is emptied at a sign-out: no login read here, every frame.
    int waiting = fb ? static_cast<int>(fb->requests().size()) : 0;
    // Label and badge are touched only when the number changes. From ten requests on the label
    // reads "9+": 9 shows as "9", 12 as "9+".
    if (waiting != requestsShown_) {
      requestsShown_ = waiting;
      badgeFriends->SetActive(waiting > 0);
      SetLabel(textBadgeFriends, waiting > 9 ? "9+" : std::to_string(waiting));
    }
  }
  // The screen stays on from a run's start until it is back at the menu.
  if (const bool running = Modules::statusGame != StatusGame::menu; running != screenKeptOn_) {
    // KeepScreenOn is called on a change only, not every frame. This stands before the pause
    // return below, so the setting is kept right while time is stopped.
    screenKeptOn_ = running;
    engine::App::KeepScreenOn(running);
  }
  // A stopped clock ends the touch in progress, so a finger held across the pause does not swipe
  // once time runs again. The return also leaves out the keys, the pop-ups and the launch.
  if (engine::Time::timeScale == 0) {
    swipe_.firstSwipe = false;
    swipe_.oldSwipe.clear();
    return;
  }
  // Leaving the app mid-run pauses it as the back key does; at the menu there is nothing to stop.
  if (engine::Input::wentToBackground() && Modules::statusGame == StatusGame::play && CheckNoMessageShow())
    ButtonPauseGameClick();
  // If leaving the app has just opened the pause box, CheckNoMessageShow is false by now, and a
  // back press in the same frame does not ask for it again.
  if (engine::Input::backPressed() && CheckNoMessageShow()) {
    if (Modules::statusGame == StatusGame::play)
      ButtonPauseGameClick();
    else if (Modules::statusGame == StatusGame::menu)
      ButtonSettingClick();
  }
  // Keys stand in for swipes on the desktop (arrows, WASD) and Space for the double tap.
  using engine::Input;
  using engine::Key;
  // A key press has no earlier swipe in the same touch, so each one is passed on as a first move.
  if (Input::GetKeyDown(Key::left) || Input::GetKeyDown(Key::a)) ToHero::MoveLeft(true);
  if (Input::GetKeyDown(Key::right) || Input::GetKeyDown(Key::d)) ToHero::MoveRight(true);
  if (Input::GetKeyDown(Key::up) || Input::GetKeyDown(Key::w)) ToHero::MoveUp(true);
  if (Input::GetKeyDown(Key::down) || Input::GetKeyDown(Key::s)) ToHero::MoveDown(true);
  if (Input::GetKeyDown(Key::space)) ToHero::UseSkis();
  if (Input::GetKeyDown(Key::enter) && Modules::statusGame == StatusGame::menu) ClickPlayGame(true);
  if (Input::GetKeyDown(Key::p) && Modules::statusGame == StatusGame::play && CheckNoMessageShow())
    ButtonPauseGameClick();

  // Without a page animator the tap's animation is a short wait of the same length.
  if (!effects_.empty()) {
    // Pop-ups made by EffectAddSkisKeys live for 0.3 s. The object is destroyed while its entry is
    // being removed, so the list keeps no pointer to it.
    const double now = engine::Time::time;
    std::erase_if(effects_, [now](const Effect& e) {
      if (now < e.until) return false;
      engine::Destroy(e.object);
      return true;
    });
  }
  if (tapPending_) {
    engine::GameObject* root = containMainGame ? containMainGame : gameObject();
    auto* a = root->GetComponent<engine::Animator>();
    tapWait_ += engine::Time::deltaTime;
    // With an animator this timer never starts the run; StartMainGame then has to be called by its
    // routine name. Without one the run starts 0.4 s after the tap.
    if (!a && tapWait_ >= 0.4f) StartMainGame();
  }

  if (mesAniStart_) {
    // The time decides when the slide ends, not the distance: whoever arrives early waits at the
    // target, and FinishStart puts a runner that is still on its way in place.
    if (runTimeAniStart_ >= timeAniStart) {
      FinishStart();
    } else {
      const float step = speedStartMove * engine::Time::deltaTime;
      auto toward = [step](engine::Transform& t, engine::Vec3 target) {
        // Moves by at most one step and lands exactly on the target. At a speedStartMove of 6 and
        // a 0.02 s frame the step is 0.12 units; a length of zero takes the target directly and so
        // avoids a division by zero.
        engine::Vec3 p = t.position(), d = target - p;
        float len = glm::length(d);
        t.SetPosition(len <= step || len <= 0 ? target : p + d / len * step);
      };
      if (Modules::mainCharacter) toward(Modules::mainCharacter->transform, pointHeroTarget_);
      if (createEnemyLeft) toward(createEnemyLeft->transform, pointEnemyLeftTarget_);
      runTimeAniStart_ += engine::Time::deltaTime;
    }
  }
}

// Turns the launch into a running game. The status becomes play and the HUD is shown, then
// buttons, track and characters are prepared, and last either the tutorial or the mission panels
// appear.
void PageMainGame::FinishStart() {
  mesAniStart_ = false;
  if (Modules::mainCharacter) Modules::mainCharacter->transform.SetPosition(pointHeroTarget_);
  Modules::statusGame = StatusGame::play;
  SetActive(containUIPlay, true);
  if (buttonPause)
    if (auto* b = buttonPause->GetComponent<engine::ui::Button>()) b->SetInteractable(true);
  CreateButtonItemBuys();
  // The track comes back where the last run ended, often with the barrier that ended it in front
  // of the runner: the first stretch is cleared so that a run never starts into a crash.
  if (Modules::mainCharacter)
    Modules::ClearWayAround(Modules::mainCharacter->transform.position(), clearAtStart, false);
  SetupCharacterPlay();
  Invoke(kCheckAvatarEnemy, 1);
  // Both panels start hidden, and ShowMissionsChallenge brings back only those that have data.
  SetActive(panelMissions, false);
  SetActive(panelChallenge, false);
  // A race: its view instead of the score to beat, no pause, no tutorial (not saved).
  if (Modules::startViewOnline) {
    SetActive(panelHighScoreNow, false);
    if (panelViewEnemy) {
      panelViewEnemy->SetActive(true);
      if (auto* view = panelViewEnemy->GetComponent<RunEffectViewEnemy>()) view->ResetView();
    }
    // The button was made usable a few lines above, so a race has to take that back here.
    if (buttonPause)
      if (auto* b = buttonPause->GetComponent<engine::ui::Button>()) b->SetInteractable(false);
    // Set before the test below, which is how a race skips the tutorial and goes straight to
    // ShowMissionsChallenge.
    Modules::gameGuide = "NO";
  }
  // With the tutorial on, the mission and challenge panels are not shown yet: RemoveGuide shows
  // them once the guide is taken away.
  if (Modules::gameGuide == "YES") {
    Modules::SetAllowHoverbike(false);
    SetActive(panelGameGuide, true);
    if (engine::GameObject* g = Modules::GetChildGameObject(panelGameGuide, "TextGuide"))
      SetLabel(g, AllLanguages::Text(AllLanguages::playSwipeLeft));
    Modules::distanceEnemy = 2;
  } else {
    ShowMissionsChallenge();
  }
}

void PageMainGame::SetupCharacterPlay() {
  if (Modules::mainCharacter) ToHero::SetupPlay(Modules::mainCharacter);
  if (EnemyController* e = chaser()) e->ReStart(false);
}

// Makes a button for each kind of boost the player still owns; with none of either, no button
// appears.
void PageMainGame::CreateButtonItemBuys() {
  bool head = false;
  if (Modules::totalHeadStart > 0) {
    CallButtonItemBuy(0, 0, Modules::iconHeadStart, Modules::totalHeadStart, "headStart");
    head = true;
  }
  // The booster makes room for the head start button: it sits at y 120 when that one is at 0, and
  // at 0 when it is alone.
  if (Modules::totalScoreBooster > 0)
    CallButtonItemBuy(0, head ? 120.0f : 0.0f, Modules::iconScoreBooster, Modules::totalScoreBooster, "scoreBooster");
  // Unlocked again by the runner once it is clear of anything overhead.
  Modules::allowUseHoverbike = true;
  Modules::SetAllowHoverbike(false);
}

void Modules::RebuildBoostButtons() {
  // Lets callers that know only Modules have the buttons rebuilt. Without a live page the call
  // does nothing.
  if (PageMainGame* page = PageMainGame::instance()) page->ReCreateButtonItemBuys();
}

void PageMainGame::ReCreateButtonItemBuys() {
  // The old buttons are released first, since the new ones are placed at the same positions and
  // would lie on top of them.
  Modules::ReleaseChildren(containButtonBuy);
  CreateButtonItemBuys();
}

void PageMainGame::CallButtonItemBuy(float x, float y, engine::ui::Sprite* icon, int count, const char* codeItem) {
  // Without the template, the container or a pool that can supply a copy, the boost is simply not
  // offered.
  if (!panelShowBuyItems || !containButtonBuy) return;
  // From the scene's pool: a run's start builds no button.
  ReusePool* pool = ReusePool::Of(gameObject()->scene());
  engine::GameObject* b = pool ? pool->Take(panelShowBuyItems) : nullptr;
  if (!b) return;
  b->transform.SetParent(&containButtonBuy->transform, false);
  // A pooled button may have been used before. It is reset before its code, icon and number are
  // written, so the reset cannot undo them and the last use does not show through.
  if (auto* item = b->GetComponent<ButtonItemBuy>()) item->ResetForUse();
  // A UI button is placed by its anchored position; an object without a RectTransform gets the
  // same x and y as a local position.
  if (auto* rt = b->GetComponent<engine::ui::RectTransform>())
    rt->anchoredPosition = engine::Vec2(x, y);
  else
    b->transform.SetLocalPosition(engine::Vec3(x, y, 0));
  if (auto* item = b->GetComponent<ButtonItemBuy>()) item->codeItem = codeItem;
  if (engine::GameObject* i = Modules::GetChildGameObject(b, "Icon"))
    if (auto* img = i->GetComponent<engine::ui::Image>()) img->sprite = icon;
  SetLabel(Modules::GetChildGameObject(b, "Number"), std::to_string(count));
  if (auto* a = b->GetComponent<engine::Animator>()) a->SetTrigger("TriOpen");
}

// Shows each panel only when it has data, with its values brought up to date beforehand. The
// challenge panel is hidden again after two seconds by AudoHideChallenge, while this code leaves
// the mission panel up.
void PageMainGame::ShowMissionsChallenge() {
  if (!Modules::dataMissionsUse.empty() && panelMissions) {
    Modules::UpdateValueMissions();
    SetActive(panelMissions, true);
  }
  if (!Modules::dataChallengeUse.empty() && panelChallenge) {
    Modules::UpdateValueChallenge();
    SetActive(panelChallenge, true);
    Invoke(kAudoHideChallenge, 2);
  }
}

void PageMainGame::RemoveGuide() {
  SetActive(panelGameGuide, false);
  ShowMissionsChallenge();
}

void PageMainGame::AudoHideChallenge() { SetActive(panelChallenge, false); }

void PageMainGame::EffectAddSkisKeys() {
  // Leaving here keeps the old values as they are, so what changes during a run adds up and
  // appears as one difference at the next check in the menu.
  if (Modules::statusGame != StatusGame::menu) return;
  auto effect = [this](engine::Transform* parent, int diff) {
    if (!panelEffectAddPoint || !parent) return;
    engine::GameObject* fx = engine::Instantiate(panelEffectAddPoint, parent);
    if (!fx) return;
    engine::GameObject* label = Modules::GetChildGameObject(fx, "Text");
    // A loss needs no sign added, because to_string writes it: from 500 to 550 gives "+50", from
    // 500 to 480 gives "-20". A pop-up without a child named "Text" has the number set on itself.
    SetLabel(label ? label : fx, (diff > 0 ? "+" : "") + std::to_string(diff));
    effects_.push_back({fx, engine::Time::time + 0.3});
  };
  // The old value is moved on at once, so the next check does not show the same change twice,
  // while the label follows 0.3 s later, when the pop-up's time is up. Keys and coins work the
  // same way.
  if (Modules::totalSkis != oldValueSkis_) {
    effect(parentSkis, Modules::totalSkis - oldValueSkis_);
    Invoke(kUpdateTextSkis, 0.3f);
    oldValueSkis_ = Modules::totalSkis;
  }
  if (Modules::totalKey != oldValueKeys_) {
    effect(parentKey, Modules::totalKey - oldValueKeys_);
    Invoke(kUpdateTextKeys, 0.3f);
    oldValueKeys_ = Modules::totalKey;
  }
  if (Modules::totalCoin != oldValueCoin_) {
    effect(parentCoin, Modules::totalCoin - oldValueCoin_);
    Invoke(kUpdateTextCoin, 0.3f);
    oldValueCoin_ = Modules::totalCoin;
  }
}

void PageMainGame::UpdateTextSkis() { SetLabel(textSkis, std::to_string(Modules::totalSkis)); }
void PageMainGame::UpdateTextKeys() { SetLabel(textKey, std::to_string(Modules::totalKey)); }
void PageMainGame::UpdateTextCoin() { SetLabel(textCoin, std::to_string(Modules::totalCoin)); }

void PageMainGame::CheckAvatarEnemy() {
  // Waits for a rival's score by asking again each second, at most maxTime_ more times: with a
  // maxTime_ of 3 that is three further seconds. After that the panel is filled with whatever
  // there is.
  if (Modules::fbHighScore.empty() && runtime_ < maxTime_) {
    ++runtime_;
    Invoke(kCheckAvatarEnemy, 1);
    return;
  }
  // Put back to zero so that the next run gets its full waiting time.
  runtime_ = 0;
  UpdateAvatarEnemy();
}

void PageMainGame::UpdateAvatarEnemy() {
  // The calls are a second apart, and the game may have returned to the menu in between; the panel
  // must not appear there.
  if (Modules::statusGame == StatusGame::menu) return;
  SetActive(panelHighScoreNow, true);
  // The total is the score to beat unless a rival is listed, whose score replaces it below.
  Modules::totalScoreNow = Modules::totalScore;
  auto upper = [](std::string s) {
    // The cast matters: toupper is undefined for negative values, which a plain char holds for
    // non-ASCII bytes where it is signed.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  engine::ui::Image* avatar = nullptr;
  if (engine::GameObject* a = Modules::GetChildGameObject(panelHighScoreNow, "Avatar"))
    avatar = a->GetComponent<engine::ui::Image>();
  engine::GameObject* name = Modules::GetChildGameObject(panelHighScoreNow, "TextHighScore");
  if (!Modules::fbHighScore.empty()) {
    // The blank picture stands until LoadAvatar delivers a sprite, and it stays when the entry is
    // "Null" or no sprite comes.
    if (avatar) avatar->sprite = Modules::iconAvatarNull;
    if (!Modules::fbAvatarEnemy.empty()) {
      const std::string& url = Modules::fbAvatarEnemy.back();
      if (url != "Null")
        StartTask(ScoreServer::LoadAvatar(url, [avatar](engine::ui::Sprite* s) {
          if (avatar && s) avatar->sprite = s;
        }));
    }
    // Score, name and picture are each read from the back of their own list, so the three lists
    // have to be kept in the same order.
    SetLabel(name, Modules::fbNameEnemy.empty() ? std::string() : upper(Modules::fbNameEnemy.back()));
    Modules::totalScoreNow = Modules::fbHighScore.back();
  } else if (Modules::fbMyAvatar) {
    // No rival is listed: the player's own picture and name stand beside the total taken above.
    if (avatar) avatar->sprite = Modules::fbMyAvatar;
    SetLabel(name, upper(Modules::fbName));
  } else {
    if (avatar) avatar->sprite = Modules::iconAvatarNull;
    SetLabel(name, AllLanguages::Text(AllLanguages::playHighScore));
  }
}

void PageMainGame::ResetDoubleTap() { swipe_.ResetDoubleTap(); }

void PageMainGame::Route(SwipeRecognizer::Move m, bool first) {
  switch (m) {
    case SwipeRecognizer::Move::left: ToHero::MoveLeft(first); break;
    case SwipeRecognizer::Move::right: ToHero::MoveRight(first); break;
    case SwipeRecognizer::Move::up: ToHero::MoveUp(first); break;
    case SwipeRecognizer::Move::down: ToHero::MoveDown(first); break;
    case SwipeRecognizer::Move::doubleTap: ToHero::UseSkis(); break;
    case SwipeRecognizer::Move::none: break;
  }
}

void PageMainGame::TouchDown(engine::Vec2 pos) {
  // Size and thresholds are handed over at each touch, so a change to either counts from the next
  // touch on.
  swipe_.screen = engine::Input::screenSize();
  swipe_.minSwipeDistX = minSwipeDistX;
  swipe_.minSwipeDistY = minSwipeDistY;
  SwipeRecognizer::Move m = swipe_.Down(pos);
  // A completed pair drops the timer of its first tap, which could otherwise cut short a tap that
  // follows. A single tap starts the timer anew: a second one has 0.25 s to make a pair, and one
  // after 0.3 s counts as a first tap again.
  if (m == SwipeRecognizer::Move::doubleTap) {
    CancelInvoke(kResetDoubleTap);
    Route(m, true);
  } else {
    CancelInvoke(kResetDoubleTap);
    Invoke(kResetDoubleTap, 0.25f);
  }
}

void PageMainGame::TouchStay(engine::Vec2 pos) {
  bool first = true;
  Route(swipe_.Stay(pos, &first), first);
}

void PageMainGame::TouchUp() { swipe_.Up(); }

engine::Vec2 PageMainGame::LastTouch() const {
  // The full-screen touch area that calls these routines keeps the last event's position.
  if (touchArea) return touchArea->lastEvent().position;
  // Without a touch area the first finger's position is used, and (0, 0) when no finger is down.
  return engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position : engine::Vec2(0.0f);
}

void PageMainGame::InputButtonDown() { TouchDown(LastTouch()); }
void PageMainGame::InputButtonStay() { TouchStay(LastTouch()); }
void PageMainGame::InputButtonUp() { TouchUp(); }

// Tells whether the page is free of dialogs, which launching and pausing both ask for. An unset
// box counts as closed, and one still playing its closing clip as open. A new dialog has to be
// added to this list, or a tap or key would act behind it.
bool PageMainGame::CheckNoMessageShow() const {
  for (engine::GameObject* box :
       {mesSaveMeBox, mesPauseGame, mesCountTime,    mesNotEnoughKey, mesSetting,       getSkisBox,     getKeysBox,
        missionsBox,  challengeBox, listLanguageBox, rateBox,         shareFBBox,       inviteFBBox,    friendsFBBox,
        signOutBox,   networkBox,   roomBox,         bonusFirstBox,   findOpponentsBox, resultOnlineBox})
    if (box && box->activeSelf()) return false;
  return true;
}

void PageMainGame::UpdateKeys() { SetLabel(textTotalKeySave, std::to_string(Modules::totalKey)); }

void PageMainGame::UpdateNeedKeys(int total) {
  // Its words are the language's: so is its font (a label in the Latin font shows boxes for CJK).
  if (textNeedKeys)
    if (engine::Font* f = LangFont(AllLanguages::listFontLangA)) textNeedKeys->font = f;
  SetLabel(textNeedKeys, AllLanguages::Text(AllLanguages::playKeyNeed) + " " + std::to_string(total));
}

// Writes the captions from one table, so a new label needs only a row with its text and font
// choice. It can be called again at any time, since it only overwrites fonts and words.
void PageMainGame::ChangeAllLanguage() {
  engine::Font* a = LangFont(AllLanguages::listFontLangA);
  engine::Font* b = LangFont(AllLanguages::listFontLangB);
  struct Caption {
    engine::ui::Text* text;
    const LangText* key;
    // True picks the font from listFontLangB, used here for the bonus text and the get-free note;
    // false picks the one from listFontLangA.
    bool running;
  };
  const Caption captions[] = {
      {textTapToPlay, &AllLanguages::menuTapToPlay, false},
      {textButMission, &AllLanguages::menuMissions, false},
      {textButChallenge, &AllLanguages::menuChallenge, false},
      {textButUpVideo, &AllLanguages::menuUpVideo, false},
      {textButTopRun, &AllLanguages::menuTopRun, false},
      {textButHero, &AllLanguages::menuHero, false},
      {textButShop, &AllLanguages::menuShop, false},
      {textButOnline, &AllLanguages::menuOnline, false},
      {textButSetting, &AllLanguages::menuSetting, false},
      {textButShare, &AllLanguages::menuShare, false},
      {textButInvite, &AllLanguages::menuInvite, false},
      {textButFriends, &AllLanguages::socialFriends, false},
      {textButApply, &AllLanguages::menuApply, false},
      {textButCancel, &AllLanguages::menuCancel, false},
      {textFindOpponents, &AllLanguages::menuFindOpponents, false},
      {textTitleBonusFirst, &AllLanguages::playBonusTitle, false},
      {textContentBonusFirst, &AllLanguages::playBonusContent, true},
      {textButtonBonusFirst, &AllLanguages::playBonusButton, false},
      {textNoteGetFree, &AllLanguages::menuGetFree, true},
      {textToBeat, &AllLanguages::playToBeat, false},
  };
  for (const Caption& c : captions) {
    if (!c.text) continue;
    // When the language has no font in the chosen list the label keeps its old one, but its words
    // still change.
    if (engine::Font* f = c.running ? b : a) c.text->font = f;
    c.text->SetText(AllLanguages::Text(*c.key));
  }
  if (engine::GameObject* g = Modules::GetChildGameObject(panelGameGuide, "TextGuide"))
    if (auto* t = g->GetComponent<engine::ui::Text>(); t && a) {
      t->font = a;
      // The guide opens on its first step; a later step writes its own text.
      if (Modules::stepGuide == 0) t->SetText(AllLanguages::Text(AllLanguages::playSwipeLeft));
    }
}

// ---------- buttons ----------

namespace {
using PageNav::Click;
// A page of the menu's buttons, shown in place of the main page; a scene without it (the tests'
// small ones) leaves the button doing nothing.
void GoToPage(engine::GameObject* page) { PageNav::Open(page, Modules::containMainGame); }
// Opens a dialog and then calls the kCallStart routine of every behaviour on the box itself that
// has one, so the buttons need not know the dialog's type. Behaviours on its children are not
// called.
void StartBox(engine::GameObject* box) {
  if (!box) return;
  PageMainGame::OpenBox(box);
  for (auto& comp : box->components())
    if (auto* b = dynamic_cast<engine::Behaviour*>(comp.get()); b && b->HasRoutine(PageNav::kCallStart))
      b->CallRoutine(PageNav::kCallStart);
}
}  // namespace

void PageMainGame::ButtonPauseGameClick() {
  // A race cannot be paused by any route that ends here: the button, the back key, the P key or
  // leaving the app.
  if (Modules::startViewOnline) return;
  Click();
  if (!mesPauseGame || Modules::statusGame != StatusGame::play) return;
  OpenBox(mesPauseGame);
  if (auto* p = mesPauseGame->GetComponent<MessagePauseGame>()) p->ShowMessageBox();
}

void PageMainGame::ButtonSettingClick() {
  Click();
  StartBox(mesSetting);
}

void PageMainGame::ButtonRankingClick() {
  Click();
  GoToPage(containAchievement);
}

void PageMainGame::ButtonHeroClick() {
  Click();
  GoToPage(containHeroConstruct);
}

void PageMainGame::ButtonShopClick() {
  Click();
  GoToPage(containShopItem);
}

void PageMainGame::ButtonOnlineClick() {
  Click();
  // Only opened: unlike the boxes that go through StartBox, no kCallStart routine is called on
  // this one.
  OpenBox(findOpponentsBox);
}

void PageMainGame::ButtonSkisMenuClick() {
  Click();
  StartBox(getSkisBox);
}

void PageMainGame::ButtonKeyMenuClick() {
  Click();
  StartBox(getKeysBox);
}

void PageMainGame::ButtonMissionsClick() {
  Click();
  if (!missions) return;
  missions->StartShowMessage(true);
  missions->OpenDialog();
}

void PageMainGame::ButtonChallengeClick() {
  Click();
  if (!challenge) return;
  challenge->StartShowMessage(true);
  challenge->OpenDialog();
}

void PageMainGame::ButtonRateClick() {
  Click();
  StartBox(rateBox);
}

// A scene without shareFBBox goes straight to ClickShareFB, whether or not the character was
// received.
void PageMainGame::ButtonShareFacebook() {
  Click();
  // The dialog tells of the shared character until it is given; then the button shares at once.
  if (!Modules::CheckReceivedFB() && shareFBBox)
    StartBox(shareFBBox);
  else
    Modules::ClickShareFB();
}

// Without inviteFBBox the invite is made directly, even while coinMaxInvite is 1 or more.
void PageMainGame::ButtonInviteFacebook() {
  Click();
  // The dialog while invites still pay today; then the invite goes out at once.
  if (Modules::coinMaxInvite >= 1 && inviteFBBox)
    StartBox(inviteFBBox);
  else
    SocialShare::MakeInvite(nullptr);
}

void PageMainGame::ButtonFriendsClick() {
  Click();
  StartBox(friendsFBBox);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::PageMainGame, "PageMainGame")
