#include "PostgresStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <tuple>
#include <unordered_map>

#include "PgRuns.h"
#include "Secret.h"

namespace scoresrv {
namespace {

constexpr Oid kInt4 = 23, kText = 25;

// Taken while the schema is made, so two processes starting together do not race on it.
constexpr const char* kSchema = R"sql(
SELECT pg_advisory_xact_lock(2071035417);
CREATE TABLE IF NOT EXISTS scores(
  game INTEGER NOT NULL,
  id_user TEXT COLLATE "C" NOT NULL,
  name TEXT NOT NULL,
  avatar TEXT NOT NULL,
  country TEXT NOT NULL,
  score BIGINT NOT NULL,
  score_time BIGINT NOT NULL,
  win BIGINT NOT NULL,
  lose BIGINT NOT NULL,
  fail BIGINT NOT NULL,
  PRIMARY KEY (game, id_user)
);
CREATE INDEX IF NOT EXISTS scores_world ON scores(game, score DESC, score_time, id_user);
CREATE INDEX IF NOT EXISTS scores_country ON scores(game, country, score DESC, score_time, id_user);
CREATE INDEX IF NOT EXISTS scores_multi ON scores(game, win DESC, lose, id_user)
  WHERE win > 0 OR lose > 0;
CREATE TABLE IF NOT EXISTS players(
  id_user TEXT COLLATE "C" PRIMARY KEY,
  token_hash TEXT NOT NULL,
  code TEXT COLLATE "C" NOT NULL UNIQUE,
  name TEXT NOT NULL,
  avatar TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS friends(
  id_user TEXT COLLATE "C" NOT NULL,
  friend TEXT COLLATE "C" NOT NULL,
  invited BOOLEAN NOT NULL, -- `friend` added `id_user` by its code
  PRIMARY KEY (id_user, friend)
);
)sql";

// Logins from before sessions (see the SQLite store's twin): once, under the schema's lock.
constexpr const char* kMoveOldLogins = R"sql(
INSERT INTO sessions(token_hash, id_user, parent, used, made)
  SELECT token_hash, id_user, '', extract(epoch FROM now())::bigint, extract(epoch FROM now())::bigint
  FROM players WHERE token_hash <> '' ON CONFLICT DO NOTHING;
UPDATE players SET token_hash = '' WHERE token_hash <> '';
INSERT INTO invites(joiner, inviter, paid, made)
  SELECT friend, id_user, 1, 0 FROM friends WHERE invited ON CONFLICT DO NOTHING;
UPDATE friends SET invited = false WHERE invited;
)sql";

// The social statements, prepared on every pooled connection.
constexpr std::pair<const char*, const char*> kSocialSql[] = {
    {"friend_scores",
     "SELECT p.code, p.name, p.avatar, s.score, COALESCE(c.run_id, 0) FROM players p JOIN scores s "
     "ON s.game = $1::int AND s.id_user = p.id_user LEFT JOIN checked c ON c.game = $1::int AND "
     "c.id_user = p.id_user WHERE ($4::bool AND p.id_user = $2) OR "
     "($5::bool AND p.id_user IN (SELECT friend FROM friends WHERE id_user = $2)) "
     "ORDER BY s.score DESC, s.score_time, p.code LIMIT $3::int"},
};

// One statement for a whole batch (one row per player: the batch is merged first). The row's
// lock makes each update atomic against every other process; rows are taken in key order so
// two processes' batches never wait on each other in a circle.
constexpr const char* kUpsert = R"sql(
INSERT INTO scores AS s (game, id_user, name, avatar, country, score, score_time, win, lose, fail)
SELECT * FROM unnest($1::int[], $2::text[], $3::text[], $4::text[], $5::text[], $6::bigint[],
                     $7::bigint[], $8::bigint[], $9::bigint[], $10::bigint[])
  AS t(game, id_user, name, avatar, country, score, score_time, win, lose, fail)
ORDER BY game, id_user
ON CONFLICT (game, id_user) DO UPDATE SET
  name = excluded.name,
  avatar = excluded.avatar,
  country = excluded.country,
  score_time = CASE WHEN excluded.score > s.score THEN excluded.score_time ELSE s.score_time END,
  score = GREATEST(s.score, excluded.score),
  win = LEAST(s.win + excluded.win, 2147483647),
  lose = LEAST(s.lose + excluded.lose, 2147483647),
  fail = LEAST(s.fail + excluded.fail, 2147483647)
)sql";

// The same order as SQLite's: best first, the earlier holder first on a tie, then by id.
constexpr const char* kListSql[3] = {
    "SELECT name, avatar, score, id_user FROM scores WHERE game = $1 AND id_user <> $4 "
    "ORDER BY score DESC, score_time, id_user LIMIT $2",
    "SELECT name, avatar, score, id_user FROM scores WHERE game = $1 AND country = $3 AND id_user <> $4 "
    "ORDER BY score DESC, score_time, id_user LIMIT $2",
    "SELECT name, avatar, win, id_user FROM scores WHERE game = $1 AND (win > 0 OR lose > 0) "
    "AND id_user <> $4 ORDER BY win DESC, lose, id_user LIMIT $2",
};
constexpr const char* kListNames[3] = {"list_world", "list_country", "list_multi"};
// The world and country lists of replayed bests (the multiplayer list counts races, checked or not).
constexpr const char* kCheckedListSql[2] = {
    "SELECT name, avatar, score, id_user, run_id FROM checked WHERE game = $1 AND id_user <> $4 "
    "ORDER BY score DESC, score_time, id_user LIMIT $2",
    "SELECT name, avatar, score, id_user, run_id FROM checked WHERE game = $1 AND country = $3 AND id_user <> $4 "
    "ORDER BY score DESC, score_time, id_user LIMIT $2",
};
constexpr const char* kCheckedListNames[2] = {"list_world_checked", "list_country_checked"};

// Wall-clock time, because the value is stored as score_time and compared with rows written by
// other processes and earlier runs; a steady clock has no common origin for that.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Takes ownership of the result and clears it, so a caller must not touch it afterwards. A null
// result counts as a failure, since libpq reports it as a fatal error.
bool Ok(PGresult* r, std::string* error = nullptr, PGconn* db = nullptr) {
  ExecStatusType s = PQresultStatus(r);
  bool ok = s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
  // Copied before PQclear, because the result's message is freed with it. With a connection at
  // hand its message is used, which is also there when the result is null.
  if (!ok && error) *error = db ? PQerrorMessage(db) : PQresultErrorMessage(r);
  PQclear(r);
  return ok;
}

// Array literals for unnest: numbers as they are, texts quoted with \ and " escaped.
void AppendNumber(std::string& a, int64_t v) {
  // An empty string means no element has been added yet: 5 and then 7 give {5,7 and CommitBatch
  // adds the closing brace.
  a.push_back(a.empty() ? '{' : ',');
  a.append(std::to_string(v));
}
// The quotes keep an empty text, a comma or the word NULL as one plain element; a"b is written as
// "a\"b".
void AppendText(std::string& a, const std::string& v) {
  a.push_back(a.empty() ? '{' : ',');
  a.push_back('"');
  for (char c : v) {
    if (c == '"' || c == '\\') a.push_back('\\');
    a.push_back(c);
  }
  a.push_back('"');
}

}  // namespace

std::unique_ptr<PostgresStore> PostgresStore::Open(const Options& options, std::string& error) {
  std::unique_ptr<PostgresStore> store(new PostgresStore());
  store->options = options;
  for (int i = 0; i < kWriters; ++i) {
    PGconn* db = store->Connect(true, error);
    if (!db) return nullptr;
    store->writeDbs.push_back(db);
  }
  // Before any reader: the checked lists read its table.
  store->runs = PgRuns::Open(options, error);
  if (!store->runs) return nullptr;
  // One pooled connection up front proves the read path works before the server says it is ready.
  PGconn* reader = store->Connect(false, error);
  if (!reader) return nullptr;
  store->idleReaders.push_back(std::make_unique<Pooled>(reader));
  for (PGconn* db : store->writeDbs) store->writers.emplace_back([s = store.get(), db] { s->WriterLoop(db); });
  for (int i = 0; i < kReaders; ++i) store->readers.emplace_back([s = store.get()] { s->ReaderLoop(); });
  return store;
}

// The statements a connection runs; made again after the connection is.
bool PostgresStore::Prepare(PGconn* db, bool writer, std::string& error) {
  if (writer) return Ok(PQprepare(db, "upsert", kUpsert, 0, nullptr), &error, db);
  const Oid types[4] = {kInt4, kInt4, kText, kText};
  for (int i = 0; i < 3; ++i)
    if (!Ok(PQprepare(db, kListNames[i], kListSql[i], 4, types), &error, db)) return false;
  for (int i = 0; i < 2; ++i)
    if (!Ok(PQprepare(db, kCheckedListNames[i], kCheckedListSql[i], 4, types), &error, db)) return false;
  for (const auto& [name, sql] : kSocialSql)
    if (!Ok(PQprepare(db, name, sql, 0, nullptr), &error, db)) return false;
  return true;
}

PGconn* ConnectPostgres(const ScoreStore::Options& options, std::string& error) {
  std::string timeout = std::to_string(options.dbTimeoutS);
  std::string statementTimeout = "-c statement_timeout=" + std::to_string(options.dbTimeoutS * 1000);
  const char* keys[] = {"connect_timeout",  "keepalives",
                        "keepalives_idle",  "keepalives_interval",
                        "keepalives_count", "tcp_user_timeout",
                        "options",          "application_name",
                        "dbname",           nullptr};
  const char* values[] = {
      timeout.c_str(),    "1",    "10", "5", "3", "30000", statementTimeout.c_str(), "quorvane-server",
      options.db.c_str(), nullptr};
  PGconn* db = PQconnectdbParams(keys, values, 1);
  if (PQstatus(db) != CONNECTION_OK) {
    error = PQerrorMessage(db);
    while (!error.empty() && error.back() == '\n') error.pop_back();
    PQfinish(db);
    return nullptr;
  }
  PQsetNoticeProcessor(
      db, [](void*, const char*) {}, nullptr);
  return db;
}

PGconn* PostgresStore::Connect(bool writer, std::string& error) {
  PGconn* db = ConnectPostgres(options, error);
  if (!db) return nullptr;
  bool ok = !writer || (Ok(PQexec(db, "BEGIN"), &error, db) && Ok(PQexec(db, kSchema), &error, db) &&
                        Ok(PQexec(db, SocialSchemaSql(true).c_str()), &error, db) &&
                        Ok(PQexec(db, kMoveOldLogins), &error, db) && Ok(PQexec(db, "COMMIT"), &error, db));
  ok = ok && Prepare(db, writer, error);
  if (!ok) {
    PQfinish(db);
    return nullptr;
  }
  return db;
}

PostgresStore::~PostgresStore() {
  Close();
  for (auto& p : idleReaders) PQfinish(p->db);
  for (PGconn* db : writeDbs) PQfinish(db);
}

void PostgresStore::Post(ScorePost post, std::function<void(bool)> done, Abandoned abandoned) {
  {
    std::lock_guard lock(queueMutex);
    // Bounded: while the database stalls, posts past the queue are refused at once.
    if (!closing && queue.size() < options.maxQueue) {
      queue.push_back({std::move(post), std::move(done), std::move(abandoned)});
      queueCv.notify_one();
      return;
    }
  }
  done(false);
}

// Stops new work, waits until the queued work is finished and joins the threads. A second call
// finds nothing left to join. It must not run on one of the store's own threads, which would then
// be joining itself.
void PostgresStore::Close() {
  {
    std::lock_guard lock(queueMutex);
    closing = true;
  }
  queueCv.notify_all();
  for (auto& w : writers)
    if (w.joinable()) w.join();
  {
    // Set only after the writers are gone, so a done callback that queues a list or a deferred job
    // during the drain still finds the readers at work.
    std::lock_guard lock(listMutex);
    listClosing = true;
  }
  listCv.notify_all();
  for (auto& r : readers)
    if (r.joinable()) r.join();
}

void PostgresStore::WriterLoop(PGconn* db) {
  std::vector<Job> batch, dropped;
  batch.reserve(options.maxBatch);
  for (;;) {
    batch.clear();
    {
      std::unique_lock lock(queueMutex);
      queueCv.wait(lock, [&] { return !queue.empty() || closing; });
      if (queue.empty()) return;
      while (!queue.empty() && batch.size() < options.maxBatch) {
        // Nobody waits for an abandoned post: it is not committed (the game posts it again).
        (IsAbandoned(queue.front().abandoned) ? dropped : batch).push_back(std::move(queue.front()));
        queue.pop_front();
      }
    }
    for (Job& job : dropped) job.done(false);
    dropped.clear();
    if (batch.empty()) continue;
    bool ok = false;
    // A lost connection is made again; a passing conflict (a deadlock, say) is simply retried.
    for (int attempt = 0; attempt < 3 && !ok; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
      if (PQstatus(db) != CONNECTION_OK) {
        PQreset(db);
        std::string error;
        if (PQstatus(db) != CONNECTION_OK || !Prepare(db, true, error)) continue;
      }
      ok = CommitBatch(db, batch, 0, batch.size());
    }
    if (ok) {
      for (Job& job : batch) job.done(true);
      continue;
    }
    // One bad post must not fail the others: try them one by one.
    for (size_t i = 0; i < batch.size(); ++i) batch[i].done(batch.size() > 1 && CommitBatch(db, batch, i, 1));
  }
}

bool PostgresStore::CommitBatch(PGconn* db, const std::vector<Job>& batch, size_t first, size_t count) {
  // One row per player, as if the posts had been applied one after another: the last profile,
  // the best score, the counters added up.
  std::map<std::tuple<int, std::string_view>, ScorePost> merged;
  for (size_t i = first; i < first + count; ++i) {
    const ScorePost& p = batch[i].post;
    auto [it, fresh] = merged.try_emplace({p.game, p.idUser}, p);
    if (fresh) continue;
    ScorePost& m = it->second;
    m.name = p.name;
    m.avatar = p.avatar;
    m.country = p.country;
    m.score = std::max(m.score, p.score);
    m.win += p.win;
    m.lose += p.lose;
    m.fail += p.fail;
  }
  std::string a[10];
  int64_t now = NowMs();
  for (const auto& [key, p] : merged) {
    AppendNumber(a[0], p.game);
    AppendText(a[1], p.idUser);
    AppendText(a[2], p.name);
    AppendText(a[3], p.avatar);
    AppendText(a[4], p.country);
    AppendNumber(a[5], p.score);
    AppendNumber(a[6], now);
    AppendNumber(a[7], p.win);
    AppendNumber(a[8], p.lose);
    AppendNumber(a[9], p.fail);
  }
  const char* values[10];
  for (int i = 0; i < 10; ++i) {
    a[i].push_back('}');
    values[i] = a[i].c_str();
  }
  // Autocommit: the one statement is its own transaction.
  return Ok(PQexecPrepared(db, "upsert", 10, values, nullptr, nullptr, 0));
}

void PostgresStore::ListAsync(ListQuery query, std::function<void(bool, std::string)> done, Abandoned abandoned) {
  Defer(
      [this, query = std::move(query), done = std::move(done)](bool run) {
        std::string rows;
        bool ok = run && List(query, rows);
        done(ok, std::move(rows));
      },
      std::move(abandoned));
}

void PostgresStore::Defer(std::function<void(bool run)> job, Abandoned abandoned) {
  {
    std::lock_guard lock(listMutex);
    if (listClosing) {
      // Closing: the job runs here, and the store refuses what it asks of it.
      job(true);
      return;
    }
    if (listQueue.size() < options.maxQueue) {
      listQueue.push_back({std::move(job), std::move(abandoned)});
      listCv.notify_one();
      return;
    }
  }
  job(false);  // full: the database is not keeping up, say so now
}

void PostgresStore::ReaderLoop() {
  for (;;) {
    ReadJob job;
    {
      std::unique_lock lock(listMutex);
      listCv.wait(lock, [&] { return !listQueue.empty() || listClosing; });
      if (listQueue.empty()) return;
      job = std::move(listQueue.front());
      listQueue.pop_front();
    }
    job.run(!IsAbandoned(job.abandoned));
  }
}

std::unique_ptr<PostgresStore::Pooled> PostgresStore::TakeReader(bool fresh) {
  while (!fresh) {
    std::unique_ptr<Pooled> p;
    {
      std::lock_guard lock(readersMutex);
      if (idleReaders.empty()) break;
      p = std::move(idleReaders.back());
      idleReaders.pop_back();
    }
    // Reads what the server sent an idle connection without waiting: a closed one (the
    // server's goodbye, then the end) turns bad here.
    if (PQconsumeInput(p->db) == 1 && PQstatus(p->db) == CONNECTION_OK && !PQisBusy(p->db)) return p;
    PQfinish(p->db);
  }
  std::string error;
  PGconn* db = Connect(false, error);
  return db ? std::make_unique<Pooled>(db) : nullptr;
}

bool PostgresStore::List(const ListQuery& q, std::string& out) {
  std::string game = std::to_string(q.game), limit = std::to_string(q.limit);
  const char* values[4] = {game.c_str(), limit.c_str(), q.country.c_str(), q.skipId.c_str()};
  // A pooled connection the database has dropped (a restart, say) fails once: then a fresh one.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // A second attempt never takes another pooled one: after a restart they are all gone.
    std::unique_ptr<Pooled> p = TakeReader(attempt > 0);
    if (!p) return false;
    PGconn* db = p->db;
    const int kind = static_cast<int>(q.kind);
    const char* name = options.checkedLists && kind < 2 ? kCheckedListNames[kind] : kListNames[kind];
    PGresult* r = PQexecPrepared(db, name, 4, values, nullptr, nullptr, 0);
    bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
    if (ok) {
      for (int row = 0, rows = PQntuples(r); row < rows; ++row) {
        out.append(PQgetvalue(r, row, 0), static_cast<size_t>(PQgetlength(r, row, 0)));
        out.push_back(';');
        out.append(PQgetvalue(r, row, 1), static_cast<size_t>(PQgetlength(r, row, 1)));
        out.push_back(';');
        out.append(PQgetvalue(r, row, 2), static_cast<size_t>(PQgetlength(r, row, 2)));
        // The asker's own row says so in a field older games do not read.
        if (!q.markId.empty() && q.markId == PQgetvalue(r, row, 3)) out.append(";me");
        // A list statement that reads a best's checked run gives it as a fifth column.
        if (q.withRuns && PQnfields(r) > 4 && !PQgetisnull(r, row, 4) && PQgetlength(r, row, 4) > 0 &&
            std::string_view(PQgetvalue(r, row, 4)) != "0") {
          out.append(";run=");
          out.append(PQgetvalue(r, row, 4), static_cast<size_t>(PQgetlength(r, row, 4)));
        }
        out.push_back('\n');
      }
    }
    PQclear(r);
    if (GiveBack(std::move(p))) return ok;
    if (ok) return true;
  }
  return false;
}

bool PostgresStore::GiveBack(std::unique_ptr<Pooled> p) {
  // Only a sound link outside any transaction goes back: the next user starts clean.
  PGconn* db = p->db;
  if (PQstatus(db) == CONNECTION_OK && PQtransactionStatus(db) == PQTRANS_IDLE) {
    std::lock_guard lock(readersMutex);
    idleReaders.push_back(std::move(p));
    return true;
  }
  bool broken = PQstatus(db) != CONNECTION_OK;
  PQfinish(db);
  if (!broken) return true;
  // The link broke: the idle ones most likely went with it (a restart drops them all).
  std::vector<std::unique_ptr<Pooled>> stale;
  {
    std::lock_guard lock(readersMutex);
    stale.swap(idleReaders);
  }
  for (auto& s : stale) PQfinish(s->db);
  return false;
}

namespace {

// A pooled connection, as the shared social rules use it: ?N becomes $N, every value is sent
// as text and typed by the statement. Each statement is prepared on the connection the first
// time it runs there (a post's token check is parsed and planned once, not every time); a
// prepared statement outlives a rolled-back transaction, so what is prepared stays known.
class PgSocial final : public SocialSql {
 public:
  // Past this many texts a statement simply runs unprepared.
  static constexpr size_t kMaxPrepared = 64;

  PgSocial(PGconn* db, std::unordered_map<std::string, std::string>& prepared) : db_(db), prepared_(prepared) {}
  bool Run(const char* sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows) override {
    text_.clear();
    for (const char* c = sql; *c; ++c) text_.push_back(*c == '?' ? '$' : *c);
    std::vector<std::string> values;
    std::vector<const char*> pointers;
    values.reserve(params.size());
    for (const SqlValue& v : params) values.push_back(v.isInt ? std::to_string(v.i) : v.s);
    for (const std::string& v : values) pointers.push_back(v.c_str());
    const int n = static_cast<int>(pointers.size());
    auto it = prepared_.find(text_);
    // Inside a failed transaction a prepare fails too; the statement then fails as it would have.
    if (it == prepared_.end() && prepared_.size() < kMaxPrepared && PQtransactionStatus(db_) != PQTRANS_INERROR) {
      std::string name = "social_" + std::to_string(prepared_.size());
      if (Ok(PQprepare(db_, name.c_str(), text_.c_str(), 0, nullptr))) it = prepared_.emplace(text_, name).first;
    }
    PGresult* r = it != prepared_.end()
                      ? PQexecPrepared(db_, it->second.c_str(), n, pointers.data(), nullptr, nullptr, 0)
                      : PQexecParams(db_, text_.c_str(), n, nullptr, pointers.data(), nullptr, nullptr, 0);
    ExecStatusType status = PQresultStatus(r);
    bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (ok && rows)
      for (int row = 0, n = PQntuples(r); row < n; ++row) {
        SqlRow out;
        for (int c = 0, m = PQnfields(r); c < m; ++c) out.push_back(PQgetvalue(r, row, c));
        rows->push_back(std::move(out));
      }
    PQclear(r);
    return ok;
  }

 private:
  PGconn* db_;
  std::unordered_map<std::string, std::string>& prepared_;
  std::string text_;
};

}  // namespace

SocialResult PostgresStore::WithSocialSql(const std::function<SocialResult(SocialSql&)>& body) {
  // On any pooled connection: every post checks its token here, and one shared link made
  // them all wait in line. A dropped link (a database restart) shows at its first statement:
  // the work is tried once more from its start on a fresh connection, never resumed in the middle.
  for (int attempt = 0;; ++attempt) {
    std::unique_ptr<Pooled> p = TakeReader(attempt > 0);
    if (!p) return SocialResult::error;
    PgSocial sql(p->db, p->statements);
    SocialResult r = body(sql);
    if (GiveBack(std::move(p)) || r != SocialResult::error || attempt > 0) return r;
  }
}

bool PostgresStore::FriendScores(int game, const std::string& idUser, bool self, bool friends, int limit,
                                 std::vector<FriendScore>& out) {
  std::string g = std::to_string(game), l = std::to_string(limit);
  const char* values[5] = {g.c_str(), idUser.c_str(), l.c_str(), self ? "t" : "f", friends ? "t" : "f"};
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::unique_ptr<Pooled> p = TakeReader(attempt > 0);
    if (!p) return false;
    PGresult* r = PQexecPrepared(p->db, "friend_scores", 5, values, nullptr, nullptr, 0);
    bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
    for (int row = 0, rows = ok ? PQntuples(r) : 0; row < rows; ++row)
      out.push_back({{PQgetvalue(r, row, 0), PQgetvalue(r, row, 1), PQgetvalue(r, row, 2)},
                     std::strtoll(PQgetvalue(r, row, 3), nullptr, 10),
                     std::strtoll(PQgetvalue(r, row, 4), nullptr, 10)});
    PQclear(r);
    if (GiveBack(std::move(p)) || ok) return ok;
  }
  return false;
}

}  // namespace scoresrv
