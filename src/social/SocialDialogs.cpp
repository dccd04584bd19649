/*
 * Runs the pop-up boxes for sharing, inviting, rating, friends and signing out. Awake registers a
 * box's handlers by name, StartShowMessage fills in its texts, and Close hands it back to
 * PageMainGame. Server work goes through FacebookController or SocialShare and answers later in a
 * callback; until then busy_ turns further requests away. The friends box holds its state in a few
 * flags and strings, and its handlers change those and then call Refresh, which redraws the whole
 * box from them. The sign-out box calls that same Refresh after a successful sign-out.
 */
#include "social/SocialDialogs.h"

#include <algorithm>
#include <cctype>

#include "core/Modules.h"
#include "engine/Input.h"
#include "engine/KeyValueStore.h"
#include "engine/Object.h"
#include "engine/os/System.h"
#include "engine/text/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "lang/AllLanguages.h"
#include "online/ScoreServer.h"
#include "pages/PageMainGame.h"
#include "pages/PageNav.h"
#include "social/FacebookController.h"
#include "social/ScoreCard.h"

namespace qv {
namespace {

// I, O, 0 and 1 are left out because they are easily confused. The order matters: pad key "K0"
// types the first letter here, "K31" the last.
constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr size_t kCodeChars = 8;

engine::Font* LangFont(const std::vector<std::string>& list) {
  size_t lang = static_cast<size_t>(AllLanguages::CurrentIndex());
  // A language without an entry gives null, and Set then keeps the font the label already has.
  return lang < list.size() ? engine::Font::LoadAsset(list[lang]) : nullptr;
}

// A caption from the language tables, in the language's font.
void Set(engine::ui::Text* t, const std::string& s, bool running = false) {
  if (!t) return;
  // Titles and buttons use the first font list, notes and status lines the second.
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

// A name in a font that draws it: the Latin one for a name of plain letters (the pad's, in every
// language), the language's own for one typed in its script.
void SetName(engine::ui::Text* t, const std::string& s) {
  // One accented letter is enough to leave the Latin font, since its UTF-8 bytes are 0x80 or
  // above. An empty name counts as Latin.
  bool latin = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (latin)
    SetLatin(t, s);
  else
    Set(t, s);
}

// In UTF-8 the bytes after a letter's first have the form 10xxxxxx. Counting, cutting and deleting
// below rely on this to keep letters whole.
bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t CodePoints(std::string_view s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return !Continuation(c); }));
}

// The language's "no name", or the generated name, is no typed name.
bool IsNoName(const std::string& name) {
  if (name == "Null") return true;
  for (const std::string& n : AllLanguages::topNoName)
    if (name == n) return true;
  // Each language is tried, not just the current one, so a name generated before the player
  // switched language is still recognised.
  for (int i = 0; i < kLanguageCount; ++i)
    if (name == AllLanguages::DefaultName(i, engine::Device::uniqueIdentifier())) return true;
  return false;
}

}  // namespace

// The labels the boxes share. A derived box calls this first and then adds its own fields.
void SocialDialog::VisitFields(engine::FieldVisitor& v) {
  v.Field("textTitle", textTitle);
  v.Field("textNote", textNote);
  v.Field("textButton", textButton);
}

void SocialDialog::Awake() {
  // Derived boxes call this from their own Awake; without it neither the opening call nor the
  // close button would be registered.
  Routine(PageNav::kCallStart, &SocialDialog::StartShowMessage);
  Routine("ButtonCloseClick", &SocialDialog::ButtonCloseClick);
}

void SocialDialog::Update() {
  // The back button takes the same path as the close button.
  if (engine::Input::backPressed()) ButtonCloseClick();
}

void SocialDialog::StartShowMessage() {}

void SocialDialog::ButtonCloseClick() { Close(true); }

void SocialDialog::Close(bool click) {
  // Handlers that have already called PageNav::Click pass false, so one press does not run it
  // twice.
  if (click) PageNav::Click();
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
  // The code comes with the invite: the day's one, made when the player invites.
  SetLatin(textCode, "- - - -");
  busy_ = false;
}

void MessageInviteFB::ButtonInviteClick() {
  auto* fb = FacebookController::instance();
  // Checked before Click, so a press during a running request has no effect at all.
  if (busy_) return;
  PageNav::Click();
  if (!fb || !fb->IsLoggedIn()) {
    // Without a login there is no code: the friends dialog logs in.
    if (fb) fb->FBlogin();
    Close(false);
    return;
  }
  // Set before the call: if the callback ran at once, setting it afterwards would leave the box
  // locked.
  busy_ = true;
  Set(textNote, AllLanguages::Text(AllLanguages::menuPleaseWait), true);
  SocialShare::MakeInvite([this](bool ok, const std::string&, const std::string& code, int64_t expires) {
    busy_ = false;
    if (!ok) {
      Set(textNote, AllLanguages::Text(AllLanguages::socialNoConnection), true);
      return;
    }
    SetLatin(textCode, code);
    Set(textNote,
        AllLanguages::Text(AllLanguages::menuInviteCopied) + "\n" + AllLanguages::Text(AllLanguages::menuInviteUntil) +
            " " + SocialShare::LocalTimeText(expires),
        true);
  });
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
  // Rated only when the store page opened; otherwise the prompt comes again another time.
  if (SocialShare::OpenStorePage()) {
    // Saved right away, so the answer outlives this session.
    Modules::clickRate = 1;
    Modules::SaveRateGame();
  }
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
  v.Field("nameKeys", nameKeys);
  v.Field("requests", requests);
  v.Field("textRequestsNote", textRequestsNote);
  v.Field("badgeRequests", badgeRequests);
  v.Field("textBadgeRequests", textBadgeRequests);
  v.Field("signOutBox", signOutBox);
}

void MessageFriendsFB::Awake() {
  SocialDialog::Awake();
  Routine("ButtonLoginClick", &MessageFriendsFB::ButtonLoginClick);
  Routine("ButtonAddClick", &MessageFriendsFB::ButtonAddClick);
  Routine("ButtonBackspaceClick", &MessageFriendsFB::ButtonBackspaceClick);
  Routine("ButtonNameClick", &MessageFriendsFB::ButtonNameClick);
  Routine("ButtonMainClick", &MessageFriendsFB::ButtonMainClick);
  Routine("ButtonRequestsClick", &MessageFriendsFB::ButtonRequestsClick);
  Routine("ButtonEntryClick", &MessageFriendsFB::ButtonEntryClick);
  // Rows are looked up as R0, R1 and so on until one is missing, so a gap in the numbering would
  // hide the rows after it. The size of rowFaces_ then stands for the number of rows.
  if (requests)
    for (size_t i = 0;; ++i) {
      engine::Transform* row = requests->transform.Find("R" + std::to_string(i));
      if (!row) break;
      // The outer lambda is used only within this pass and may capture by reference. The listener
      // lives on, so it holds its own copies of the row number and the answer.
      auto answer = [&](const char* name, bool accept) {
        if (engine::Transform* t = row->Find(name))
          if (auto* b = t->gameObject->GetComponent<engine::ui::Button>())
            b->AddListener([this, i, accept] { AnswerRow(i, accept); });
      };
      answer("ButtonAccept", true);
      answer("ButtonDecline", false);
      engine::Transform* a = row->Find("Avatar");
      auto* image = a ? a->gameObject->GetComponent<engine::ui::Image>() : nullptr;
      // The template's picture, kept to put back when the row goes to another player.
      rowFaces_.push_back(image ? image->sprite : nullptr);
    }
  // The code of the player drawn in each row, empty for none. ShowRequestRows indexes both lists
  // together, so their sizes must agree.
  rowCodes_.assign(rowFaces_.size(), std::string());
  // Joins key number i of a pad to letter i. Unlike the rows, a missing key is just skipped, so a
  // pad may have fewer keys than letters.
  auto wire = [this](engine::GameObject* pad, const char* prefix, std::string_view letters, auto type) {
    if (!pad) return;
    for (size_t i = 0; i < letters.size(); ++i) {
      engine::Transform* k = pad->transform.Find(prefix + std::to_string(i));
      if (!k) continue;
      if (auto* b = k->gameObject->GetComponent<engine::ui::Button>()) {
        char c = letters[i];
        b->AddListener([this, c, type] { (this->*type)(c); });
      }
    }
  };
  wire(keys, "K", kCodeAlphabet, &MessageFriendsFB::Type);
  wire(nameKeys, "N", kNameKeys, &MessageFriendsFB::TypeNameKey);
}

void MessageFriendsFB::StartShowMessage() {
  // A fresh start for typing, but busy_ is left alone: a request still running from before keeps
  // the buttons locked until its callback.
  entry_.clear();
  status_.clear();
  naming_ = false;
  auto* fb = FacebookController::instance();
  // Someone asked (the menu's count said so): their requests first.
  requesting_ = fb && fb->IsLoggedIn() && !fb->requests().empty();
  Refresh();
  // The list in hand is drawn first, so the box does not wait for the server; the reply redraws
  // it.
  if (fb && fb->IsLoggedIn())
    fb->FetchRequests([this, fb](bool ok) {
      // A reply after the box was closed, or a failed one, changes nothing on screen.
      if (!ok || !gameObject()->activeInHierarchy()) return;
      // New requests while nothing was typed yet: shown at once.
      if (!fb->requests().empty() && !naming_ && entry_.empty() && status_.empty()) requesting_ = true;
      Refresh();
    });
}

void MessageFriendsFB::ButtonMainClick() {
  auto* fb = FacebookController::instance();
  if (!fb || busy_) return;
  if (!fb->IsLoggedIn()) {
    ButtonLoginClick();
    return;
  }
  PageNav::Click();
  PageMainGame::OpenBox(signOutBox);
}

void MessageFriendsFB::ButtonRequestsClick() {
  auto* fb = FacebookController::instance();
  if (!fb || busy_) return;
  PageNav::Click();
  if (!fb->IsLoggedIn()) {
    status_ = AllLanguages::Text(AllLanguages::socialNoteLogIn);
    Refresh();
    return;
  }
  // A second press goes back to the code pad. A half-typed name is dropped unsaved, but the
  // letters of a code stay in entry_.
  requesting_ = !requesting_;
  naming_ = false;
  status_.clear();
  Refresh();
  // Redrawn on failure too, with whatever list is in hand.
  if (requesting_) fb->FetchRequests([this](bool) { Refresh(); });
}

void MessageFriendsFB::ButtonEntryClick() {
  // The entry line is a way back from the requests to typing; at other times a press does nothing.
  if (!requesting_ || busy_) return;
  PageNav::Click();
  requesting_ = false;
  Refresh();
}

void MessageFriendsFB::AnswerRow(size_t row, bool accept) {
  auto* fb = FacebookController::instance();
  // The row is checked against the list as it is now, which may be shorter than when the row was
  // drawn.
  if (!fb || busy_ || !requesting_ || row >= fb->requests().size()) return;
  PageNav::Click();
  busy_ = true;
  status_ = AllLanguages::Text(AllLanguages::menuPleaseWait);
  Refresh();
  // AnswerRequest takes the code by value, so it stays good when the request leaves the list. The
  // next Refresh then moves the later requests up a row.
  fb->AnswerRequest(fb->requests()[row].code, accept, [this, accept](bool ok, std::string message) {
    busy_ = false;
    if (!ok)
      status_ = message;
    else if (accept)
      status_ = message + ": " + AllLanguages::Text(AllLanguages::socialFriendAdded);
    else
      status_ = AllLanguages::Text(AllLanguages::socialDeclined);
    Refresh();
  });
}

// Draws request i in row i, the same index AnswerRow uses, so both must read the list in the same
// order.
void MessageFriendsFB::ShowRequestRows(bool in) {
  auto* fb = FacebookController::instance();
  // Gives the reference below something lasting to bind to when nobody is logged in.
  static const std::vector<FriendRequest> kNone;
  const std::vector<FriendRequest>& list = in && fb ? fb->requests() : kNone;
  size_t count = list.size();
  // The badge comes before the early return because it shows while the list is hidden too. Nine
  // requests show "9", ten or more "9+".
  if (badgeRequests) badgeRequests->SetActive(count > 0);
  SetLatin(textBadgeRequests, count > 9 ? "9+" : std::to_string(count));
  if (requests) requests->SetActive(requesting_);
  if (!requesting_ || !requests) return;
  Set(textRequestsNote, AllLanguages::Text(count ? AllLanguages::socialRequestsNote : AllLanguages::socialNoRequests),
      true);
  // Requests beyond the last row count in the badge but are not drawn: with three rows and five
  // requests, the fourth appears once an earlier one is answered.
  for (size_t i = 0; i < rowFaces_.size(); ++i) {
    engine::Transform* row = requests->transform.Find("R" + std::to_string(i));
    if (!row) continue;
    row->gameObject->SetActive(i < count);
    if (i >= count) {
      // Makes the next player here be drawn afresh, and a picture still loading for the old one no
      // longer matches.
      rowCodes_[i].clear();
      continue;
    }
    const FriendRequest& q = list[i];
    if (engine::Transform* t = row->Find("Name")) SetName(t->gameObject->GetComponent<engine::ui::Text>(), q.name);
    engine::Transform* a = row->Find("Avatar");
    auto* image = a ? a->gameObject->GetComponent<engine::ui::Image>() : nullptr;
    engine::Transform* initials = a ? a->Find("Initials") : nullptr;
    auto* initialsText = initials ? initials->gameObject->GetComponent<engine::ui::Text>() : nullptr;
    // Refresh runs at each key press; without this test each one would load the pictures again.
    if (rowCodes_[i] == q.code) continue;  // the same player: the picture is drawn already
    rowCodes_[i] = q.code;
    bool picture = q.picture != "Null" && !q.picture.empty();
    SetName(initialsText, picture ? std::string() : ScoreCard::Initials(q.name));
    // Put back first, so the last player's face does not stay while the new picture loads or if
    // none comes.
    if (image) image->sprite = rowFaces_[i];
    if (picture && image)
      StartTask(ScoreServer::LoadAvatar(q.picture, [this, image, i, code = q.code](engine::ui::Sprite* s) {
        if (s && rowCodes_[i] == code) image->sprite = s;  // still that player's row
      }));
  }
}

void MessageFriendsFB::Update() {
  // Only names take the desktop keyboard; a friend code is typed on the pad.
  if (naming_) {
    // The desktop keyboard types the name too; Enter is OK.
    if (!engine::Input::typedText().empty()) TypeName(engine::Input::typedText());
    if (engine::Input::GetKeyDown(engine::Key::backspace)) ButtonBackspaceClick();
    if (engine::Input::GetKeyDown(engine::Key::enter)) FinishName();
  }
  SocialDialog::Update();
}

void MessageFriendsFB::ButtonNameClick() {
  if (busy_) return;
  PageNav::Click();
  // A second press leaves naming without saving; only FinishName saves.
  naming_ = !naming_;
  requesting_ = false;
  // A generated name starts as an empty line, so the player need not delete it first.
  name_ = IsNoName(Modules::fbName) ? std::string() : Modules::fbName;
  status_.clear();
  Refresh();
}

void MessageFriendsFB::TypeNameKey(char c) {
  // Words start upper case, the rest lower: "Ann-Marie O'Neil" from the pad's capitals.
  bool wordStart = name_.empty() || name_.back() == ' ' || name_.back() == '-' || name_.back() == '\'';
  // After "O'" the key N stays "N", and E after it becomes "e". The cast is needed because tolower
  // is undefined for negative char values.
  char s[2] = {wordStart ? c : static_cast<char>(std::tolower(static_cast<unsigned char>(c))), 0};
  TypeName(s);
}

void MessageFriendsFB::TypeName(std::string_view utf8) {
  // The limit is in letters, not bytes, so accented names get the same room as plain ones.
  size_t count = CodePoints(name_);
  for (size_t i = 0; i < utf8.size();) {
    // Takes a letter with all its bytes: "é" is two, so n becomes 2, and both are added or
    // neither.
    size_t n = 1;
    while (i + n < utf8.size() && Continuation(utf8[i + n])) ++n;
    std::string_view cp = utf8.substr(i, n);
    i += n;
    auto b = static_cast<unsigned char>(cp[0]);
    // Line breaks and ";" would break the server's rows; it drops them, so they are not typed.
    if (b < 0x20 || b == 0x7F || cp == ";" || Continuation(cp[0])) continue;
    // At the limit the rest of the text is dropped. Characters skipped above do not count towards
    // it.
    if (count >= kMaxName) break;
    name_.append(cp);
    ++count;
  }
  Refresh();
}

void MessageFriendsFB::FinishName() {
  if (!naming_ || busy_) return;
  // Blanks at either end are not part of a name.
  size_t a = name_.find_first_not_of(' '), b = name_.find_last_not_of(' ');
  // "  Ann " has a = 2 and b = 4, so three letters from 2 on: "Ann". Blanks alone give an empty
  // name.
  std::string name = a == std::string::npos ? std::string() : name_.substr(a, b - a + 1);
  naming_ = false;
  // Worked out before fbName is overwritten. A generated name compares as empty, so confirming an
  // empty line over it is no change and sends nothing.
  const bool changed = name != (IsNoName(Modules::fbName) ? std::string() : Modules::fbName);
  // No name: the generated one again, saved.
  Modules::fbName =
      name.empty() ? AllLanguages::DefaultName(AllLanguages::CurrentIndex(), engine::Device::uniqueIdentifier()) : name;
  // Must come before the login below, which passes no name and so sends the one just stored.
  Modules::SaveNamePlayer();
  auto* fb = FacebookController::instance();
  if (changed && fb && fb->IsLoggedIn()) {
    ButtonLoginClick();  // the new name, sent with the token
    return;
  }
  Refresh();
}

// Changes no typed text, so it can be called at any time; the sign-out box calls it from outside.
void MessageFriendsFB::Refresh() {
  auto* fb = FacebookController::instance();
  bool in = fb && fb->IsLoggedIn();
  using AL = AllLanguages;
  Set(textTitle, AL::Text(AL::socialFriends));
  std::string name = Modules::fbName == "Null" ? std::string() : Modules::fbName;
  SetName(textName, name);
  SetName(textInitials, ScoreCard::Initials(name));
  // Logged in, the button signs out (after asking).
  Set(textButton, AL::Text(in ? AL::socialSignOut : AL::socialLogIn));
  SetLatin(textMyCode, in ? fb->friendCode() : "- - - -");
  // Requests need a login. This comes before the pads are switched, or signing out would leave the
  // list open with no pad.
  if (!in) requesting_ = false;
  // The list has nothing to take back: the backspace goes with the pads.
  if (engine::Transform* back = gameObject()->transform.Find("Box/ButtonBack"))
    back->gameObject->SetActive(!requesting_);
  // At most one of code pad, name pad and request list shows; requesting_ wins over naming_.
  if (keys) keys->SetActive(!naming_ && !requesting_);
  if (nameKeys) nameKeys->SetActive(naming_ && !requesting_);
  ShowRequestRows(in);
  if (naming_) {
    // The end of the name as it grows, with a cursor while there is room for more.
    std::string shown = name_;
    constexpr size_t kShown = 14;
    // A name of 16 letters has skip = 2: the inner loop steps over one whole letter at a time, and
    // "..." with the last 14 is shown.
    if (size_t n = CodePoints(shown); n > kShown) {
      size_t skip = n - kShown, i = 0;
      for (; skip > 0; --skip) do
          ++i;
        while (i < shown.size() && Continuation(shown[i]));
      shown = "..." + shown.substr(i);
    }
    if (CodePoints(name_) < kMaxName) shown += '_';
    SetName(textEntry, shown);
  } else {
    // "A B _ _ _ _ _ _": the typed letters, then a mark for each one still to come.
    std::string shown;
    for (size_t i = 0; i < kCodeChars; ++i) {
      if (i) shown += ' ';
      shown += i < entry_.size() ? entry_[i] : '_';
    }
    SetLatin(textEntry, shown);
  }
  Set(textAdd, AL::Text(naming_ ? AL::socialOk : AL::socialAdd));
  // The server's reasons and a friend's name are Latin; the tables' texts are the language's.
  if (std::all_of(status_.begin(), status_.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    SetLatin(textStatus, status_);
  else
    Set(textStatus, status_, true);
  Set(textNote, AL::Text(naming_ ? AL::socialYourName : in ? AL::socialYourCode : AL::socialNoteLogIn), true);
}

void MessageFriendsFB::Type(char c) {
  // With eight letters in, further keys are ignored until one is taken back.
  if (entry_.size() >= kCodeChars) return;
  entry_.push_back(c);
  status_.clear();
  Refresh();
}

void MessageFriendsFB::ButtonBackspaceClick() {
  if (naming_) {
    // One letter back, however many bytes it has.
    while (!name_.empty() && Continuation(name_.back())) name_.pop_back();
    if (!name_.empty()) name_.pop_back();
  } else if (!entry_.empty()) {
    entry_.pop_back();
  }
  Refresh();
}

// Shared by the main button, by the add button when logged out, and by FinishName to send a
// changed name.
void MessageFriendsFB::ButtonLoginClick() {
  auto* fb = FacebookController::instance();
  if (!fb || busy_) return;
  busy_ = true;
  status_ = AllLanguages::Text(AllLanguages::menuPleaseWait);
  Refresh();
  // The empty name means the name shown so far, and an empty picture address is sent as "Null".
  fb->Login("", Modules::fbLinkAvatar.empty() ? "Null" : Modules::fbLinkAvatar, [this](bool ok) {
    busy_ = false;
    status_ = ok ? "" : AllLanguages::Text(AllLanguages::socialNoConnection);
    Refresh();
  });
}

void MessageFriendsFB::ButtonAddClick() {
  auto* fb = FacebookController::instance();
  if (!fb || busy_) return;
  // While a name is typed this button reads OK and finishes the name instead.
  if (naming_) {
    FinishName();
    return;
  }
  // Logged out, the press logs in only. The typed code stays, so a second press can add the
  // friend.
  if (!fb->IsLoggedIn()) {
    ButtonLoginClick();
    return;
  }
  // A short code is turned down here, without asking the server.
  if (entry_.size() != kCodeChars) {
    status_ = AllLanguages::Text(AllLanguages::socialCodeLength);
    Refresh();
    return;
  }
  busy_ = true;
  fb->AddFriend(entry_, [this, fb](bool ok, std::string message) {
    busy_ = false;
    // The server's reason is its own (English) text.
    status_ = !ok ? message
                  : message + ": " +
                        AllLanguages::Text(fb->lastAddPending() ? AllLanguages::socialFriendRequested
                                                                : AllLanguages::socialFriendAdded);
    // After a failure the typed code stays, so a wrong letter can be corrected.
    if (ok) entry_.clear();
    Refresh();
  });
}

// ---- sign out ----

void MessageSignOut::VisitFields(engine::FieldVisitor& v) {
  SocialDialog::VisitFields(v);
  v.Field("textOthers", textOthers);
  v.Field("textCancel", textCancel);
  v.Field("textStatus", textStatus);
  v.Field("friendsBox", friendsBox);
}

void MessageSignOut::Awake() {
  SocialDialog::Awake();
  Routine("ButtonSignOutClick", &MessageSignOut::ButtonSignOutClick);
  Routine("ButtonSignOutOthersClick", &MessageSignOut::ButtonSignOutOthersClick);
}

void MessageSignOut::StartShowMessage() {
  using AL = AllLanguages;
  SetCaptions(AL::Text(AL::socialSignOut), AL::Text(AL::socialSignOutNote), AL::Text(AL::socialSignOut));
  Set(textOthers, AL::Text(AL::socialSignOutOthers));
  Set(textCancel, AL::Text(AL::menuCancel));
  Set(textStatus, "");
  // The box opens ready for use, whatever state it was closed in.
  busy_ = false;
}

void MessageSignOut::ButtonSignOutClick() {
  auto* fb = FacebookController::instance();
  if (!fb || busy_) return;
  PageNav::Click();
  busy_ = true;
  Set(textStatus, AllLanguages::Text(AllLanguages::menuPleaseWait), true);
  fb->SignOut(false, [this](bool ok, int) {
    busy_ = false;
    // The box stays open after a failure, so the player can try again.
    if (!ok) {
      Set(textStatus, AllLanguages::Text(AllLanguages::socialNoConnection), true);
      return;
    }
    // The friends box still shows the code and the sign-out button, so it is redrawn as logged out
    // before this box closes.
    if (friendsBox)
      if (auto* friends = friendsBox->GetComponent<MessageFriendsFB>()) friends->Refresh();
    Close(false);
  });
}

void MessageSignOut::ButtonSignOutOthersClick() {
  auto* fb = FacebookController::instance();
  if (!fb || busy_) return;
  PageNav::Click();
  busy_ = true;
  Set(textStatus, AllLanguages::Text(AllLanguages::menuPleaseWait), true);
  // This device stays logged in, so the friends box needs no redraw. The box stays open to show
  // how many logins ended, as the text followed by " 2" for two.
  fb->SignOut(true, [this](bool ok, int dropped) {
    busy_ = false;
    Set(textStatus,
        ok ? AllLanguages::Text(AllLanguages::socialSignedOutOthers) + " " + std::to_string(dropped)
           : AllLanguages::Text(AllLanguages::socialNoConnection),
        true);
  });
}

}  // namespace qv

// Used outside the namespace, hence the full type names. The string is the name a component is
// registered under and does not follow a renamed class.
QV_REGISTER_COMPONENT_AS(qv::MessageShareFB, "MessageShareFB")
QV_REGISTER_COMPONENT_AS(qv::MessageInviteFB, "MessageInviteFB")
QV_REGISTER_COMPONENT_AS(qv::MessageRate, "MessageRate")
QV_REGISTER_COMPONENT_AS(qv::MessageFriendsFB, "MessageFriendsFB")
QV_REGISTER_COMPONENT_AS(qv::MessageSignOut, "MessageSignOut")
