#include "Social.h"

#include <nlohmann/json.hpp>

#include "Fields.h"
#include "Form.h"
#include "Secret.h"

namespace scoresrv {
namespace {

using nlohmann::json;

Reply Refused(int status, const std::string& why) { return {status, "Error: " + why}; }
Reply StorageError() { return {503, "Error: storage"}; }
Reply Json(const json& j) { return {200, j.dump()}; }

json PlayerJson(const SocialPlayer& p) {
  return {{"id", p.code}, {"name", p.name}, {"first_name", p.name}, {"picture", p.avatar}};
}

// The identity and its token, both checked; false with the refusal set.
bool NeedLogin(const Form& form, std::string& idUser, std::string& hash, Reply& refusal) {
  const std::string* id = form.Find("idUser");
  const std::string* token = form.Find("token");
  if (!id || !token) {
    refusal = Refused(400, std::string("missing field ") + (id ? "token" : "idUser"));
    return false;
  }
  std::string error;
  if (!CheckIdUser(*id, error) || !CheckToken(*token, error)) {
    refusal = Refused(400, error);
    return false;
  }
  idUser = *id;
  hash = TokenHash(*token);
  return !hash.empty() || (refusal = StorageError(), false);
}

// Runs `then` with the logged-in player, or answers the refusal.
void WithLogin(RouteContext& ctx, const Form& form, const Abandoned& abandoned, std::function<void(Reply)> done,
               std::function<void(const std::string&, const SocialPlayer&, std::function<void(Reply)>&)> then) {
  std::string idUser, hash;
  Reply refusal;
  if (!NeedLogin(form, idUser, hash, refusal)) return done(std::move(refusal));
  ctx.store->Defer(
      [store = ctx.store, idUser, hash, done = std::move(done), then = std::move(then)](bool run) mutable {
        if (!run) return done(StorageError());
        SocialPlayer me;
        switch (store->Auth(idUser, hash, &me)) {
          case SocialResult::ok: return then(idUser, me, done);
          case SocialResult::noLogin: return done(Refused(403, "not logged in"));
          case SocialResult::error: return done(StorageError());
          default: return done(Refused(403, "wrong token"));
        }
      },
      abandoned);
}

void Login(RouteContext& ctx, const Form& form, const Abandoned& abandoned, std::function<void(Reply)> done) {
  Reply refusal;
  const std::string *id = form.Find("idUser"), *name = form.Find("name"), *avatar = form.Find("avatar"),
                    *token = form.Find("token");
  if (!id || !name || !avatar)
    return done(Refused(400, std::string("missing field ") + (!id ? "idUser" : !name ? "name" : "avatar")));
  SocialPlayer profile;
  std::string error;
  if (!CheckIdUser(*id, error) || !CleanName(*name, profile.name, error) || !CheckAvatar(*avatar, error) ||
      (token && !CheckToken(*token, error)))
    return done(Refused(400, error));
  profile.avatar = *avatar;
  std::string oldHash, newToken, newHash;
  if (token) {
    oldHash = TokenHash(*token);
  } else {
    newToken = NewToken();
    newHash = TokenHash(newToken);
  }
  if (oldHash.empty() && newHash.empty()) return done(StorageError());
  ctx.store->Defer(
      [store = ctx.store, idUser = *id, oldHash, newHash, newToken, profile, done = std::move(done)](bool run) {
        if (!run) return done(StorageError());
        SocialPlayer me;
        switch (store->Login(idUser, oldHash, newHash, profile, me)) {
          case SocialResult::ok: {
            json reply = PlayerJson(me);
            // The token is sent once, at the first login, and kept by the game alone.
            if (!newToken.empty()) reply["token"] = newToken;
            return done(Json(reply));
          }
          case SocialResult::error: return done(StorageError());
          default:
            return done(Refused(403, oldHash.empty() ? "this player has a login: send its token" : "wrong token"));
        }
      },
      abandoned);
}

void AddFriend(RouteContext& ctx, const Form& form, const Abandoned& abandoned, std::function<void(Reply)> done) {
  const std::string* raw = form.Find("code");
  if (!raw) return done(Refused(400, "missing field code"));
  std::string code, error;
  if (!CleanFriendCode(*raw, code, error)) return done(Refused(400, error));
  WithLogin(
      ctx, form, abandoned, std::move(done),
      [store = ctx.store, code](const std::string& idUser, const SocialPlayer&, std::function<void(Reply)>& done) {
        SocialPlayer other;
        switch (store->AddFriend(idUser, code, other)) {
          case SocialResult::ok: {
            json reply = PlayerJson(other);
            reply["success"] = true;
            return done(Json(reply));
          }
          case SocialResult::unknownCode: return done(Refused(404, "no player has that friend code"));
          case SocialResult::refused: return done(Refused(400, "that is your own friend code"));
          default: return done(StorageError());
        }
      });
}

void Scores(RouteContext& ctx, const Form& form, const Abandoned& abandoned, std::function<void(Reply)> done) {
  const std::string *table = form.Find("table"), *who = form.Find("who");
  if (!table || !who) return done(Refused(400, std::string("missing field ") + (table ? "who" : "table")));
  int game = GameTableIndex(*table);
  if (game < 0) return done(Refused(400, "unknown table"));
  if (*who != "me" && *who != "friends") return done(Refused(400, "bad who"));
  int64_t limit = ctx.maxRows;
  if (const std::string* l = form.Find("limit")) {
    if (!ParseCount(*l, 1000000, limit)) return done(Refused(400, "bad limit"));
  }
  limit = std::min<int64_t>(limit, ctx.maxRows);
  bool me = *who == "me";
  WithLogin(ctx, form, abandoned, std::move(done),
            [store = ctx.store, game, me, limit](const std::string& idUser, const SocialPlayer&,
                                                 std::function<void(Reply)>& done) {
              std::vector<FriendScore> rows;
              // The friends' read holds the player too, as a friends' leaderboard does.
              if (!store->FriendScores(game, idUser, true, !me, static_cast<int>(limit), rows))
                return done(StorageError());
              json data = json::array();
              for (const FriendScore& r : rows) data.push_back({{"score", r.score}, {"user", PlayerJson(r.player)}});
              done(Json({{"data", data}}));
            });
}

}  // namespace

bool HandleSocial(RouteContext& ctx, std::string_view path, const Form& form, const Abandoned& abandoned,
                  std::function<void(Reply)>& done) {
  if (path == "/SocialLogin.php") {
    Login(ctx, form, abandoned, std::move(done));
  } else if (path == "/SocialMe.php") {
    WithLogin(ctx, form, abandoned, std::move(done),
              [](const std::string&, const SocialPlayer& me, std::function<void(Reply)>& done) {
                json reply = PlayerJson(me);
                // Players who joined by this one's code: the game's invite reward counts them.
                reply["invited"] = me.invited;
                done(Json(reply));
              });
  } else if (path == "/SocialAddFriend.php") {
    AddFriend(ctx, form, abandoned, std::move(done));
  } else if (path == "/SocialScores.php") {
    Scores(ctx, form, abandoned, std::move(done));
  } else {
    return false;
  }
  return true;
}

void CheckPostToken(RouteContext& ctx, const Form& form, const std::string& idUser, const Abandoned& abandoned,
                    std::function<void(Reply)> done, std::function<void(std::function<void(Reply)>)> post) {
  const std::string* token = form.Find("token");
  std::string hash, error;
  if (token) {
    if (!CheckToken(*token, error)) return done(Refused(400, error));
    hash = TokenHash(*token);
    if (hash.empty()) return done(StorageError());
  }
  ctx.store->Defer(
      [store = ctx.store, idUser, hash, done = std::move(done), post = std::move(post)](bool run) mutable {
        if (!run) return done(StorageError());
        // An empty hash matches no stored one: without a token only a player with no login passes.
        SocialResult r = store->Auth(idUser, hash, nullptr);
        if (r == SocialResult::ok || (r == SocialResult::noLogin && hash.empty())) return post(std::move(done));
        if (r == SocialResult::error) return done(StorageError());
        if (r == SocialResult::noLogin) return done(Refused(403, "not logged in"));
        done(Refused(403, hash.empty() ? "this player has a login: send its token" : "wrong token"));
      },
      abandoned);
}

}  // namespace scoresrv
