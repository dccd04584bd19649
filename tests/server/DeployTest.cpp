// The example deployment (server/deploy): nginx in front of two server processes on one
// PostgreSQL database, and a checker process. Players post through nginx at once; every best
// score and race comes back, and a run posted with its recording is replayed and listed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "ServerFixture.h"

namespace servertest {
namespace {

// Binds to port 0 on the loopback address, which makes the kernel choose a free port, and reads
// that choice back with getsockname. The socket is closed again so that nginx can bind the port.
// Returns 0 if either call fails.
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

std::string Field(const std::string& line, const std::string& name) {
  size_t at = line.find(" " + name + "=");
  if (at == std::string::npos) return {};
  at += name.size() + 2;
  return line.substr(at, line.find(' ', at) - at);
}

std::string Slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(Deploy, NginxInFrontOfTwoServersOnOneDatabaseKeepsEveryBestScore) {
  std::string error;
  std::string db = CreatePgDatabase(error);
  ASSERT_FALSE(db.empty()) << error;
  TempDir dir;
  std::string where = dir.File("deploy");
  int port = FreePort();
  std::string start = "bash " QV_DEPLOY_DIR "/start.sh '" + where + "' '" + db + "' " + std::to_string(port) +
                      " " QUORVANE_SERVER_BIN " " QUORVANE_VERIFY_BIN " >/dev/null";
  int started = std::system(start.c_str());
  struct Stop {
    std::string cmd;
    ~Stop() { (void)std::system(cmd.c_str()); }
  } stop{"bash " QV_DEPLOY_DIR "/stop.sh '" + where + "'"};
  ASSERT_EQ(started, 0) << start;

  constexpr int kThreads = 8, kPosts = 40, kPlayers = 12;
  std::mutex mutex;
  std::map<std::string, long long> wins;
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
        wins[id] += 1;
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);

  // Read back through nginx several times: both servers answer in turn, and agree. Scores
  // posted without a recording count for races but never reach a list of checked bests.
  for (int round = 0; round < 4; ++round) {
    HttpReply list = PostForm(port, "/GetScoreCountryQV.php",
                              FormBody({{"table", "useQuorvane"}, {"limit", "100"}, {"country", "DE"}}));
    EXPECT_EQ(list.status, 200);
    EXPECT_TRUE(Rows(list.body).empty()) << list.body;
    HttpReply races =
        PostForm(port, "/GetDataMultiplayerQV.php", FormBody({{"table", "useQuorvane"}, {"limit", "100"}}));
    std::map<std::string, long long> won;
    for (auto& row : Rows(races.body)) won[row[0]] = std::stoll(row[2]);
    EXPECT_EQ(won, wins);
  }

  // Recorded runs of one player, posted through nginx at once (to both servers): the checker
  // replays each, and the list shows the best of them.
  struct Recorded {
    std::string score, coins, recording;
  };
  std::vector<Recorded> recorded;
  for (int seed : {11, 12, 13}) {
    const std::string run = dir.File(Named("run", seed));
    const std::string game = std::string(QUORVANE_GAME_BIN) + " --headless --autoplay --seed " + std::to_string(seed) +
                             " --frames 1200 --data-dir '" + dir.File(Named("game", seed)) + "' --record-run '" + run +
                             "' 2>/dev/null";
    std::string report;
    if (FILE* p = popen(game.c_str(), "r")) {
      char buf[4096];
      while (std::fgets(buf, sizeof buf, p)) report += buf;
      pclose(p);
    }
    ASSERT_NE(Field(report, "score"), "") << report;
    recorded.push_back({Field(report, "score"), Field(report, "coins"), Slurp(run)});
    ASSERT_FALSE(recorded.back().recording.empty());
  }
  auto postRun = [&](const std::string& id, const Recorded& r) {
    Player p{id, id, "Null", "DE", r.score};
    auto fields = PostFields(p);
    fields.insert(fields.end(), {{"coins", r.coins}, {"end", "none"}, {"recording", r.recording}});
    return PostForm(port, "/PostRunQV.php", FormBody(fields));
  };
  threads.clear();
  std::atomic<int> posted{0};
  for (const Recorded& r : recorded) threads.emplace_back([&, r] { posted += postRun("RUNNER", r).body == "Done"; });
  for (auto& th : threads) th.join();
  EXPECT_EQ(posted.load(), 3);
  // The run's route takes a body past the 4 KB of the others (the server judges it: a damaged
  // recording is kept and refused); past the servers' room nginx refuses it.
  HttpReply damaged = postRun("DAMAGED", {"100", "1", std::string(20000, 'a')});
  EXPECT_EQ(damaged.status, 200);
  EXPECT_EQ(damaged.body, "Done");
  EXPECT_EQ(postRun("BIG", {"100", "1", std::string(400000, 'a')}).status, 413);
  auto states = [&](const std::string& id) {
    std::string all;
    for (auto& row : Rows(PostForm(port, "/MyRunsQV.php", FormBody({{"table", "useQuorvane"}, {"idUser", id}})).body))
      all += (row.size() > 3 ? row[3] : "?") + " ";
    return all;
  };
  for (int i = 0; i < 300 && (states("RUNNER") != "checked checked checked " || states("DAMAGED") != "refused "); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(states("RUNNER"), "checked checked checked ");
  EXPECT_EQ(states("DAMAGED"), "refused ");
  long long top = 0;
  for (const Recorded& r : recorded) top = std::max(top, std::stoll(r.score));
  auto list = Rows(PostForm(port, "/GetScoreQV.php", FormBody({{"table", "useQuorvane"}, {"limit", "100"}})).body);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0][0], "RUNNER");
  EXPECT_EQ(list[0][2], std::to_string(top));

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
