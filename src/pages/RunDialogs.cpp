/*
 * Runs the dialogs laid over a running game. The save-me offer counts fixed steps and ends in a
 * revival, in a hand-off to the not-enough-keys dialog, or in GiveUpRevival, which picks between
 * the first-run bonus and the end of the run. The pause sets engine::Time::timeScale to 0 and
 * hands over to a countdown whose last number sets it back to 1. Button and animation handlers are
 * registered by name in Awake, so a name changed here must change wherever it is called from,
 * EventRelay lists included.
 */
#include "pages/RunDialogs.h"

#include <algorithm>
#include <cmath>

#include "behaviours/ButtonStatus.h"
#include "core/Modules.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/anim/Animator.h"
#include "engine/text/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "lang/AllLanguages.h"
#include "pages/PageMainGame.h"
#include "pages/PageNav.h"
#include "social/FacebookController.h"

namespace qv {

namespace {
using PageNav::Click;
engine::Font* FontA() {
  // A negative index turns into a huge size_t here, so the one bounds check below covers both ends
  // and gives a null font.
  size_t lang = static_cast<size_t>(AllLanguages::CurrentIndex());
  return lang < AllLanguages::listFontLangA.size() ? engine::Font::LoadAsset(AllLanguages::listFontLangA[lang])
                                                   : nullptr;
}
// A missing text is skipped, and without a font for the language the text keeps the one it has.
void Caption(engine::ui::Text* t, const std::string& s) {
  if (!t) return;
  if (engine::Font* f = FontA()) t->font = f;
  t->SetText(s);
}
// Declined or timed out: the first-run bonus once, otherwise the end of the run.
void GiveUpRevival() {
  // MessageBonusFirst::ButtonCloseBox calls HandleGameOver itself, so the bonus branch must not
  // end the run as well.
  if (Modules::bonusFirst < 1)
    Modules::ShowBonusFirst();
  else
    Modules::HandleGameOver();
}
}  // namespace

// ---------- save me ----------

void MessageSaveMe::VisitFields(engine::FieldVisitor& v) {
  v.Field("iconCooldown", iconCooldown);
  v.Field("textKey", textKey);
  v.Field("totalTextKey", totalTextKey);
  v.Field("timeCooldown", timeCooldown);
  v.Field("butShareVideo", butShareVideo);
  v.Field("textSaveMe", textSaveMe);
  v.Field("textButUpVideo", textButUpVideo);
  v.Field("butGetKeys", butGetKeys);
  v.Field("textButGetKeys", textButGetKeys);
}

void MessageSaveMe::Awake() {
  Routine("ButtonSaveMeClick", &MessageSaveMe::ButtonSaveMeClick);
  Routine("ButtonGetKeysClick", &MessageSaveMe::ButtonGetKeysClick);
  Routine("PanelOutsideClick", &MessageSaveMe::PanelOutsideClick);
  Routine("StartShowMessage", &MessageSaveMe::StartShowMessage);
  Routine("ButtonShareVideoClick", &MessageSaveMe::ButtonShareVideoClick);
}

// A null button does not stop the share; only a button that is given but inactive in the hierarchy
// does. The score is rounded to the nearest whole number, not cut off.
void ShareRunFrom(engine::GameObject* button) {
  if (button && !button->activeInHierarchy()) return;
  Click();
  SocialShare::ShareRun(std::llround(Modules::scorePlayer), Modules::coinPlayer);
  if (auto* status = button ? button->GetComponent<ButtonStatus>() : nullptr) status->Disable();
}

// Arms the offer afresh: FixedUpdate and the clicks ignore the dialog until this has set mesShow_.
void MessageSaveMe::StartShowMessage() {
  Modules::SetStatusButShareVideo(butShareVideo);
  Caption(textSaveMe, AllLanguages::Text(AllLanguages::playSaveMe));
  Caption(textButUpVideo, AllLanguages::Text(AllLanguages::menuUpVideo));
  Caption(totalTextKey, std::to_string(Modules::totalKey));
  const int price = Modules::RevivalPrice();
  Caption(textKey, std::to_string(price));
  Caption(textButGetKeys, AllLanguages::Text(AllLanguages::menuGetKeys));
  // With a price of 4, 3 keys show the button and 4 keys hide it.
  if (butGetKeys) butGetKeys->SetActive(Modules::totalKey < price);
  if (iconCooldown) iconCooldown->fillAmount = 1;
  // tunTime_ goes up once per FixedUpdate, so the limit it is compared with has to be in steps,
  // not seconds.
  totalTime_ = Modules::SecondsToTimePerFrame(timeCooldown);
  tunTime_ = 0;
  mesShow_ = true;
}

// Counts the offer down and gives the revival up when it runs out. With 150 steps the ring is half
// full at step 75 and empty at step 150; the call after that ends the offer.
void MessageSaveMe::FixedUpdate() {
  if (!mesShow_) return;
  // Tested before the division below, so a total of 0 ends the offer at once and never becomes a
  // divisor.
  if (tunTime_ >= totalTime_) {
    mesShow_ = false;
    GiveUpRevival();
    gameObject()->SetActive(false);
    return;
  }
  ++tunTime_;
  if (iconCooldown)
    iconCooldown->fillAmount =
        std::clamp(1.0f - static_cast<float>(tunTime_) / static_cast<float>(totalTime_), 0.0f, 1.0f);
}

namespace {
// Does nothing when no such dialog is set; its animator and its MessageBuyKeys are each optional.
void OpenNotEnoughKeys() {
  if (!Modules::mesNotEnoughKey) return;
  Modules::mesNotEnoughKey->SetActive(true);
  if (auto* a = Modules::mesNotEnoughKey->GetComponent<engine::Animator>()) a->SetTrigger("TriOpen");
  if (auto* m = Modules::mesNotEnoughKey->GetComponent<MessageBuyKeys>()) m->StartShowMessage();
}
void OpenFreeKeys() {
  if (PageMainGame* page = PageMainGame::instance()) page->ButtonKeyMenuClick();
}
}  // namespace

// Clearing mesShow_ is what keeps FixedUpdate from later timing out an offer already taken, and it
// turns away a second click too. When HandleReborn fails, the run is not ended here: the decision
// passes to the not-enough-keys dialog.
void MessageSaveMe::ButtonSaveMeClick() {
  if (!mesShow_ || tunTime_ >= totalTime_) return;
  Click();
  if (!Modules::HandleReborn()) OpenNotEnoughKeys();
  PageMainGame::CloseBox(gameObject());
  tunTime_ = 0;
  mesShow_ = false;
}

void MessageSaveMe::ButtonShareVideoClick() { ShareRunFrom(butShareVideo); }

void MessageSaveMe::ButtonGetKeysClick() {
  // A click that comes after the last step but before FixedUpdate has acted on it is refused, so
  // the timeout wins.
  if (!mesShow_ || tunTime_ >= totalTime_) return;
  PageMainGame::CloseBox(gameObject());
  tunTime_ = 0;
  mesShow_ = false;
  // Both dialogs open: while the free keys box is active, MessageBuyKeys::Update ignores the back
  // key, and the offer is still there once that box closes.
  OpenNotEnoughKeys();
  OpenFreeKeys();
}

// Needs no step check, unlike the two buttons: a click on the last step gives up just as the
// timeout would, and mesShow_ lets only one of them do it.
void MessageSaveMe::PanelOutsideClick() {
  if (!mesShow_) return;
  mesShow_ = false;
  GiveUpRevival();
  gameObject()->SetActive(false);
}

// ---------- not enough keys ----------

void MessageBuyKeys::VisitFields(engine::FieldVisitor& v) {
  v.Field("textTitle", textTitle);
  v.Field("textButGetKeys", textButGetKeys);
}

void MessageBuyKeys::Awake() {
  Routine("ButtonGetKeys", &MessageBuyKeys::ButtonGetKeys);
  Routine("ButtonApply", &MessageBuyKeys::ButtonApply);
  Routine("ButtonCancel", &MessageBuyKeys::ButtonCancel);
}

void MessageBuyKeys::Update() {
  // The back key over the free keys dialog closes that one, not the offer.
  PageMainGame* page = PageMainGame::instance();
  if (page && page->getKeysBox && page->getKeysBox->activeSelf()) return;
  if (engine::Input::backPressed()) ButtonCancel();
}

void MessageBuyKeys::StartShowMessage() {
  Caption(textTitle, AllLanguages::Text(AllLanguages::menuGetKeys));
  Caption(textButGetKeys, AllLanguages::Text(AllLanguages::menuGetKeys));
  if (PageMainGame* page = PageMainGame::instance()) {
    // The price is asked for again here, as nothing is passed over from the save-me dialog.
    page->UpdateNeedKeys(Modules::RevivalPrice());
    page->UpdateKeys();
  }
}

void MessageBuyKeys::ButtonApply() {
  // Keys may have come in meanwhile (free keys for a video); otherwise the revival is given up.
  if (!Modules::HandleReborn()) GiveUpRevival();
  Click();
  PageMainGame::CloseBox(gameObject());
}

void MessageBuyKeys::ButtonGetKeys() { OpenFreeKeys(); }

void MessageBuyKeys::ButtonCancel() {
  GiveUpRevival();
  PageMainGame::CloseBox(gameObject());
  Click();
}

// ---------- pause ----------

void MessagePauseGame::VisitFields(engine::FieldVisitor& v) {
  v.Field("countTimeResume", countTimeResume);
  v.Field("effectCount", effectCount);
  v.Field("butShareVideo", butShareVideo);
  v.Field("textSetting", textSetting);
  v.Field("textGoHome", textGoHome);
  v.Field("textButUpVideo", textButUpVideo);
}

void MessagePauseGame::Awake() {
  Routine("ButtonCloseClick", &MessagePauseGame::ButtonCloseClick);
  Routine("ButtonHomeClick", &MessagePauseGame::ButtonHomeClick);
  Routine("ButtonSettingClick", &MessagePauseGame::ButtonSettingClick);
  Routine("ButtonShareVideoClick", &MessagePauseGame::ButtonShareVideoClick);
}

void MessagePauseGame::ButtonShareVideoClick() { ShareRunFrom(butShareVideo); }

// Whoever closes the pause has to bring timeScale back to 1: the countdown, ButtonCloseClick when
// there is no countdown object, or ButtonHomeClick.
void MessagePauseGame::ShowMessageBox() {
  Modules::SetStatusButShareVideo(butShareVideo);
  UpdateLanguages();
  engine::Time::timeScale = 0;
}

void MessagePauseGame::UpdateLanguages() {
  Caption(textSetting, AllLanguages::Text(AllLanguages::playSetting));
  Caption(textGoHome, AllLanguages::Text(AllLanguages::playGoHome));
  Caption(textButUpVideo, AllLanguages::Text(AllLanguages::menuUpVideo));
}

void MessagePauseGame::Update() {
  // The closing clip is still running while the countdown starts: one resume per dialog.
  auto* a = gameObject()->GetComponent<engine::Animator>();
  if (engine::Input::backPressed() && !(a && a->IsInState("Close"))) ButtonCloseClick();
}

void MessagePauseGame::ButtonCloseClick() {
  // An active countdown object means a resume is already under way; a second StartCount would add
  // a second number.
  if (countTimeResume && countTimeResume->activeSelf()) return;
  PageMainGame::CloseBox(gameObject());
  if (countTimeResume) {
    countTimeResume->SetActive(true);
    if (auto* count = countTimeResume->GetComponent<MessageTimeCount>()) {
      // Has to come before StartCount, which instantiates the template; without effectCount the
      // countdown keeps its own.
      if (effectCount) count->effectTimeShow = effectCount;
      count->StartCount();
    }
  } else {
    engine::Time::timeScale = 1;
  }
  Click();
}

void MessagePauseGame::ButtonSettingClick() {
  Click();
  // As from the menu: the dialog reads the saved settings and the language as it opens.
  if (PageMainGame* page = PageMainGame::instance()) page->ShowSettings();
}

// Leaves the run without a countdown and banks its results before ResetGame. The best score
// changes only when beaten, while coins are added either way: with a best of 500, a run of 450
// points and 40 coins leaves 500 and adds 40.
void MessagePauseGame::ButtonHomeClick() {
  Modules::CheckShowAds();
  engine::Time::timeScale = 1;
  Modules::UpdateIndexRunTerrain();
  if (Modules::scorePlayer > Modules::totalScore) {
    Modules::totalScore = Modules::scorePlayer;
    Modules::SaveScore();
  }
  Modules::totalCoin += Modules::coinPlayer;
  Modules::SaveCoin();
  gameObject()->SetActive(false);
  Modules::autoTapPlay = false;
  if (PageMainGame* page = PageMainGame::instance()) page->ResetGame();
}

// ---------- resume countdown ----------

void MessageTimeCount::VisitFields(engine::FieldVisitor& v) {
  v.Field("effectTimeShow", effectTimeShow);
  v.Field("pointShow", pointShow);
  v.Field("numberBegin", numberBegin);
  v.Field("textStartIn", textStartIn);
}

// Spawns the number that does the counting under this object; time stays frozen until that number
// runs out.
void MessageTimeCount::StartCount() {
  Caption(textStartIn, AllLanguages::Text(AllLanguages::playStartIn));
  engine::GameObject* number = effectTimeShow ? engine::Instantiate(effectTimeShow, transform()) : nullptr;
  if (!number) {
    // Nothing to count with: resume at once rather than stay frozen.
    engine::Time::timeScale = 1;
    gameObject()->SetActive(false);
    return;
  }
  number->transform.SetLocalRotation(engine::Quat(1, 0, 0, 0));
  // A UI number is placed by its anchored position, which takes only x and y of pointShow;
  // anything else uses the full local position.
  if (auto* rt = number->GetComponent<engine::ui::RectTransform>())
    rt->anchoredPosition = engine::Vec2(pointShow);
  else
    number->transform.SetLocalPosition(pointShow);
  // numberBegin replaces the number's own start value, and parentMe lets the last count hide this
  // object.
  if (auto* count = number->GetComponent<UpdateCountTime>()) {
    count->parentMe = gameObject();
    count->timeBegin = numberBegin;
  }
}

void UpdateCountTime::VisitFields(engine::FieldVisitor& v) {
  v.Field("parentMe", parentMe);
  v.Field("timeBegin", timeBegin);
}

void UpdateCountTime::Awake() { Routine("UpdateValueCount", &UpdateCountTime::UpdateValueCount); }

void UpdateCountTime::Start() { Show(); }

void UpdateCountTime::Show() {
  if (auto* t = gameObject()->GetComponent<engine::ui::Text>()) t->SetText(std::to_string(timeBegin));
}

// From 3, Start shows 3, the calls show 2 and 1, and the third call writes 0 and resumes in the
// same step. Hiding parentMe also clears the active flag that ButtonCloseClick tests, so the next
// pause can be closed; the number is destroyed because StartCount makes a new one each time.
void UpdateCountTime::UpdateValueCount() {
  --timeBegin;
  Show();
  if (timeBegin < 1) {
    engine::Time::timeScale = 1;
    if (parentMe) parentMe->SetActive(false);
    engine::Destroy(gameObject());
  }
}

// ---------- first-run bonus ----------

void MessageBonusFirst::Awake() { Routine("ButtonCloseBox", &MessageBonusFirst::ButtonCloseBox); }

void MessageBonusFirst::Update() {
  if (engine::Input::backPressed()) ButtonCloseBox();
}

// Carries on to the game over that GiveUpRevival put off for the bonus.
void MessageBonusFirst::ButtonCloseBox() {
  gameObject()->SetActive(false);
  Modules::HandleGameOver();
  Click();
}

// ---------- relay ----------

void EventRelay::VisitFields(engine::FieldVisitor& v) {
  v.Field("target", target);
  v.Field("routines", routines);
}

// Registers one forwarder per listed name, so names added to routines after Awake are not
// forwarded. Each forwarder keeps its own copy of the name, but reads target when called, so
// target may be set or changed later.
void EventRelay::Awake() {
  for (const std::string& name : routines)
    Routine(name, [this, name] {
      if (!target) return;
      for (auto& comp : target->components())
        if (auto* b = dynamic_cast<engine::Behaviour*>(comp.get()); b && b->HasRoutine(name)) {
          // Only the first behaviour that has the routine gets the call, in component order; with
          // no match the call is dropped silently.
          b->CallRoutine(name);
          return;
        }
    });
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::MessageSaveMe, "MessageSaveMe")
QV_REGISTER_COMPONENT_AS(qv::MessageBuyKeys, "MessageBuyKeys")
QV_REGISTER_COMPONENT_AS(qv::MessagePauseGame, "MessagePauseGame")
QV_REGISTER_COMPONENT_AS(qv::MessageTimeCount, "MessageTimeCount")
QV_REGISTER_COMPONENT_AS(qv::UpdateCountTime, "UpdateCountTime")
QV_REGISTER_COMPONENT_AS(qv::MessageBonusFirst, "MessageBonusFirst")
QV_REGISTER_COMPONENT_AS(qv::EventRelay, "EventRelay")
