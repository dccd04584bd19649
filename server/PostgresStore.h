#pragma once
// Best scores in PostgreSQL, for several server processes on one database. Each process has a few
// writer threads that commit queued posts in batches, one statement per batch (several at once,
// so a batch is gathered while another one's commit is being flushed); every row is
// kept by the database itself (best score = GREATEST of stored and sent), so posts from other
// processes at the same moment never lose a higher score. Lists and the social statements (every
// post's token check among them) take connections from one pool.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "ScoreStore.h"

struct pg_conn;

namespace scoresrv {

class PgRuns;

// A connection to the store's database with our timeouts first (what the address sets wins): a
// database that stops answering holds no connect, statement or dead link for ever. Null and the
// reason when it fails; its notices ("already exists, skipping") are dropped.
pg_conn* ConnectPostgres(const ScoreStore::Options& options, std::string& error);

class PostgresStore final : public ScoreStore {
 public:
  static std::unique_ptr<PostgresStore> Open(const Options& options, std::string& error);
  ~PostgresStore() override;

  void Post(ScorePost post, std::function<void(bool)> done, Abandoned abandoned = {}) override;
  bool List(const ListQuery& query, std::string& out) override;
  // On the reader threads: a list waits on the database there, not on an HTTP thread.
  void ListAsync(ListQuery query, std::function<void(bool, std::string)> done, Abandoned abandoned = {}) override;
  bool FriendScores(int game, const std::string& idUser, bool self, bool friends, int limit,
                    std::vector<FriendScore>& out) override;
  // On the reader threads, as lists are.
  void Defer(std::function<void(bool run)> job, Abandoned abandoned = {}) override;
  void Close() override;

  // Checked runs, on connections of their own (PgRuns.cpp).
  bool IssueTicket(const std::string& idUser, const std::string& ticket, int64_t nowMs) override;
  bool TakeTicket(const std::string& idUser, const std::string& ticket, int64_t& issuedMs) override;
  bool AddRun(const RunPost& run, int64_t& id, bool& duplicate) override;
  bool TakePendingRun(RunJob& job) override;
  bool FinishRun(int64_t id, RunState state, const std::string& reason) override;
  bool CheckedRun(int game, int64_t id, RunJob& out) override;
  bool OwnRuns(int game, const std::string& idUser, int limit, std::vector<OwnRun>& out) override;
  bool CountRuns(RunCounts& out) override;

 protected:
  SocialResult WithSocialSql(const std::function<SocialResult(SocialSql&)>& body) override;

 private:
  struct Job {
    ScorePost post;
    std::function<void(bool)> done;
    Abandoned abandoned;
  };
  struct ReadJob {
    std::function<void(bool run)> run;
    Abandoned abandoned;
  };

  PostgresStore() = default;
  void WriterLoop(pg_conn* db);
  bool CommitBatch(pg_conn* db, const std::vector<Job>& batch, size_t first, size_t count);
  pg_conn* Connect(bool writer, std::string& error);
  // A pooled connection (lists and the social statements), with the social statements
  // prepared on it so far, by their text.
  struct Pooled {
    explicit Pooled(pg_conn* db) : db(db) {}
    pg_conn* db;
    std::unordered_map<std::string, std::string> statements;
  };
  // An idle one, checked first: one the database has closed meanwhile (a restart) is dropped
  // here rather than failing a list. A fresh connection when none is left, or when asked;
  // null when that fails.
  std::unique_ptr<Pooled> TakeReader(bool fresh = false);
  // Back into the pool when sound and outside a transaction, else closed. False when the link
  // broke: the idle ones are dropped with it, and the caller may try once more on a fresh one.
  bool GiveBack(std::unique_ptr<Pooled> p);
  static bool Prepare(pg_conn* db, bool writer, std::string& error);

  void ReaderLoop();

  static constexpr int kWriters = 4;
  static constexpr int kReaders = 8;

  Options options;
  std::vector<pg_conn*> writeDbs;

  std::mutex queueMutex;
  std::condition_variable queueCv;
  std::deque<Job> queue;
  bool closing = false;
  std::vector<std::thread> writers;

  std::mutex readersMutex;
  std::vector<std::unique_ptr<Pooled>> idleReaders;

  std::mutex listMutex;
  std::condition_variable listCv;
  std::deque<ReadJob> listQueue;
  bool listClosing = false;
  std::vector<std::thread> readers;

  std::unique_ptr<PgRuns> runs;
};

}  // namespace scoresrv
