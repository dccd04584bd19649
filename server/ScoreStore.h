#pragma once
// Where best scores and race counters are kept: SQLite (a file, one machine) or PostgreSQL (a
// postgresql:// URI, several server processes on one database). Both keep the same rows.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace scoresrv {

struct ScorePost {
  int game = 0; // index into the fixed list of game tables
  std::string idUser, name, avatar, country;
  int64_t score = 0, win = 0, lose = 0, fail = 0;
};

enum class ListKind { world, country, multiplayer };

struct ListQuery {
  ListKind kind = ListKind::world;
  int game = 0;
  std::string country; // the country list's
  std::string skipId;  // the player whose row is left out; none when empty
  int limit = 0;
};

class ScoreStore {
public:
  struct Options {
    std::string db;        // a file path, or a postgresql:// (postgres://) URI
    bool syncFull = false; // SQLite: fsync every commit; NORMAL survives a crashed process
    size_t maxBatch = 256; // posts committed together
  };

  static std::unique_ptr<ScoreStore> Open(const Options& options, std::string& error);
  static bool IsPostgresUri(const std::string& db);
  virtual ~ScoreStore() = default;

  // Queues the post; `done` runs on a store thread once it is committed (true) or has failed.
  // The best score never goes down and the counters add up, whatever else posts at once.
  virtual void Post(ScorePost post, std::function<void(bool)> done) = 0;

  // Appends "name;avatar;value\n" rows, best first, at most `limit`; false on a storage error.
  // Safe from any thread.
  virtual bool List(const ListQuery& query, std::string& out) = 0;

  // The same, answered through `done` (ok, rows): at once, or from a store thread for a store
  // whose reads wait on a database server, so the caller's thread is not held meanwhile.
  virtual void ListAsync(ListQuery query, std::function<void(bool, std::string)> done) {
    std::string rows;
    bool ok = List(query, rows);
    done(ok, std::move(rows));
  }

  // Commits what is queued, stops the writer and refuses later posts.
  virtual void Close() = 0;
};

} // namespace scoresrv
