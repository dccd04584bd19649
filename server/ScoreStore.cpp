/*
 * Opens the score store on PostgreSQL or SQLite and keeps the rules for logins, sessions, friends,
 * share codes and invite rewards in SQL that both backends run. A social method passes a lambda to
 * WithSocialSql, which gives it a SocialSql, and those that change several tables wrap their body
 * in InTransaction so a failure undoes all of it. Login makes a session, Auth accepts it and on
 * its first use retires the token it replaced. AddFriend and AnswerRequest meet in Befriend, which
 * also records the invite that ClaimInvites later pays. Results come back as text cells in SqlRow,
 * so numbers go through Number.
 */
#include "ScoreStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "PostgresStore.h"
#include "Secret.h"
#include "SqliteStore.h"

namespace scoresrv {

const char* RunStateName(RunState s) {
  switch (s) {
    case RunState::pending: return "pending";
    case RunState::checked: return "checked";
    case RunState::refused: return "refused";
    case RunState::unchecked: return "unchecked";
  }
  // Reached when the value matches none of the cases, for example a number cast to RunState.
  return "pending";
}

// Decides by the start of the string alone, so nothing is opened or parsed here. "host=db
// dbname=x" is taken for PostgreSQL, "scores.db" for a SQLite file.
bool ScoreStore::IsPostgresUri(const std::string& db) {
  if (db.starts_with("postgresql://") || db.starts_with("postgres://")) return true;
  // libpq's keyword form; no database file is named like that.
  for (const char* key : {"service=", "host=", "hostaddr=", "dbname=", "user=", "port="})
    if (db.starts_with(key)) return true;
  return false;
}

// Lets libpq parse the string, so URI and keyword forms are both covered. Only a password written
// in the string itself counts: PQconninfoParse does not fill in defaults from the environment or a
// password file.
bool ScoreStore::HasPassword(const std::string& db) {
  if (!IsPostgresUri(db)) return false;
  PQconninfoOption* options = PQconninfoParse(db.c_str(), nullptr);
  // libpq returns null for a string it cannot parse; that counts as having no password.
  if (!options) return false;
  bool has = false;
  // The option array ends with an entry whose keyword is null. An option that the string does not
  // set has a null val, hence the check before it is read.
  for (PQconninfoOption* o = options; o->keyword; ++o)
    if (std::string_view(o->keyword) == "password" && o->val && *o->val) has = true;
  // The array belongs to the caller and holds copies of the values, so it is freed on this path
  // after the last look at it.
  PQconninfoFree(options);
  return has;
}

std::unique_ptr<ScoreStore> ScoreStore::Open(const Options& options, std::string& error) {
  std::unique_ptr<ScoreStore> store;
  if (IsPostgresUri(options.db))
    store = PostgresStore::Open(options, error);
  else
    store = SqliteStore::Open(options, error);
  // Set here once for both backends, because FindToken and Auth take the idle limit from the
  // store. A store that failed to open is null and is returned as it is.
  if (store) store->tokenIdleS = options.tokenIdleS;
  return store;
}

}  // namespace scoresrv

// ---- the social rules, the same on every store ----

namespace scoresrv {
namespace {

// How long a share code can be used, in seconds: one day.
constexpr int64_t kShareCodeS = 24 * 3600;
constexpr size_t kMaxRequestsShown = 100;

// Wall clock time in Unix seconds, not a steady clock, because the values are stored and compared
// again after a restart.
int64_t NowS() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Text that does not start with a number gives 0, and a number too large for 64 bits is clamped by
// strtoll.
int64_t Number(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// Runs `body` in a transaction: committed unless it failed, so a token dropped on the way stays dropped.
SocialResult InTransaction(SocialSql& db, const std::function<SocialResult()>& body) {
  if (!db.Run(db.BeginSql(), {})) return SocialResult::error;
  SocialResult r = body();
  // A COMMIT that fails is handled like a failed body: rolled back and reported as error. Any
  // other result, refusals included, is committed, so a body must return error if its writes are
  // to be undone.
  if (r == SocialResult::error || !db.Run("COMMIT", {})) {
    db.Run("ROLLBACK", {});
    return SocialResult::error;
  }
  return r;
}

// The player's public face, or false when the identity never logged in (or on an error, `failed`).
bool FindPlayer(SocialSql& db, const std::string& idUser, SocialPlayer& p, bool& failed) {
  std::vector<SqlRow> rows;
  // `failed` is written on each call, so a caller can tell a missing player from a database error
  // after false.
  failed = !db.Run("SELECT code, name, avatar FROM players WHERE id_user = ?1", {idUser}, &rows);
  if (failed || rows.empty()) return false;
  p = {rows[0][0], rows[0][1], rows[0][2]};
  return true;
}

// A token of this identity: ok (its session's parent in `parent`), refused, or expired (dropped).
SocialResult FindToken(SocialSql& db, const std::string& idUser, const std::string& tokenHash, int64_t idleS,
                       int64_t now, std::string& parent, int64_t& used) {
  if (tokenHash.empty()) return SocialResult::refused;
  std::vector<SqlRow> rows;
  if (!db.Run("SELECT parent, used, made FROM sessions WHERE token_hash = ?1 AND id_user = ?2", {tokenHash, idUser},
              &rows))
    return SocialResult::error;
  if (rows.empty()) return SocialResult::refused;
  parent = rows[0][0];
  used = Number(rows[0][1]);
  // A token never used has used = 0, so its age counts from when it was made. With idleS = 3600,
  // made = 10000 and used = 0 it still passes at 13600 and expires at 13601.
  int64_t last = std::max(used, Number(rows[0][2]));
  // An idle limit of 0 or less turns expiry off.
  if (idleS > 0 && now - last > idleS) {
    if (!db.Run("DELETE FROM sessions WHERE token_hash = ?1", {tokenHash})) return SocialResult::error;
    return SocialResult::expired;
  }
  return SocialResult::ok;
}

bool AddSession(SocialSql& db, const std::string& tokenHash, const std::string& idUser, const std::string& parent,
                int64_t now) {
  // used starts at 0, which Login reads as "this reply may never have arrived" and Auth as "first
  // use".
  return db.Run("INSERT INTO sessions(token_hash, id_user, parent, used, made) VALUES(?1, ?2, ?3, 0, ?4)",
                {tokenHash, idUser, parent, now});
}

// Friends both ways, the requests between them gone; the joiner (who typed the code) counts
// for the inviter once, for the first inviter only.
bool Befriend(SocialSql& db, const std::string& joiner, const std::string& inviter, int64_t now) {
  // Three statements that belong together, so callers run this inside InTransaction. The argument
  // order matters only for the invite: joiner is the primary key of invites, so a later inviter's
  // row is dropped as a conflict, and a pair that unfriends and befriends again is not counted
  // twice.
  return db.Run(
             "INSERT INTO friends(id_user, friend, invited) VALUES(?1, ?2, false), (?2, ?1, false) "
             "ON CONFLICT DO NOTHING",
             {joiner, inviter}) &&
         db.Run(
             "DELETE FROM friend_requests WHERE (from_user = ?1 AND to_user = ?2) OR "
             "(from_user = ?2 AND to_user = ?1)",
             {joiner, inviter}) &&
         db.Run("INSERT INTO invites(joiner, inviter, paid, made) VALUES(?1, ?2, 0, ?3) ON CONFLICT DO NOTHING",
                {joiner, inviter, now});
}

}  // namespace

// A condition to be put into a larger query, which must name the invites table `i`. Auth's count
// and ClaimInvites share it, so a joiner counts in both from the first score above 0.
const char* InviteJoinerCountsSql() {
  return "EXISTS (SELECT 1 FROM scores s WHERE s.id_user = i.joiner AND s.score > 0)";
}

// Each statement has IF NOT EXISTS, so running the script again leaves existing tables alone; it
// also means a column changed here does not reach a table already made. The players, friends and
// scores tables that the queries use are not created by it.
std::string SocialSchemaSql(bool postgres) {
  std::string sql = R"sql(
CREATE TABLE IF NOT EXISTS secrets(
  id_user TEXT PRIMARY KEY,
  secret_hash TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions(
  token_hash TEXT PRIMARY KEY,
  id_user TEXT NOT NULL,
  parent TEXT NOT NULL, -- the token this one replaces, kept until this one is first used
  used BIGINT NOT NULL, -- last use, Unix seconds; 0: never used
  made BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_user ON sessions(id_user);
CREATE TABLE IF NOT EXISTS friend_requests(
  from_user TEXT NOT NULL,
  to_user TEXT NOT NULL,
  made BIGINT NOT NULL,
  PRIMARY KEY (from_user, to_user)
);
CREATE INDEX IF NOT EXISTS friend_requests_to ON friend_requests(to_user, made);
CREATE TABLE IF NOT EXISTS share_codes(
  id_user TEXT PRIMARY KEY,
  code TEXT NOT NULL UNIQUE,
  expires BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS invites(
  joiner TEXT PRIMARY KEY,
  inviter TEXT NOT NULL,
  paid INTEGER NOT NULL,
  made BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS invites_inviter ON invites(inviter, paid);
CREATE TABLE IF NOT EXISTS invite_days(
  id_user TEXT NOT NULL,
  day TEXT NOT NULL,
  coins BIGINT NOT NULL,
  PRIMARY KEY (id_user, day)
);
)sql";
  // PostgreSQL compares ids byte by byte, as the tables they are joined with do.
  if (postgres)
    for (size_t at = 0; (at = sql.find(" TEXT ", at)) != std::string::npos; at += 6)
      sql.insert(at + 5, " COLLATE \"C\"");
  // In the PostgreSQL form the insert lands right after the word TEXT, before the space that
  // follows it, and the search goes on 6 characters further, past the match just handled, so no
  // column gets the collation twice.
  return sql;
}

// Three ways in: an unknown identity is registered, a known one proves itself by its stored
// secret, or else by a valid token. All three end by adding a session for newTokenHash. `out` may
// already be filled when the result is a refusal, so callers should go by the result.
SocialResult ScoreStore::Login(const LoginAttempt& a, SocialPlayer& out) {
  return WithSocialSql([&](SocialSql& db) {
    return InTransaction(db, [&] {
      int64_t now = NowS();
      bool failed = false;
      if (!FindPlayer(db, a.idUser, out, failed)) {
        if (failed) return SocialResult::error;
        // A token for an identity that never logged in is forged.
        if (!a.tokenHash.empty()) return SocialResult::refused;
        // ON CONFLICT DO NOTHING with RETURNING gives a row only when the insert took place, so an
        // empty result is the sign of a conflict. After eight conflicts the login gives up with an
        // error.
        for (int attempt = 0; attempt < 8; ++attempt) {
          std::string code = NewFriendCode();
          if (code.empty()) return SocialResult::error;
          std::vector<SqlRow> rows;
          if (!db.Run("INSERT INTO players(id_user, token_hash, code, name, avatar) VALUES(?1, '', ?2, ?3, ?4) "
                      "ON CONFLICT DO NOTHING RETURNING code",
                      {a.idUser, code, a.profile.name, a.profile.avatar}, &rows))
            return SocialResult::error;
          if (rows.empty()) continue;  // a taken code: drawn again
          if (!a.secretHash.empty() &&
              !db.Run("INSERT INTO secrets(id_user, secret_hash) VALUES(?1, ?2)", {a.idUser, a.secretHash}))
            return SocialResult::error;
          // The first session replaces nothing, so its parent is empty.
          if (!AddSession(db, a.newTokenHash, a.idUser, "", now)) return SocialResult::error;
          out = {code, a.profile.name, a.profile.avatar};
          return SocialResult::ok;
        }
        return SocialResult::error;
      }
      std::vector<SqlRow> secret;
      if (!db.Run("SELECT secret_hash FROM secrets WHERE id_user = ?1", {a.idUser}, &secret))
        return SocialResult::error;
      std::string parent;
      int64_t used = 0;
      // True only when a secret was sent and one is stored. A player with a stored secret who
      // sends none still goes by the token.
      bool bySecret = !a.secretHash.empty() && !secret.empty();
      // Comes before the token is looked at, so a valid token does not make up for a wrong secret.
      if (bySecret && secret[0][0] != a.secretHash) return SocialResult::wrongSecret;
      SocialResult token = SocialResult::refused;
      if (!a.tokenHash.empty()) {
        // Also looked up when the secret already matched: the verdict is then not needed, but an
        // expired token is dropped and a database error still ends the login.
        token = FindToken(db, a.idUser, a.tokenHash, tokenIdleS, now, parent, used);
        if (token == SocialResult::error) return token;
      }
      if (!bySecret) {
        // Passes on refused or expired as found. Expired is not an error, so the deletion in
        // FindToken is committed.
        if (token != SocialResult::ok) return token;
        // The game sends a secret for the first time: from now on it logs in with it.
        if (!a.secretHash.empty()) {
          // A plain insert is enough: with a secret sent and bySecret false, the query above found
          // no stored one.
          if (!db.Run("INSERT INTO secrets(id_user, secret_hash) VALUES(?1, ?2)", {a.idUser, a.secretHash}))
            return SocialResult::error;
          bySecret = true;
        }
      }
      // Name and avatar follow the latest login; the friend code stays, since others may have
      // written it down.
      if (!db.Run("UPDATE players SET name = ?2, avatar = ?3 WHERE id_user = ?1",
                  {a.idUser, a.profile.name, a.profile.avatar}))
        return SocialResult::error;
      out.name = a.profile.name;
      out.avatar = a.profile.avatar;
      if (bySecret) {
        // The secret can always log in again: the token sent and the ones never used (lost
        // replies) are not needed any more.
        if (!db.Run("DELETE FROM sessions WHERE id_user = ?1 AND (used = 0 OR token_hash = ?2)",
                    {a.idUser, a.tokenHash}))
          return SocialResult::error;
        // The old token was deleted just above, so there is no parent for Auth to retire. Other
        // sessions that have been used, such as those on other devices, stay.
        return AddSession(db, a.newTokenHash, a.idUser, "", now) ? SocialResult::ok : SocialResult::error;
      }
      // Only the token: it stays until its successor is used, so a lost reply locks nobody out.
      if (!db.Run("DELETE FROM sessions WHERE id_user = ?1 AND parent = ?2 AND used = 0", {a.idUser, a.tokenHash}))
        return SocialResult::error;
      // Example: token A logs in and gets B with parent A, but the reply is lost. A logs in again:
      // unused B is deleted and C is made with parent A. The first Auth with C deletes A and
      // clears C's parent.
      return AddSession(db, a.newTokenHash, a.idUser, a.tokenHash, now) ? SocialResult::ok : SocialResult::error;
    });
  });
}

// Checks a token for a request and keeps its session row up to date. `me` may be null; the player
// and the invite count are filled in only when it is given.
SocialResult ScoreStore::Auth(const std::string& idUser, const std::string& tokenHash, SocialPlayer* me) {
  return WithSocialSql([&](SocialSql& db) {
    int64_t now = NowS();
    SocialPlayer p;
    bool failed = false;
    // An identity without a player row gets noLogin, apart from the refused that FindToken gives
    // for an unknown token.
    if (!FindPlayer(db, idUser, p, failed)) return failed ? SocialResult::error : SocialResult::noLogin;
    std::string parent;
    int64_t used = 0;
    SocialResult r = FindToken(db, idUser, tokenHash, tokenIdleS, now, parent, used);
    if (r != SocialResult::ok) return r;
    // The first use of a token made by a login retires the one it replaced.
    if (!parent.empty() && (!db.Run("DELETE FROM sessions WHERE token_hash = ?1 AND id_user = ?2", {parent, idUser}) ||
                            !db.Run("UPDATE sessions SET parent = '' WHERE token_hash = ?1", {tokenHash})))
      return SocialResult::error;
    // The last use, written seldom (a post must not cost a write each time).
    int64_t touch = tokenIdleS > 0 ? std::min<int64_t>(3600, tokenIdleS / 10) : 3600;
    // The first use must be written at once, since Login deletes sessions whose used is still 0.
    // Later writes wait for `touch`: with an idle limit of 7200 s that is 720 s, with 30 days it
    // is capped at 3600 s. The stored time can thus lag, but by no more than about a tenth of the
    // limit.
    if ((used == 0 || now - used >= touch) &&
        !db.Run("UPDATE sessions SET used = ?2 WHERE token_hash = ?1", {tokenHash, now}))
      return SocialResult::error;
    if (me) {
      std::vector<SqlRow> rows;
      // Counts joiners who have scored whether or not they were paid for, so the number does not
      // fall after a claim.
      std::string sql =
          std::string("SELECT count(*) FROM invites i WHERE i.inviter = ?1 AND ") + InviteJoinerCountsSql();
      if (!db.Run(sql.c_str(), {idUser}, &rows) || rows.empty()) return SocialResult::error;
      *me = p;
      me->invited = Number(rows[0][0]);
    }
    return SocialResult::ok;
  });
}

// Tries the code as a live share code first, which makes friends at once, then as a friend code,
// which only asks unless the other side has asked already. The result tells them apart: ok means
// friends now, requested means waiting for an answer.
SocialResult ScoreStore::AddFriend(const std::string& idUser, const std::string& code, SocialPlayer& friendOut) {
  return WithSocialSql([&](SocialSql& db) {
    return InTransaction(db, [&] {
      int64_t now = NowS();
      std::vector<SqlRow> rows;
      // A code the other side chose to hand out: that is their consent.
      if (!db.Run("SELECT s.id_user, p.code, p.name, p.avatar FROM share_codes s JOIN players p "
                  "ON p.id_user = s.id_user WHERE s.code = ?1 AND s.expires > ?2",
                  {code, now}, &rows))
        return SocialResult::error;
      if (!rows.empty()) {
        // Nobody can befriend themselves, or they would count as their own invite.
        if (rows[0][0] == idUser) return SocialResult::refused;
        friendOut = {rows[0][1], rows[0][2], rows[0][3]};
        return Befriend(db, idUser, rows[0][0], now) ? SocialResult::ok : SocialResult::error;
      }
      if (!db.Run("SELECT id_user, code, name, avatar FROM players WHERE code = ?1", {code}, &rows))
        return SocialResult::error;
      if (rows.empty()) return SocialResult::unknownCode;
      // A copy, because rows is cleared and used again for the next queries.
      std::string other = rows[0][0];
      if (other == idUser) return SocialResult::refused;
      friendOut = {rows[0][1], rows[0][2], rows[0][3]};
      rows.clear();
      if (!db.Run("SELECT 1 FROM friends WHERE id_user = ?1 AND friend = ?2", {idUser, other}, &rows))
        return SocialResult::error;
      // Already friends: no request is stored, and the invite stays as it was.
      if (!rows.empty()) return SocialResult::ok;
      if (!db.Run("SELECT 1 FROM friend_requests WHERE from_user = ?1 AND to_user = ?2", {other, idUser}, &rows))
        return SocialResult::error;
      // They asked first: adding them back accepts, and they joined by our code.
      if (!rows.empty()) return Befriend(db, other, idUser, now) ? SocialResult::ok : SocialResult::error;
      // Asking again keeps the first row with its time, so a repeat does not change the place in
      // the other player's list.
      if (!db.Run("INSERT INTO friend_requests(from_user, to_user, made) VALUES(?1, ?2, ?3) ON CONFLICT DO NOTHING",
                  {idUser, other, now}))
        return SocialResult::error;
      return SocialResult::requested;
    });
  });
}

// Takes the friend code, not a share code. Removing someone who is neither friend nor asker
// deletes no rows and still gives ok.
SocialResult ScoreStore::RemoveFriend(const std::string& idUser, const std::string& code) {
  return WithSocialSql([&](SocialSql& db) {
    return InTransaction(db, [&] {
      std::vector<SqlRow> rows;
      if (!db.Run("SELECT id_user FROM players WHERE code = ?1", {code}, &rows)) return SocialResult::error;
      if (rows.empty()) return SocialResult::unknownCode;
      const std::string& other = rows[0][0];
      // Friendship is stored as two rows, so both directions go, along with requests either way.
      // The invites row is kept, which stops the same joiner from being counted anew.
      bool ok = db.Run("DELETE FROM friends WHERE (id_user = ?1 AND friend = ?2) OR (id_user = ?2 AND friend = ?1)",
                       {idUser, other}) &&
                db.Run(
                    "DELETE FROM friend_requests WHERE (from_user = ?1 AND to_user = ?2) OR "
                    "(from_user = ?2 AND to_user = ?1)",
                    {idUser, other});
      return ok ? SocialResult::ok : SocialResult::error;
    });
  });
}

bool ScoreStore::FriendRequests(const std::string& idUser, std::vector<SocialPlayer>& out) {
  return WithSocialSql([&](SocialSql& db) {
           std::vector<SqlRow> rows;
           // Oldest first, with the code settling equal times so that the order is stable;
           // requests past the limit show up once earlier ones are answered.
           if (!db.Run("SELECT p.code, p.name, p.avatar FROM friend_requests r JOIN players p ON p.id_user = "
                       "r.from_user WHERE r.to_user = ?1 ORDER BY r.made, p.code LIMIT ?2",
                       {idUser, static_cast<int64_t>(kMaxRequestsShown)}, &rows))
             return SocialResult::error;
           // Adds to `out` without clearing it, so the caller passes an empty list.
           for (const SqlRow& r : rows) out.push_back({r[0], r[1], r[2]});
           return SocialResult::ok;
         }) == SocialResult::ok;
}

// Finds the asker through a request addressed to idUser, so a code that exists but has no open
// request gives unknownCode too. Nobody can force a friendship by accepting a request that was
// never made.
SocialResult ScoreStore::AnswerRequest(const std::string& idUser, const std::string& code, bool accept,
                                       SocialPlayer& askerOut) {
  return WithSocialSql([&](SocialSql& db) {
    return InTransaction(db, [&] {
      std::vector<SqlRow> rows;
      if (!db.Run("SELECT p.id_user, p.code, p.name, p.avatar FROM friend_requests r JOIN players p ON p.id_user = "
                  "r.from_user WHERE r.to_user = ?1 AND p.code = ?2",
                  {idUser, code}, &rows))
        return SocialResult::error;
      if (rows.empty()) return SocialResult::unknownCode;
      const std::string asker = rows[0][0];
      askerOut = {rows[0][1], rows[0][2], rows[0][3]};
      // The asker goes in as joiner because they typed the code; swapping the two would credit the
      // wrong player with the invite.
      if (accept) return Befriend(db, asker, idUser, NowS()) ? SocialResult::ok : SocialResult::error;
      return db.Run("DELETE FROM friend_requests WHERE from_user = ?1 AND to_user = ?2", {asker, idUser})
                 ? SocialResult::ok
                 : SocialResult::error;
    });
  });
}

SocialResult ScoreStore::ShareCode(const std::string& idUser, std::string& code, int64_t& expires) {
  return WithSocialSql([&](SocialSql& db) {
    return InTransaction(db, [&] {
      int64_t now = NowS();
      expires = now + kShareCodeS;
      // The player's old code has to go first: id_user is the primary key, so the insert below
      // would conflict with it on each attempt. Expired codes of all players go too, which frees
      // them to be drawn again. A new share code thus ends the previous one.
      if (!db.Run("DELETE FROM share_codes WHERE id_user = ?1 OR expires <= ?2", {idUser, now}))
        return SocialResult::error;
      for (int attempt = 0; attempt < 8; ++attempt) {
        code = NewFriendCode();
        if (code.empty()) return SocialResult::error;
        std::vector<SqlRow> rows;
        // Never one that is also someone's friend code: an add finds one player only.
        if (!db.Run("SELECT 1 FROM players WHERE code = ?1", {code}, &rows)) return SocialResult::error;
        if (!rows.empty()) continue;
        // The code column is unique, so a draw equal to another live share code inserts nothing,
        // returns no row and leads to the next attempt.
        if (!db.Run("INSERT INTO share_codes(id_user, code, expires) VALUES(?1, ?2, ?3) ON CONFLICT DO NOTHING "
                    "RETURNING code",
                    {idUser, code, expires}, &rows))
          return SocialResult::error;
        if (!rows.empty()) return SocialResult::ok;
      }
      return SocialResult::error;
    });
  });
}

// Drops either this session or all the player's others, keeping the one in use. RETURNING gives a
// row for each deleted session, which is how `dropped` is counted; none found is still ok.
SocialResult ScoreStore::SignOut(const std::string& idUser, const std::string& tokenHash, bool others,
                                 int64_t& dropped) {
  return WithSocialSql([&](SocialSql& db) {
    std::vector<SqlRow> rows;
    bool ok = others ? db.Run("DELETE FROM sessions WHERE id_user = ?1 AND token_hash <> ?2 RETURNING id_user",
                              {idUser, tokenHash}, &rows)
                     : db.Run("DELETE FROM sessions WHERE id_user = ?1 AND token_hash = ?2 RETURNING id_user",
                              {idUser, tokenHash}, &rows);
    dropped = static_cast<int64_t>(rows.size());
    return ok ? SocialResult::ok : SocialResult::error;
  });
}

// Pays the inviter for joiners who have scored, oldest invite first, up to the day's limit.
// `coins` is what this call grants and `waiting` the joiners it found but left unpaid, who can be
// claimed on a later day. The caller chooses `day`; it is only compared as text.
SocialResult ScoreStore::ClaimInvites(const std::string& idUser, const std::string& day, int64_t perJoiner,
                                      int64_t dailyMax, int64_t& coins, int64_t& waiting) {
  coins = waiting = 0;
  return WithSocialSql([&](SocialSql& db) {
    return InTransaction(db, [&] {
      std::vector<SqlRow> spent, unpaid;
      std::string sql = std::string("SELECT i.joiner FROM invites i WHERE i.inviter = ?1 AND i.paid = 0 AND ") +
                        InviteJoinerCountsSql() + " ORDER BY i.made, i.joiner";
      if (!db.Run("SELECT coins FROM invite_days WHERE id_user = ?1 AND day = ?2", {idUser, day}, &spent) ||
          !db.Run(sql.c_str(), {idUser}, &unpaid))
        return SocialResult::error;
      // Never below 0, even if the limit was lowered after more had been paid that day.
      int64_t room = std::max<int64_t>(0, dailyMax - (spent.empty() ? 0 : Number(spent[0][0])));
      // Whole joiners only. With perJoiner 50, dailyMax 120 and nothing spent, 120 / 50 gives 2:
      // of three joiners two are paid, coins is 100 and waiting 1. A second claim that day has
      // room 20, so it pays none. The test also keeps a perJoiner of 0 from dividing by zero.
      int64_t payable = perJoiner > 0 ? room / perJoiner : 0;
      int64_t paid = 0;
      for (const SqlRow& j : unpaid) {
        if (paid >= payable) break;
        std::vector<SqlRow> rows;
        // Paid once, whatever else claims at the same moment.
        if (!db.Run("UPDATE invites SET paid = 1 WHERE joiner = ?1 AND paid = 0 RETURNING joiner", {j[0]}, &rows))
          return SocialResult::error;
        // Adds 1 when this call marked the invite and 0 when it was already marked, so the same
        // joiner does not bring coins twice.
        paid += static_cast<int64_t>(rows.size());
      }
      coins = paid * perJoiner;
      waiting = static_cast<int64_t>(unpaid.size()) - paid;
      // Adds to the day's total, or starts it at this amount. It shares the transaction with the
      // paid marks, so a failure here takes those back as well.
      if (coins > 0 && !db.Run("INSERT INTO invite_days(id_user, day, coins) VALUES(?1, ?2, ?3) ON CONFLICT(id_user, "
                               "day) DO UPDATE SET coins = invite_days.coins + excluded.coins",
                               {idUser, day, coins}))
        return SocialResult::error;
      return SocialResult::ok;
    });
  });
}

}  // namespace scoresrv
