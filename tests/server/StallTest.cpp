// The score server on a PostgreSQL database that stalls or restarts. A stall is the server's
// own backends stopped with SIGSTOP (other tests' databases on the shared cluster go on), and
// every wait is a deadline with a wide margin or a condition polled for, never a timing.
#include <libpq-fe.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "PostgresStore.h"
#include "ServerFixture.h"

namespace servertest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The first column of each row of `sql`, run on its own connection.
std::vector<std::string> PgColumn(const std::string& uri, const std::string& sql) {
  std::vector<std::string> out;
  PGconn* db = PQconnectdb(uri.c_str());
  if (PQstatus(db) == CONNECTION_OK) {
    PGresult* r = PQexec(db, sql.c_str());
    if (PQresultStatus(r) == PGRES_TUPLES_OK)
      for (int i = 0; i < PQntuples(r); ++i) out.push_back(PQgetvalue(r, i, 0));
    PQclear(r);
  }
  PQfinish(db);
  return out;
}

// The backends of everyone else on this test's database: the server's.
std::vector<std::string> OtherBackends(const std::string& uri, const std::string& where = "true") {
  return PgColumn(uri,
                  "SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
                  "pg_backend_pid() AND " +
                      where);
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit = 20s) {
  for (auto until = Clock::now() + limit; Clock::now() < until; std::this_thread::sleep_for(20ms))
    if (condition()) return true;
  return false;
}

// The server's backends stopped for the life of this, as a frozen database host looks.
struct Pause {
  explicit Pause(std::vector<std::string> backends) : pids(std::move(backends)) {
    for (const auto& p : pids) kill(std::atoi(p.c_str()), SIGSTOP);
  }
  ~Pause() { Resume(); }
  void Resume() {
    for (const auto& p : pids) kill(std::atoi(p.c_str()), SIGCONT);
    pids.clear();
  }
  std::vector<std::string> pids;
};

// A connection that holds a table lock until released: the server's statements on that table
// wait behind it.
struct TableLock {
  TableLock(const std::string& uri, const char* mode) : db(PQconnectdb(uri.c_str())) {
    std::string sql = std::string("BEGIN; LOCK TABLE scores IN ") + mode + " MODE";
    PGresult* r = PQexec(db, sql.c_str());
    ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
  }
  ~TableLock() { Release(); }
  void Release() {
    if (!db) return;
    PQclear(PQexec(db, "COMMIT"));
    PQfinish(db);
    db = nullptr;
  }
  PGconn* db;
  bool ok = false;
};

class PostgresStalls : public ServerFixture {
 protected:
  void SetUp() override { backend = Backend::postgres; }
  void Start(std::vector<std::string> flags) { ASSERT_TRUE(StartServer(std::move(flags))) << "server did not start"; }
  HttpReply Mission() { return PostForm(server.port(), "/GetMissions.php", FormBody({{"table", "MissionsVesk"}})); }
};

// While the database is frozen, a post and a list are answered 503 at the deadline, a route
// that needs no database at once; once it is back, so is the service, without a restart.
TEST_F(PostgresStalls, AFrozenDatabaseGets503AtTheDeadlineAndServiceComesBack) {
  Start({"--handle-timeout", "1"});
  Player a{"frozen-a", "Ann", "Null", "FR", "10"};
  ASSERT_EQ(Post(a).body, "Done");
  ASSERT_EQ(Country("FR").body, "Ann;Null;10\n");
  {
    Pause pause(OtherBackends(pgUri));
    ASSERT_FALSE(pause.pids.empty());
    // The list takes the one pooled connection, frozen. The post's token check then opens a
    // fresh one (only the backends are frozen here, not the whole database), and its commit
    // waits on a frozen writer.
    Player b{"frozen-b", "Bob", "Null", "FR", "20"};
    auto t0 = Clock::now();
    HttpReply list = Country("FR");
    EXPECT_EQ(list.status, 503) << list.body;
    EXPECT_EQ(list.body.rfind("Error: ", 0), 0u) << list.body;
    HttpReply post = Post(b);
    EXPECT_EQ(post.status, 503) << post.body;
    EXPECT_LT(Clock::now() - t0, 8s) << "two 1 s deadlines";
    EXPECT_EQ(Mission().status, 200);
  }
  a.score = "30";
  EXPECT_EQ(Post(a).body, "Done");
  EXPECT_EQ(Rows(Country("FR").body)[0], (std::vector<std::string>{"Ann", "Null", "30"}));
}

// The store's queues are bounded: with the database's backends frozen, 40 posts at once hold
// at most the frozen pooled connection, the writers' batches and the two queued places; all the
// others are refused at once (by the token checks' queue or the writers').
TEST_F(PostgresStalls, TheQueueOfStoreJobsIsBounded) {
  Start({"--handle-timeout", "3", "--max-queue", "2"});
  ASSERT_EQ(Post({"queue-warm", "Warm", "Null", "FR", "1"}).body, "Done");
  std::vector<HttpReply> replies(40);
  {
    Pause pause(OtherBackends(pgUri));
    ASSERT_FALSE(pause.pids.empty());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < replies.size(); ++i)
      threads.emplace_back([&, i] { replies[i] = Post({Named("queued", static_cast<long long>(i)), "Q"}); });
    for (auto& t : threads) t.join();
  }
  int timedOut = 0, refused = 0;
  for (const auto& r : replies) {
    EXPECT_EQ(r.status, 503) << r.body;
    timedOut += r.body == "Error: timed out";
    refused += r.body == "Error: storage" || r.body == "Error: not stored";
  }
  EXPECT_EQ(timedOut + refused, 40);
  EXPECT_LE(timedOut, 11);
  // Back once the stalled jobs have drained.
  EXPECT_TRUE(WaitFor([&] { return Post({"queue-after", "After", "Null", "FR", "2"}).body == "Done"; }));
}

// After a restart every pooled connection is dead. With all eight made (eight lists held at
// once behind a table lock), the lists after the restart are all answered, and so are the posts,
// whose token checks run on the same pool (statements prepared on the dead connections are made
// again on the fresh ones).
TEST_F(PostgresStalls, ListsAndPostsAfterARestartAreServedOnFreshConnections) {
  Start({});
  ASSERT_EQ(Post({"pool-a", "Ann", "Null", "FR", "10"}).body, "Done");
  {
    TableLock lock(pgUri, "ACCESS EXCLUSIVE");
    ASSERT_TRUE(lock.ok);
    std::vector<std::thread> threads;
    std::atomic<int> listed{0};
    for (int i = 0; i < 8; ++i) threads.emplace_back([&] { listed += Country("FR").body == "Ann;Null;10\n"; });
    EXPECT_TRUE(WaitFor([&] { return OtherBackends(pgUri, "wait_event_type = 'Lock'").size() >= 8; }));
    lock.Release();
    for (auto& t : threads) t.join();
    ASSERT_EQ(listed.load(), 8);
  }
  ASSERT_TRUE(PgExec(pgUri,
                     "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                     "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
  ASSERT_TRUE(WaitFor([&] { return OtherBackends(pgUri).empty(); }));
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(Country("FR").body, "Ann;Null;10\n") << i;
    EXPECT_EQ(Post({Named("pool-b", i), "Bob", "Null", "DE", "5"}).body, "Done") << i;
  }
}

// --db service=NAME: the address (and a password, when the database wants one) comes from a
// service file, not the command line.
TEST_F(PostgresStalls, AServiceFileNamesTheDatabase) {
  std::string uri = Db();  // postgresql://qv@/NAME?host=DIR
  size_t slash = uri.find("@/") + 2, query = uri.find("?host=");
  std::string service = dir.File("pg_service.conf");
  std::ofstream(service) << "[qvtest]\nuser=qv\ndbname=" << uri.substr(slash, query - slash)
                         << "\nhost=" << uri.substr(query + 6) << "\n";
  setenv("PGSERVICEFILE", service.c_str(), 1);
  ASSERT_TRUE(server.Start({"--db", "service=qvtest"}));
  unsetenv("PGSERVICEFILE");
  EXPECT_EQ(Post({"service-a", "Ann", "Null", "FR", "7"}).body, "Done");
  EXPECT_EQ(PgColumn(uri, "SELECT score FROM scores WHERE id_user = 'service-a'"), std::vector<std::string>{"7"});
}

// Two posts of one player in one write batch: the batch keeps the higher score whichever
// comes last, and adds the races. The four writers are first held on a table lock, one
// post each, so the posts that follow queue up and go in one batch.
TEST(PostgresBatch, TwoPostsOfOnePlayerInOneBatchKeepTheHigherScore) {
  std::string error;
  std::string uri = CreatePgDatabase(error);
  ASSERT_FALSE(uri.empty()) << error;
  {
    scoresrv::ScoreStore::Options options;
    options.db = uri;
    auto store = scoresrv::PostgresStore::Open(options, error);
    ASSERT_TRUE(store) << error;
    std::mutex mutex;
    std::condition_variable cv;
    int done = 0, stored = 0;
    auto post = [&](const std::string& id, int64_t score, const std::string& name) {
      scoresrv::ScorePost p;
      p.idUser = id;
      p.name = name;
      p.avatar = p.country = "Null";
      p.score = score;
      p.win = 1;
      store->Post(p, [&](bool ok) {
        std::lock_guard lock(mutex);
        ++done;
        stored += ok;
        cv.notify_all();
      });
    };
    TableLock lock(uri, "EXCLUSIVE");
    ASSERT_TRUE(lock.ok);
    for (int w = 0; w < 4; ++w) {
      post(Named("holder", w), 1, "Holder");
      ASSERT_TRUE(WaitFor([&] { return OtherBackends(uri, "wait_event_type = 'Lock'").size() >= size_t(w + 1); }))
          << "writer " << w << " did not take its post";
    }
    post("lower-last", 900, "First");
    post("lower-last", 300, "Second");
    post("higher-last", 300, "First");
    post("higher-last", 900, "Second");
    lock.Release();
    std::unique_lock wait(mutex);
    ASSERT_TRUE(cv.wait_for(wait, 20s, [&] { return done == 8; }));
    EXPECT_EQ(stored, 8);
    store->Close();
  }
  EXPECT_EQ(PgColumn(uri,
                     "SELECT id_user || ' ' || name || ' ' || score || ' ' || win FROM scores "
                     "WHERE id_user LIKE '%-last' ORDER BY id_user"),
            (std::vector<std::string>{"higher-last Second 900 2", "lower-last Second 900 2"}));
  DropPgDatabase(uri);
}

}  // namespace
}  // namespace servertest
