/*
 * Keeps tickets, posted runs and their verdicts in PostgreSQL through libpq, and forwards the
 * PostgresStore calls for them to PgRuns. A run enters as pending, TakePendingRun locks it inside
 * an open transaction, and FinishRun must write the verdict on that same connection, so the
 * connection waits in `claims` under the run's id. The other calls borrow a connection with Take
 * and hand it back with Give, which pools it in `idle`. The mutex covers those two containers and
 * is not held while a statement runs, so a slow query does not block other threads.
 */
#include "PgRuns.h"

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "PostgresStore.h"

namespace scoresrv {
namespace {

// Its own lock, so a web process and checkers starting together do not race on the tables.
constexpr const char* kSchema = R"sql(
SELECT pg_advisory_xact_lock(2071035418);
CREATE TABLE IF NOT EXISTS runs(
  id BIGSERIAL PRIMARY KEY,
  game INTEGER NOT NULL,
  id_user TEXT COLLATE "C" NOT NULL,
  name TEXT NOT NULL,
  avatar TEXT NOT NULL,
  country TEXT NOT NULL,
  score BIGINT NOT NULL,
  coins BIGINT NOT NULL,
  end_name TEXT NOT NULL,
  recording BYTEA NOT NULL,
  recording_key TEXT COLLATE "C" NOT NULL UNIQUE,
  wall_ms BIGINT NOT NULL,
  posted BIGINT NOT NULL,
  state TEXT NOT NULL,
  reason TEXT NOT NULL DEFAULT '',
  finished_ms BIGINT NOT NULL DEFAULT 0 -- the database's clock at the verdict, for the pace
);
CREATE INDEX IF NOT EXISTS runs_pending ON runs(id) WHERE state = 'pending';
CREATE INDEX IF NOT EXISTS runs_state ON runs(state);
CREATE INDEX IF NOT EXISTS runs_user ON runs(game, id_user, id DESC);
CREATE INDEX IF NOT EXISTS runs_finished ON runs(finished_ms) WHERE finished_ms > 0;
CREATE TABLE IF NOT EXISTS tickets(
  ticket TEXT COLLATE "C" PRIMARY KEY,
  id_user TEXT COLLATE "C" NOT NULL,
  issued_ms BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS tickets_issued ON tickets(issued_ms);
CREATE TABLE IF NOT EXISTS checked(
  game INTEGER NOT NULL,
  id_user TEXT COLLATE "C" NOT NULL,
  name TEXT NOT NULL,
  avatar TEXT NOT NULL,
  country TEXT NOT NULL,
  score BIGINT NOT NULL,
  score_time BIGINT NOT NULL,
  run_id BIGINT NOT NULL DEFAULT 0, -- the checked run behind the best, raced as a ghost
  PRIMARY KEY (game, id_user)
);
CREATE INDEX IF NOT EXISTS checked_world ON checked(game, score DESC, score_time, id_user);
CREATE INDEX IF NOT EXISTS checked_country ON checked(game, country, score DESC, score_time, id_user);
-- Bests checked before they named their run: each one's earliest run of that score.
ALTER TABLE checked ADD COLUMN IF NOT EXISTS run_id BIGINT NOT NULL DEFAULT 0;
UPDATE checked c SET run_id = COALESCE((SELECT MIN(r.id) FROM runs r WHERE r.game = c.game AND
  r.id_user = c.id_user AND r.state = 'checked' AND r.score = c.score), 0) WHERE c.run_id = 0;
)sql";

// Times come from the database's clock: web processes on several machines take each other's
// tickets, and their own clocks need not agree.
#define QV_DB_NOW_MS "(extract(epoch FROM clock_timestamp()) * 1000)::bigint"

// A connection holding a claim goes by this name, so the status can count the runs being checked.
constexpr const char* kCheckerName = "quorvane-checker";

// Lets a Result free its PGresult on each way out of a method. Rows are read from that memory, so
// values must be copied out before it goes.
struct ResultFree {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// A parameter: text, or bytes sent as they are.
struct Param {
  // Only the string's address is kept, so the string must outlive the Run call. A temporary
  // written in the parameter list does, as it lives until the full expression ends.
  Param(const std::string& s, bool bytes = false) : text(&s), binary(bytes) {}
  const std::string* text;
  bool binary;
};

// Sends one statement with its values apart from the SQL, so they need no quoting. Null stands for
// any failure, and a statement that merely finds no rows still gives a result, so callers test the
// pointer first and the row count after.
Result Run(PGconn* db, const char* sql, std::initializer_list<Param> params) {
  std::vector<const char*> values;
  std::vector<int> lengths, formats;
  for (const Param& p : params) {
    values.push_back(p.text->c_str());
    lengths.push_back(static_cast<int>(p.text->size()));
    formats.push_back(p.binary ? 1 : 0);
  }
  // No parameter types are passed, so the server infers them, helped by casts such as $1::bigint
  // in the SQL. The lengths matter only for binary values; text ones end at their terminating
  // zero. The last 0 asks for results as text, which Int and Bytes rely on.
  Result r(PQexecParams(db, sql, static_cast<int>(values.size()), nullptr, values.data(), lengths.data(),
                        formats.data(), 0));
  ExecStatusType s = PQresultStatus(r.get());
  if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) return nullptr;
  return r;
}

// Statements without parameters, several at once.
bool Exec(PGconn* db, const char* sql) {
  // PQexec stops at the first statement that fails and otherwise returns the last one's result, so
  // this one status speaks for the whole string.
  Result r(PQexec(db, sql));
  ExecStatusType s = PQresultStatus(r.get());
  return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

// The row must exist, so callers check PQntuples first. An SQL NULL reads as an empty string and
// gives 0.
int64_t Int(const PGresult* r, int row, int col) { return std::strtoll(PQgetvalue(r, row, col), nullptr, 10); }

std::string Text(const PGresult* r, int row, int col) {
  return std::string(PQgetvalue(r, row, col), static_cast<size_t>(PQgetlength(r, row, col)));
}

std::string Bytes(const PGresult* r, int row, int col) {
  size_t n = 0;
  // Results arrive as text, so a bytea column comes in its escaped form and is decoded here into
  // memory libpq allocates, which PQfreemem must release. If that allocation fails the caller gets
  // an empty string.
  unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(r, row, col)), &n);
  if (!raw) return {};
  std::string out(reinterpret_cast<const char*>(raw), n);
  PQfreemem(raw);
  return out;
}

// The clock the routes time tickets by (the server's steady clock).
int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::unique_ptr<PgRuns> PgRuns::Open(const ScoreStore::Options& options, std::string& error) {
  std::unique_ptr<PgRuns> runs(new PgRuns());
  runs->options = options;
  PGconn* db = runs->Connect(error);
  if (!db) return nullptr;
  // The advisory lock at the head of the schema lasts until its transaction ends, so the explicit
  // BEGIN and COMMIT keep a second starting process waiting until the tables are there.
  bool ok = Exec(db, "BEGIN") && Exec(db, kSchema) && Exec(db, "COMMIT");
  if (!ok) {
    // The message belongs to the connection and must be copied before PQfinish frees it.
    error = PQerrorMessage(db);
    PQfinish(db);
    return nullptr;
  }
  runs->Give(db);
  return runs;
}

PgRuns::~PgRuns() {
  for (PGconn* db : idle) PQfinish(db);
  for (auto& [id, db] : claims) PQfinish(db);  // rolled back: pending again
}

PGconn* PgRuns::Connect(std::string& error) { return ConnectPostgres(options, error); }

// Hands out a connection that belongs to the caller alone until Give or a claim takes it, since a
// libpq connection cannot be used by two threads at once. Dead pooled ones are closed along the
// way, and when the pool is empty a new one is opened outside the lock. Null means that connecting
// failed.
PGconn* PgRuns::Take() {
  for (;;) {
    PGconn* db = nullptr;
    {
      std::lock_guard lock(mutex);
      if (idle.empty()) break;
      db = idle.back();
      idle.pop_back();
    }
    // One the database closed meanwhile (a restart) turns bad here, not in the statement.
    if (PQconsumeInput(db) == 1 && PQstatus(db) == CONNECTION_OK && !PQisBusy(db)) return db;
    PQfinish(db);
  }
  std::string error;
  return Connect(error);
}

// Only a healthy connection outside a transaction goes back to the pool. One left inside a
// transaction is closed, which makes the database roll it back; pooled, it would carry its locks
// and unfinished work into the next caller's statements.
void PgRuns::Give(PGconn* db) {
  if (!db) return;
  if (PQstatus(db) != CONNECTION_OK || PQtransactionStatus(db) != PQTRANS_IDLE) {
    PQfinish(db);
    return;
  }
  std::lock_guard lock(mutex);
  idle.push_back(db);
}

// Clearing old tickets and adding the new one are a single statement, so they succeed or fail
// together. The DELETE runs although nothing reads `old`, because PostgreSQL carries out
// data-changing WITH parts in full. A ticket string already present breaks the primary key and
// gives false.
bool PgRuns::IssueTicket(const std::string& idUser, const std::string& ticket) {
  PGconn* db = Take();
  if (!db) return false;
  // Tickets older than a day are no use to anyone.
  bool ok = Run(db,
                "WITH old AS (DELETE FROM tickets WHERE issued_ms < " QV_DB_NOW_MS
                " - 86400000) "
                "INSERT INTO tickets(ticket, id_user, issued_ms) VALUES($1, $2, " QV_DB_NOW_MS ")",
                {ticket, idUser}) != nullptr;
  Give(db);
  return ok;
}

// Deleting and reading in one statement makes a ticket good for one use: of two simultaneous calls
// only one gets the row. A wrong user matches nothing and leaves the ticket in place. False also
// covers a database failure.
bool PgRuns::TakeTicket(const std::string& idUser, const std::string& ticket, int64_t& issuedMs) {
  PGconn* db = Take();
  if (!db) return false;
  Result r = Run(db, "DELETE FROM tickets WHERE ticket = $1 AND id_user = $2 RETURNING " QV_DB_NOW_MS " - issued_ms",
                 {ticket, idUser});
  bool ok = r && PQntuples(r.get()) == 1;
  // The time since the ticket by the database's clock, given on this process's clock.
  if (ok) issuedMs = SteadyMs() - Int(r.get(), 0, 0);
  Give(db);
  return ok;
}

// A recording whose key is already stored is not an error: the insert does nothing and returns no
// row, so the call gives true with `duplicate` set and `id` left as it was. The unique key decides
// this in the database, so two processes posting the same recording at once still store one run.
bool PgRuns::AddRun(const RunPost& run, int64_t& id, bool& duplicate) {
  duplicate = false;
  PGconn* db = Take();
  if (!db) return false;
  const std::string game = std::to_string(run.post.game), score = std::to_string(run.post.score),
                    coins = std::to_string(run.coins), wall = std::to_string(run.wallMs);
  Result r = Run(db,
                 "INSERT INTO runs(game, id_user, name, avatar, country, score, coins, end_name, recording, "
                 "recording_key, wall_ms, posted, state) VALUES($1::int, $2, $3, $4, $5, $6::bigint, $7::bigint, $8, "
                 "$9::bytea, $10, $11::bigint, extract(epoch FROM now())::bigint, 'pending') "
                 "ON CONFLICT (recording_key) DO NOTHING RETURNING id",
                 {game, run.post.idUser, run.post.name, run.post.avatar, run.post.country, score, coins, run.end,
                  Param(run.recording, true), run.recordingKey, wall});
  bool ok = r != nullptr;
  if (ok && PQntuples(r.get()) == 1)
    id = Int(r.get(), 0, 0);
  else if (ok)
    duplicate = true;
  Give(db);
  return ok;
}

// Claims the oldest pending run that no one else has locked. SKIP LOCKED makes checkers pass over
// each other's rows instead of waiting, and the row lock lasts as long as the transaction, so
// success leaves the connection open in `claims` rather than giving it back. False means either
// nothing to do or a failure.
bool PgRuns::TakePendingRun(RunJob& job) {
  PGconn* db = Take();
  if (!db) return false;
  // The database ends a claim whose checker stopped talking (frozen, cut off) past the timeout:
  // its transaction rolls back and the run is pending again.
  const std::string claim =
      "SET LOCAL idle_in_transaction_session_timeout = " + std::to_string(options.claimTimeoutS * 1000) +
      "; SET LOCAL application_name = '" + kCheckerName + "'";
  Result r;
  if (Exec(db, "BEGIN") && Exec(db, claim.c_str()))
    r = Run(db,
            "SELECT id, score, coins, wall_ms, end_name, recording FROM runs WHERE state = 'pending' "
            "ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED",
            {});
  if (!r || PQntuples(r.get()) != 1) {
    // Without this the connection would still be in a transaction and Give would close it, costing
    // a reconnect at each poll that finds no run.
    Exec(db, "ROLLBACK");
    Give(db);
    return false;
  }
  job.id = Int(r.get(), 0, 0);
  job.score = Int(r.get(), 0, 1);
  job.coins = Int(r.get(), 0, 2);
  job.wallMs = Int(r.get(), 0, 3);
  job.end = Text(r.get(), 0, 4);
  job.recording = Bytes(r.get(), 0, 5);
  std::lock_guard lock(mutex);
  claims[job.id] = db;
  return true;
}

// Writes the verdict and, for a checked run, the player's best in the transaction TakePendingRun
// opened, so both appear together or not at all.
bool PgRuns::FinishRun(int64_t id, RunState state, const std::string& reason) {
  PGconn* db = nullptr;
  {
    std::lock_guard lock(mutex);
    auto it = claims.find(id);
    if (it != claims.end()) {
      db = it->second;
      // Removing the claim under the lock gives the connection to this call alone; a second call
      // for the same id finds nothing and returns false.
      claims.erase(it);
    }
  }
  if (!db) return false;  // not this process's claim
  const std::string runId = std::to_string(id), stateName = RunStateName(state);
  Result held = Run(db, "SELECT id FROM runs WHERE id = $1::bigint AND state = 'pending'", {runId});
  bool ok = held && PQntuples(held.get()) == 1 &&
            Run(db, "UPDATE runs SET state = $2, reason = $3, finished_ms = " QV_DB_NOW_MS " WHERE id = $1::bigint",
                {runId, stateName, reason});
  if (ok && state == RunState::checked)
    ok = Run(db,
             "INSERT INTO checked AS c (game, id_user, name, avatar, country, score, score_time, run_id) "
             "SELECT game, id_user, name, avatar, country, score, posted, id FROM runs WHERE id = $1::bigint "
             "ON CONFLICT (game, id_user) DO UPDATE SET name = excluded.name, avatar = excluded.avatar, "
             "country = excluded.country, "
             "score_time = CASE WHEN excluded.score > c.score THEN excluded.score_time ELSE c.score_time END, "
             "run_id = CASE WHEN excluded.score > c.score THEN excluded.run_id ELSE c.run_id END, "
             "score = GREATEST(c.score, excluded.score)",
             {runId}) != nullptr;
  // A claim the database ended meanwhile fails here: the run stays pending.
  ok = Exec(db, ok ? "COMMIT" : "ROLLBACK") && ok;
  Give(db);
  return ok;
}

// Gives only runs that passed their check, and only under the right game. `out.wallMs` is not
// filled in.
bool PgRuns::CheckedRun(int game, int64_t id, RunJob& out) {
  PGconn* db = Take();
  if (!db) return false;
  const std::string g = std::to_string(game), runId = std::to_string(id);
  Result r = Run(db,
                 "SELECT score, coins, end_name, recording FROM runs WHERE id = $1::bigint AND game = $2::int "
                 "AND state = 'checked'",
                 {runId, g});
  bool ok = r && PQntuples(r.get()) == 1;
  if (ok) {
    out.id = id;
    out.score = Int(r.get(), 0, 0);
    out.coins = Int(r.get(), 0, 1);
    out.end = Text(r.get(), 0, 2);
    out.recording = Bytes(r.get(), 0, 3);
  }
  Give(db);
  return ok;
}

bool PgRuns::OwnRuns(int game, const std::string& idUser, int limit, std::vector<OwnRun>& out) {
  PGconn* db = Take();
  if (!db) return false;
  const std::string g = std::to_string(game), l = std::to_string(limit);
  Result r = Run(db,
                 "SELECT id, score, coins, state, reason FROM runs WHERE game = $1::int AND id_user = $2 "
                 "ORDER BY id DESC LIMIT $3::int",
                 {g, idUser, l});
  // Rows are added after what `out` already holds, newest first. The selected columns must stay in
  // the order of OwnRun's fields, which are filled by position.
  if (r)
    for (int row = 0, n = PQntuples(r.get()); row < n; ++row)
      out.push_back({Int(r.get(), row, 0), Int(r.get(), row, 1), Int(r.get(), row, 2), Text(r.get(), row, 3),
                     Text(r.get(), row, 4)});
  Give(db);
  return r != nullptr;
}

// A state with no runs has no row in the grouping, so its count in `out` keeps the value the
// caller passed in.
bool PgRuns::CountRuns(RunCounts& out) {
  PGconn* db = Take();
  if (!db) return false;
  Result states = Run(db, "SELECT state, count(*) FROM runs GROUP BY state", {});
  // A run being checked is still pending to everyone but its checker, whose claim shows as a
  // checker's connection holding a transaction id.
  Result busy = Run(db,
                    "SELECT (SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                    "AND application_name = $1 AND backend_xid IS NOT NULL), "
                    "(SELECT count(*) FROM runs WHERE finished_ms > " QV_DB_NOW_MS " - 60000)",
                    {std::string(kCheckerName)});
  bool ok = states && busy;
  if (ok) {
    for (int row = 0, n = PQntuples(states.get()); row < n; ++row) {
      const std::string st = Text(states.get(), row, 0);
      const int64_t count = Int(states.get(), row, 1);
      if (st == "pending") out.pending = count;
      if (st == "checked") out.checked = count;
      if (st == "refused") out.refused = count;
      if (st == "unchecked") out.unchecked = count;
    }
    // The two queries run at different moments and may disagree, so the smaller number is taken: 3
    // pending and 4 busy checkers give 3 checking and 0 pending, not -1.
    out.checking = std::min(out.pending, Int(busy.get(), 0, 0));
    out.pending -= out.checking;
    // Verdicts of the last 60 seconds as a rate: 90 of them give 1.5 per second.
    out.checksPerSecond = static_cast<double>(Int(busy.get(), 0, 1)) / 60.0;
  }
  Give(db);
  return ok;
}

}  // namespace scoresrv

namespace scoresrv {

// The ticket's time comes from the database's clock (see IssueTicket there), not `nowMs`.
bool PostgresStore::IssueTicket(const std::string& idUser, const std::string& ticket, int64_t) {
  return runs->IssueTicket(idUser, ticket);
}
bool PostgresStore::TakeTicket(const std::string& idUser, const std::string& ticket, int64_t& issuedMs) {
  return runs->TakeTicket(idUser, ticket, issuedMs);
}
bool PostgresStore::AddRun(const RunPost& run, int64_t& id, bool& duplicate) {
  return runs->AddRun(run, id, duplicate);
}
bool PostgresStore::TakePendingRun(RunJob& job) { return runs->TakePendingRun(job); }
// Must be called on the store that took the run, as the claim lives in its own PgRuns.
bool PostgresStore::FinishRun(int64_t id, RunState state, const std::string& reason) {
  return runs->FinishRun(id, state, reason);
}
bool PostgresStore::CheckedRun(int game, int64_t id, RunJob& out) { return runs->CheckedRun(game, id, out); }
bool PostgresStore::OwnRuns(int game, const std::string& idUser, int limit, std::vector<OwnRun>& out) {
  return runs->OwnRuns(game, idUser, limit, out);
}
bool PostgresStore::CountRuns(RunCounts& out) { return runs->CountRuns(out); }

}  // namespace scoresrv
