#pragma once
// Where best scores and race counters are kept: SQLite (a file, one machine) or PostgreSQL (a
// postgresql:// URI, several server processes on one database). Both keep the same rows.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace scoresrv {

// A logged-in player as others see them: the friend code is also their public id, so no
// device identity ever leaves the server.
struct SocialPlayer {
  std::string code, name, avatar;
  int64_t invited = 0;  // players who added this one by its code (filled by Auth only)
};

struct FriendScore {
  SocialPlayer player;
  int64_t score = 0;
  int64_t runId = 0;  // the friend's checked best run (a ghost to race); 0 none
};

// requested: a friend request waits for the other side; expired: the token went unused too long;
// wrongSecret: the identity's game secret is another one.
enum class SocialResult { ok, noLogin, refused, unknownCode, error, requested, expired, wrongSecret };

// A login. `secretHash` is the hash of the game's own secret (empty from an older game), the
// same at every login of an installation; `tokenHash` the token sent, if any. `newTokenHash`
// is stored for the token the reply hands out.
struct LoginAttempt {
  std::string idUser, secretHash, tokenHash, newTokenHash;
  SocialPlayer profile;
};

// A parameter of a social statement: a number or a text.
struct SqlValue {
  SqlValue(int64_t n) : isInt(true), i(n) {}
  SqlValue(int n) : isInt(true), i(n) {}
  SqlValue(std::string t) : s(std::move(t)) {}
  SqlValue(const char* t) : s(t) {}
  bool isInt = false;
  int64_t i = 0;
  std::string s;
};
using SqlRow = std::vector<std::string>;

// The connection the social statements run on, held by one request at a time. Statements
// number their parameters ?1, ?2 ...
class SocialSql {
 public:
  virtual ~SocialSql() = default;
  // Appends the statement's rows (as text) to `rows`; false on an error.
  virtual bool Run(const char* sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows = nullptr) = 0;
  virtual const char* BeginSql() const { return "BEGIN"; }
};

// Set once nobody waits for a request's answer any more (its client went away, or it was
// answered 503 at its deadline): work for it that has not started is dropped.
using Abandoned = std::shared_ptr<const std::atomic<bool>>;
inline bool IsAbandoned(const Abandoned& a) { return a && a->load(std::memory_order_relaxed); }

struct ScorePost {
  int game = 0;  // index into the fixed list of game tables
  std::string idUser, name, avatar, country;
  int64_t score = 0, win = 0, lose = 0, fail = 0;
};

// A run posted with its recording, checked by replaying it before its score counts.
struct RunPost {
  ScorePost post;
  int64_t coins = 0;
  std::string end;           // how the run ended, as the game names it
  std::string recording;     // the session's recording, as posted
  std::string recordingKey;  // its hash: the same recording is taken once
  std::string ticket;        // from the run's start, or empty (an offline start)
  int64_t wallMs = -1;       // time from the ticket to the post; -1 without a ticket
};

// A run waiting for its check, as a checker takes it.
struct RunJob {
  int64_t id = 0;
  int64_t score = 0, coins = 0, wallMs = -1;
  std::string end, recording;
};

enum class RunState { pending, checked, refused, unchecked };
const char* RunStateName(RunState s);

struct OwnRun {
  int64_t id = 0, score = 0, coins = 0;
  std::string state, reason;
};

struct RunCounts {
  int64_t pending = 0, checking = 0, checked = 0, refused = 0, unchecked = 0;
  double checksPerSecond = -1;  // verdicts of the last minute by every checker; -1: the store cannot tell
};

// Where checkers take their work: the store itself, or (PostgreSQL) the shared database from a
// process that only checks. A store without checked runs answers false.
class RunQueue {
 public:
  virtual ~RunQueue() = default;
  // Takes the oldest pending run for checking; false when there is none. The run is this
  // checker's until FinishRun: a checker that dies meanwhile leaves it pending.
  virtual bool TakePendingRun(RunJob& job) {
    (void)job;
    return false;
  }
  // The verdict; a checked run raises its player's checked best (never lowers it). False when
  // it was not stored (the run stays pending and is checked again).
  virtual bool FinishRun(int64_t id, RunState state, const std::string& reason) {
    (void)id, (void)state, (void)reason;
    return false;
  }
  virtual bool CountRuns(RunCounts& out) {
    (void)out;
    return false;
  }
};

enum class ListKind { world, country, multiplayer };

struct ListQuery {
  ListKind kind = ListKind::world;
  int game = 0;
  std::string country;    // the country list's
  std::string skipId;     // the player whose row is left out; none when empty
  std::string markId;     // the player whose row ends in ";me"; none when empty
  bool withRuns = false;  // each best's checked run as a last field ";run=ID", where there is one
  int limit = 0;
};

class ScoreStore : public RunQueue {
 public:
  struct Options {
    std::string db;             // a file path, or a postgresql:// (postgres://) URI
    bool syncFull = false;      // SQLite: fsync every commit; NORMAL survives a crashed process
    size_t maxBatch = 256;      // posts committed together
    size_t maxQueue = 1024;     // jobs waiting for the database, posts and reads each; more are refused
    int dbTimeoutS = 5;         // PostgreSQL: connect timeout and statement timeout
    bool checkedLists = false;  // world and country lists show replayed bests only
    int64_t tokenIdleS = 0;     // a token unused this long (seconds) is refused and dropped; 0: never
    // SQLite readers: each one's page cache, and how much of the file they read mapped.
    // A big table's lists touch pages all over the file; the default 2 MB cache misses most.
    int64_t readerCacheMb = 16;
    int64_t mmapMb = 1024;
    // PostgreSQL: a checker's claim on a run lasts this long at most (a checker that hangs
    // instead of dying loses it to another).
    int64_t claimTimeoutS = 610;
  };

  static std::unique_ptr<ScoreStore> Open(const Options& options, std::string& error);
  // A postgresql:// (postgres://) URI, or libpq's "key=value ..." form ("service=NAME").
  static bool IsPostgresUri(const std::string& db);
  // A PostgreSQL address that spells out its password.
  static bool HasPassword(const std::string& db);
  virtual ~ScoreStore() = default;

  // Queues the post; `done` runs on a store thread once it is committed (true) or has failed,
  // at once (false) when the queue is full, or without committing (false) when the request is
  // abandoned before its batch is taken. The best score never goes down and the counters add
  // up, whatever else posts at once.
  virtual void Post(ScorePost post, std::function<void(bool)> done, Abandoned abandoned = {}) = 0;

  // Appends "name;avatar;value\n" rows, best first, at most `limit` (the markId row as
  // "name;avatar;value;me\n"; with withRuns a checked best then ends in ";run=ID"); false on a
  // storage error.
  // Safe from any thread.
  virtual bool List(const ListQuery& query, std::string& out) = 0;

  // The same, answered through `done` (ok, rows): at once, or from a store thread for a store
  // whose reads wait on a database server, so the caller's thread is not held meanwhile.
  // A full queue or an abandoned request answers false without reading.
  virtual void ListAsync(ListQuery query, std::function<void(bool, std::string)> done, Abandoned abandoned = {}) {
    (void)abandoned;
    std::string rows;
    bool ok = List(query, rows);
    done(ok, std::move(rows));
  }

  // The social service (logins bound to a device identity, friends by code). Blocking: the
  // routes call them inside Defer. Tokens and secrets reach the store only as hashes. The
  // stores answer them on their own connection (WithSocialSql); ScoreStore.cpp has the rules.
  //
  // A first login of `idUser` stores the player, a fresh code and the secret's hash. A later one
  // must bring the same secret, or a live token (then a secret sent is kept from now on).
  // Every login stores `newTokenHash`: logging in with the secret drops the token sent and the
  // tokens never used; logging in with a token keeps it until its successor is first used
  // (a reply that is lost costs nothing). `out` is the player.
  virtual SocialResult Login(const LoginAttempt& attempt, SocialPlayer& out);
  // ok with `me` filled, noLogin when the identity never logged in, refused on a wrong token,
  // expired on one unused for longer than tokenIdleS (it is dropped).
  virtual SocialResult Auth(const std::string& idUser, const std::string& tokenHash, SocialPlayer* me);
  // By a shared code (ShareCode, still valid): both become friends at once (ok). By a friend
  // code: a request (requested), or friends (ok) when the other side had asked already.
  // unknownCode when no player has `code`; refused for the player's own code.
  virtual SocialResult AddFriend(const std::string& idUser, const std::string& code, SocialPlayer& friendOut);
  // Ends the friendship, and a request either way, with the player of that friend code.
  virtual SocialResult RemoveFriend(const std::string& idUser, const std::string& code);
  // The players waiting for this one to accept them, oldest first.
  virtual bool FriendRequests(const std::string& idUser, std::vector<SocialPlayer>& out);
  // Answers the request of the player with that friend code: accepted, both are friends (the
  // asker joined by this player's code); declined, the request is gone. unknownCode when that
  // player asked nothing (or no player has the code: the two are not told apart).
  virtual SocialResult AnswerRequest(const std::string& idUser, const std::string& code, bool accept,
                                     SocialPlayer& askerOut);
  // A new code the player hands out, valid for a day (`expires`, Unix seconds); it replaces the
  // player's earlier one.
  virtual SocialResult ShareCode(const std::string& idUser, std::string& code, int64_t& expires);
  // Drops the player's other tokens (`others`), or this one.
  virtual SocialResult SignOut(const std::string& idUser, const std::string& tokenHash, bool others, int64_t& dropped);
  // Pays for joiners who count (InviteJoinerCountsSql) and were not paid for: `perJoiner` coins
  // each, at most `dailyMax` on the server's `day` (YYYY-MM-DD); whole joiners only, the rest
  // wait for another day (`waiting`).
  virtual SocialResult ClaimInvites(const std::string& idUser, const std::string& day, int64_t perJoiner,
                                    int64_t dailyMax, int64_t& coins, int64_t& waiting);
  // The best scores in `game` of the player (`self`) and of their friends (`friends`), best
  // first, at most `limit`; only players with a stored score.
  virtual bool FriendScores(int game, const std::string& idUser, bool self, bool friends, int limit,
                            std::vector<FriendScore>& out) = 0;

  // Runs `job` where it may wait on the database: at once, or on a store thread. job(false)
  // when it may not run (a full queue, an abandoned request): it answers with a storage error.
  virtual void Defer(std::function<void(bool run)> job, Abandoned abandoned = {}) {
    (void)abandoned;
    job(true);
  }

  // Checked runs (blocking, inside Defer). A store without them answers false.
  // A ticket for the start of a run: single use, taken by the post that brings it.
  virtual bool IssueTicket(const std::string& idUser, const std::string& ticket, int64_t nowMs) {
    (void)idUser, (void)ticket, (void)nowMs;
    return false;
  }
  // The ticket's issue time, and it is used up; false when unknown, used or someone else's.
  virtual bool TakeTicket(const std::string& idUser, const std::string& ticket, int64_t& issuedMs) {
    (void)idUser, (void)ticket, (void)issuedMs;
    return false;
  }
  // Keeps the run as pending; `duplicate` when this recording was posted before (kept not again).
  virtual bool AddRun(const RunPost& run, int64_t& id, bool& duplicate) {
    (void)run, (void)id, (void)duplicate;
    return false;
  }
  // A checked run of the game with its recording, for a race against it; false when there is
  // no such run or it is not (or not yet) checked.
  virtual bool CheckedRun(int game, int64_t id, RunJob& out) {
    (void)game, (void)id, (void)out;
    return false;
  }
  // The player's latest runs, newest first.
  virtual bool OwnRuns(int game, const std::string& idUser, int limit, std::vector<OwnRun>& out) {
    (void)game, (void)idUser, (void)limit, (void)out;
    return false;
  }
  // Commits what is queued, stops the writer and refuses later posts.
  virtual void Close() = 0;

 protected:
  // Runs `body` on the social connection, held meanwhile; error when there is none.
  virtual SocialResult WithSocialSql(const std::function<SocialResult(SocialSql&)>& body) {
    (void)body;
    return SocialResult::error;
  }
  int64_t tokenIdleS = 0;
};

// When a joiner counts for the invite reward: the SQL condition on `i.joiner`. For now, once the
// server holds a posted score of theirs; to become "once they played a checked run".
const char* InviteJoinerCountsSql();
// The social tables beyond players and friends, the same on both stores.
std::string SocialSchemaSql(bool postgres);

}  // namespace scoresrv
