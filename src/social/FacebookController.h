#pragma once
// The social layer: a login on our score server bound to this device (the server issues a
// token, kept scrambled in the store and never logged), the player's name and picture, friends
// added by a short code, and the friends' scores as a leaderboard and as a run's rivals. The
// social network's graph reads and posts map onto the server's social scripts:
//   /me (name, picture)            -> SocialMe.php
//   /{id}/scores, /app/scores       -> SocialScores.php (who=me, who=friends)
//   POST /me/scores                 -> PostScoreQV.php with the token
// Replies are the graph's JSON shapes, decoded as before.
#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/Task.h"
#include "online/FriendScores.h"

namespace engine::ui {
struct Sprite;
}

namespace qv {

// A player waiting for this one to accept them as a friend.
struct FriendRequest {
  std::string code, name, picture;  // picture: an address or "Null"
};

struct FriendScoreEntry {
  float score = 0;
  std::string name, id, picture;  // id: the friend code; picture: an address or "Null"
  long long run = 0;              // the friend's checked best run (a ghost to race); 0 none
};

class FacebookController : public engine::Behaviour, public FriendScores {
  QV_COMPONENT(FacebookController)
 public:
  // Leaderboard panel template: "Content" holding the row template "Item" with "Avatar",
  // "Name", "Score" and "Index"; its live copy goes under panelParent.
  const engine::Template* panelListFriend = nullptr;
  engine::GameObject* panelGetInfo = nullptr;
  engine::Transform* panelParent = nullptr;
  // The player's own row in that list.
  engine::Color colorOwnRow{1.0f, 0.83f, 0.3f, 1.0f};

  static constexpr const char* kCodeKey = "SocialCode";
  static constexpr const char* kInvitedKey = "SocialInvitedPaid";  // invited players already paid for
  // The game's own login secret, made once, kept scrambled with the progress and never shown:
  // with it a login whose reply was lost is simply made again.
  static constexpr const char* kSecretKey = "SocialSecret";
  static constexpr int kLoginGift = 10000;
  // The day's code last handed out and when it stops working: invites made the same day share it.
  static constexpr const char* kShareCodeKey = "SocialShareCode";
  static constexpr const char* kShareExpiresKey = "SocialShareCodeEnd";

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  bool IsLoggedIn() const override;
  void PostScore(bool check) override;
  void GetScores() override;

  // Logs in with this name (empty: the name shown so far) and picture address ("Null": one
  // drawn from the name); `done(ok)` afterwards. The first login gives the gift once.
  void FBlogin() { Login("", "Null", nullptr); }
  void Login(std::string name, std::string avatar, std::function<void(bool)> done);
  // Fetches the profile (name, code, picture) and pays the invite reward for new joiners.
  void FetchProfile(std::function<void(bool)> done = nullptr);
  // Adds a friend by code; `done(ok, message)`: the friend's name, or why not. A server that asks
  // the other side first answers with a request (lastAddPending()).
  void AddFriend(std::string code, std::function<void(bool, std::string)> done);
  bool lastAddPending() const { return lastAddPending_; }
  // The players waiting for this one's answer, read from the server (oldest first); `done(ok)`.
  void FetchRequests(std::function<void(bool)> done = nullptr);
  const std::vector<FriendRequest>& requests() const { return requests_; }
  // Accepts (friends both ways) or declines the request of the player with that code; `done(ok,
  // message)`: the asker's name, or why not. Answered, it leaves requests().
  void AnswerRequest(std::string code, bool accept, std::function<void(bool, std::string)> done);
  // The day's code the player hands out in invites (anyone who types it is a friend at once),
  // with when it stops working (Unix seconds); the one in hand while it has hours left, else a
  // new one from the server. `done(code, expires)`: an empty code when there was none to get.
  void FetchShareCode(std::function<void(std::string, int64_t)> done);
  // Signs this device out (`others` false): its token ends on the server and here; saved
  // progress, the name and the login secret stay, so a later login is the same player. With
  // `others`, every other device's login ends and this one stays. `done(ok, devices signed out)`.
  void SignOut(bool others, std::function<void(bool, int)> done);

  static std::vector<FriendScoreEntry> DeserializeScores(const std::string& response);
  static std::string GetPictureURL(const std::string& facebookID, int width = -1, int height = -1,
                                   const std::string& type = "");
  // The invite reward for `invited` players who joined by our code, `paid` of them paid
  // for already: coinBonusInvite each, capped by the day's budget. Returns the coins granted.
  static int PayInvites(int invited);
  // Coins the server paid for joiners (it keeps the day's budget by its own date): added, and
  // the day's budget shown by the invite button lowered. Returns the coins granted.
  static int GrantInviteCoins(int coins);
  // The login secret, made and saved at its first use; empty when no random source answered.
  static std::string Secret();

  const std::vector<FriendScoreEntry>& scoresList() const { return scoresList_; }
  // Publicly known: the friend code is what the player hands out.
  const std::string& friendCode() const { return code_; }
  static FacebookController* instance() { return instance_; }
  // Form fields that prove the login (identity and token); empty when not logged in.
  static std::vector<std::pair<std::string, std::string>> LoginFields();
  // Test seam: the picture fetch for a friend's row, by address.
  std::function<void(const std::string&)> onPicture;
  // A friend's row with a checked best offers RACE when this is set: the row and its picture.
  std::function<void(const FriendScoreEntry&, engine::ui::Sprite*)> onRaceRun;

 private:
  bool lastAddPending_ = false;
  engine::Task LoginTask(std::string name, std::string avatar, std::function<void(bool)> done);
  engine::Task ProfileTask(std::function<void(bool)> done);
  engine::Task PostTask(std::string score);
  engine::Task GetTask(bool own);
  engine::Task AddFriendTask(std::string code, std::function<void(bool, std::string)> done);
  engine::Task ClaimInvitesTask(int invited);
  engine::Task RequestsTask(std::function<void(bool)> done);
  engine::Task AnswerTask(std::string code, bool accept, std::function<void(bool, std::string)> done);
  engine::Task ShareCodeTask(std::function<void(std::string, int64_t)> done);
  engine::Task SignOutTask(bool others, std::function<void(bool, int)> done);
  void OnGetScore(const std::string& reply, bool own);
  void FillPanel();

  static inline FacebookController* instance_ = nullptr;
  bool checkScore_ = true;
  float oldScore_ = 0;
  bool postNewScore_ = true;
  std::vector<FriendScoreEntry> scoresList_;
  std::vector<FriendRequest> requests_;
  std::string code_;
};

// The share, rate and invite steps of the main page and its dialogs. Modules::ClickShareFB
// writes share.txt (title, text, link) and share.png (the best score card) into ShareFolder()
// and opens the store link; then the reward, whatever came of it.
struct SocialShare {
  // The store link: the "store" setting, else the link script of the link host.
  static std::string StoreLink();
  // Writes invite.txt with the message, the day's code (FetchShareCode) and until when it works
  // (`expires`, Unix seconds; 0: not said); false when there is no code.
  static bool WriteInvite(const std::string& code, int64_t expires, std::string* text = nullptr);
  // Fetches the day's code and writes the invite with it, copied for pasting into a message;
  // `done(ok, text, code, expires)` afterwards. Without a login or a code, ok is false.
  static void MakeInvite(std::function<void(bool, const std::string&, const std::string&, int64_t)> done);
  // A moment as the player's clock shows it: "2027-01-04 18:05".
  static std::string LocalTimeText(int64_t utcSeconds);
  // Whether a page opened.
  static bool OpenStorePage();
  static std::string ShareFolder();
  // The run's share (the save-me and pause dialogs' share button): run.txt (title, the run's line,
  // link) and run.png (the run's score card) beside the game's share; false when nothing was written.
  static bool ShareRun(long long score, int coins);
};

}  // namespace qv
