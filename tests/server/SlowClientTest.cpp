// Hostile clients that go slow, idle or never stop sending: the server cuts each one off at its
// deadline or limit, and a normal player is answered all the while. Each test's hostile phase
// is bounded; "answered within a second" is a deadline with a wide margin over the few
// milliseconds a request takes, not a timing.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "ServerFixture.h"

namespace servertest {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class SlowClients : public ServerFixture {
 protected:
  // Fewer workers than hostile clients, short deadlines.
  void SetUp() override {
    ASSERT_TRUE(StartServer({"--threads", "2", "--head-timeout", "1", "--body-timeout", "1", "--keep-alive", "1",
                             "--max-per-address", "2000"}));
  }
  void TearDown() override {
    for (int fd : fds)
      if (fd >= 0) close(fd);
  }

  // A normal player's post, from another address: answered "Done" within a second.
  void ExpectPromptAnswer(const char* when) {
    Player p{"normal-player", "Normal"};
    p.score = std::to_string(++normalScore);
    auto t0 = Clock::now();
    std::string body = FormBody(PostFields(p));
    HttpReply r = SendRaw(server.port(),
                          "POST /PostScoreQV.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body,
                          5000, "127.0.0.2");
    EXPECT_EQ(r.body, "Done") << when;
    EXPECT_LT(Clock::now() - t0, milliseconds(1000)) << when;
  }

  int Open() {
    int fd = Connect(server.port());
    fds.push_back(fd);
    return fd;
  }

  // True once the server has closed `fd` (a read sees the end, or the connection was reset).
  static bool ClosedByServer(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return false;
    char buf[512];
    ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
  }

  static bool Send(int fd, const std::string& text) {
    return send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
  }

  std::vector<int> fds;
  int normalScore = 0;
};

constexpr const char* kHead =
    "POST /PostScoreQV.php HTTP/1.1\r\nHost: x\r\n"
    "Content-Type: application/x-www-form-urlencoded\r\n";

// Connections that dribble a header line, or a body byte, every 250 ms: each is closed at its
// deadline (1 s, with up to 2 s of margin), long before it could finish.
TEST_F(SlowClients, SlowHeadsAndSlowBodiesAreCutAtTheirDeadlines) {
  struct Slow {
    int fd;
    bool body;  // past its head, sending the body
    Clock::time_point closedAt{};
  };
  std::vector<Slow> slow;
  auto start = Clock::now();
  for (int i = 0; i < 12; ++i) {
    Slow s{Open(), i % 2 == 1};
    ASSERT_GE(s.fd, 0);
    ASSERT_TRUE(
        Send(s.fd, s.body ? std::string(kHead) + "Content-Length: 200\r\n\r\n" : "POST /PostScoreQV.php HTTP/1.1\r\n"));
    slow.push_back(s);
  }
  for (int round = 0; round < 16; ++round) {  // 4 s: long past both deadlines
    for (auto& s : slow) {
      if (s.closedAt != Clock::time_point{}) continue;
      if (ClosedByServer(s.fd) || !Send(s.fd, s.body ? "a" : "X-Slow: 1\r\n")) s.closedAt = Clock::now();
    }
    if (round % 4 == 1) ExpectPromptAnswer("while slow clients dribble");
    std::this_thread::sleep_for(milliseconds(250));
  }
  for (const auto& s : slow) {
    ASSERT_NE(s.closedAt, Clock::time_point{}) << (s.body ? "slow body" : "slow head") << " still open";
    EXPECT_LT(s.closedAt - start, milliseconds(3000)) << (s.body ? "slow body" : "slow head");
  }
  ExpectPromptAnswer("after");
}

// Hundreds of connections that send nothing hold no worker; an idle kept-alive connection is
// closed after --keep-alive.
TEST_F(SlowClients, AnIdleFloodHoldsNoWorker) {
  for (int i = 0; i < 500; ++i) ASSERT_GE(Open(), 0) << i;
  ExpectPromptAnswer("with 500 idle connections");

  int kept = Connect(server.port(), "127.0.0.3");
  fds.push_back(kept);
  Player p{"kept-alive", "Kept"};
  std::string body = FormBody(PostFields(p));
  HttpReply r =
      Exchange(kept, std::string(kHead) + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body, 2000);
  ASSERT_EQ(r.body, "Done");
  EXPECT_EQ(r.headers["connection"], "keep-alive");
  bool closed = false;
  for (int i = 0; i < 40 && !closed; ++i) {  // --keep-alive 1, and up to 3 s more
    std::this_thread::sleep_for(milliseconds(100));
    closed = ClosedByServer(kept);
  }
  EXPECT_TRUE(closed) << "an idle kept-alive connection stays open";
  // The flood's own connections went at their head deadline.
  int gone = 0;
  for (int i = 0; i < 500; ++i) gone += ClosedByServer(fds[static_cast<size_t>(i)]);
  EXPECT_EQ(gone, 500);
}

// A chunked upload that never ends is refused once it passes --max-body, while it streams.
TEST_F(SlowClients, AnEndlessChunkedUploadIsRefusedAsItStreams) {
  int fd = Open();
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(Send(fd, std::string(kHead) + "Transfer-Encoding: chunked\r\n\r\n"));
  const std::string chunk = "400\r\n" + std::string(1024, 'z') + "\r\n";
  size_t sent = 0;
  bool refused = false;
  std::string in;
  // Up to 64 MB; the server (with a 4 KB limit) must answer long before.
  while (sent < (64u << 20) && !refused) {
    pollfd p{fd, POLLIN | POLLOUT, 0};
    if (poll(&p, 1, 1000) <= 0) break;
    if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[4096];
      ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) in.append(buf, static_cast<size_t>(n));
      refused = n <= 0 || in.find("\r\n\r\n") != std::string::npos;
      continue;
    }
    ssize_t n = send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno != EAGAIN) break;
    if (n > 0) sent += static_cast<size_t>(n);
    if (sent % (1u << 20) < chunk.size()) ExpectPromptAnswer("during the upload");
  }
  EXPECT_EQ(in.rfind("HTTP/1.1 413", 0), 0u) << in;
  // What the kernel's buffers took, not what the server kept: far below the 64 MB on offer.
  EXPECT_LT(sent, 16u << 20);
  ExpectPromptAnswer("after");
}

bool ClosedSoon(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 1000) <= 0) return false;
  char c;
  return recv(fd, &c, 1, MSG_DONTWAIT) <= 0;
}

// How many of `fds` the server has closed, waiting until none closes for `quietMs`.
int CountClosed(const std::vector<int>& fds, int quietMs) {
  std::vector<bool> closed(fds.size(), false);
  int count = 0;
  for (;;) {
    std::vector<pollfd> open;
    std::vector<size_t> index;
    for (size_t i = 0; i < fds.size(); ++i)
      if (!closed[i]) {
        open.push_back({fds[i], POLLIN, 0});
        index.push_back(i);
      }
    if (open.empty() || poll(open.data(), open.size(), quietMs) <= 0) return count;
    for (size_t k = 0; k < open.size(); ++k) {
      char c;
      if (open[k].revents && recv(open[k].fd, &c, 1, MSG_DONTWAIT) <= 0) {
        closed[index[k]] = true;
        ++count;
      }
    }
  }
}

// Past the cap of one address its oldest idle connection makes room; past the cap in all a
// new connection is closed at once.
TEST(ConnectionCaps, TheOldestIdleConnectionMakesRoomAndTheTotalCapRefuses) {
  TempDir dir;
  ServerProcess server;
  ASSERT_TRUE(
      server.Start({"--db", dir.File("s.db"), "--threads", "2", "--max-per-address", "5", "--max-connections", "8"}));
  std::vector<int> fds;
  auto openFrom = [&](const char* from, int n) {
    for (int i = 0; i < n; ++i) fds.push_back(Connect(server.port(), from));
  };
  openFrom("127.0.0.1", 7);  // the first two make room for the last two
  openFrom("127.0.0.2", 4);  // 3 kept, 1 closed: the cap in all
  int closed = 0;
  for (size_t i = 0; i < fds.size(); ++i) {
    bool expectClosed = i == 0 || i == 1 || i == 10;
    bool c = expectClosed ? ClosedSoon(fds[i]) : false;
    EXPECT_EQ(c, expectClosed) << i;
    closed += c;
  }
  EXPECT_EQ(closed, 3);
  // A freed place is taken again.
  close(fds[2]);
  fds[2] = -1;
  std::this_thread::sleep_for(milliseconds(200));
  Player p{"after-cap", "After"};
  EXPECT_EQ(PostForm(server.port(), "/PostScoreQV.php", FormBody(PostFields(p))).body, "Done");
  for (int fd : fds)
    if (fd >= 0) close(fd);
}

// Many players share one carrier address. 200 clients from the player's own address that
// dribble their heads, with the default cap of 64: the player is still answered, and the
// slow ones are the ones closed.
TEST(ConnectionCaps, SlowClientsOnTheSameAddressDoNotShutOutAPlayer) {
  TempDir dir;
  ServerProcess server;
  ASSERT_TRUE(server.Start({"--db", dir.File("s.db"), "--threads", "2", "--head-timeout", "30"}));
  std::vector<int> slow;
  for (int i = 0; i < 200; ++i) {
    int fd = Connect(server.port(), "127.0.0.9");
    ASSERT_GE(fd, 0);
    ASSERT_EQ(send(fd, "POST /PostScoreQV.php HTTP/1.1\r\n", 32, MSG_NOSIGNAL), 32);
    slow.push_back(fd);
  }
  for (int round = 0; round < 3; ++round) {
    Player p{Named("carrier-player", round), "Carrier"};
    p.score = std::to_string(round + 1);
    std::string body = FormBody(PostFields(p));
    HttpReply r = SendRaw(server.port(),
                          "POST /PostScoreQV.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body,
                          5000, "127.0.0.9");
    EXPECT_EQ(r.body, "Done") << round;
  }
  // Old ones made room, down to the cap. Which ones depends on how far the server had read each
  // (an idle connection goes before a slow one), so count them all at once.
  // (Each player's connection may take one more slot.)
  const int closed = CountClosed(slow, 1000);
  EXPECT_GE(closed, 200 - 64);
  EXPECT_LE(closed, 200 - 64 + 3);
  for (int fd : slow) close(fd);
}

}  // namespace
}  // namespace servertest
