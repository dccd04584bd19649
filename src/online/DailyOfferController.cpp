/*
 * Runs the dialog that offers a daily string, with the details supplied by a subclass through
 * kind(), Offerable and SetValueContent. StartShowMessage shows the string already in use, or else
 * fetches one; a usable reply goes to fresh and is shown, and Accept copies it to use, saves it
 * and resets progress. The button has no state flag of its own: its caption decides whether a
 * click cancels, so caption and state must change together.
 */
#include "online/DailyOfferController.h"

#include "core/Modules.h"
#include "engine/Fields.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/anim/Animator.h"
#include "engine/text/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "online/DailyData.h"
#include "online/WebService.h"

namespace qv {

void DailyOfferController::Awake() {
  Routine("ButtonApplyCancelClick", &DailyOfferController::ButtonApplyCancelClick);
  Routine("ButtonCloseClick", &DailyOfferController::ButtonCloseClick);
  Routine("UpdateLanguage", &DailyOfferController::UpdateLanguage);
}

void DailyOfferController::VisitFields(engine::FieldVisitor& v) {
  v.Field("messageBox", messageBox);
  v.Field("parentContent", parentContent);
  v.Field("imageButApplyCancel", imageButApplyCancel);
  v.Field("textTitle", textTitle);
  v.Field("textInfo", textInfo);
  v.Field("textNote", textNote);
  v.Field("textNoContent", textNoContent);
  v.Field("textApplyCancel", textApplyCancel);
  v.Field("colorApply", colorApply);
  v.Field("colorCancel", colorCancel);
  v.Field("requestTime", requestTime);
  v.Field("maxTime", maxTime);
}

void DailyOfferController::Update() {
  if (engine::Input::backPressed() && dialogOpen()) ButtonCloseClick();
}

void DailyOfferController::SetText(engine::ui::Text* t, const std::string& s) {
  if (t) t->SetText(s);
}

// Without a text widget the last caption set is used, so the button logic still works.
const std::string& DailyOfferController::buttonText() const {
  return textApplyCancel ? textApplyCancel->text : buttonText_;
}

// The caption is compared with the cancel word of every language, because it may have been written
// before the language changed.
bool DailyOfferController::showsCancel() const {
  const std::string& shown = buttonText();
  for (const std::string& t : AllLanguages::menuCancel)
    if (shown == t) return true;
  return false;
}

void DailyOfferController::ShowButton(bool cancel) {
  buttonText_ = AllLanguages::Text(cancel ? AllLanguages::menuCancel : AllLanguages::menuApply);
  buttonColor_ = cancel ? colorCancel : colorApply;
  SetText(textApplyCancel, buttonText_);
  if (imageButApplyCancel) imageButApplyCancel->color = buttonColor_;
}

void DailyOfferController::UpdateLanguage() {
  const Kind& k = kind();
  size_t lang = static_cast<size_t>(AllLanguages::CurrentIndex());
  auto font = [lang](const std::vector<std::string>& list) -> engine::Font* {
    return lang < list.size() ? engine::Font::LoadAsset(list[lang]) : nullptr;
  };
  // Titles, the empty state and the button in the first font list; running text in the second.
  engine::Font* a = font(AllLanguages::listFontLangA);
  engine::Font* b = font(AllLanguages::listFontLangB);
  for (engine::ui::Text* t : {textTitle, textNoContent, textApplyCancel})
    if (t && a) t->font = a;
  for (engine::ui::Text* t : {textInfo, textNote})
    if (t && b) t->font = b;
  SetText(textTitle, AllLanguages::Text(*k.title));
  SetText(textInfo, AllLanguages::Text(*k.info));
  SetText(textNote, AllLanguages::Text(*k.note));
  SetText(textNoContent, AllLanguages::Text(*k.noContent));
  // The caption is chosen again from whether a string is in use, since showsCancel reads it to
  // decide what a click does.
  buttonText_ = AllLanguages::Text(k.use->empty() ? AllLanguages::menuApply : AllLanguages::menuCancel);
  SetText(textApplyCancel, buttonText_);
}

// Doubles as the neutral starting state: StartShowMessage calls it before there is any content,
// and Fetch when a reply is unusable.
void DailyOfferController::HandleFailLoad() {
  ShowButton(false);
  contentShown_ = false;
  if (textNoContent) textNoContent->gameObject()->SetActive(true);
  if (parentContent) parentContent->SetActive(false);
}

void DailyOfferController::ShowContent(const std::string& data) {
  contentShown_ = true;
  if (textNoContent) textNoContent->gameObject()->SetActive(false);
  if (parentContent) parentContent->SetActive(true);
  SetValueContent(data);
}

void DailyOfferController::StartShowMessage(bool updateLanguages) {
  if (updateLanguages) UpdateLanguage();
  // Clears the view first, so the content of an earlier opening does not stay visible while a
  // fetch is waiting.
  HandleFailLoad();
  const Kind& k = kind();
  if (!k.use->empty()) {
    *k.autoGet = false;
    ShowContent(*k.use);
    ShowButton(true);
    // Reopening the dialog with a string in use sets its progress up from the start again.
    k.resetProgress();
    return;
  }
  StartFetch();
}

void DailyOfferController::StartFetch() {
  StopAllTasks();  // one fetch at a time: a late reply must not overwrite a newer one
  StartTask(Fetch());
}

engine::Task DailyOfferController::Fetch() {
  // This reference is used again after the wait, so kind() must return an object that outlives the
  // task, as a static table does.
  const Kind& k = kind();
  auto request = WebService::Client().Post(WebService::ScoreServerUrl(*k.link), {{"table", k.table}});
  co_await WebService::WaitReply(request, requestTime, maxTime);
  const std::string& reply = WebService::ReplyText(*request);
  // Offerable runs before anything is stored, so a malformed reply never reaches fresh. A reply
  // equal to the old string is refused unless newDay is set.
  if (reply.empty() || reply == "null" || !Offerable(reply) || (!*k.newDay && reply == *k.old)) {
    HandleFailLoad();
    co_return;
  }
  *k.fresh = reply;
  ShowContent(reply);
  ShowButton(false);
  // Must follow the store to fresh, because Accept copies from there.
  if (*k.autoGet) Accept();
}

// The string is copied to use before the two calls below: saving needs the new value, and the
// reset parses it, as ResetChallenge does with dataChallengeUse.
void DailyOfferController::Accept() {
  const Kind& k = kind();
  ShowButton(true);
  *k.use = *k.fresh;
  k.saveUse();
  k.resetProgress();
  *k.autoGet = false;
}

// One button has three roles: drop the string in use and ask for another, accept the one shown, or
// just close when there is nothing to accept.
void DailyOfferController::ButtonApplyCancelClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  const Kind& k = kind();
  if (showsCancel()) {
    ShowButton(false);
    // Emptying use marks that nothing is accepted; saving right after makes the cancellation last.
    k.use->clear();
    k.saveUse();
    StartFetch();  // the same string may be offered again
  } else if (contentShown()) {
    Accept();
  } else {
    k.saveUse();
    CloseDialog();
  }
}

void DailyOfferController::ButtonCloseClick() {
  kind().saveUse();
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  CloseDialog();
}

void DailyOfferController::OpenDialog() {
  if (!messageBox) return;
  messageBox->SetActive(true);
  if (auto* a = messageBox->GetComponent<engine::Animator>()) {
    // A close request still pending would make dialogOpen report the dialog as closed, so it is
    // withdrawn before opening.
    a->ResetTrigger("TriClose");
    a->SetTrigger("TriOpen");
  }
  ++*kind().timesShown;
}

// A dialog playing its closing animation already counts as closed, so the back key does not
// trigger a second close. Without an animator, being active is enough.
bool DailyOfferController::dialogOpen() const {
  if (!messageBox || !messageBox->activeInHierarchy()) return false;
  auto* a = messageBox->GetComponent<engine::Animator>();
  return !a || !(a->IsTriggerSet("TriClose") || a->IsInState("Close"));
}

void DailyOfferController::CloseDialog() {
  if (!messageBox || !messageBox->activeSelf()) return;
  // The closing animation ("TriClose") ends by hiding the dialog; without one it hides at once.
  if (auto* a = messageBox->GetComponent<engine::Animator>(); a && a->StateIndex("Close") >= 0) {
    // Already closing: setting the trigger again would start the clip over and its end, which
    // hides the dialog, would never come.
    if (a->IsTriggerSet("TriClose") || a->IsInState("Close")) return;
    // Withdraws an opening request not yet taken up, so that it does not compete with the close.
    a->ResetTrigger("TriOpen");
    a->SetTrigger("TriClose");
    return;
  }
  messageBox->SetActive(false);
}

}  // namespace qv
