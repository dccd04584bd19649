#pragma once
// Checked runs in PostgreSQL: tickets, posted runs with their state and reason, checked bests
// kept apart from the posted ones, the same meanings as the SQLite store's. Used by the web
// process's store and, alone, by a process that only checks (quorvane-server --checker-only):
// any number of them, on any machine, share the one database.
//
// A checker claims the oldest pending run with SELECT ... FOR UPDATE SKIP LOCKED inside a
// transaction that stays open while the run is replayed, and writes the verdict in the same
// transaction. So a run has one verdict at most, and one whose checker dies (its connection
// closes) or hangs past the claim timeout is pending again for the next checker.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ScoreStore.h"

struct pg_conn;

namespace scoresrv {

class PgRuns final : public RunQueue {
 public:
  // Makes the tables when missing.
  static std::unique_ptr<PgRuns> Open(const ScoreStore::Options& options, std::string& error);
  ~PgRuns() override;

  bool IssueTicket(const std::string& idUser, const std::string& ticket);
  bool TakeTicket(const std::string& idUser, const std::string& ticket, int64_t& issuedMs);
  bool AddRun(const RunPost& run, int64_t& id, bool& duplicate);
  bool TakePendingRun(RunJob& job) override;
  bool FinishRun(int64_t id, RunState state, const std::string& reason) override;
  bool CheckedRun(int game, int64_t id, RunJob& out);
  bool OwnRuns(int game, const std::string& idUser, int limit, std::vector<OwnRun>& out);
  bool CountRuns(RunCounts& out) override;

 private:
  PgRuns() = default;
  pg_conn* Connect(std::string& error);
  // An idle connection that still works, or a new one; null when the database cannot be reached.
  pg_conn* Take();
  void Give(pg_conn* db);

  ScoreStore::Options options;
  std::mutex mutex;
  std::vector<pg_conn*> idle;
  std::map<int64_t, pg_conn*> claims;  // run id -> the connection holding its claim
};

}  // namespace scoresrv
