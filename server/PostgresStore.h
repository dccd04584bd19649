#pragma once
// Best scores in PostgreSQL, for several server processes on one database. Each process has one
// writer thread that commits queued posts in batches, one statement per batch; every row is
// kept by the database itself (best score = GREATEST of stored and sent), so posts from other
// processes at the same moment never lose a higher score. Readers take connections from a pool.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "ScoreStore.h"

struct pg_conn;

namespace scoresrv {

class PostgresStore final : public ScoreStore {
public:
  static std::unique_ptr<PostgresStore> Open(const Options& options, std::string& error);
  ~PostgresStore() override;

  void Post(ScorePost post, std::function<void(bool)> done) override;
  bool List(const ListQuery& query, std::string& out) override;
  void Close() override;

private:
  struct Job {
    ScorePost post;
    std::function<void(bool)> done;
  };

  PostgresStore() = default;
  void WriterLoop();
  bool CommitBatch(const std::vector<Job>& batch, size_t first, size_t count);
  pg_conn* Connect(bool writer, std::string& error);

  Options options;
  pg_conn* writeDb = nullptr;

  std::mutex queueMutex;
  std::condition_variable queueCv;
  std::deque<Job> queue;
  bool closing = false;
  std::thread writer;

  std::mutex readersMutex;
  std::vector<pg_conn*> idleReaders;
};

} // namespace scoresrv
