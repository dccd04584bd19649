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

using Stress = ServerFixture;

std::map<std::string, long long> ScoresByName(const std::string& body) {
  std::map<std::string, long long> scores;
  for (auto& row : Rows(body)) {
    EXPECT_EQ(row.size(), 3u);
    EXPECT_TRUE(scores.emplace(row[0], std::stoll(row[2])).second) << "duplicate row " << row[0];
  }
  return scores;
}

TEST_F(Stress, ConcurrentPostsKeepEveryBestScoreAndOneRowPerPlayer) {
  constexpr int kThreads = 16, kPosts = 40, kPlayers = 20;
  std::mutex mutex;
  std::map<std::string, long long> best;
  std::map<std::string, long long> wins;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 rng(static_cast<unsigned>(t));
      for (int i = 0; i < kPosts; ++i) {
        // Half the posts go to one shared player, the rest spread over the others.
        std::string id = (i % 2 == 0) ? "shared" : Named("p", rng() % kPlayers);
        long long score = rng() % 1000000;
        Player p{id, id, "Null", "VN", std::to_string(score), "1"};
        HttpReply r = Post(p);
        if (r.body != "Done") {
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
  auto listed = ScoresByName(World("100").body);
  EXPECT_EQ(listed, best);
  auto listedWins = ScoresByName(Multiplayer("100").body);
  EXPECT_EQ(listedWins, wins);
}

// Posts with growing scores for a few players until stopped; remembers what was acknowledged.
struct Storm {
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::map<std::string, long long> acked; // best score answered "Done", per player
  std::atomic<int> done{0};
  std::vector<std::thread> threads;

  void Start(ServerFixture& fx, int port) {
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([this, &fx, port, t] {
        (void)fx;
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

void ExpectAllAcknowledged(const std::map<std::string, long long>& acked, const std::string& body) {
  auto listed = ScoresByName(body);
  for (const auto& [id, score] : acked) {
    auto it = listed.find(id);
    ASSERT_NE(it, listed.end()) << id << " lost";
    EXPECT_GE(it->second, score) << id;
  }
}

TEST_F(Stress, KilledDuringAPostingStormLosesNoAcknowledgedScore) {
  Storm storm;
  storm.Start(*this, server.port());
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (storm.done < 1500 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  server.Kill(); // SIGKILL: no chance to flush anything
  storm.Join();
  ASSERT_GT(storm.done.load(), 0);
  ASSERT_TRUE(StartServer());
  ExpectAllAcknowledged(storm.acked, Country("FR", "100").body);
  ExpectAlive();
}

TEST_F(Stress, TerminatedDuringAPostingStormStopsCleanlyAndKeepsEverything) {
  Storm storm;
  storm.Start(*this, server.port());
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (storm.done < 500 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(server.Stop(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(8));
  storm.Join();
  ASSERT_TRUE(StartServer());
  ExpectAllAcknowledged(storm.acked, Country("FR", "100").body);
}

} // namespace
} // namespace servertest
