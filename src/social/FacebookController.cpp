/*
 * Logs the player in to the score server and runs what hangs on that login: profile, friend
 * requests, share codes, invite coins, friends' scores and signing out. The public calls start
 * coroutine tasks that post a form, wait for the reply and then call back or fill shared fields in
 * Modules; without a saved token these tasks, login apart, send nothing. A login leads to the
 * profile read, which in turn starts the invite claim and the read of friend requests. A score
 * check first reads the player's own stored score, then posts the better of that and the local
 * best. The sharing functions at the end write texts and picture cards into the share folder and
 * hand out invites built on a share code.
 */
#include "social/FacebookController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "behaviours/ButtonStatus.h"
#include "behaviours/RowLayout.h"
#include "core/Modules.h"
#include "core/SaveLoadData.h"
#include "engine/App.h"
#include "engine/Clock.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/os/System.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "lang/AllLanguages.h"
#include "lang/LanguageFonts.h"
#include "online/ScoreServer.h"
#include "online/WebService.h"
#include "social/ScoreCard.h"

namespace qv {
namespace {

using nlohmann::json;

// Paths handed to WebService::ScoreServerUrl. The login script serves both LoginTask and the
// renewed login inside SignOutTask, so a change to its fields or reply touches both.
constexpr const char* kLoginScript = "/SocialLogin.php";
constexpr const char* kMeScript = "/SocialMe.php";
constexpr const char* kScoresScript = "/SocialScores.php";
constexpr const char* kAddFriendScript = "/SocialAddFriend.php";
constexpr const char* kClaimInvitesScript = "/SocialClaimInvites.php";
constexpr const char* kRequestsScript = "/SocialRequests.php";
constexpr const char* kAnswerScript = "/SocialAnswerRequest.php";
constexpr const char* kShareCodeScript = "/SocialShareCode.php";
constexpr const char* kSignOutScript = "/SocialSignOut.php";
// A day's code in hand is handed out again while it works this much longer: a friend who types
// it tomorrow morning still gets in. A new one would end the old one for everybody holding it.
constexpr int64_t kShareCodeReuseS = 6 * 3600;

// Read from storage at each call, not kept in a field, so a login or a sign-out counts from the
// next request on. Empty means logged out.
std::string Token() { return SaveLoadData::LoadData(ScoreServer::kNameVarSocialToken, true); }

// The reply as JSON; null on a failed request or text that is no JSON object.
json ReplyJson(const engine::WebRequest& r) {
  if (!r.error().empty()) return nullptr;
  // With exceptions turned off, broken text parses to a discarded value. That is no object, so it
  // ends as null like an array or a bare number would.
  json j = json::parse(r.text(), nullptr, false);
  return j.is_object() ? j : json(nullptr);
}

// A missing key and a value of another type both give the empty string, so callers need only the
// one test for empty.
std::string Text(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The server's "Error: why", or the transfer's error.
std::string Why(const engine::WebRequest& r) {
  // The prefix is seven characters long: "Error: unknown code" becomes "unknown code". A reply
  // without the prefix and without a transfer error ends as "no reply", even if some text came.
  std::string why = r.text().starts_with("Error: ") ? r.text().substr(7) : r.error();
  return why.empty() ? "no reply" : why;
}

// The name up to its first blank, as the rows and the rivals show it.
std::string FirstWord(const std::string& name) { return name.substr(0, name.find(' ')); }

// The avatar sprite of a player: the downloaded picture, or one drawn from the name.
engine::ui::Sprite* DrawnAvatar(const std::string& name) {
  engine::Picture p = ScoreCard::Avatar(name);
  auto texture = engine::render::Textures::Create(p.width, p.height, p.rgba.data());
  return engine::ui::Sprite::ForTexture(texture);
}

}  // namespace

// FillPanel needs both objects and does nothing while either is unset.
void FacebookController::VisitFields(engine::FieldVisitor& v) {
  v.Field("panelListFriend", panelListFriend);
  v.Field("panelParent", panelParent);
}

void FacebookController::Awake() {}

void FacebookController::OnEnable() {
  // One controller for the whole session, kept across scene loads.
  if (instance_ && instance_ != this) {
    // A second copy leaves before it touches instance_ or Modules::facebookController, so both
    // keep pointing at the first one.
    engine::Destroy(gameObject());
    return;
  }
  instance_ = this;
  // The topmost parent is marked, not this object: a child would go down with a parent that the
  // scene load removes.
  engine::Transform* root = transform();
  while (root->parent()) root = root->parent();
  engine::App::MarkPersistent(root->gameObject);
  Modules::facebookController = gameObject();
  code_ = SaveLoadData::LoadData(kCodeKey, false);
  // A token kept from an earlier session is enough: the profile is read again without a new login.
  if (IsLoggedIn()) FetchProfile();
}

void FacebookController::OnDestroy() {
  // The copy that OnEnable destroys comes through here too and must not clear the pointer to the
  // living controller.
  if (instance_ == this) instance_ = nullptr;
}

// The device identifier is the text "Null" when there is none to use. LoginTask refuses to start
// on the same value.
bool FacebookController::IsLoggedIn() const { return !Token().empty() && engine::Device::uniqueIdentifier() != "Null"; }

// The fields that open each logged-in request; an empty list means logged out, and callers stop on
// it. The order matters: SignOutTask takes the token from index 1.
std::vector<std::pair<std::string, std::string>> FacebookController::LoginFields() {
  std::string token = Token();
  if (token.empty()) return {};
  return {{"idUser", engine::Device::uniqueIdentifier()}, {"token", token}};
}

// The arguments are moved into by-value parameters, so the coroutine owns them across its waits
// and the caller's own strings may be gone by then.
void FacebookController::Login(std::string name, std::string avatar, std::function<void(bool)> done) {
  StartTask(LoginTask(std::move(name), std::move(avatar), std::move(done)));
}

// Logs in or renews a login, saves the token and friend code, gives the one-time gift and then
// reads the profile. An empty name falls back to the one in Modules, and done may be empty.
engine::Task FacebookController::LoginTask(std::string name, std::string avatar, std::function<void(bool)> done) {
  if (engine::Device::uniqueIdentifier() == "Null") {
    engine::Log::Info("FB is not logged in");
    if (done) done(false);
    co_return;
  }
  if (name.empty()) name = Modules::fbName;
  engine::WebClient::Fields f{{"idUser", engine::Device::uniqueIdentifier()}, {"name", name}, {"avatar", avatar}};
  std::string token = Token();
  if (!token.empty()) f.emplace_back("token", token);
  // The same secret at every login: a first login whose reply was lost is repeated safely.
  if (std::string secret = Secret(); !secret.empty()) f.emplace_back("secret", secret);
  auto r = WebService::Client().Post(WebService::ScoreServerUrl(kLoginScript), f);
  co_await WebService::WaitReply(r, Modules::requestTime, Modules::maxTime);
  json j = ReplyJson(*r);
  // Only an id in the reply makes it a login. Up to here nothing was saved, so a failure leaves an
  // older token in place.
  if (j.is_null() || Text(j, "id").empty()) {
    // Never the reply itself: a first login's reply carries the token.
    engine::Log::Info("FB is not logged in");
    if (done) done(false);
    co_return;
  }
  engine::Log::Info("FB is logged in");
  // A reply may come without a token; the saved one then stays in use.
  if (std::string fresh = Text(j, "token"); !fresh.empty())
    SaveLoadData::SaveData(ScoreServer::kNameVarSocialToken, fresh, true);
  // The friend code is saved so that OnEnable has it at the next start, before the profile read
  // answers.
  code_ = Text(j, "id");
  SaveLoadData::SaveData(kCodeKey, code_, false);
  if (Modules::bonusFacebook == "No") {
    // Given once per installation: the flag is saved with the coins.
    Modules::totalCoin = Modules::SaturatingAdd(Modules::totalCoin, kLoginGift);
    Modules::SaveCoin();
    Modules::bonusFacebook = "Yes";
    Modules::SaveBonusFacebook();
  }
  // The caller hears the outcome of the profile read, not of the login alone. Token, code and gift
  // are already stored by then, so false here does not mean logged out.
  FetchProfile([done](bool ok) {
    if (done) done(ok);
  });
}

void FacebookController::FetchProfile(std::function<void(bool)> done) { StartTask(ProfileTask(std::move(done))); }

// Reads the player's own profile into Modules, then starts the follow-up reads. done(true) comes
// without waiting for the avatar, the invite claim or the requests, which finish in their own
// time.
engine::Task FacebookController::ProfileTask(std::function<void(bool)> done) {
  auto fields = LoginFields();
  if (fields.empty()) {
    if (done) done(false);
    co_return;
  }
  auto r = WebService::Client().Post(WebService::ScoreServerUrl(kMeScript), fields);
  co_await WebService::WaitReply(r, Modules::requestTime, Modules::maxTime);
  json j = ReplyJson(*r);
  if (j.is_null() || Text(j, "id").empty()) {
    // A failed read leaves what was there.
    if (done) done(false);
    co_return;
  }
  Modules::fbName = Text(j, "first_name");
  // The language's "no name" stays unsaved: it follows the language.
  if (Modules::fbName != AllLanguages::Text(AllLanguages::topNoName)) Modules::SaveNamePlayer();
  // The public id and the friend code are the same value; FillPanel and OnGetScore compare code_
  // with entry ids to find the player.
  Modules::fbID = code_ = Text(j, "id");
  // The text "Null" stands for "no picture" wherever picture links are kept, and leads to the
  // drawn avatar instead of a download.
  Modules::fbLinkAvatar = Text(j, "picture").empty() ? "Null" : Text(j, "picture");
  if (Modules::fbLinkAvatar == "Null") {
    Modules::fbMyAvatar = DrawnAvatar(Modules::fbName);
  } else {
    StartTask(ScoreServer::LoadAvatar(Modules::fbLinkAvatar, [](engine::ui::Sprite* s) { Modules::fbMyAvatar = s; }));
  }
  // The count is optional: without a whole number under "invited" no claim is sent.
  if (auto it = j.find("invited"); it != j.end() && it->is_number_integer())
    StartTask(ClaimInvitesTask(it->get<int>()));
  // Who asked meanwhile: the menu's friends button shows the count.
  FetchRequests();
  if (done) done(true);
}

void FacebookController::FetchRequests(std::function<void(bool)> done) { StartTask(RequestsTask(std::move(done))); }

// Replaces the list of open friend requests. Logged out empties it, while a failed read keeps the
// old one, so the two kinds of done(false) leave different lists.
engine::Task FacebookController::RequestsTask(std::function<void(bool)> done) {
  auto fields = LoginFields();
  if (fields.empty()) {
    requests_.clear();
    if (done) done(false);
    co_return;
  }
  auto r = WebService::Client().Post(WebService::ScoreServerUrl(kRequestsScript), fields);
  co_await WebService::WaitReply(r, Modules::requestTime, Modules::maxTime);
  json j = ReplyJson(*r);
  // On a null reply end() stands in for "not found", so the next test covers a failed request and
  // a reply without "data" together.
  auto data = j.is_null() ? j.end() : j.find("data");
  if (data == j.end() || !data->is_array()) {
    if (done) done(false);  // a failed read leaves the list shown
    co_return;
  }
  // Cleared only now that a proper array is in hand; clearing before the wait would blank the list
  // on each failed read.
  requests_.clear();
  for (const json& p : *data) {
    // An entry without an id could not be answered, since AnswerRequest names the request by its
    // code.
    if (!p.is_object() || Text(p, "id").empty()) continue;
    std::string picture = Text(p, "picture");
    requests_.push_back({Text(p, "id"), Text(p, "name"), picture.empty() ? "Null" : picture});
  }
  if (done) done(true);
}

void FacebookController::AnswerRequest(std::string code, bool accept, std::function<void(bool, std::string)> done) {
  StartTask(AnswerTask(std::move(code), accept, std::move(done)));
}

// Sends the answer and takes the request off the local list. done must be set: unlike in the login
// and profile tasks it is called without a test.
engine::Task FacebookController::AnswerTask(std::string code, bool accept,
                                            std::function<void(bool, std::string)> done) {
  auto f = LoginFields();
  if (f.empty()) {
    done(false, "not logged in");
    co_return;
  }
  f.emplace_back("code", code);
  f.emplace_back("answer", accept ? "accept" : "decline");
  auto r = WebService::Client().Post(WebService::ScoreServerUrl(kAnswerScript), f);
  co_await WebService::WaitReply(r, Modules::requestTime, Modules::maxTime);
  json j = ReplyJson(*r);
  bool ok = !j.is_null() && j.value("success", false);
  // Answered, or answered already elsewhere (the request is gone): off the list either way.
  if (ok || r->status() == 404) std::erase_if(requests_, [&](const FriendRequest& q) { return q.code == code; });
  // A request that was gone already (404) is off the list by now, yet it is still reported as a
  // failure with the server's reason.
  if (!ok) {
    done(false, Why(*r));
    co_return;
  }
  if (accept) getEnemy = true;  // the next friends' read races the new friend too
  done(true, Text(j, "name"));
}

void FacebookController::FetchShareCode(std::function<void(std::string, int64_t)> done) {
  StartTask(ShareCodeTask(std::move(done)));
}

// Hands out the kept code while it has enough time left, else asks the server for one. An empty
// code with expiry 0 tells the caller that it failed; done must be set.
engine::Task FacebookController::ShareCodeTask(std::function<void(std::string, int64_t)> done) {
  auto f = LoginFields();
  if (f.empty()) {
    done("", 0);
    co_return;
  }
  auto& store = engine::KeyValueStore::Get();
  std::string kept = store.GetString(kShareCodeKey);
  // A missing entry reads as empty text, which strtoll turns into 0. The time left is then far
  // below zero and the kept code is not used.
  int64_t keptEnd = std::strtoll(store.GetString(kShareExpiresKey).c_str(), nullptr, 10);
  // Six hours must be left: a code ending at 20:00 is handed out again up to 14:00, and a request
  // after that goes to the server.
  if (!kept.empty() && keptEnd - engine::Clock::UtcSeconds() >= kShareCodeReuseS) {
    done(kept, keptEnd);
    co_return;
  }
  auto r = WebService::Client().Post(WebService::ScoreServerUrl(kShareCodeScript), f);
  co_await WebService::WaitReply(r, Modules::requestTime, Modules::maxTime);
  json j = ReplyJson(*r);
  std::string code = j.is_null() ? std::string() : Text(j, "code");
  auto end = j.is_null() ? j.end() : j.find("expires");
  // A code without a whole-number expiry is refused too, as the test above could not tell later
  // whether it still works.
  if (code.empty() || end == j.end() || !end->is_number_integer()) {
    done("", 0);
    co_return;
  }
  // Handed out, it may be typed any time today: kept for the next invite.
  store.SetString(kShareCodeKey, code);
  // Stored as decimal text, the form in which strtoll reads the 64-bit time back above.
  store.SetString(kShareExpiresKey, std::to_string(end->get<int64_t>()));
  store.Flush();
  done(code, end->get<int64_t>());
}

void FacebookController::SignOut(bool others, std::function<void(bool, int)> done) {
  StartTask(SignOutTask(others, std::move(done)));
}

// Ends either the login here or, with others set, the logins elsewhere. done receives success and
// the number of logins the server says it ended; that number is reported only with others, and is
// 0 otherwise.
engine::Task FacebookController::SignOutTask(bool others, std::function<void(bool, int)> done) {
  auto f = LoginFields();
  if (f.empty()) {
    // Without a token there is nothing to end here, so signing out here succeeds, but the logins
    // elsewhere cannot be reached and that fails.
    done(!others, 0);  // signed out already
    co_return;
  }
  // Drops what belongs to this login: token, share code, requests and scores. The secret stays
  // stored, because the next login sends it again.
  auto signedOutHere = [this] {
    SaveLoadData::DeleteVar(ScoreServer::kNameVarSocialToken);
    engine::KeyValueStore::Get().DeleteKey(kShareCodeKey);
    engine::KeyValueStore::Get().DeleteKey(kShareExpiresKey);
    engine::KeyValueStore::Get().Flush();
    requests_.clear();
    scoresList_.clear();
  };
  if (!others) {
    // Logged in once more first, with the secret: a login an older game made without one gets
    // it now, so signing out never leaves a player who cannot log in again.
    engine::WebClient::Fields login{{"idUser", engine::Device::uniqueIdentifier()},
                                    {"name", Modules::fbName},
                                    {"avatar", Modules::fbLinkAvatar.empty() ? "Null" : Modules::fbLinkAvatar},
                                    {"token", f[1].second}};
    if (std::string secret = Secret(); !secret.empty()) login.emplace_back("secret", secret);
    auto r = WebService::Client().Post(WebService::ScoreServerUrl(kLoginScript), login);
    co_await WebService::WaitReply(r, Modules::requestTime, Modules::maxTime);
    json j = ReplyJson(*r);
    if (r->status() == 403) {
      // This token is no login any more: there is nothing left to end on the server.
      signedOutHere();
      done(true, 0);
      co_return;
    }
    // Without a fresh token in the reply the sign-out stops before anything local is deleted, and
    // the player can simply try again.
    if (j.is_null() || Text(j, "token").empty()) {
      done(false, 0);  // no answer: still logged in, nothing lost
      co_return;
    }
    SaveLoadData::SaveData(ScoreServer::kNameVarSocialToken, Text(j, "token"), true);
    // Built again because the renewed login has just replaced the token; the old fields would
    // carry the former one.
    f = LoginFields();
  }
  f.emplace_back("who", others ? "others" : "me");
  auto r = WebService::Client().Post(WebService::ScoreServerUrl(kSignOutScript), f);
  co_await WebService::WaitReply(r, Modules::requestTime, Modules::maxTime);
  json j = ReplyJson(*r);
  bool ok = !j.is_null() && j.value("success", false);
  // A 403 means that the server no longer accepts this token, which is as good as signed out. Any
  // other failure keeps the local login. With others set, the login here is never dropped.
  if (!others && (ok || r->status() == 403)) {
    signedOutHere();
    done(true, 0);
    co_return;
  }
  int dropped = 0;
  // A missing or odd count leaves 0, and success is reported apart from it.
  if (auto it = j.is_null() ? j.end() : j.find("signedOut"); it != j.end() && it->is_number_integer())
    dropped = it->get<int>();
  done(ok, dropped);
}

// Asks the server to pay for friends who joined, where invited is the count from the profile.
// Either the server names the coins, or PayInvites works them out here; both paths keep the same
// stored count, so switching between them pays nobody twice.
engine::Task FacebookController::ClaimInvitesTask(int invited) {
  auto fields = LoginFields();
  if (fields.empty()) co_return;
  auto r = WebService::Client().Post(WebService::ScoreServerUrl(kClaimInvitesScript), fields);
  co_await WebService::WaitReply(r, Modules::requestTime, Modules::maxTime);
  json j = ReplyJson(*r);
  if (auto it = j.is_null() ? j.end() : j.find("coins"); it != j.end() && it->is_number_integer()) {
    GrantInviteCoins(it->get<int>());
    // What the server paid is counted as paid here too, so the local count never pays it again.
    engine::KeyValueStore::Get().SetInt(kInvitedKey,
                                        std::max(invited, engine::KeyValueStore::Get().GetInt(kInvitedKey, 0)));
    engine::KeyValueStore::Get().Flush();
  } else if (r->error().empty() && r->text().starts_with("Error: no such script")) {
    // A server without the claim: the count it sent, paid here as before.
    PayInvites(invited);
  }
}

// Pays an amount the server has already settled. It is given in full even above the day's budget,
// which stops at zero: 500 coins against a budget of 300 add 500 and leave 0. Zero or less changes
// nothing.
int FacebookController::GrantInviteCoins(int coins) {
  if (coins <= 0) return 0;
  Modules::totalCoin = Modules::SaturatingAdd(Modules::totalCoin, coins);
  Modules::coinMaxInvite = std::max(0, Modules::coinMaxInvite - coins);
  Modules::SaveCoin();
  Modules::SaveCheckInviteFB();
  engine::KeyValueStore::Get().Flush();
  return coins;
}

std::string FacebookController::Secret() {
  std::string secret = SaveLoadData::LoadData(kSecretKey, true);
  // A text of any other length counts as no secret and is replaced. A stored one must stay
  // unchanged, as the server knows the player by it.
  if (secret.size() == 64) return secret;
  secret = engine::os::RandomHex(32);
  // No random data, no secret: callers see the empty text and leave the field out of the login.
  if (secret.empty()) return {};
  SaveLoadData::SaveData(kSecretKey, secret, true);
  // Kept before it is sent: a secret the server holds but the game lost would lock it out.
  engine::KeyValueStore::Get().Flush();
  return secret;
}

// Pays locally for the joiners above the stored count, within the day's budget. With 5 invited, 3
// paid, 100 coins each and 150 left, min(200, 150) gives 150; the count becomes 5 and the budget
// 0. A count that is equal or lower pays nothing.
int FacebookController::PayInvites(int invited) {
  int paid = engine::KeyValueStore::Get().GetInt(kInvitedKey, 0);
  if (invited <= paid) return 0;
  int coins = std::min((invited - paid) * Modules::coinBonusInvite, std::max(Modules::coinMaxInvite, 0));
  // Every joiner counts as paid for, even past the day's budget: none is paid twice.
  engine::KeyValueStore::Get().SetInt(kInvitedKey, invited);
  Modules::totalCoin = Modules::SaturatingAdd(Modules::totalCoin, coins);
  // Needs no clamp as in GrantInviteCoins, because coins was already limited to what the budget
  // holds.
  Modules::coinMaxInvite -= coins;
  Modules::SaveCoin();
  Modules::SaveCheckInviteFB();
  engine::KeyValueStore::Get().Flush();
  return coins;
}

// Works in two rounds. With check set it only reads the player's own score; OnGetScore then sets
// postNewScore_ and calls back with false, which does the posting. The flag is left false, so a
// later GetScores reads the friends.
void FacebookController::PostScore(bool check) {
  checkScore_ = check;
  if (check) {
    GetScores();
    return;
  }
  // The local best as the score post sends it (rounded, within the wire's range), or the stored one.
  std::string score =
      postNewScore_ ? ScoreServer::RoundedBestScore() : std::to_string(static_cast<long long>(oldScore_));
  StartTask(PostTask(std::move(score)));
}

// Posts the score server's usual fields with the score replaced and the race counters set to zero.
engine::Task FacebookController::PostTask(std::string score) {
  auto login = LoginFields();
  if (login.empty()) co_return;
  engine::WebClient::Fields f = ScoreServer::PostFields();
  for (auto& [k, v] : f) {
    if (k == "score") v = score;
    // The race counters go with the score server's own post, not twice.
    if (k == "win" || k == "lose" || k == "fail") v = "0";
  }
  auto r = WebService::Client().Post(WebService::ScoreServerUrl(Modules::linkPost), f);
  co_await WebService::WaitReply(r, Modules::requestTime, Modules::maxTime);
  engine::Log::Debug("Post score %s", WebService::ReplyText(*r).c_str());
  // Set once the wait is over, whether the post succeeded or not. Logged out, the task ends
  // earlier and the flag stays as it was.
  isPostDone = true;
}

// The flag is copied into the task, so a PostScore call during the wait cannot turn an own read
// into a friends' read.
void FacebookController::GetScores() { StartTask(GetTask(checkScore_)); }

engine::Task FacebookController::GetTask(bool own) {
  auto f = LoginFields();
  if (f.empty()) co_return;
  f.emplace_back("table", ScoreServer::kTable);
  f.emplace_back("who", own ? "me" : "friends");
  f.emplace_back("limit", ScoreServer::kLimit);
  if (!own) f.emplace_back("runs", "1");  // each friend's checked best, to race
  auto r = WebService::Client().Post(WebService::ScoreServerUrl(kScoresScript), f);
  co_await WebService::WaitReply(r, Modules::requestTime, Modules::maxTime);
  if (!r->error().empty()) co_return;  // the previous values stay
  OnGetScore(r->text(), own);
}

// Turns the reply into entries and never fails: text that is no JSON, or JSON without a "data"
// array, gives an empty list. The server's order is kept, and FillPanel numbers the rows by it.
std::vector<FriendScoreEntry> FacebookController::DeserializeScores(const std::string& response) {
  std::vector<FriendScoreEntry> out;
  json j = json::parse(response, nullptr, false);
  if (!j.is_object()) return out;
  auto data = j.find("data");
  if (data == j.end() || !data->is_array()) return out;
  for (const json& e : *data) {
    if (!e.is_object()) continue;
    auto score = e.find("score");
    auto user = e.find("user");
    // An entry needs a numeric score and a user object, or it is skipped. Missing texts inside the
    // user just stay empty.
    if (score == e.end() || !score->is_number() || user == e.end() || !user->is_object()) continue;
    FriendScoreEntry entry;
    entry.score = score->get<float>();
    entry.name = Text(*user, "name");
    entry.id = Text(*user, "id");
    entry.picture = Text(*user, "picture");
    if (entry.picture.empty()) entry.picture = "Null";
    // Only a positive whole number counts as a run that can be raced; otherwise the field keeps
    // its default.
    if (auto run = e.find("run"); run != e.end() && run->is_number_integer() && run->get<long long>() > 0)
      entry.run = run->get<long long>();
    out.push_back(std::move(entry));
  }
  return out;
}

// Takes in both kinds of read. The friends' read fills the panel and, when asked for, the rival
// lists; the own read only settles which score to post and goes on to PostScore.
void FacebookController::OnGetScore(const std::string& reply, bool own) {
  bool fillRivals = getEnemy && Modules::countryEnemy != 1 && !own;
  if (fillRivals) {
    Modules::fbNameEnemy.clear();
    Modules::fbHighScore.clear();
    Modules::fbAvatarEnemy.clear();
  }
  scoresList_ = DeserializeScores(reply);
  if (!own) FillPanel();
  for (const FriendScoreEntry& e : scoresList_) {
    // The friends' read lists the player too: nobody races themselves.
    if (fillRivals && e.id != code_ && e.score >= Modules::totalScore) {
      // The three rival lists are filled together and must stay equally long, as one index names
      // the same friend in each. Only friends at or above the local best get in.
      Modules::fbNameEnemy.push_back(FirstWord(e.name));
      Modules::fbHighScore.push_back(std::trunc(e.score));
      Modules::fbAvatarEnemy.push_back(e.picture);
    }
    if (own) oldScore_ = e.score;
  }
  // The last rival in the server's order sets the score to beat. With no rival the former value
  // stays.
  if (fillRivals && !Modules::fbHighScore.empty()) Modules::totalScoreNow = Modules::fbHighScore.back();
  if (own) {
    // Stored 900 against a local 1200 posts the local best; stored 1500 posts 1500 again, so a
    // lower local score never replaces a higher one.
    postNewScore_ = oldScore_ < Modules::totalScore;
    PostScore(false);
    return;
  }
  isGetDone = true;
  getEnemy = false;  // only the first full read fills the rival lists
}

// Builds the friends' list from scoresList_. The old panel is destroyed and a new one made from
// the prefab, which must hold "Content" with an "Item" inside; without them the panel stays as the
// prefab made it.
void FacebookController::FillPanel() {
  if (!panelListFriend || !panelParent) return;
  if (panelGetInfo) engine::Destroy(panelGetInfo);
  panelGetInfo = engine::Instantiate(panelListFriend, panelParent);
  engine::Transform* content = panelGetInfo->transform.Find("Content");
  engine::Transform* item = content ? content->Find("Item") : nullptr;
  if (!item) return;
  if (auto* scroll = panelGetInfo->GetComponent<engine::ui::ScrollRect>())
    scroll->content = content->gameObject->GetComponent<engine::ui::RectTransform>();
  // Rows one under the other, as the score server's lists are laid out.
  constexpr float kRowHeight = 64;
  // The prefab's own item serves as the first row, so an empty list has to hide it.
  if (scoresList_.empty()) item->gameObject->SetActive(false);
  // The content is made as tall as its rows so that scrolling reaches the last one: ten rows give
  // 640.
  if (auto* r = content->gameObject->GetComponent<engine::ui::RectTransform>())
    r->sizeDelta.y = kRowHeight * static_cast<float>(scoresList_.size());
  for (size_t i = 0; i < scoresList_.size(); ++i) {
    const FriendScoreEntry& e = scoresList_[i];
    engine::GameObject* row = i == 0 ? item->gameObject : engine::Instantiate(item->gameObject, content);
    if (auto* r = row->GetComponent<engine::ui::RectTransform>())
      r->anchoredPosition = engine::Vec2(0, -kRowHeight * static_cast<float>(i));
    // The player is found by the friend code, never by name or score.
    if (auto* bg = row->GetComponent<engine::ui::Image>()) {
      // The own colour wins over the stripe on every second row. Without the test for an empty
      // code, an entry lacking an id would match a player whose code is not known yet.
      if (!code_.empty() && e.id == code_)
        bg->color = colorOwnRow;
      else if (i % 2 == 1)
        bg->color = Modules::colorListLine;
    }
    // Children that the prefab lacks are passed over, so a layout may leave out any of these
    // labels.
    auto label = [&](const char* child, const std::string& text) {
      if (auto* t = row->transform.Find(child))
        if (auto* l = t->gameObject->template GetComponent<engine::ui::Text>()) l->SetText(text);
    };
    label("Name", FirstWord(e.name));
    // The cast cuts the fraction off, as trunc does for the rivals: 1234.9 shows as 1234.
    label("Score", std::to_string(static_cast<long long>(e.score)));
    label("Index", std::to_string(i + 1));
    if (auto* a = row->transform.Find("Avatar"))
      if (auto* image = a->gameObject->template GetComponent<engine::ui::Image>()) {
        if (onPicture) onPicture(e.picture);
        if (e.picture == "Null")
          image->sprite = DrawnAvatar(e.name);
        else
          StartTask(ScoreServer::LoadAvatar(e.picture, [image](engine::ui::Sprite* s) { image->sprite = s; }));
      }
    if (auto* race = row->transform.Find("ButtonRace")) {
      // The race is offered only when somebody handles it, the friend has a checked run and the
      // row is not the player's own.
      const bool offered = onRaceRun && e.run > 0 && e.id != code_;
      race->gameObject->SetActive(offered);
      if (offered)
        if (auto* name = row->transform.Find("Name")) FitBeforeButton(name->gameObject, race->gameObject);
      if (auto* b = race->gameObject->GetComponent<engine::ui::Button>(); b && offered) {
        engine::ui::Image* picture = nullptr;
        if (auto* a = row->transform.Find("Avatar")) picture = a->gameObject->GetComponent<engine::ui::Image>();
        // The entry is captured by copy, because scoresList_ is replaced by the next read while
        // the button may still be there. The sprite is looked up at the click, so an avatar that
        // arrived after the row was built is the one passed on.
        b->AddListener([this, e, picture] { onRaceRun(e, picture ? picture->sprite : nullptr); });
        if (auto* l = race->Find("Label"))
          if (auto* t = l->gameObject->GetComponent<engine::ui::Text>()) {
            t->SetText(AllLanguages::Text(AllLanguages::topRaceRun));
            if (engine::Font* f = LanguageFont(LangFont::title)) t->font = f;
          }
      }
    }
  }
}

void FacebookController::AddFriend(std::string code, std::function<void(bool, std::string)> done) {
  StartTask(AddFriendTask(std::move(code), std::move(done)));
}

// Adds a friend by code. On failure done gets the reason in place of the name; it must be set, as
// it is called without a test.
engine::Task FacebookController::AddFriendTask(std::string code, std::function<void(bool, std::string)> done) {
  auto f = LoginFields();
  if (f.empty()) {
    done(false, "not logged in");
    co_return;
  }
  f.emplace_back("code", code);
  auto r = WebService::Client().Post(WebService::ScoreServerUrl(kAddFriendScript), f);
  co_await WebService::WaitReply(r, Modules::requestTime, Modules::maxTime);
  json j = ReplyJson(*r);
  if (!j.is_null() && j.value("success", false)) {
    // The next friends' read fills the rivals again with the new friend in.
    getEnemy = true;
    // Set before done runs, so the callback can tell a friend added at once from a request that
    // still waits for an answer. A failed attempt leaves the former value.
    lastAddPending_ = j.value("pending", false);
    done(true, Text(j, "name"));
    co_return;
  }
  done(false, Why(*r));
}

// Negative sizes and an empty type are left out, while 0 is sent. The bare "g" lets each parameter
// start with "&": id 7 with width 50 and height 60 gives "/7/picture?g&width=50&height=60".
std::string FacebookController::GetPictureURL(const std::string& id, int width, int height, const std::string& type) {
  std::string url = "/" + id + "/picture";
  std::string query;
  if (width >= 0) query += "&width=" + std::to_string(width);
  if (height >= 0) query += "&height=" + std::to_string(height);
  if (!type.empty()) query += "&type=" + type;
  if (!query.empty()) url += "?g" + query;
  return url;
}

// ---- sharing, rating, inviting ----

std::string SocialShare::StoreLink() {
  // A "store" setting replaces the whole link. Otherwise it is put together from the "links"
  // setting, or the score server's address in its place, and two parts from Modules.
  std::string store = engine::Settings::Get("store");
  if (!store.empty()) return store;
  return engine::Settings::Get("links", engine::Settings::scoreServer()) + Modules::linkChange + Modules::linkStoreGame;
}

std::string SocialShare::ShareFolder() { return engine::os::ShareFolder(); }

void Modules::ClickShareFB() {
  int lang = Modules::indexLanguage;
  // Clamped before rounding, so a negative score is shared as 0.
  long long best = std::llround(std::max(0.0f, Modules::totalScore));
  std::string text =
      AllLanguages::menuInforStart[lang] + " " + std::to_string(best) + " " + AllLanguages::menuInforEnd[lang];
  // The game's line ends with its own full stop.
  std::string description = AllLanguages::menuInforDetail[lang] + " " + text;
  std::string folder = SocialShare::ShareFolder();
  std::error_code ec;
  // With an error code passed in, a failure does not throw, and a folder that is already there is
  // no error.
  std::filesystem::create_directories(folder, ec);
  std::string link = SocialShare::StoreLink();
  {
    // The inner block closes the stream, so the text is written out before the log calls the file
    // ready.
    std::ofstream out(folder + "/share.txt", std::ios::trunc);
    out << kGameName << "\n" << description << "\n" << link << "\n";
  }
  std::string error;
  // "Null" is the stored mark for a player without a name; the card gets an empty name instead of
  // that word.
  std::string name = Modules::fbName == "Null" ? std::string() : Modules::fbName;
  // A card that cannot be written is only logged: the text, the store link and the reward still
  // follow.
  if (!ScoreCard::WritePng(ScoreCard::Card(std::string(kGameName), name, best), folder + "/share.png", error))
    engine::Log::Warn("share: the score card was not written: %s", error.c_str());
  engine::Log::Info("share: %s/share.txt and share.png are ready to send", folder.c_str());
  engine::App::OpenURL(link);
  // The share dialog reports back whatever its outcome.
  RewardShareFB();
}

// Writes one run's text and card, and reports failure so that the caller can react. Unlike
// ClickShareFB it opens no link and gives no reward.
bool SocialShare::ShareRun(long long score, int coins) {
  int lang = Modules::indexLanguage;
  score = std::max(0LL, score);
  std::string line =
      AllLanguages::menuInforStart[lang] + " " + std::to_string(score) + " " + AllLanguages::menuInforEnd[lang];
  std::string folder = ShareFolder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  {
    std::ofstream out(folder + "/run.txt", std::ios::trunc);
    if (!out) return false;
    out << kGameName << "\n" << line << "\n" << StoreLink() << "\n";
  }
  std::string error;
  std::string name = Modules::fbName == "Null" ? std::string() : Modules::fbName;
  if (!ScoreCard::WritePng(ScoreCard::RunCard(std::string(kGameName), name, score, coins), folder + "/run.png",
                           error)) {
    engine::Log::Warn("share: the run's card was not written: %s", error.c_str());
    return false;
  }
  engine::Log::Info("share: %s/run.txt and run.png are ready to send", folder.c_str());
  return true;
}

// A ButtonStatus, where there is one, does the enabling itself; the plain button is switched on
// directly only without it.
void Modules::SetStatusButShareVideo(engine::GameObject* button) {
  if (!button) return;
  if (auto* status = button->GetComponent<ButtonStatus>())
    status->Enable();
  else if (auto* b = button->GetComponent<engine::ui::Button>())
    b->SetInteractable(true);
}

// Gives the reward hero once. The unlock list itself is the record, so a second share finds the
// code there and changes nothing.
void Modules::RewardShareFB() {
  if (CheckReceivedFB()) return;
  Modules::listHeroUnlock.push_back(Modules::codeHeroReward);
  Modules::SaveListHeroUnlock();
}

// It does not matter how the hero was unlocked: its code in the list counts as received.
bool Modules::CheckReceivedFB() {
  const auto& l = Modules::listHeroUnlock;
  return std::find(l.begin(), l.end(), Modules::codeHeroReward) != l.end();
}

// Builds the invite text and writes it to invite.txt. An empty code, the sign of a failed
// FetchShareCode, returns false before any file is touched. An expiry of 0 or less leaves out the
// "until" line, and textOut may be null.
bool SocialShare::WriteInvite(const std::string& code, int64_t expires, std::string* textOut) {
  if (code.empty()) return false;
  int lang = Modules::indexLanguage;
  std::string text = AllLanguages::menuMessageInvite[lang] + " " + code;
  if (expires > 0) text += "\n" + AllLanguages::menuInviteUntil[lang] + " " + LocalTimeText(expires);
  text += "\n" + StoreLink() + "\n";
  std::error_code ec;
  std::filesystem::create_directories(ShareFolder(), ec);
  // The temporary stream closes at the end of this statement, before the caller gets the text.
  std::ofstream(ShareFolder() + "/invite.txt", std::ios::trunc) << text;
  if (textOut) *textOut = text;
  return true;
}

// Fetches a share code and turns it into an invite in the file and on the clipboard. done may be
// empty; when set, it is called on failure too, also when nobody is logged in.
void SocialShare::MakeInvite(std::function<void(bool, const std::string&, const std::string&, int64_t)> done) {
  auto* fb = FacebookController::instance();
  if (!fb || !fb->IsLoggedIn()) {
    if (done) done(false, "", "", 0);
    return;
  }
  fb->FetchShareCode([done](std::string code, int64_t expires) {
    std::string text;
    // The failed fetch needs no branch of its own: WriteInvite refuses the empty code, and the
    // clipboard keeps what it held.
    bool ok = WriteInvite(code, expires, &text);
    // Ready to paste into any message; invite.txt keeps it too.
    if (ok) engine::os::SetClipboardText(text);
    if (done) done(ok, text, code, expires);
  });
}

std::string SocialShare::LocalTimeText(int64_t utcSeconds) {
  engine::Clock::Civil c = engine::Clock::LocalOf(utcSeconds);
  char text[32];
  // Zero-padded to the minute, so hour 7 and minute 5 give "07:05". With a four-digit year the
  // text has 16 characters, well within the buffer, and snprintf would cut anything longer.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", c.year, c.month, c.day, c.hour, c.minute);
  return text;
}

bool SocialShare::OpenStorePage() { return engine::App::OpenURL(StoreLink()); }

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::FacebookController, "FacebookController")
