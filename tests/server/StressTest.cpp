// Many players at once, a killed server and a stopped one: no lost best score, no duplicate row,
// nothing that was answered "Done" missing after a restart.
#include <signal.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "ServerFixture.h"

namespace servertest {
namespace {

// Load, not players: posts for one identity come far faster than any game sends them.
class Stress : public OnBothBackends<> {
 protected:
  Stress() { serverFlags = {"--post-rate", "0"}; }
};
BACKEND_SUITE(Stress);

// Keys each three-field row by its first field and reads the third as a number: a best score or a
// race count, depending on the list. The tests use the player's id as the name too, so these keys
// match the tallies. A repeated name fails the test and the first row's value is kept.
std::map<std::string, long long> ScoresByName(const std::string& body) {
  std::map<std::string, long long> scores;
  for (auto& row : Rows(body)) {
    EXPECT_EQ(row.size(), 3u);
    EXPECT_TRUE(scores.emplace(row[0], std::stoll(row[2])).second) << "duplicate row " << row[0];
  }
  return scores;
}

TEST_P(Stress, ConcurrentPostsKeepEveryBestScoreAndOneRowPerPlayer) {
  // 640 posts in all: 320 to the shared player, the other 320 over twenty more. That makes 21 rows
  // at most, so a list limit of 100 cuts nobody off.
  constexpr int kThreads = 16, kPosts = 40, kPlayers = 20;
  std::mutex mutex;
  std::map<std::string, long long> best;
  std::map<std::string, long long> wins;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // One generator per thread needs no lock, and the fixed seed gives each thread the same
      // posts in each run.
      std::mt19937 rng(static_cast<unsigned>(t));
      for (int i = 0; i < kPosts; ++i) {
        // Half the posts go to one shared player, the rest spread over the others.
        std::string id = (i % 2 == 0) ? "shared" : Named("p", rng() % kPlayers);
        long long score = rng() % 1000000;
        Player p{id, id, "Null", "VN", std::to_string(score), "1"};
        HttpReply r = Post(p);
        // A refused post is counted and kept out of both tallies; the count is checked after the
        // join.
        if (r.body != "Done") {
          ++failures;
          continue;
        }
        // Taken only after the reply, so the posts themselves overlap. Maximum and sum don't
        // depend on the order in which threads get here.
        std::lock_guard lock(mutex);
        best[id] = std::max(best[id], score);
        wins[id] += 1;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
  auto listed = ScoresByName(World("100").body);
  // Whole maps are compared, so a missing player, an extra one and a wrong score all fail.
  EXPECT_EQ(listed, best);
  auto listedWins = ScoresByName(Multiplayer("100").body);
  EXPECT_EQ(listedWins, wins);
}

// Two server processes on one PostgreSQL database, posts for the same few players through both at
// once: no best score and no race is lost to the other process.
class TwoProcesses : public ServerFixture {
 protected:
  void SetUp() override {
    backend = Backend::postgres;
    serverFlags = {"--post-rate", "0"};
    ServerFixture::SetUp();
    ASSERT_TRUE(second.Start({"--db", Db(), "--threads", "4", "--post-rate", "0"})) << "second server did not start";
  }
  void TearDown() override {
    second.Kill();
    ServerFixture::TearDown();
  }
  ServerProcess second;
};

TEST_F(TwoProcesses, ConcurrentPostsThroughBothKeepEveryBestScoreAndEveryRace) {
  // Only six players for 960 posts, about 160 each, so both processes keep updating the same rows.
  constexpr int kThreads = 16, kPosts = 60, kPlayers = 6;
  std::mutex mutex;
  std::map<std::string, long long> best, wins;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 rng(static_cast<unsigned>(t + 100));
      for (int i = 0; i < kPosts; ++i) {
        std::string id = Named("both", rng() % kPlayers);
        long long score = rng() % 1000000;
        Player p{id, id, "Null", "FR", std::to_string(score), "1"};
        // Each thread alternates between the servers, and neighbouring threads are out of step:
        // thread 0 begins with the first server, thread 1 with the second.
        int port = (t + i) % 2 ? second.port() : server.port();
        if (PostForm(port, "/PostScoreQV.php", FormBody(PostFields(p))).body != "Done") {
          ++failures;
          continue;
        }
        std::lock_guard lock(mutex);
        best[id] = std::max(best[id], score);
        wins[id] += 1;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
  // Either process must list the totals of both, including the posts it did not take itself.
  for (int port : {server.port(), second.port()}) {
    auto list = [&](const char* path) {
      return PostForm(port, path, FormBody({{"table", "useQuorvane"}, {"limit", "100"}})).body;
    };
    EXPECT_EQ(ScoresByName(list("/GetScoreQV.php")), best) << port;
    EXPECT_EQ(ScoresByName(list("/GetDataMultiplayerQV.php")), wins) << port;
  }
}

// The database drops every connection of the server (a restart or a fail-over looks the same):
// the next post and the next list are served on fresh connections.
class PostgresConnectionsLost : public ServerFixture {
 protected:
  void SetUp() override {
    backend = Backend::postgres;
    serverFlags = {"--post-rate", "0"};
    ServerFixture::SetUp();
  }
  void DropServersConnections() {
    ASSERT_TRUE(PgExec(pgUri,
                       "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                       "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
  }
};

TEST_F(PostgresConnectionsLost, PostsAndListsCarryOnOnFreshConnections) {
  Player a{"dev-a", "Ann", "Null", "FR", "10"};
  // Served before the first drop, so the server has already used the database when its connections
  // are cut.
  ASSERT_EQ(Post(a).body, "Done");
  ASSERT_EQ(Country("FR").body, "Ann;Null;10\n");
  // The second round cuts the replacement connections too. The score rises from 20 to 21, so an
  // old list would not pass, and no post is retried.
  for (int round = 0; round < 2; ++round) {
    DropServersConnections();
    a.score = std::to_string(20 + round);
    EXPECT_EQ(Post(a).body, "Done") << round;
    EXPECT_EQ(Country("FR").body, "Ann;Null;" + a.score + "\n") << round;
  }
}

// Posts with growing scores for a few players until stopped; remembers what was acknowledged.
struct Storm {
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::map<std::string, long long> acked;  // best score answered "Done", per player
  // Polled by the tests without the mutex, to tell when the storm has run long enough.
  std::atomic<int> done{0};
  // Must be joined before the Storm goes out of scope: destroying a running std::thread ends the
  // whole test program.
  std::vector<std::thread> threads;

  // Eight threads with five ids of their own each, forty players in all, within the list limit of
  // 100. No two threads share an id, so each player's scores only rise: 1, 6, 11 and so on for one
  // of them.
  void Start(ServerFixture& fx, int port) {
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([this, &fx, port, t] {
        (void)fx;
        // Posts that fail once the server is gone are ignored, and the loop goes on until Join
        // sets the flag.
        for (long long n = 1; !stop; ++n) {
          std::string id = Named(Named("storm", t).append("_").c_str(), n % 5);
          Player p{id, id, "Null", "FR"};
          p.score = std::to_string(n);
          HttpReply r = PostForm(port, "/PostScoreQV.php", FormBody(PostFields(p)));
          if (r.body == "Done") {
            std::lock_guard lock(mutex);
            acked[id] = std::max(acked[id], n);
            ++done;
          }
        }
      });
  }
  void Join() {
    stop = true;
    for (auto& th : threads) th.join();
  }
};

// A listed score may be higher than the acknowledged one: the server can store a post and die
// before answering. With 41 acknowledged, a listed 46 passes and a listed 36 fails.
void ExpectAllAcknowledged(const std::map<std::string, long long>& acked, const std::string& body) {
  auto listed = ScoresByName(body);
  for (const auto& [id, score] : acked) {
    auto it = listed.find(id);
    ASSERT_NE(it, listed.end()) << id << " lost";
    EXPECT_GE(it->second, score) << id;
  }
}

TEST_P(Stress, KilledDuringAPostingStormLosesNoAcknowledgedScore) {
  Storm storm;
  storm.Start(*this, server.port());
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (storm.done < 1500 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  server.Kill();  // SIGKILL: no chance to flush anything
  storm.Join();
  ASSERT_GT(storm.done.load(), 0);
  ASSERT_TRUE(StartServer());
  ExpectAllAcknowledged(storm.acked, Country("FR", "100").body);
  ExpectAlive();
}

TEST_P(Stress, TerminatedDuringAPostingStormStopsCleanlyAndKeepsEverything) {
  Storm storm;
  storm.Start(*this, server.port());
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (storm.done < 500 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto t0 = std::chrono::steady_clock::now();
  // Called while the eight threads are still posting, so the server has to finish under load,
  // within eight seconds.
  EXPECT_EQ(server.Stop(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(8));
  storm.Join();
  ASSERT_TRUE(StartServer());
  ExpectAllAcknowledged(storm.acked, Country("FR", "100").body);
}

}  // namespace
}  // namespace servertest
