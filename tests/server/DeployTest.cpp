// The example deployment (server/deploy): nginx in front of two server processes on one
// PostgreSQL database. Players post through nginx at once; every best score and race comes back.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "ServerFixture.h"

namespace servertest {
namespace {

int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

TEST(Deploy, NginxInFrontOfTwoServersOnOneDatabaseKeepsEveryBestScore) {
  std::string error;
  std::string db = CreatePgDatabase(error);
  ASSERT_FALSE(db.empty()) << error;
  TempDir dir;
  std::string where = dir.File("deploy");
  int port = FreePort();
  std::string start = "bash " QV_DEPLOY_DIR "/start.sh '" + where + "' '" + db + "' " + std::to_string(port) +
                      " " QUORVANE_SERVER_BIN " >/dev/null";
  int started = std::system(start.c_str());
  struct Stop {
    std::string cmd;
    ~Stop() { (void)std::system(cmd.c_str()); }
  } stop{"bash " QV_DEPLOY_DIR "/stop.sh '" + where + "'"};
  ASSERT_EQ(started, 0) << start;

  constexpr int kThreads = 8, kPosts = 40, kPlayers = 12;
  std::mutex mutex;
  std::map<std::string, long long> best, wins;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      std::mt19937 rng(static_cast<unsigned>(t + 7));
      for (int i = 0; i < kPosts; ++i) {
        std::string id = Named("nginx", rng() % kPlayers);
        long long score = rng() % 100000;
        Player p{id, id, "Null", "DE", std::to_string(score), "1"};
        if (PostForm(port, "/PostScoreQV.php", FormBody(PostFields(p))).body != "Done") {
          ++failures;
          continue;
        }
        std::lock_guard lock(mutex);
        best[id] = std::max(best[id], score);
        wins[id] += 1;
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);

  // Read back through nginx several times: both servers answer in turn, and agree.
  for (int round = 0; round < 4; ++round) {
    HttpReply list = PostForm(port, "/GetScoreCountryQV.php",
                              FormBody({{"table", "useQuorvane"}, {"limit", "100"}, {"country", "DE"}}));
    std::map<std::string, long long> listed;
    for (auto& row : Rows(list.body)) listed[row[0]] = std::stoll(row[2]);
    EXPECT_EQ(listed, best) << list.body;
    HttpReply races =
        PostForm(port, "/GetDataMultiplayerQV.php", FormBody({{"table", "useQuorvane"}, {"limit", "100"}}));
    std::map<std::string, long long> won;
    for (auto& row : Rows(races.body)) won[row[0]] = std::stoll(row[2]);
    EXPECT_EQ(won, wins);
  }
  // nginx's own limits stand in front: an oversized body never reaches a server. Its own
  // refusals answer in the servers' form.
  HttpReply large = PostForm(port, "/PostScoreQV.php", std::string(9000, 'a'));
  EXPECT_EQ(large.status, 413);
  EXPECT_EQ(large.body, "Error: body too large");
  // Both servers gone: nginx's answer is still one "Error: why" line.
  for (const char* name : {"server-a.pid", "server-b.pid"}) {
    std::ifstream pidFile(where + "/" + name);
    pid_t pid = 0;
    ASSERT_TRUE(pidFile >> pid) << name;
    kill(pid, SIGKILL);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  HttpReply down = PostForm(port, "/GetScoreQV.php", FormBody({{"table", "useQuorvane"}, {"limit", "10"}}));
  EXPECT_EQ(down.status, 503);
  EXPECT_EQ(down.body, "Error: server unavailable");
  DropPgDatabase(db);
}

}  // namespace
}  // namespace servertest
