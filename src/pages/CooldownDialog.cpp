#include "pages/CooldownDialog.h"

#include <algorithm>

#include "core/Modules.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lang/AllLanguages.h"
#include "lang/LanguageFonts.h"
#include "online/RewardedVideo.h"
#include "pages/PageMainGame.h"
#include "pages/PageNav.h"
#include "pages/ShopRules.h"

namespace qv {

namespace {
using L = AllLanguages;
}  // namespace

void CooldownDialog::VisitFields(engine::FieldVisitor& v) {
  v.Field("secondsCooldown", secondsCooldown);
  v.Field("runProgress", runProgress);
  v.Field("textNumMenu", textNumMenu);
  v.Field("messageBox", messageBox);
  v.Field("textTitle", textTitle);
  v.Field("textInfo", textInfo);
  v.Field("textStatus", textStatus);
  v.Field("buttonView", buttonView);
}

void CooldownDialog::Awake() {
  // The main page opens a dialog through its CallStart.
  Routine(PageNav::kCallStart, &CooldownDialog::ShowMessageBox);
  Routine("ShowMessageBox", &CooldownDialog::ShowMessageBox);
  Routine(kUpdateTime, &CooldownDialog::UpdateTime);
  Routine("ButtonViewAdsClick", &CooldownDialog::ButtonViewAdsClick);
  Routine("ButtonCloseClick", &CooldownDialog::ButtonCloseClick);
  Routine("ChangeAllLanguage", &CooldownDialog::ChangeAllLanguage);
}

// The status line is judged from the bar's fill, not from the clock. ShowMessageBox therefore
// calls UpdateTime afterwards, which sets the line again from the time really passed.
void CooldownDialog::ChangeAllLanguage() {
  SetLanguageLabel(textTitle, L::Text(Keys() ? L::menuGetKeys : L::menuGetHoverboard), LangFont::title);
  SetLanguageLabel(textInfo, L::Text(Keys() ? L::menuNoteKeys : L::menuNoteHoverboard), LangFont::text);
  SetLanguageLabel(textStatus, L::Text(progress() >= 1 ? L::menuClickView : L::menuPleaseWait), LangFont::title);
}

float CooldownDialog::progress() const { return runProgress ? runProgress->fillAmount : 0; }

void CooldownDialog::ShowMessageBox() {
  open_ = true;
  ChangeAllLanguage();
  CancelInvoke(kUpdateTime);
  UpdateTime();
  if (open_) InvokeRepeating(kUpdateTime, 1, 1);
}

void CooldownDialog::UpdateTime() {
  // In UTC seconds: a zone or daylight-saving change is no clock set back.
  const long long elapsed = Modules::SecondsSinceStamp(TimeName());
  if (elapsed >= 0) {
    const float fraction = secondsCooldown > 0 ? static_cast<float>(elapsed) / static_cast<float>(secondsCooldown) : 1;
    allowClick_ = fraction >= 1;
    if (runProgress) {
      runProgress->fillAmount = std::min(fraction, 1.0f);
      runProgress->SetDirty();
    }
    SetLanguageLabel(textStatus, L::Text(allowClick_ ? L::menuClickView : L::menuPleaseWait), LangFont::title);
    if (buttonView) {
      buttonView->color = allowClick_ ? engine::Color(0.26f, 0.71f, 0.29f, 1) : engine::Color(0.55f, 0.58f, 0.62f, 1);
      buttonView->SetDirty();
    }
    return;
  }
  // The device clock went back before the saved start.
  allowClick_ = false;
  if (Keys()) {
    Modules::totalKey = 0;
    Modules::SaveKey();
  } else {
    Modules::totalSkis = 0;
    Modules::SaveSkis();
  }
  PageNav::SetText(textNumMenu, std::to_string(Keys() ? Modules::totalKey : Modules::totalSkis));
  Modules::SaveNewDateTime(TimeName());
  ButtonCloseClick();
}

void CooldownDialog::ButtonViewAdsClick() {
  PageNav::Click();
  if (!allowClick_) return;
  allowClick_ = false;  // one request per cooldown, however often the button is tapped
  // The wait restarts at the request, not at the reward, so a video that is broken off costs a
  // full cooldown too.
  Modules::SaveNewDateTime(TimeName());
  Modules::itemBonusViewAds = BonusName();
  // The video may end after this dialog is gone: the answer finds it again by its object's id,
  // and a watched video is paid for even then.
  const int id = gameObject()->instanceId();
  // Copied now because the callback may not touch this dialog, which could be gone by then.
  const bool keys = Keys();
  RewardedVideo::Current().Show([id, keys](bool watched) {
    engine::GameObject* o = engine::GameObject::FromInstanceId(id);
    CooldownDialog* d = nullptr;
    // The cast gives both branches one pointer type, as the two subclasses are unrelated to each
    // other.
    if (o) d = keys ? static_cast<CooldownDialog*>(o->GetComponent<CooldownKey>()) : o->GetComponent<CooldownSkis>();
    if (d) {
      d->CallReward(watched);
    } else if (watched) {
      Modules::itemBonusViewAds = keys ? "Key" : "Skis";
      Modules::RewardKeysSkis();
    }
  });
  // Greys the button and empties the bar at once instead of at the next tick.
  UpdateTime();
}

void CooldownDialog::ButtonCloseClick() {
  PageNav::Click();
  open_ = false;
  CancelInvoke(kUpdateTime);
  if (engine::GameObject* box = messageBox ? messageBox : gameObject()) PageMainGame::CloseBox(box);
}

void CooldownDialog::CallReward(bool obj) {
  if (!obj) return;
  // The good asked for at the request, even if the other dialog asked since.
  Modules::itemBonusViewAds = BonusName();
  Modules::RewardKeysSkis();
  PageNav::SetText(textNumMenu, std::to_string(Keys() ? Modules::totalKey : Modules::totalSkis));
}

void CooldownDialog::Update() {
  if (open_ && engine::Input::backPressed()) ButtonCloseClick();
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::CooldownKey, "CooldownKey")
QV_REGISTER_COMPONENT_AS(qv::CooldownSkis, "CooldownSkis")
