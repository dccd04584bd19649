#include "online/DailyOfferController.h"

#include "core/Modules.h"
#include "engine/Fields.h"
#include "engine/Object.h"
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
  v.Field("textNoContent", textNoContent);
  v.Field("colorApply", colorApply);
  v.Field("colorCancel", colorCancel);
  v.Field("requestTime", requestTime);
  v.Field("maxTime", maxTime);
}

bool DailyOfferController::contentShown() const { return view.contentShown; }

bool DailyOfferController::showsCancel() const {
  for (const std::string& t : AllLanguages::menuCancel)
    if (view.applyCancel == t) return true;
  return false;
}

void DailyOfferController::ShowButton(bool cancel) {
  view.applyCancel = AllLanguages::Text(cancel ? AllLanguages::menuCancel : AllLanguages::menuApply);
  view.buttonColor = cancel ? colorCancel : colorApply;
}

void DailyOfferController::UpdateLanguage() {
  const Kind& k = kind();
  int lang = AllLanguages::CurrentIndex();
  auto font = [lang](const std::vector<std::string>& list) {
    return lang < static_cast<int>(list.size()) ? list[static_cast<size_t>(lang)] : std::string();
  };
  view.fontTitle = font(AllLanguages::listFontLangA);
  view.fontInfo = font(AllLanguages::listFontLangB);
  view.title = AllLanguages::Text(*k.title);
  view.info = AllLanguages::Text(*k.info);
  view.note = AllLanguages::Text(*k.note);
  view.noContent = AllLanguages::Text(*k.noContent);
  view.applyCancel = AllLanguages::Text(k.use->empty() ? AllLanguages::menuApply : AllLanguages::menuCancel);
}

void DailyOfferController::HandleFailLoad() {
  ShowButton(false);
  view.contentShown = false;
  if (textNoContent) textNoContent->SetActive(true);
  if (parentContent) parentContent->SetActive(false);
}

void DailyOfferController::ShowContent(const std::string& data) {
  view.contentShown = true;
  if (textNoContent) textNoContent->SetActive(false);
  if (parentContent) parentContent->SetActive(true);
  SetValueContent(data);
}

void DailyOfferController::StartShowMessage(bool updateLanguages) {
  if (updateLanguages) UpdateLanguage();
  HandleFailLoad();
  const Kind& k = kind();
  if (!k.use->empty()) {
    *k.autoGet = false;
    ShowContent(*k.use);
    ShowButton(true);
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
  const Kind& k = kind();
  auto request = WebService::Client().Post(WebService::ScoreServerUrl(*k.link), {{"table", k.table}});
  co_await WebService::WaitReply(request, requestTime, maxTime);
  const std::string& reply = WebService::ReplyText(*request);
  if (reply.empty() || reply == "null" || !Offerable(reply) || (!*k.newDay && reply == *k.old)) {
    HandleFailLoad();
    co_return;
  }
  *k.fresh = reply;
  ShowContent(reply);
  ShowButton(false);
  if (*k.autoGet) Accept();
}

void DailyOfferController::Accept() {
  const Kind& k = kind();
  ShowButton(true);
  *k.use = *k.fresh;
  k.saveUse();
  k.resetProgress();
  *k.autoGet = false;
}

void DailyOfferController::ButtonApplyCancelClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  const Kind& k = kind();
  if (showsCancel()) {
    ShowButton(false);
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

void DailyOfferController::CloseDialog() {
  // The closing animation ("TriClose") ends by hiding the dialog; without one it hides at once.
  if (messageBox) messageBox->SetActive(false);
}

}  // namespace qv
