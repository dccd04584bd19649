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
};

enum class SocialResult { ok, noLogin, refused, unknownCode, error };

// Set once nobody waits for a request's answer any more (its client went away, or it was
// answered 503 at its deadline): work for it that has not started is dropped.
using Abandoned = std::shared_ptr<const std::atomic<bool>>;
inline bool IsAbandoned(const Abandoned& a) { return a && a->load(std::memory_order_relaxed); }

struct ScorePost {
  int game = 0;  // index into the fixed list of game tables
  std::string idUser, name, avatar, country;
  int64_t score = 0, win = 0, lose = 0, fail = 0;
};

enum class ListKind { world, country, multiplayer };

struct ListQuery {
  ListKind kind = ListKind::world;
  int game = 0;
  std::string country;  // the country list's
  std::string skipId;   // the player whose row is left out; none when empty
  std::string markId;   // the player whose row ends in ";me"; none when empty
  int limit = 0;
};

class ScoreStore {
 public:
  struct Options {
    std::string db;          // a file path, or a postgresql:// (postgres://) URI
    bool syncFull = false;   // SQLite: fsync every commit; NORMAL survives a crashed process
    size_t maxBatch = 256;   // posts committed together
    size_t maxQueue = 1024;  // jobs waiting for the database, posts and reads each; more are refused
    int dbTimeoutS = 5;      // PostgreSQL: connect timeout and statement timeout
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
  // "name;avatar;value;me\n"); false on a storage error.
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
  // routes call them inside Defer. Tokens reach the store only as hashes.
  //
  // First login of `idUser` (`oldHash` empty) stores `newHash` and a fresh code; a later one
  // must bring the stored hash (`oldHash`) and only updates the profile. `out` is the player.
  virtual SocialResult Login(const std::string& idUser, const std::string& oldHash, const std::string& newHash,
                             const SocialPlayer& profile, SocialPlayer& out) = 0;
  // ok with `me` filled, noLogin when the identity never logged in, refused on a wrong hash.
  virtual SocialResult Auth(const std::string& idUser, const std::string& hash, SocialPlayer* me) = 0;
  // Both become each other's friends. unknownCode when no player has `code`; refused for the
  // player's own code.
  virtual SocialResult AddFriend(const std::string& idUser, const std::string& code, SocialPlayer& friendOut) = 0;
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

  // Commits what is queued, stops the writer and refuses later posts.
  virtual void Close() = 0;
};

}  // namespace scoresrv
