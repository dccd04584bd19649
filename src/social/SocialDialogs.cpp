#include "social/SocialDialogs.h"

#include <SDL.h>

#include "core/Modules.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/text/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "lang/AllLanguages.h"
#include "pages/PageMainGame.h"
#include "social/FacebookController.h"
#include "social/ScoreCard.h"

namespace qv {
namespace {

constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr size_t kCodeChars = 8;

engine::Font* LangFont(const std::vector<std::string>& list) {
  size_t lang = static_cast<size_t>(AllLanguages::CurrentIndex());
  return lang < list.size() ? engine::Font::LoadAsset(list[lang]) : nullptr;
}

// A caption from the language tables, in the language's font.
void Set(engine::ui::Text* t, const std::string& s, bool running = false) {
  if (!t) return;
  if (engine::Font* f = LangFont(running ? AllLanguages::listFontLangB : AllLanguages::listFontLangA)) t->font = f;
  t->SetText(s);
}

// Codes, names and the texts the tables do not have yet: in a font with every Latin letter
// (the Arabic one has none).
void SetLatin(engine::ui::Text* t, const std::string& s) {
  if (!t) return;
  if (engine::Font* f = engine::Font::LoadAsset("DejaVuSans-Bold.ttf")) t->font = f;
  t->SetText(s);
}

void ClickSound() { Modules::PlayAudioClipFree(Modules::audioButton, false); }

}  // namespace

void SocialDialog::VisitFields(engine::FieldVisitor& v) {
  v.Field("textTitle", textTitle);
  v.Field("textNote", textNote);
  v.Field("textButton", textButton);
}

void SocialDialog::Awake() {
  Routine("CallStart", &SocialDialog::StartShowMessage);
  Routine("ButtonCloseClick", &SocialDialog::ButtonCloseClick);
}

void SocialDialog::Update() {
  if (engine::Input::backPressed()) ButtonCloseClick();
}

void SocialDialog::StartShowMessage() {}

void SocialDialog::ButtonCloseClick() { Close(true); }

void SocialDialog::Close(bool click) {
  if (click) ClickSound();
  PageMainGame::CloseBox(gameObject());
}

void SocialDialog::SetCaptions(const std::string& title, const std::string& note, const std::string& button) {
  Set(textTitle, title);
  Set(textNote, note, true);
  Set(textButton, button);
}

// ---- share ----

void MessageShareFB::Awake() {
  SocialDialog::Awake();
  Routine("ButtonShareClick", &MessageShareFB::ButtonShareClick);
}

void MessageShareFB::StartShowMessage() {
  SetCaptions(AllLanguages::Text(AllLanguages::menuShare), AllLanguages::Text(AllLanguages::menuNoteShare),
              AllLanguages::Text(AllLanguages::menuButtonShare));
}

void MessageShareFB::ButtonShareClick() {
  Modules::ClickShareFB();
  Close(true);
}

// ---- invite ----

void MessageInviteFB::VisitFields(engine::FieldVisitor& v) {
  SocialDialog::VisitFields(v);
  v.Field("textCode", textCode);
}

void MessageInviteFB::Awake() {
  SocialDialog::Awake();
  Routine("ButtonInviteClick", &MessageInviteFB::ButtonInviteClick);
}

void MessageInviteFB::StartShowMessage() {
  SetCaptions(AllLanguages::Text(AllLanguages::menuInvite), AllLanguages::Text(AllLanguages::menuNoteInvite),
              AllLanguages::Text(AllLanguages::menuButtonInvite));
  auto* fb = FacebookController::instance();
  // Without a login there is no code yet: the friends dialog logs in.
  std::string code = fb && fb->IsLoggedIn() ? fb->friendCode() : std::string();
  SetLatin(textCode, code.empty() ? "- - - -" : code);
}

void MessageInviteFB::ButtonInviteClick() {
  std::string text;
  if (SocialShare::WriteInvite(&text)) {
    // Ready to paste into any message; invite.txt keeps it too.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text.c_str());
  } else if (auto* fb = FacebookController::instance()) {
    fb->FBlogin();
  }
  Close(true);
}

// ---- rate ----

void MessageRate::Awake() {
  SocialDialog::Awake();
  Routine("ButtonRateClick", &MessageRate::ButtonRateClick);
}

void MessageRate::StartShowMessage() {
  SetCaptions(AllLanguages::Text(AllLanguages::menuRate), AllLanguages::Text(AllLanguages::menuNoteRate),
              AllLanguages::Text(AllLanguages::menuButtonRate));
}

void MessageRate::ButtonRateClick() {
  SocialShare::OpenStorePage();
  Modules::clickRate = 1;
  Modules::SaveRateGame();
  Close(true);
}

// ---- login and friends ----

void MessageFriendsFB::VisitFields(engine::FieldVisitor& v) {
  SocialDialog::VisitFields(v);
  v.Field("textName", textName);
  v.Field("textInitials", textInitials);
  v.Field("textMyCode", textMyCode);
  v.Field("textEntry", textEntry);
  v.Field("textStatus", textStatus);
  v.Field("textAdd", textAdd);
  v.Field("imageAvatar", imageAvatar);
  v.Field("keys", keys);
}

void MessageFriendsFB::Awake() {
  SocialDialog::Awake();
  Routine("ButtonLoginClick", &MessageFriendsFB::ButtonLoginClick);
  Routine("ButtonAddClick", &MessageFriendsFB::ButtonAddClick);
  Routine("ButtonBackspaceClick", &MessageFriendsFB::ButtonBackspaceClick);
  if (!keys) return;
  for (size_t i = 0; i < kCodeAlphabet.size(); ++i) {
    engine::Transform* k = keys->transform.Find("K" + std::to_string(i));
    if (!k) continue;
    if (auto* b = k->gameObject->GetComponent<engine::ui::Button>()) {
      char c = kCodeAlphabet[i];
      b->AddListener([this, c] { Type(c); });
    }
  }
}

void MessageFriendsFB::StartShowMessage() {
  entry_.clear();
  status_.clear();
  Refresh();
}

void MessageFriendsFB::Refresh() {
  auto* fb = FacebookController::instance();
  bool in = fb && fb->IsLoggedIn();
  SetLatin(textTitle, "FRIENDS");
  std::string name = Modules::fbName == "Null" ? std::string() : Modules::fbName;
  // The player's name as typed, in the language's font (the names of that language).
  Set(textName, name);
  if (textInitials) textInitials->SetText(ScoreCard::Initials(name));
  SetLatin(textButton, in ? "LOGGED IN" : "LOG IN");
  SetLatin(textMyCode, in ? fb->friendCode() : "- - - -");
  // "A B _ _ _ _ _ _": the typed letters, then a mark for each one still to come.
  std::string shown;
  for (size_t i = 0; i < kCodeChars; ++i) {
    if (i) shown += ' ';
    shown += i < entry_.size() ? entry_[i] : '_';
  }
  SetLatin(textEntry, shown);
  SetLatin(textAdd, "ADD");
  // The please-wait text is the table's; the others are not there yet.
  if (status_ == AllLanguages::Text(AllLanguages::menuPleaseWait))
    Set(textStatus, status_, true);
  else
    SetLatin(textStatus, status_);
  SetLatin(textNote, in ? "YOUR CODE" : "Log in for your friend code");
}

void MessageFriendsFB::Type(char c) {
  if (entry_.size() >= kCodeChars) return;
  entry_.push_back(c);
  status_.clear();
  Refresh();
}

void MessageFriendsFB::ButtonBackspaceClick() {
  if (!entry_.empty()) entry_.pop_back();
  Refresh();
}

void MessageFriendsFB::ButtonLoginClick() {
  auto* fb = FacebookController::instance();
  if (!fb || busy_) return;
  busy_ = true;
  status_ = AllLanguages::Text(AllLanguages::menuPleaseWait);
  Refresh();
  fb->Login("", Modules::fbLinkAvatar.empty() ? "Null" : Modules::fbLinkAvatar, [this](bool ok) {
    busy_ = false;
    status_ = ok ? "" : "No connection to the server";
    Refresh();
  });
}

void MessageFriendsFB::ButtonAddClick() {
  auto* fb = FacebookController::instance();
  if (!fb || busy_) return;
  if (!fb->IsLoggedIn()) {
    ButtonLoginClick();
    return;
  }
  if (entry_.size() != kCodeChars) {
    status_ = "A friend code has 8 letters and digits";
    Refresh();
    return;
  }
  busy_ = true;
  fb->AddFriend(entry_, [this](bool ok, std::string message) {
    busy_ = false;
    status_ = ok ? message + " is your friend now" : message;
    if (ok) entry_.clear();
    Refresh();
  });
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::MessageShareFB, "MessageShareFB")
QV_REGISTER_COMPONENT_AS(qv::MessageInviteFB, "MessageInviteFB")
QV_REGISTER_COMPONENT_AS(qv::MessageRate, "MessageRate")
QV_REGISTER_COMPONENT_AS(qv::MessageFriendsFB, "MessageFriendsFB")
