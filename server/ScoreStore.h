#pragma once
// Best scores and race counters in SQLite (WAL). One writer thread owns the only write
// connection and commits queued posts in batches; readers take connections from a pool.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace scoresrv {

struct ScorePost {
  int game = 0; // index into the fixed list of game tables
  std::string idUser, name, avatar, country;
  int64_t score = 0, win = 0, lose = 0, fail = 0;
};

enum class ListKind { world, country, multiplayer };

class ScoreStore {
public:
  struct Options {
    std::string path;
    bool syncFull = false; // fsync every commit (power-loss safe); NORMAL survives a crashed process
    size_t maxBatch = 256;
  };

  static std::unique_ptr<ScoreStore> Open(const Options& options, std::string& error);
  ~ScoreStore();
  ScoreStore(const ScoreStore&) = delete;
  ScoreStore& operator=(const ScoreStore&) = delete;

  // Blocks until the post is committed (true) or has failed. Safe from any thread.
  bool Post(const ScorePost& post);

  // Appends "name;avatar;value\n" rows, best first, at most `limit`, leaving out the row of
  // player `skipId` (none when empty); false on a storage error.
  bool List(ListKind kind, int game, std::string_view country, std::string_view skipId, int limit,
            std::string& out);

  // Commits what is queued, stops the writer and refuses later posts.
  void Close();

private:
  struct Job;
  struct Reader;

  ScoreStore() = default;
  void WriterLoop();
  void CheckpointLoop();
  bool CommitBatch(const std::vector<Job*>& batch);
  std::unique_ptr<Reader> OpenReader(std::string& error);

  Options options;
  sqlite3* writeDb = nullptr;
  sqlite3_stmt* upsert = nullptr;

  std::mutex queueMutex;
  std::condition_variable queueCv;
  std::deque<Job*> queue;
  bool closing = false;
  std::thread writer;

  // Checkpoints run on their own connection and thread, so their fsyncs never stall a commit.
  sqlite3* checkpointDb = nullptr;
  std::mutex checkpointMutex;
  std::condition_variable checkpointCv;
  bool checkpointWanted = false;
  bool checkpointStop = false;
  std::thread checkpointer;

  std::mutex readersMutex;
  std::vector<std::unique_ptr<Reader>> idleReaders;
};

} // namespace scoresrv
