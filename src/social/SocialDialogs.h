#pragma once
// The social dialogs of the main page: share, invite, rate, and the login with the friends' codes.
// Each sets its captions in the language's fonts when it opens ("CallStart").
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine::ui {
class Text;
class Image;
class Sprite;
}  // namespace engine::ui

namespace qv {

// Title, note and button caption: what every social dialog shows.
class SocialDialog : public engine::Behaviour {
 public:
  engine::ui::Text *textTitle = nullptr, *textNote = nullptr, *textButton = nullptr;
  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  // Opened by any way (the page's StartBox or OpenBox): the captions of the current language.
  void OnEnable() override { StartShowMessage(); }
  void Update() override;
  virtual void StartShowMessage();
  void ButtonCloseClick();

 protected:
  void Close(bool click);
  void SetCaptions(const std::string& title, const std::string& note, const std::string& button);
};

class MessageShareFB : public SocialDialog {
  QV_COMPONENT(MessageShareFB)
 public:
  void Awake() override;
  void StartShowMessage() override;
  void ButtonShareClick();
};

class MessageInviteFB : public SocialDialog {
  QV_COMPONENT(MessageInviteFB)
 public:
  engine::ui::Text* textCode = nullptr;  // the day's code the invite hands out
  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void StartShowMessage() override;
  // Fetches the day's code, writes and copies the invite, and shows the code and until when it works.
  void ButtonInviteClick();

 private:
  bool busy_ = false;
};

class MessageRate : public SocialDialog {
  QV_COMPONENT(MessageRate)
 public:
  void Awake() override;
  void StartShowMessage() override;
  void ButtonRateClick();
};

// The login (the name shown, the drawn avatar) and the friends: one's own code, a code pad to
// type a friend's, and what came of adding it. Tapping the name swaps the code pad for a letter
// pad (and the keyboard) to type the player's name; OK saves it and sends it to the server.
class MessageFriendsFB : public SocialDialog {
  QV_COMPONENT(MessageFriendsFB)
 public:
  engine::ui::Text *textName = nullptr, *textInitials = nullptr, *textMyCode = nullptr, *textEntry = nullptr,
                   *textStatus = nullptr, *textAdd = nullptr;
  engine::ui::Image* imageAvatar = nullptr;
  engine::GameObject* keys = nullptr;      // children K0.. with a Button each, in the code alphabet's order
  engine::GameObject* nameKeys = nullptr;  // children N0.. with a Button each, in kNameKeys' order
  // The players waiting for an answer: rows R0.. with "Avatar" (and "Initials"), "Name",
  // "ButtonAccept" and "ButtonDecline"; the first requests shown, the next as these are answered.
  engine::GameObject* requests = nullptr;
  engine::ui::Text* textRequestsNote = nullptr;
  engine::GameObject* badgeRequests = nullptr;  // the count on the requests button
  engine::ui::Text* textBadgeRequests = nullptr;
  engine::GameObject* signOutBox = nullptr;  // asks before signing out
  static constexpr size_t kMaxName = 64;     // code points, as the server keeps them
  static constexpr std::string_view kNameKeys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ -.'";
  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void StartShowMessage() override;
  void ButtonLoginClick();
  // Logged in: asks to sign out; else logs in.
  void ButtonMainClick();
  // Shows the waiting requests in the pad's place, or the pad again.
  void ButtonRequestsClick();
  void ButtonEntryClick();
  // Accepts or declines the request shown in row `row`.
  void AnswerRow(size_t row, bool accept);
  void ButtonAddClick();
  void ButtonBackspaceClick();
  void Update() override;
  void Type(char c);
  void ButtonNameClick();
  // Adds typed text to the name: control characters and ";" dropped, kMaxName code points kept.
  void TypeName(std::string_view utf8);
  // OK on the name pad: saves the name and, when logged in, sends a changed one with the token.
  void FinishName();
  const std::string& entry() const { return entry_; }
  const std::string& nameEntry() const { return name_; }
  bool naming() const { return naming_; }
  bool showingRequests() const { return requesting_; }
  // Rewrites every caption and row (the login changed under the dialog, a reply came).
  void Refresh();

 private:
  void TypeNameKey(char c);
  void ShowRequestRows(bool in);
  std::string entry_, status_, name_;
  bool busy_ = false, naming_ = false, requesting_ = false;
  // Which requests' pictures the rows show: a row is drawn again only when its player changes.
  std::vector<std::string> rowCodes_;
  std::vector<engine::ui::Sprite*> rowFaces_;  // each row's own circle, for a player with no picture
};

// Asks before the login on this device ends: the saved progress, the name and the login's secret
// stay (a later login is the same player); offers to end the logins of other devices instead.
class MessageSignOut : public SocialDialog {
  QV_COMPONENT(MessageSignOut)
 public:
  engine::ui::Text *textOthers = nullptr, *textCancel = nullptr, *textStatus = nullptr;
  engine::GameObject* friendsBox = nullptr;  // told when the login ended
  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void StartShowMessage() override;
  void ButtonSignOutClick();
  void ButtonSignOutOthersClick();
  bool busy() const { return busy_; }

 private:
  bool busy_ = false;
};

}  // namespace qv
