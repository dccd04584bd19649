/*
 * Stores best scores, checked runs, tickets and the social tables in one SQLite file in WAL mode.
 * Posts go through a queue to one writer thread, which commits them in batches and then tells each
 * caller the outcome; lists are read through pooled connections that cannot change data. Runs,
 * tickets and friends share one further connection, which also writes and is used only while
 * socialMutex is held. A run enters as pending, is handed out as checking, and ends in the state
 * FinishRun gives it, which may raise the player's checked best. Open prepares the schema and
 * every connection before it starts the threads, and Close stops the writer before the
 * checkpointer.
 */
#include "SqliteStore.h"

#include <sqlite3.h>

#include <charconv>
#include <chrono>

#include "Secret.h"

namespace scoresrv {
namespace {

constexpr int kSchemaVersion = 1;
// WAL pages after which the checkpointer copies them back (SQLite's own default).
constexpr int kCheckpointPages = 1000;

// Run at each Open, so every statement must tolerate a file that has it already. IF NOT EXISTS
// leaves an existing table as it is: a column added here reaches older files only through an ALTER
// such as kAddCheckedRunId. The two score_time columns differ in unit: scores holds milliseconds
// from NowMs, checked holds the seconds of runs.posted. They may not be compared with each other.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS scores(
  game INTEGER NOT NULL,
  id_user TEXT NOT NULL,
  name TEXT NOT NULL,
  avatar TEXT NOT NULL,
  country TEXT NOT NULL,
  score INTEGER NOT NULL,
  score_time INTEGER NOT NULL,
  win INTEGER NOT NULL,
  lose INTEGER NOT NULL,
  fail INTEGER NOT NULL,
  PRIMARY KEY (game, id_user)
) WITHOUT ROWID;
-- The lists read their rows from these alone (name and avatar ride along): with a million
-- players a row looked up in the table is a page read somewhere else in the file.
DROP INDEX IF EXISTS scores_world;
DROP INDEX IF EXISTS scores_country;
CREATE INDEX IF NOT EXISTS scores_world_rows ON scores(game, score DESC, score_time, id_user, name, avatar);
CREATE INDEX IF NOT EXISTS scores_country_rows ON scores(game, country, score DESC, score_time, id_user, name, avatar);
CREATE INDEX IF NOT EXISTS scores_multi ON scores(game, win DESC, lose, id_user)
  WHERE win > 0 OR lose > 0;
CREATE TABLE IF NOT EXISTS players(
  id_user TEXT PRIMARY KEY,
  token_hash TEXT NOT NULL,
  code TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  avatar TEXT NOT NULL
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS friends(
  id_user TEXT NOT NULL,
  friend TEXT NOT NULL,
  invited INTEGER NOT NULL, -- 1: `friend` added `id_user` by its code
  PRIMARY KEY (id_user, friend)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS runs(
  id INTEGER PRIMARY KEY,
  game INTEGER NOT NULL,
  id_user TEXT NOT NULL,
  name TEXT NOT NULL,
  avatar TEXT NOT NULL,
  country TEXT NOT NULL,
  score INTEGER NOT NULL,
  coins INTEGER NOT NULL,
  end_name TEXT NOT NULL,
  recording BLOB NOT NULL,
  recording_key TEXT NOT NULL UNIQUE,
  wall_ms INTEGER NOT NULL,
  posted INTEGER NOT NULL,
  state TEXT NOT NULL,
  reason TEXT NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS runs_state ON runs(state, id);
CREATE INDEX IF NOT EXISTS runs_user ON runs(game, id_user, id DESC);
CREATE TABLE IF NOT EXISTS tickets(
  ticket TEXT PRIMARY KEY,
  id_user TEXT NOT NULL,
  issued_ms INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS checked(
  game INTEGER NOT NULL,
  id_user TEXT NOT NULL,
  name TEXT NOT NULL,
  avatar TEXT NOT NULL,
  country TEXT NOT NULL,
  score INTEGER NOT NULL,
  score_time INTEGER NOT NULL,
  run_id INTEGER NOT NULL DEFAULT 0, -- the checked run behind the best, raced as a ghost
  PRIMARY KEY (game, id_user)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS checked_world ON checked(game, score DESC, score_time, id_user);
CREATE INDEX IF NOT EXISTS checked_country ON checked(game, country, score DESC, score_time, id_user);
)sql";

// Logins from before sessions: the token each player had becomes a session (its idle time
// counted from now), and the players who joined by a code count as invited and paid for (the
// game paid them itself). Does nothing once done.
constexpr const char* kMoveOldLogins = R"sql(
INSERT INTO sessions(token_hash, id_user, parent, used, made)
  SELECT token_hash, id_user, '', CAST(strftime('%s', 'now') AS INTEGER), CAST(strftime('%s', 'now') AS INTEGER)
  FROM players WHERE token_hash <> '' ON CONFLICT DO NOTHING;
UPDATE players SET token_hash = '' WHERE token_hash <> '';
INSERT INTO invites(joiner, inviter, paid, made)
  SELECT friend, id_user, 1, 0 FROM friends WHERE invited = 1 ON CONFLICT DO NOTHING;
UPDATE friends SET invited = 0 WHERE invited = 1;
)sql";

// A run left "checking" by a server that stopped mid-check (only one process uses the file, so
// nobody is checking it now) is checked again.
constexpr const char* kRequeueChecks = "UPDATE runs SET state = 'pending' WHERE state = 'checking'";

// Best score never goes down; on a tie the earlier holder ranks first (score_time).
// Counters add up, capped where the game can still read them back.
constexpr const char* kUpsert = R"sql(
INSERT INTO scores(game, id_user, name, avatar, country, score, score_time, win, lose, fail)
VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)
ON CONFLICT(game, id_user) DO UPDATE SET
  name = excluded.name,
  avatar = excluded.avatar,
  country = excluded.country,
  score_time = CASE WHEN excluded.score > score THEN excluded.score_time ELSE score_time END,
  score = MAX(score, excluded.score),
  win = MIN(win + excluded.win, 2147483647),
  lose = MIN(lose + excluded.lose, 2147483647),
  fail = MIN(fail + excluded.fail, 2147483647)
)sql";

// The lists of replayed bests (the multiplayer list counts races, checked or not).
constexpr const char* kCheckedListSql[2] = {
    "SELECT name, avatar, score, id_user, run_id FROM checked WHERE game = ?1 AND id_user <> ?4 "
    "ORDER BY score DESC, score_time, id_user LIMIT ?2",
    "SELECT name, avatar, score, id_user, run_id FROM checked WHERE game = ?1 AND country = ?3 AND id_user <> ?4 "
    "ORDER BY score DESC, score_time, id_user LIMIT ?2",
};

// Bests checked before they named their run: the column, and each best's earliest run of that
// score (the one the best came from).
constexpr const char* kAddCheckedRunId = R"sql(
ALTER TABLE checked ADD COLUMN run_id INTEGER NOT NULL DEFAULT 0;
UPDATE checked SET run_id = COALESCE((SELECT MIN(r.id) FROM runs r WHERE r.game = checked.game AND
  r.id_user = checked.id_user AND r.state = 'checked' AND r.score = checked.score), 0);
)sql";

// Indexed by the value of ListKind, so the order must follow that enum. List binds by number and
// reads by position: all these statements and the checked ones must agree on ?1 game, ?2 limit, ?3
// country, ?4 skipped id, and on the column order. The third repeats the condition of the partial
// index scores_multi, without which SQLite could not use that index.
constexpr const char* kListSql[3] = {
    "SELECT name, avatar, score, id_user FROM scores WHERE game = ?1 AND id_user <> ?4 "
    "ORDER BY score DESC, score_time, id_user LIMIT ?2",
    "SELECT name, avatar, score, id_user FROM scores WHERE game = ?1 AND country = ?3 AND id_user <> ?4 "
    "ORDER BY score DESC, score_time, id_user LIMIT ?2",
    "SELECT name, avatar, win, id_user FROM scores WHERE game = ?1 AND (win > 0 OR lose > 0) "
    "AND id_user <> ?4 ORDER BY win DESC, lose, id_user LIMIT ?2",
};

// Runs all the statements in `sql` up to the first that fails; what earlier ones did stays unless
// the caller has a transaction to roll back. SQLite allocates the message, so it is copied into
// `error` and then released with sqlite3_free.
bool Exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
  }
  return true;
}

// Wall clock rather than a steady one, because the value is stored in the file and compared with
// times from earlier runs of the server.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// SQLITE_STATIC makes SQLite keep only the pointer, so `v` must stay alive and unchanged until the
// statement has been stepped and its bindings cleared. CommitBatch and List both clear them before
// their strings go away.
void BindText(sqlite3_stmt* s, int i, const std::string& v) {
  // c_str(), never a null pointer: that would bind SQL NULL, which matches nothing.
  sqlite3_bind_text(s, i, v.c_str(), static_cast<int>(v.size()), SQLITE_STATIC);
}

// A statement made, bound with texts (and integers given as such) and released on scope exit.
struct Stmt {
  sqlite3_stmt* s = nullptr;
  // A failed prepare leaves `s` null. The binds then do nothing and Step answers SQLITE_ERROR, so
  // callers need to test only the result of Step.
  Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
  ~Stmt() { sqlite3_finalize(s); }
  explicit operator bool() const { return s != nullptr; }
  // Copied: a caller may pass a temporary (a name made from a const char*) that is gone by Step.
  Stmt& Text(int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& Int(int i, int64_t v) {
    sqlite3_bind_int64(s, i, v);
    return *this;
  }
  int Step() { return s ? sqlite3_step(s) : SQLITE_ERROR; }
  // The braces matter: they evaluate left to right, so column_text converts the value to text
  // before column_bytes measures it. An integer column therefore comes back as its decimal digits.
  std::string Column(int i) {
    return {reinterpret_cast<const char*>(sqlite3_column_text(s, i)), static_cast<size_t>(sqlite3_column_bytes(s, i))};
  }
};

}  // namespace

// A pooled read connection with its three prepared lists, used by one List call at a time.
struct SqliteStore::Reader {
  sqlite3* db = nullptr;
  sqlite3_stmt* list[3] = {};
  ~Reader() {
    // Statements go first: sqlite3_close refuses to close a connection that still has one. Null
    // entries, left when OpenReader gave up halfway, are ignored.
    for (auto* s : list) sqlite3_finalize(s);
    sqlite3_close(db);
  }
};

// Returns null with `error` set on failure. Every handle is put in the store at once, so an early
// return lets the destructor release whatever was opened, and closing the connection rolls back an
// unfinished schema transaction.
std::unique_ptr<SqliteStore> SqliteStore::Open(const Options& options, std::string& error) {
  std::unique_ptr<SqliteStore> store(new SqliteStore());
  store->options = options;
  sqlite3*& db = store->writeDb;
  // NOMUTEX turns off SQLite's own locking of the connection, so only one thread may use it at a
  // time: this one until the writer starts, then the writer, then the destructor once the writer
  // is joined.
  if (sqlite3_open_v2(options.db.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : "cannot open database";
    return nullptr;
  }
  // The social connection writes to the same file, so a BEGIN IMMEDIATE here may find the lock
  // taken. SQLite then retries for up to 5000 ms before it reports busy.
  sqlite3_busy_timeout(db, 5000);
  sqlite3_stmt* mode = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) != SQLITE_OK ||
      sqlite3_step(mode) != SQLITE_ROW ||
      std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0))) != "wal") {
    sqlite3_finalize(mode);
    error = "cannot switch the database to WAL";
    return nullptr;
  }
  sqlite3_finalize(mode);
  // In WAL mode FULL syncs the log at each commit. NORMAL leaves that to the checkpoints: a power
  // cut may lose the latest commits but does not corrupt the file. The setting counts for this
  // connection alone.
  if (!Exec(db, options.syncFull ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", error)) return nullptr;

  sqlite3_stmt* version = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr);
  int found = sqlite3_step(version) == SQLITE_ROW ? sqlite3_column_int(version, 0) : -1;
  sqlite3_finalize(version);
  // -1 stands for a version that could not be read. A number above ours means a newer schema,
  // which is refused before anything is written to it.
  if (found < 0 || found > kSchemaVersion) {
    error = "database has an unknown schema version";
    return nullptr;
  }
  // One transaction, so a file is either brought fully up to date or left as it was. The order
  // counts: kMoveOldLogins fills sessions and invites, which kSchema does not create, so the
  // social schema has to come before it.
  if (!Exec(db, "BEGIN IMMEDIATE", error) || !Exec(db, kSchema, error) ||
      !Exec(db, SocialSchemaSql(false).c_str(), error) || !Exec(db, kMoveOldLogins, error) ||
      !Exec(db, kRequeueChecks, error))
    return nullptr;
  // A new file got run_id from kSchema, while an older `checked` table was left without it. ALTER
  // TABLE has no "if not exists" for columns and would fail on a second start, hence the look
  // first.
  sqlite3_stmt* runColumn = nullptr;
  sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_table_info('checked') WHERE name = 'run_id'", -1, &runColumn, nullptr);
  const bool hasRunId = sqlite3_step(runColumn) == SQLITE_ROW;
  sqlite3_finalize(runColumn);
  if ((!hasRunId && !Exec(db, kAddCheckedRunId, error)) || !Exec(db, "PRAGMA user_version=1", error) ||
      !Exec(db, "COMMIT", error))
    return nullptr;

  // Checkpoints are the checkpointer's job (below), not the committing writer's.
  if (!Exec(db, "PRAGMA wal_autocheckpoint=0", error)) return nullptr;
  sqlite3_wal_hook(
      db,
      [](void* self, sqlite3*, const char*, int pages) {
        if (pages >= kCheckpointPages) {
          auto* store = static_cast<SqliteStore*>(self);
          {
            std::lock_guard lock(store->checkpointMutex);
            store->checkpointWanted = true;
          }
          store->checkpointCv.notify_one();
        }
        return SQLITE_OK;
      },
      store.get());
  if (sqlite3_open_v2(options.db.c_str(), &store->checkpointDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    error = "cannot open the checkpoint connection";
    return nullptr;
  }

  // Prepared once and kept for the life of the store. It needs the scores table, so it comes after
  // the schema is committed.
  if (sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &store->upsert, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return nullptr;
  }
  if (sqlite3_open_v2(options.db.c_str(), &store->socialDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    error = "cannot open the social connection";
    return nullptr;
  }
  sqlite3_busy_timeout(store->socialDb, 5000);
  // One reader up front proves the read path works before the server says it is ready.
  auto reader = store->OpenReader(error);
  if (!reader) return nullptr;
  store->idleReaders.push_back(std::move(reader));
  // The threads start last because their loops use the connections and the prepared upsert without
  // checking that they exist.
  store->writer = std::thread([s = store.get()] { s->WriterLoop(); });
  store->checkpointer = std::thread([s = store.get()] { s->CheckpointLoop(); });
  return store;
}

std::unique_ptr<SqliteStore::Reader> SqliteStore::OpenReader(std::string& error) {
  auto reader = std::make_unique<Reader>();
  if (sqlite3_open_v2(options.db.c_str(), &reader->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    error = reader->db ? sqlite3_errmsg(reader->db) : "cannot open database";
    return nullptr;
  }
  sqlite3_busy_timeout(reader->db, 5000);
  if (!Exec(reader->db, "PRAGMA query_only=1", error)) return nullptr;
  // Reads only: the writer keeps its own small cache, so posts cost the same.
  std::string sizes = "PRAGMA cache_size=-" + std::to_string(options.readerCacheMb * 1024) +
                      "; PRAGMA mmap_size=" + std::to_string(options.mmapMb << 20);
  if (!Exec(reader->db, sizes.c_str(), error)) return nullptr;
  for (int i = 0; i < 3; ++i) {
    // Only the first two lists have a checked version. The third, which counts wins, always reads
    // `scores`.
    const char* sql = options.checkedLists && i < 2 ? kCheckedListSql[i] : kListSql[i];
    if (sqlite3_prepare_v3(reader->db, sql, -1, SQLITE_PREPARE_PERSISTENT, &reader->list[i], nullptr) != SQLITE_OK) {
      error = sqlite3_errmsg(reader->db);
      return nullptr;
    }
  }
  return reader;
}

// Threads stop first, then statements are finalised, then connections closed. It also serves a
// store that Open abandoned halfway, where the threads were never started and some handles are
// still null.
SqliteStore::~SqliteStore() {
  Close();
  idleReaders.clear();
  sqlite3_finalize(upsert);
  sqlite3_close(checkpointDb);
  sqlite3_close(socialDb);
  sqlite3_close(writeDb);  // the last connection: checkpoints the WAL fully
}

// `done` runs exactly once: on the writer thread if the post was queued, or right here with false
// if the queue is full or closing. The refusal is sent after the lock is released, so the callback
// may call Post again without deadlock.
void SqliteStore::Post(ScorePost post, std::function<void(bool)> done, Abandoned abandoned) {
  {
    std::lock_guard lock(queueMutex);
    if (!closing && queue.size() < options.maxQueue) {
      queue.push_back({std::move(post), std::move(done), std::move(abandoned)});
      queueCv.notify_one();
      return;
    }
  }
  done(false);
}

// Posts already queued are still handled; new ones are refused once `closing` is set. The writer
// is joined before the checkpointer is told to stop, as its last commits may still signal it. A
// second call finds nothing to join and does no harm.
void SqliteStore::Close() {
  {
    std::lock_guard lock(queueMutex);
    closing = true;
  }
  queueCv.notify_all();
  if (writer.joinable()) writer.join();
  {
    std::lock_guard lock(checkpointMutex);
    checkpointStop = true;
  }
  checkpointCv.notify_all();
  if (checkpointer.joinable()) checkpointer.join();
}

void SqliteStore::CheckpointLoop() {
  std::unique_lock lock(checkpointMutex);
  // The lock is given up during the checkpoint, so the WAL hook on the writer thread can set the
  // flag without waiting. The flag is cleared beforehand: a request that arrives during the
  // copying stays set and brings another round at once. No last checkpoint is made on stop, as
  // closing the last connection does that.
  while (!checkpointStop) {
    // Also now and then, so a quiet server's WAL does not sit there.
    checkpointCv.wait_for(lock, std::chrono::seconds(5), [&] { return checkpointWanted || checkpointStop; });
    if (checkpointStop) break;
    checkpointWanted = false;
    lock.unlock();
    // PASSIVE: copies what it can without taking the write lock from the writer.
    sqlite3_wal_checkpoint_v2(checkpointDb, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    lock.lock();
  }
}

void SqliteStore::WriterLoop() {
  std::vector<Job> batch, dropped;
  batch.reserve(options.maxBatch);
  for (;;) {
    batch.clear();
    {
      // Held only while jobs are moved out, so Post is not blocked by a commit. Abandoned jobs do
      // not count toward maxBatch.
      std::unique_lock lock(queueMutex);
      queueCv.wait(lock, [&] { return !queue.empty() || closing; });
      if (queue.empty()) return;  // closing, and everything queued is committed
      while (!queue.empty() && batch.size() < options.maxBatch) {
        // Nobody waits for an abandoned post: it is not committed (the game posts it again).
        (IsAbandoned(queue.front().abandoned) ? dropped : batch).push_back(std::move(queue.front()));
        queue.pop_front();
      }
    }
    for (Job& job : dropped) job.done(false);
    dropped.clear();
    // Everything taken may have been abandoned. Going on would open a transaction with nothing in
    // it.
    if (batch.empty()) continue;
    if (CommitBatch(batch, 0, batch.size())) {
      for (Job& job : batch) job.done(true);
      continue;
    }
    // One bad post must not fail the others: retry them one by one.
    for (size_t i = 0; i < batch.size(); ++i) batch[i].done(batch.size() > 1 && CommitBatch(batch, i, 1));
  }
}

// Commits `count` jobs from `first` on, all or none. Callers get true only after COMMIT has
// succeeded, so a post reported as stored really is in the file.
bool SqliteStore::CommitBatch(const std::vector<Job>& batch, size_t first, size_t count) {
  std::string error;
  if (!Exec(writeDb, "BEGIN IMMEDIATE", error)) return false;
  // One time for the whole batch. Two players who reach the same score in it tie on score_time
  // too, and id_user then decides their order.
  int64_t now = NowMs();
  for (size_t i = first; i < first + count; ++i) {
    const ScorePost& p = batch[i].post;
    sqlite3_bind_int(upsert, 1, p.game);
    BindText(upsert, 2, p.idUser);
    BindText(upsert, 3, p.name);
    BindText(upsert, 4, p.avatar);
    BindText(upsert, 5, p.country);
    sqlite3_bind_int64(upsert, 6, p.score);
    sqlite3_bind_int64(upsert, 7, now);
    sqlite3_bind_int64(upsert, 8, p.win);
    sqlite3_bind_int64(upsert, 9, p.lose);
    sqlite3_bind_int64(upsert, 10, p.fail);
    int rc = sqlite3_step(upsert);
    // Reset before looking at `rc`, so that a failed step leaves the statement ready for the next
    // post and does not stand in the way of the rollback.
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    if (rc != SQLITE_DONE) {
      Exec(writeDb, "ROLLBACK", error);
      return false;
    }
  }
  if (!Exec(writeDb, "COMMIT", error)) {
    Exec(writeDb, "ROLLBACK", error);
    return false;
  }
  return true;
}

// Appends one line for each row, such as "Ann;3;500;me;run=12", with the last two fields only
// where they apply. On a failure midway the rows read so far stay in `out`, so the caller must go
// by the return value.
bool SqliteStore::List(const ListQuery& q, std::string& out) {
  std::unique_ptr<Reader> reader;
  {
    // The lock covers only taking and returning a reader, not the query. When none is idle a new
    // one is opened and later joins the pool, so the pool grows to the largest number of lists
    // ever read at once.
    std::lock_guard lock(readersMutex);
    if (!idleReaders.empty()) {
      reader = std::move(idleReaders.back());
      idleReaders.pop_back();
    }
  }
  std::string error;
  if (!reader && !(reader = OpenReader(error))) return false;

  sqlite3_stmt* s = reader->list[static_cast<int>(q.kind)];
  sqlite3_bind_int(s, 1, q.game);
  sqlite3_bind_int(s, 2, q.limit);
  if (q.kind == ListKind::country) BindText(s, 3, q.country);
  // No stored id is empty, so "" leaves every row in.
  BindText(s, 4, q.skipId);
  int rc;
  // Long enough for any int64_t, which takes at most 20 characters with its sign.
  char digits[24];
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    out.append(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
               static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    out.push_back(';');
    out.append(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
               static_cast<size_t>(sqlite3_column_bytes(s, 1)));
    out.push_back(';');
    auto end = std::to_chars(digits, digits + sizeof digits, sqlite3_column_int64(s, 2)).ptr;
    out.append(digits, end);
    // The asker's own row says so in a field older games do not read.
    if (!q.markId.empty() && q.markId == reinterpret_cast<const char*>(sqlite3_column_text(s, 3))) out.append(";me");
    // So does the checked run behind a best, for games that ask (lists of unchecked bests have none).
    if (q.withRuns && sqlite3_column_count(s) > 4)
      if (const int64_t run = sqlite3_column_int64(s, 4); run > 0) {
        out.append(";run=");
        out.append(digits, std::to_chars(digits, digits + sizeof digits, run).ptr);
      }
    out.push_back('\n');
  }
  // The reset ends the read transaction. An idle reader left without it would pin an old snapshot
  // and keep checkpoints from getting past it.
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  {
    std::lock_guard lock(readersMutex);
    idleReaders.push_back(std::move(reader));
  }
  return rc == SQLITE_DONE;
}

namespace {

// The social connection, as the shared social rules use it.
class SqliteSocial final : public SocialSql {
 public:
  explicit SqliteSocial(sqlite3* db) : db_(db) {}
  // Parameters are numbered from 1 in the order of the vector. Every column comes back as text,
  // integers included. With `rows` null the rows are stepped over, so the statement still runs to
  // its end. False covers a failed prepare as well as a failed step.
  bool Run(const char* sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows) override {
    Stmt s(db_, sql);
    if (!s) return false;
    for (size_t i = 0; i < params.size(); ++i) {
      if (params[i].isInt)
        s.Int(static_cast<int>(i + 1), params[i].i);
      else
        s.Text(static_cast<int>(i + 1), params[i].s);
    }
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW) {
      if (!rows) continue;
      SqlRow row;
      for (int c = 0, n = sqlite3_column_count(s.s); c < n; ++c) row.push_back(s.Column(c));
      rows->push_back(std::move(row));
    }
    return rc == SQLITE_DONE;
  }
  // The write lock up front: a read that turns into a write later could meet the writer's.
  const char* BeginSql() const override { return "BEGIN IMMEDIATE"; }

 private:
  sqlite3* db_;
};

}  // namespace

// The lock is held for the whole of `body`, so its transaction cannot mix with another caller's.
// The mutex is not recursive: `body` must not call a store method that takes socialMutex, such as
// AddRun or FriendScores.
SocialResult SqliteStore::WithSocialSql(const std::function<SocialResult(SocialSql&)>& body) {
  std::lock_guard lock(socialMutex);
  SqliteSocial db(socialDb);
  return body(db);
}

bool SqliteStore::FriendScores(int game, const std::string& idUser, bool self, bool friends, int limit,
                               std::vector<FriendScore>& out) {
  std::lock_guard lock(socialMutex);
  // The join with `scores` drops players who have no score in this game. The one with `checked`
  // keeps those without a checked best and gives them run 0. ?4 and ?5 switch the asker's own row
  // and the friends' rows on or off; with both at 0 nothing matches.
  Stmt list(socialDb,
            "SELECT p.code, p.name, p.avatar, s.score, COALESCE(c.run_id, 0) FROM players p JOIN scores s "
            "ON s.game = ?1 AND s.id_user = p.id_user LEFT JOIN checked c ON c.game = ?1 AND c.id_user = p.id_user "
            "WHERE (?4 AND p.id_user = ?2) OR "
            "(?5 AND p.id_user IN (SELECT friend FROM friends WHERE id_user = ?2)) "
            "ORDER BY s.score DESC, s.score_time, p.code LIMIT ?3");
  list.Int(1, game).Text(2, idUser).Int(3, limit).Int(4, self ? 1 : 0).Int(5, friends ? 1 : 0);
  int rc;
  while ((rc = list.Step()) == SQLITE_ROW)
    out.push_back({{list.Column(0), list.Column(1), list.Column(2)},
                   sqlite3_column_int64(list.s, 3),
                   sqlite3_column_int64(list.s, 4)});
  return rc == SQLITE_DONE;
}

}  // namespace scoresrv

namespace scoresrv {

bool SqliteStore::IssueTicket(const std::string& idUser, const std::string& ticket, int64_t nowMs) {
  std::lock_guard lock(socialMutex);
  // Tickets older than a day are no use to anyone.
  Stmt old(socialDb, "DELETE FROM tickets WHERE issued_ms < ?1");
  // 86400000 ms is 24 hours. The result of this cleanup is not looked at, because a failure only
  // leaves old rows for the next call; whether the new ticket is stored depends on the insert
  // alone.
  old.Int(1, nowMs - 86400000);
  old.Step();
  Stmt insert(socialDb, "INSERT INTO tickets(ticket, id_user, issued_ms) VALUES(?1, ?2, ?3)");
  insert.Text(1, ticket).Text(2, idUser).Int(3, nowMs);
  return insert.Step() == SQLITE_DONE;
}

bool SqliteStore::TakeTicket(const std::string& idUser, const std::string& ticket, int64_t& issuedMs) {
  std::lock_guard lock(socialMutex);
  // Finding and removing are one statement, so a ticket can be taken once only. Asked with another
  // player's id it matches nothing and stays for its owner. The age is not judged here: the caller
  // gets issuedMs for that.
  Stmt take(socialDb, "DELETE FROM tickets WHERE ticket = ?1 AND id_user = ?2 RETURNING issued_ms");
  take.Text(1, ticket).Text(2, idUser);
  if (take.Step() != SQLITE_ROW) return false;
  issuedMs = sqlite3_column_int64(take.s, 0);
  return true;
}

bool SqliteStore::AddRun(const RunPost& run, int64_t& id, bool& duplicate) {
  std::lock_guard lock(socialMutex);
  duplicate = false;
  Stmt insert(socialDb,
              "INSERT INTO runs(game, id_user, name, avatar, country, score, coins, end_name, recording, "
              "recording_key, wall_ms, posted, state) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, "
              "CAST(strftime('%s','now') AS INTEGER), 'pending') ON CONFLICT(recording_key) DO NOTHING RETURNING id");
  insert.Int(1, run.post.game)
      .Text(2, run.post.idUser)
      .Text(3, run.post.name)
      .Text(4, run.post.avatar)
      .Text(5, run.post.country)
      .Int(6, run.post.score)
      .Int(7, run.coins)
      .Text(8, run.end);
  sqlite3_bind_blob(insert.s, 9, run.recording.data(), static_cast<int>(run.recording.size()), SQLITE_TRANSIENT);
  insert.Text(10, run.recordingKey).Int(11, run.wallMs);
  // A conflict on recording_key inserts nothing and returns no row, so the first step gives DONE
  // instead of ROW. That is how a recording sent twice is told apart: the call succeeds with
  // `duplicate` set, and `id` is left untouched.
  int rc = insert.Step();
  if (rc == SQLITE_ROW) {
    id = sqlite3_column_int64(insert.s, 0);
    return true;
  }
  if (rc != SQLITE_DONE) return false;
  duplicate = true;
  return true;
}

bool SqliteStore::TakePendingRun(RunJob& job) {
  std::lock_guard lock(socialMutex);
  // Picks the oldest pending run and marks it in the same statement, so two checkers cannot get
  // the same one. False means no run is waiting, or that the query failed.
  Stmt take(socialDb,
            "UPDATE runs SET state = 'checking' WHERE id = (SELECT id FROM runs WHERE state = 'pending' "
            "ORDER BY id LIMIT 1) RETURNING id, score, coins, wall_ms, end_name, recording");
  if (take.Step() != SQLITE_ROW) return false;
  job.id = sqlite3_column_int64(take.s, 0);
  job.score = sqlite3_column_int64(take.s, 1);
  job.coins = sqlite3_column_int64(take.s, 2);
  job.wallMs = sqlite3_column_int64(take.s, 3);
  job.end = take.Column(4);
  // Copied out here, because the blob belongs to the statement and is gone when `take` is
  // finalised.
  job.recording.assign(static_cast<const char*>(sqlite3_column_blob(take.s, 5)),
                       static_cast<size_t>(sqlite3_column_bytes(take.s, 5)));
  return true;
}

bool SqliteStore::FinishRun(int64_t id, RunState state, const std::string& reason) {
  std::lock_guard lock(socialMutex);
  std::string error;
  // The new state and the checked best change together. Otherwise a stop between the two could
  // leave a checked run that never counted.
  if (!Exec(socialDb, "BEGIN IMMEDIATE", error)) return false;
  Stmt set(socialDb, "UPDATE runs SET state = ?2, reason = ?3 WHERE id = ?1");
  set.Int(1, id).Text(2, RunStateName(state)).Text(3, reason);
  bool ok = set.Step() == SQLITE_DONE;
  if (ok && state == RunState::checked) {
    // The right-hand sides all see the old row, so the order of the assignments does not matter.
    // With a best of 900 from run 3, a run 8 of 900 changes only name, avatar and country; a run 9
    // of 950 also takes over score, score_time and run_id.
    Stmt best(socialDb,
              "INSERT INTO checked(game, id_user, name, avatar, country, score, score_time, run_id) "
              "SELECT game, id_user, name, avatar, country, score, posted, id FROM runs WHERE id = ?1 "
              "ON CONFLICT(game, id_user) DO UPDATE SET name = excluded.name, avatar = excluded.avatar, "
              "country = excluded.country, "
              "score_time = CASE WHEN excluded.score > score THEN excluded.score_time ELSE score_time END, "
              "run_id = CASE WHEN excluded.score > score THEN excluded.run_id ELSE run_id END, "
              "score = MAX(score, excluded.score)");
    best.Int(1, id);
    ok = best.Step() == SQLITE_DONE;
  }
  // After a rollback that worked, `ok` is still false, so the caller learns that nothing was
  // stored.
  if (!Exec(socialDb, ok ? "COMMIT" : "ROLLBACK", error)) return false;
  return ok;
}

bool SqliteStore::CheckedRun(int game, int64_t id, RunJob& out) {
  std::lock_guard lock(socialMutex);
  // Asks for the game and the state as well as the id, so a run of another game, or one not
  // checked, is answered as not found. wallMs is not filled in.
  Stmt find(socialDb,
            "SELECT score, coins, end_name, recording FROM runs WHERE id = ?1 AND game = ?2 AND state = 'checked'");
  find.Int(1, id).Int(2, game);
  if (find.Step() != SQLITE_ROW) return false;
  out.id = id;
  out.score = sqlite3_column_int64(find.s, 0);
  out.coins = sqlite3_column_int64(find.s, 1);
  out.end = find.Column(2);
  out.recording.assign(static_cast<const char*>(sqlite3_column_blob(find.s, 3)),
                       static_cast<size_t>(sqlite3_column_bytes(find.s, 3)));
  return true;
}

bool SqliteStore::OwnRuns(int game, const std::string& idUser, int limit, std::vector<OwnRun>& out) {
  std::lock_guard lock(socialMutex);
  // Newest first, by id, whatever state the runs are in; `reason` is empty until FinishRun sets
  // one.
  Stmt find(socialDb,
            "SELECT id, score, coins, state, reason FROM runs WHERE game = ?1 AND id_user = ?2 "
            "ORDER BY id DESC LIMIT ?3");
  find.Int(1, game).Text(2, idUser).Int(3, limit);
  int rc;
  while ((rc = find.Step()) == SQLITE_ROW)
    out.push_back({sqlite3_column_int64(find.s, 0), sqlite3_column_int64(find.s, 1), sqlite3_column_int64(find.s, 2),
                   find.Column(3), find.Column(4)});
  return rc == SQLITE_DONE;
}

bool SqliteStore::CountRuns(RunCounts& out) {
  std::lock_guard lock(socialMutex);
  // A state without runs gives no row, and its field in `out` keeps the value it came with, so the
  // caller has to pass counts that start at zero. The names compared must match those RunStateName
  // writes.
  Stmt count(socialDb, "SELECT state, count(*) FROM runs GROUP BY state");
  int rc;
  while ((rc = count.Step()) == SQLITE_ROW) {
    std::string st = count.Column(0);
    int64_t n = sqlite3_column_int64(count.s, 1);
    if (st == "pending") out.pending = n;
    if (st == "checking") out.checking = n;
    if (st == "checked") out.checked = n;
    if (st == "refused") out.refused = n;
    if (st == "unchecked") out.unchecked = n;
  }
  return rc == SQLITE_DONE;
}

}  // namespace scoresrv
