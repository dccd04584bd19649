/*
 * Answers the social routes and decides whether a posted score may go on under its identity. A
 * handler checks the form's fields on the calling thread, then gives the store work to Defer, and
 * the one reply leaves through `done`, possibly from a store thread. Except for the login itself,
 * the routes go through WithLogin, which authenticates the token before the route's own store
 * call. Tokens and secrets are hashed here before they reach the store. Jobs keep copies of what
 * they need from the form and request, since they may run after the handler has returned.
 */
#include "Social.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "Fields.h"
#include "Form.h"
#include "Secret.h"

namespace scoresrv {
namespace {

using nlohmann::json;

// A refusal is plain text starting with "Error: ", while a success is a JSON body with status 200.
Reply Refused(int status, const std::string& why) { return {status, "Error: " + why}; }
// Also the answer when Defer refuses to run a job, so a full queue looks like a storage failure to
// the client.
Reply StorageError() { return {503, "Error: storage"}; }
Reply Json(const json& j) { return {200, j.dump()}; }

constexpr const char* kExpired = "token expired: log in again";
// What the game's invite dialog promises, and the most a player earns by it in a day.
constexpr int64_t kInviteCoins = 300;
// The store pays whole joiners only, so the cap is not reached exactly: 5000 / 300 leaves room for
// 16 joiners, or 4800 coins. With 20 unpaid joiners and nothing claimed that day, 4 are left
// waiting.
constexpr int64_t kInviteCoinsPerDay = 5000;

// The id is the friend code. The idUser a client logs in with must not be added here, because
// these objects are also sent to other players.
json PlayerJson(const SocialPlayer& p) {
  return {{"id", p.code}, {"name", p.name}, {"first_name", p.name}, {"picture", p.avatar}};
}

// The identity and its token, both checked; false with the refusal set.
bool NeedLogin(const Form& form, std::string& idUser, std::string& hash, Reply& refusal) {
  const std::string* id = form.Find("idUser");
  const std::string* token = form.Find("token");
  if (!id || !token) {
    // With both fields missing, idUser is the one named.
    refusal = Refused(400, std::string("missing field ") + (id ? "token" : "idUser"));
    return false;
  }
  std::string error;
  // The form is checked before hashing, so a malformed token is answered 400 without a database
  // read; a well-formed but wrong one gets 403 later, from WithLogin.
  if (!CheckIdUser(*id, error) || !CheckToken(*token, error)) {
    refusal = Refused(400, error);
    return false;
  }
  idUser = *id;
  hash = TokenHash(*token);
  // An empty hash means hashing failed. The comma expression then sets the refusal and still
  // yields false.
  return !hash.empty() || (refusal = StorageError(), false);
}

// Runs `then` with the logged-in player, or answers the refusal.
void WithLogin(RouteContext& ctx, const Form& form, const Abandoned& abandoned, std::function<void(Reply)> done,
               std::function<void(const std::string&, const SocialPlayer&, std::function<void(Reply)>&)> then) {
  std::string idUser, hash;
  Reply refusal;
  // These refusals are answered at once on the caller's thread, and nothing is queued.
  if (!NeedLogin(form, idUser, hash, refusal)) return done(std::move(refusal));
  // The job owns idUser, hash and both callbacks. It is mutable because `then` takes `done` by
  // non-const reference and may move from it.
  ctx.store->Defer(
      [store = ctx.store, idUser, hash, done = std::move(done), then = std::move(then)](bool run) mutable {
        if (!run) return done(StorageError());
        SocialPlayer me;
        switch (store->Auth(idUser, hash, &me)) {
          // Still inside the deferred job, so `then` may make blocking store calls. From here it
          // has the duty to call `done` once.
          case SocialResult::ok: return then(idUser, me, done);
          case SocialResult::noLogin: return done(Refused(403, "not logged in"));
          case SocialResult::expired: return done(Refused(403, kExpired));
          case SocialResult::error: return done(StorageError());
          default: return done(Refused(403, "wrong token"));
        }
      },
      abandoned);
}

// Has no WithLogin in front, since a first login has no token yet. Token and secret are both
// optional here; the store decides whether what was sent is enough for this identity.
void Login(RouteContext& ctx, const Form& form, const Abandoned& abandoned, std::function<void(Reply)> done) {
  Reply refusal;
  const std::string *id = form.Find("idUser"), *name = form.Find("name"), *avatar = form.Find("avatar"),
                    *token = form.Find("token"), *secret = form.Find("secret");
  if (!id || !name || !avatar)
    return done(Refused(400, std::string("missing field ") + (!id ? "idUser" : !name ? "name" : "avatar")));
  LoginAttempt a;
  std::string error;
  // The checks stop at the first failure, so `error` describes that one. CleanName writes the name
  // to be stored into the attempt, while the avatar is only checked and then kept as sent.
  if (!CheckIdUser(*id, error) || !CleanName(*name, a.profile.name, error) || !CheckAvatar(*avatar, error) ||
      (token && !CheckToken(*token, error)))
    return done(Refused(400, error));
  // The game's secret has the form of a token; it is kept as a hash like one.
  if (secret && !CheckToken(*secret, error)) return done(Refused(400, "bad secret"));
  a.idUser = *id;
  a.profile.avatar = *avatar;
  if (token) a.tokenHash = TokenHash(*token);
  if (secret) a.secretHash = TokenHash(*secret);
  // Made before the store is involved: the plain token stays in this job for the reply, and only
  // its hash goes into the attempt.
  std::string newToken = NewToken();
  a.newTokenHash = TokenHash(newToken);
  // To the store an empty hash means the field was not sent, so a failed hash must stop here
  // rather than pass as a missing token or secret. newToken is tested by itself because the hash
  // of an empty string is not empty.
  if (newToken.empty() || a.newTokenHash.empty() || (token && a.tokenHash.empty()) || (secret && a.secretHash.empty()))
    return done(StorageError());
  ctx.store->Defer(
      [store = ctx.store, a = std::move(a), newToken, done = std::move(done)](bool run) {
        if (!run) return done(StorageError());
        SocialPlayer me;
        switch (store->Login(a, me)) {
          case SocialResult::ok: {
            // Built from the player the store returned, which carries the friend code; the attempt
            // has none.
            json reply = PlayerJson(me);
            // A new token at every login: the one sent retires once this one is used.
            reply["token"] = newToken;
            return done(Json(reply));
          }
          case SocialResult::error: return done(StorageError());
          case SocialResult::expired: return done(Refused(403, kExpired));
          case SocialResult::wrongSecret: return done(Refused(403, "wrong secret"));
          default:
            // Hash failures were turned away above, so an empty tokenHash here means that the
            // client sent no token.
            return done(Refused(403, a.tokenHash.empty() ? "this player has a login: send its token" : "wrong token"));
        }
      },
      abandoned);
}

void AddFriend(RouteContext& ctx, const Request& req, const Form& form, std::function<void(Reply)> done) {
  const std::string* raw = form.Find("code");
  if (!raw) return done(Refused(400, "missing field code"));
  std::string code, error;
  // A malformed code is refused before the login check, so it costs neither a database read nor a
  // counted try.
  if (!CleanFriendCode(*raw, code, error)) return done(Refused(400, error));
  WithLogin(ctx, form, req.abandoned, std::move(done),
            [store = ctx.store, limits = ctx.limits, code, address = std::string(req.address)](
                const std::string& idUser, const SocialPlayer&, std::function<void(Reply)>& done) {
              // Codes are short: tries are counted, per login and per address, so none can be guessed.
              if (limits && !limits->AllowFriendTry(idUser, address))
                return done(Refused(429, "too many friend codes tried: wait a few minutes"));
              SocialPlayer other;
              // Both outcomes answer 200 with the other player. "pending" is false when they are
              // friends already after this call, by a share code or because the other side had
              // asked first.
              switch (SocialResult r = store->AddFriend(idUser, code, other)) {
                case SocialResult::ok:
                case SocialResult::requested: {
                  json reply = PlayerJson(other);
                  reply["success"] = true;
                  // A friend code asks; the friendship starts when the other side adds back.
                  reply["pending"] = r == SocialResult::requested;
                  return done(Json(reply));
                }
                case SocialResult::unknownCode: return done(Refused(404, "no player has that friend code"));
                case SocialResult::refused: return done(Refused(400, "that is your own friend code"));
                default: return done(StorageError());
              }
            });
}

void RemoveFriend(RouteContext& ctx, const Form& form, const Abandoned& abandoned, std::function<void(Reply)> done) {
  const std::string* raw = form.Find("code");
  if (!raw) return done(Refused(400, "missing field code"));
  std::string code, error;
  if (!CleanFriendCode(*raw, code, error)) return done(Refused(400, error));
  WithLogin(
      ctx, form, abandoned, std::move(done),
      [store = ctx.store, code](const std::string& idUser, const SocialPlayer&, std::function<void(Reply)>& done) {
        switch (store->RemoveFriend(idUser, code)) {
          case SocialResult::ok: return done(Json({{"success", true}}));
          case SocialResult::unknownCode: return done(Refused(404, "no player has that friend code"));
          default: return done(StorageError());
        }
      });
}

// Accepts or declines a waiting request. Unlike AddFriend, the store is asked first and the try
// limit is consulted only after a miss, so a valid answer goes through even when the tries are
// used up.
void AnswerRequest(RouteContext& ctx, const Request& req, const Form& form, std::function<void(Reply)> done) {
  const std::string *raw = form.Find("code"), *answer = form.Find("answer");
  if (!raw || !answer) return done(Refused(400, std::string("missing field ") + (raw ? "answer" : "code")));
  if (*answer != "accept" && *answer != "decline") return done(Refused(400, "bad answer"));
  std::string code, error;
  if (!CleanFriendCode(*raw, code, error)) return done(Refused(400, error));
  WithLogin(
      ctx, form, req.abandoned, std::move(done),
      [store = ctx.store, limits = ctx.limits, code, accept = *answer == "accept", address = std::string(req.address)](
          const std::string& idUser, const SocialPlayer&, std::function<void(Reply)>& done) {
        SocialPlayer asker;
        switch (store->AnswerRequest(idUser, code, accept, asker)) {
          case SocialResult::ok: {
            json reply = PlayerJson(asker);
            reply["success"] = true;
            // True after accepting and false after declining; "success" is true for both.
            reply["friends"] = accept;
            return done(Json(reply));
          }
          case SocialResult::unknownCode:
            // Only a code that asked nothing counts as a try: answering every request is never
            // held back, and a miss tells nothing a code guess could use.
            if (limits && !limits->AllowFriendTry(idUser, address))
              return done(Refused(429, "too many friend codes tried: wait a few minutes"));
            return done(Refused(404, "no request from that player"));
          default: return done(StorageError());
        }
      });
}

void SignOut(RouteContext& ctx, const Form& form, const Abandoned& abandoned, std::function<void(Reply)> done) {
  const std::string* who = form.Find("who");
  if (!who) return done(Refused(400, "missing field who"));
  if (*who != "others" && *who != "me") return done(Refused(400, "bad who"));
  bool others = *who == "others";
  const std::string* token = form.Find("token");
  // Empty only when the token field is missing, and then WithLogin answers 400 before the hash is
  // used.
  std::string hash = token ? TokenHash(*token) : std::string();
  WithLogin(ctx, form, abandoned, std::move(done),
            [store = ctx.store, others, hash](const std::string& idUser, const SocialPlayer&,
                                              std::function<void(Reply)>& done) {
              int64_t dropped = 0;
              // Auth has just accepted this same token, so the store can tell it from the player's
              // others: "me" drops it and "others" keeps it.
              if (store->SignOut(idUser, hash, others, dropped) != SocialResult::ok) return done(StorageError());
              done(Json({{"success", true}, {"signedOut", dropped}}));
            });
}

// Zero-padded to the YYYY-MM-DD form that ClaimInvites expects, so 7 March 2025 gives
// "2025-03-07". That is 10 characters and the terminator, within the 16 bytes.
std::string DayText(std::chrono::year_month_day d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return text;
}

void Scores(RouteContext& ctx, const Form& form, const Abandoned& abandoned, std::function<void(Reply)> done) {
  const std::string *table = form.Find("table"), *who = form.Find("who");
  if (!table || !who) return done(Refused(400, std::string("missing field ") + (table ? "who" : "table")));
  int game = GameTableIndex(*table);
  // A negative index stands for a table name that is not in the list.
  if (game < 0) return done(Refused(400, "unknown table"));
  if (*who != "me" && *who != "friends") return done(Refused(400, "bad who"));
  int64_t limit = ctx.maxRows;
  if (const std::string* l = form.Find("limit")) {
    if (!ParseCount(*l, 1000000, limit)) return done(Refused(400, "bad limit"));
  }
  // A limit above the server's maximum is cut, not refused: with maxRows at 100, a request for 500
  // gets 100 and one for 20 keeps 20. Without the field, maxRows applies.
  limit = std::min<int64_t>(limit, ctx.maxRows);
  bool me = *who == "me";
  // Games that race ghosts ask for each friend's checked best run; older ones get the old reply.
  const std::string* runs = form.Find("runs");
  // "1" is the only value accepted, so below this line the field's presence alone says that runs
  // are wanted.
  if (runs && *runs != "1") return done(Refused(400, "bad runs"));
  WithLogin(ctx, form, abandoned, std::move(done),
            [store = ctx.store, game, me, limit, withRuns = runs != nullptr](
                const std::string& idUser, const SocialPlayer&, std::function<void(Reply)>& done) {
              std::vector<FriendScore> rows;
              // The friends' read holds the player too, as a friends' leaderboard does.
              if (!store->FriendScores(game, idUser, true, !me, static_cast<int>(limit), rows))
                return done(StorageError());
              // Made an array explicitly, so a player with no scores gets [] and not null.
              json data = json::array();
              for (const FriendScore& r : rows) {
                json row = {{"score", r.score}, {"user", PlayerJson(r.player)}};
                // A runId of 0 means no checked run; the field is then left out instead of being
                // sent as 0.
                if (withRuns && r.runId > 0) row["run"] = r.runId;
                data.push_back(std::move(row));
              }
              done(Json({{"data", data}}));
            });
}

}  // namespace

// Returns true when the path is a social route, even if the answer is a refusal. On false `done`
// has not been moved from, so the caller can still use it for another route.
bool HandleSocial(RouteContext& ctx, const Request& req, const Form& form, std::function<void(Reply)>& done) {
  std::string_view path = req.path;
  const Abandoned& abandoned = req.abandoned;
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
    AddFriend(ctx, req, form, std::move(done));
  } else if (path == "/SocialRemoveFriend.php") {
    RemoveFriend(ctx, form, abandoned, std::move(done));
  } else if (path == "/SocialRequests.php") {
    WithLogin(ctx, form, abandoned, std::move(done),
              [store = ctx.store](const std::string& idUser, const SocialPlayer&, std::function<void(Reply)>& done) {
                std::vector<SocialPlayer> players;
                if (!store->FriendRequests(idUser, players)) return done(StorageError());
                json data = json::array();
                for (const SocialPlayer& p : players) data.push_back(PlayerJson(p));
                done(Json({{"data", data}}));
              });
  } else if (path == "/SocialAnswerRequest.php") {
    AnswerRequest(ctx, req, form, std::move(done));
  } else if (path == "/SocialShareCode.php") {
    WithLogin(ctx, form, abandoned, std::move(done),
              [store = ctx.store](const std::string& idUser, const SocialPlayer&, std::function<void(Reply)>& done) {
                std::string code;
                int64_t expires = 0;
                if (store->ShareCode(idUser, code, expires) != SocialResult::ok) return done(StorageError());
                done(Json({{"code", code}, {"expires", expires}}));
              });
  } else if (path == "/SocialSignOut.php") {
    SignOut(ctx, form, abandoned, std::move(done));
  } else if (path == "/SocialClaimInvites.php") {
    // The day is fixed when the request arrives, not when the job runs, so a claim queued just
    // before midnight counts towards the day it was sent.
    WithLogin(
        ctx, form, abandoned, std::move(done),
        [store = ctx.store, day = DayText(ServerDay(ctx))](const std::string& idUser, const SocialPlayer&,
                                                           std::function<void(Reply)>& done) {
          int64_t coins = 0, waiting = 0;
          if (store->ClaimInvites(idUser, day, kInviteCoins, kInviteCoinsPerDay, coins, waiting) != SocialResult::ok)
            return done(StorageError());
          done(Json({{"coins", coins}, {"waiting", waiting}}));
        });
  } else if (path == "/SocialScores.php") {
    Scores(ctx, form, abandoned, std::move(done));
  } else {
    return false;
  }
  return true;
}

// Guards a post: `post` runs, and takes over `done`, only when the identity may be used. The token
// is optional here, unlike in WithLogin, so players who never logged in can still post. idUser is
// used as given; checking its form is the caller's part.
void CheckPostToken(RouteContext& ctx, const Form& form, const std::string& idUser, const Abandoned& abandoned,
                    std::function<void(Reply)> done, std::function<void(std::function<void(Reply)>)> post) {
  const std::string* token = form.Find("token");
  std::string hash, error;
  if (token) {
    if (!CheckToken(*token, error)) return done(Refused(400, error));
    hash = TokenHash(*token);
    // Below, an empty hash stands for "no token sent". A failed hash must not reach that test, or
    // a post with a token would be treated as one without.
    if (hash.empty()) return done(StorageError());
  }
  ctx.store->Defer(
      [store = ctx.store, idUser, hash, done = std::move(done), post = std::move(post)](bool run) mutable {
        if (!run) return done(StorageError());
        // An empty hash matches no stored one: without a token only a player with no login passes.
        SocialResult r = store->Auth(idUser, hash, nullptr);
        // Two ways through: a token that Auth accepts, or no token for an identity that has no
        // login. A token sent for an identity without a login is refused as "not logged in".
        if (r == SocialResult::ok || (r == SocialResult::noLogin && hash.empty())) return post(std::move(done));
        if (r == SocialResult::error) return done(StorageError());
        if (r == SocialResult::noLogin) return done(Refused(403, "not logged in"));
        if (r == SocialResult::expired) return done(Refused(403, kExpired));
        done(Refused(403, hash.empty() ? "this player has a login: send its token" : "wrong token"));
      },
      abandoned);
}

}  // namespace scoresrv
