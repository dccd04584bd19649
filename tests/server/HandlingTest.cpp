// The handling phase has a deadline, and work for a client that has gone is dropped: an HTTP
// front in this process over a handler that stalls like a paused database, so nothing here
// waits on timing beyond deadlines with wide margins.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "HttpServer.h"
#include "ServerProcess.h"

namespace servertest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Requests to /stall are held until released; any other path is answered at once.
class StalledFront : public ::testing::Test {
 protected:
  void Start(scoresrv::HttpOptions options) {
    options.threads = 2;
    front = std::make_unique<scoresrv::HttpServer>(options, [this](const scoresrv::Request& req, auto done) {
      if (req.path != "/stall") return done({200, "fine"});
      std::lock_guard lock(mutex);
      held.push_back({std::move(done), req.abandoned});
      changed.notify_all();
    });
    std::string error;
    ASSERT_TRUE(front->Listen(error)) << error;
    runner = std::thread([this] { front->Run(); });
  }
  void TearDown() override {
    if (!front) return;
    front->Stop();
    ReleaseAll();
    runner.join();
  }
  void ReleaseAll() {
    std::lock_guard lock(mutex);
    for (auto& h : held) h.done({200, "late"});
    held.clear();
  }
  // Waits (up to 5 s) until `n` requests are held.
  bool HeldCount(size_t n) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 5s, [&] { return held.size() >= n; });
  }
  bool AbandonedSoon(size_t i) {
    for (int t = 0; t < 300; ++t) {
      {
        std::lock_guard lock(mutex);
        if (scoresrv::IsAbandoned(held[i].abandoned)) return true;
      }
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  static std::string Get(const std::string& path) {
    return "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n";
  }

  struct Held {
    std::function<void(scoresrv::Reply)> done;
    scoresrv::Abandoned abandoned;
  };
  std::unique_ptr<scoresrv::HttpServer> front;
  std::thread runner;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Held> held;
};

TEST_F(StalledFront, AStalledRequestIsAnswered503AtItsDeadlineAndItsWorkDropped) {
  scoresrv::HttpOptions options;
  options.handleTimeout = 300ms;
  Start(options);
  int fd = Connect(front->port());
  ASSERT_GE(fd, 0);
  auto t0 = Clock::now();
  HttpReply r = Exchange(fd, Get("/stall"), 5000);
  EXPECT_EQ(r.status, 503);
  EXPECT_EQ(r.body, "Error: timed out");
  EXPECT_EQ(r.headers["connection"], "close");
  EXPECT_LT(Clock::now() - t0, 3s);  // 300 ms, and a wide margin
  ASSERT_TRUE(HeldCount(1));
  EXPECT_TRUE(scoresrv::IsAbandoned(held[0].abandoned));
  // The store's answer, when it comes at last, goes nowhere; other requests go on.
  ReleaseAll();
  EXPECT_EQ(SendRaw(front->port(), Get("/other")).body, "fine");
  close(fd);
}

// A client that gives up frees its connection at once and its work is dropped: with room for
// one connection, the next client is served while the store still stalls.
TEST_F(StalledFront, AClientThatLeavesFreesItsPlaceAndAbandonsItsWork) {
  scoresrv::HttpOptions options;
  options.handleTimeout = 60s;
  options.maxConnections = 1;
  Start(options);
  int fd = Connect(front->port());
  ASSERT_GE(fd, 0);
  std::string req = Get("/stall");
  ASSERT_EQ(send(fd, req.data(), req.size(), MSG_NOSIGNAL), static_cast<ssize_t>(req.size()));
  ASSERT_TRUE(HeldCount(1));
  EXPECT_FALSE(scoresrv::IsAbandoned(held[0].abandoned));
  close(fd);
  EXPECT_TRUE(AbandonedSoon(0));
  HttpReply next;
  for (int i = 0; i < 50 && next.status == 0; ++i) {  // the place is freed as the close is seen
    next = SendRaw(front->port(), Get("/other"), 1000);
    if (next.status == 0) std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(next.body, "fine");
}

// A request answered in time keeps its connection, and a reply that comes from another thread
// is written as before.
TEST_F(StalledFront, ARequestAnsweredInTimeIsUntouched) {
  scoresrv::HttpOptions options;
  options.handleTimeout = 60s;
  Start(options);
  int fd = Connect(front->port());
  ASSERT_GE(fd, 0);
  std::thread answer([this] {
    if (!HeldCount(1)) return;
    std::lock_guard lock(mutex);
    held[0].done({200, "stored"});
  });
  HttpReply r = Exchange(fd, Get("/stall"), 5000);
  answer.join();
  EXPECT_EQ(r.body, "stored");
  EXPECT_EQ(r.headers["connection"], "keep-alive");
  EXPECT_FALSE(scoresrv::IsAbandoned(held[0].abandoned));
  EXPECT_EQ(Exchange(fd, Get("/other"), 5000).body, "fine");
  close(fd);
  held.clear();
}

}  // namespace
}  // namespace servertest
