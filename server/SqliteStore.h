#pragma once
// Best scores in SQLite (WAL). One writer thread owns the only write connection and commits
// queued posts in batches; readers take connections from a pool.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "ScoreStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace scoresrv {

class SqliteStore final : public ScoreStore {
 public:
  static std::unique_ptr<SqliteStore> Open(const Options& options, std::string& error);
  ~SqliteStore() override;

  void Post(ScorePost post, std::function<void(bool)> done, Abandoned abandoned = {}) override;
  bool List(const ListQuery& query, std::string& out) override;
  bool FriendScores(int game, const std::string& idUser, bool self, bool friends, int limit,
                    std::vector<FriendScore>& out) override;
  bool IssueTicket(const std::string& idUser, const std::string& ticket, int64_t nowMs) override;
  bool TakeTicket(const std::string& idUser, const std::string& ticket, int64_t& issuedMs) override;
  bool AddRun(const RunPost& run, int64_t& id, bool& duplicate) override;
  bool TakePendingRun(RunJob& job) override;
  bool FinishRun(int64_t id, RunState state, const std::string& reason) override;
  bool CheckedRun(int game, int64_t id, RunJob& out) override;
  bool OwnRuns(int game, const std::string& idUser, int limit, std::vector<OwnRun>& out) override;
  bool CountRuns(RunCounts& out) override;
  void Close() override;

 protected:
  SocialResult WithSocialSql(const std::function<SocialResult(SocialSql&)>& body) override;

 private:
  struct Job {
    ScorePost post;
    std::function<void(bool)> done;
    Abandoned abandoned;
  };
  struct Reader;

  SqliteStore() = default;
  void WriterLoop();
  void CheckpointLoop();
  bool CommitBatch(const std::vector<Job>& batch, size_t first, size_t count);
  std::unique_ptr<Reader> OpenReader(std::string& error);

  Options options;
  sqlite3* writeDb = nullptr;
  sqlite3_stmt* upsert = nullptr;

  std::mutex queueMutex;
  std::condition_variable queueCv;
  std::deque<Job> queue;
  bool closing = false;
  std::thread writer;

  // Checkpoints run on their own connection and thread, so their fsyncs never stall a commit.
  sqlite3* checkpointDb = nullptr;
  std::mutex checkpointMutex;
  std::condition_variable checkpointCv;
  bool checkpointWanted = false;
  bool checkpointStop = false;
  std::thread checkpointer;

  // Social requests are few: one connection of their own, one at a time.
  std::mutex socialMutex;
  sqlite3* socialDb = nullptr;

  std::mutex readersMutex;
  std::vector<std::unique_ptr<Reader>> idleReaders;
};

}  // namespace scoresrv
