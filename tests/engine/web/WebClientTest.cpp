// Web requests against a small server on loopback, polled the way a frame loop polls them.
#include "engine/web/WebClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "TestPictures.h"

namespace {

using namespace std::chrono_literals;

// An HTTP server on its own thread, with one route for each kind of reply the tests need. The
// constructor returns only once it is accepting requests, and the destructor ends any handler
// still waiting before it joins.
class LocalServer {
 public:
  LocalServer() {
    server.Get("/hello", [](const httplib::Request&, httplib::Response& r) { r.set_content("hello", "text/plain"); });
    server.Post("/echo", [](const httplib::Request& q, httplib::Response& r) {
      std::string out = q.get_header_value("Content-Type") + "\n";
      // Echoes the fields as the server decoded them, in a fixed order, so a test can compare the
      // whole reply as one string.
      for (const char* f : {"table", "name", "score"}) out += std::string(f) + "=" + q.get_param_value(f) + "\n";
      r.set_content(out, "text/plain");
    });
    server.Get("/slow", [this](const httplib::Request&, httplib::Response& r) {
      std::unique_lock lock(mutex);
      // Holds the reply until the destructor sets released, or for 5 seconds at most. That is far
      // beyond the 300 ms timeout used below, so the client gives up first.
      cv.wait_for(lock, 5s, [&] { return released; });
      r.set_content("late", "text/plain");
    });
    server.Get("/big", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(std::string(300000, 'x'), "text/plain");
    });
    server.Get("/stream", [](const httplib::Request&, httplib::Response& r) {
      // No declared length: the client must cut it while it arrives.
      r.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
        std::string chunk(65536, 'y');
        // Eight chunks of 65536 make 524288 bytes. A limit of 100000 is passed in the second
        // chunk, at 131072. A failed write means the client has hung up, and ends the reply.
        for (int i = 0; i < 8; ++i)
          if (!sink.write(chunk.data(), chunk.size())) return false;
        sink.done();
        return true;
      });
    });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
      r.status = 404;
      r.set_content("no such thing", "text/plain");
    });
    server.Get("/moved", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/hello"); });
    server.Get("/avatar.png", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(webtest::MakePng(3, 2, webtest::SamplePixels()), "image/png");
    });
    server.Get("/avatar.jpg", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(webtest::MakeJpeg(8, 8, 0, 0, 255), "image/jpeg");
    });
    // The system picks a free port, so parallel runs do not collide. Binding comes before the
    // thread starts because Url needs the port.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    // stop() before the listen loop runs would be lost.
    while (!server.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~LocalServer() {
    {
      std::lock_guard lock(mutex);
      // Set under the mutex and before stop, so that a waiting /slow handler wakes at once;
      // otherwise the join could last until its 5 seconds run out.
      released = true;
    }
    cv.notify_all();
    server.stop();
    thread.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  int port = 0;

 private:
  httplib::Server server;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable cv;
  bool released = false;
};

// The frame loop: poll, then let the frame pass.
bool PollUntilDone(engine::WebClient& client, const engine::WebRequest& request) {
  // The deadline turns a transfer that never ends into a failed assertion instead of a hung test.
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!request.isDone() && std::chrono::steady_clock::now() < deadline) {
    client.Poll();
    std::this_thread::sleep_for(1ms);
  }
  return request.isDone();
}

class WebClientTest : public ::testing::Test {
 protected:
  engine::WebClient::Options Options() {
    engine::WebClient::Options o;
    // The base has no trailing slash, so request paths begin with one.
    o.baseUrl = local.Url("");
    return o;
  }
  // As a fixture member the server outlives the clients, which are locals of the test bodies.
  LocalServer local;
};

TEST_F(WebClientTest, GetReturnsTextAndBytesWithoutError) {
  engine::WebClient client(Options());
  auto request = client.Get("/hello");
  EXPECT_FALSE(request->isDone());  // nothing happens before the first poll
  ASSERT_TRUE(PollUntilDone(client, *request));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->status(), 200);
  EXPECT_EQ(request->text(), "hello");
  EXPECT_EQ(request->bytes().size(), 5u);
  EXPECT_EQ(request->url(), local.Url("/hello"));
  // A finished request leaves the client's count even while the test still holds its handle.
  EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(WebClientTest, PostSendsTheFieldsAsAnEncodedForm) {
  engine::WebClient client(Options());
  // The name holds characters with a meaning in form encoding (&, =, + and a space) as well as a
  // non-ASCII letter; each must come back unchanged after the server decodes it.
  auto request = client.Post("/echo", {{"table", "useQuorvane"}, {"name", "Zoë & Co=1;2 +"}, {"score", "42"}});
  ASSERT_TRUE(PollUntilDone(client, *request));
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->text(), "application/x-www-form-urlencoded\ntable=useQuorvane\nname=Zoë & Co=1;2 +\nscore=42\n");
  // A space becomes %20 rather than +, and an empty value keeps its equals sign.
  EXPECT_EQ(engine::WebClient::EncodeForm({{"a b", "c&d"}, {"e", ""}}), "a%20b=c%26d&e=");
}

TEST_F(WebClientTest, ErrorStatusesAndFailedTransfersSayWhy) {
  engine::WebClient::Options o = Options();
  o.timeoutMs = 300;
  engine::WebClient client(o);
  auto missing = client.Get("/missing");
  auto slow = client.Get("/slow");
  auto moved = client.Get("/moved");
  auto refused = client.Get("http://127.0.0.1:1/nothing-listens-here");
  auto file = client.Get("file:///etc/hostname");
  // Each Poll serves the whole client, so waiting for one request also moves the others along.
  for (auto* r : {&missing, &slow, &moved, &refused, &file}) ASSERT_TRUE(PollUntilDone(client, **r));

  EXPECT_EQ(missing->status(), 404);
  EXPECT_EQ(missing->error(), "HTTP 404");
  // An error status still delivers the server's body, while a timed-out transfer leaves the text
  // empty.
  EXPECT_EQ(missing->text(), "no such thing");
  EXPECT_EQ(slow->error(), "timed out");
  EXPECT_EQ(slow->text(), "");
  // Redirects are not followed unless asked for.
  EXPECT_EQ(moved->status(), 302);
  EXPECT_NE(moved->text(), "hello");
  EXPECT_FALSE(refused->error().empty());
  // Status 0 means that no HTTP reply arrived at all.
  EXPECT_EQ(refused->status(), 0);
  EXPECT_FALSE(file->error().empty());
  EXPECT_EQ(file->text(), "");
}

TEST_F(WebClientTest, RedirectsAreFollowedWhenAskedFor) {
  engine::WebClient::Options o = Options();
  o.followRedirects = true;
  engine::WebClient client(o);
  auto moved = client.Get("/moved");
  ASSERT_TRUE(PollUntilDone(client, *moved));
  EXPECT_EQ(moved->status(), 200);
  EXPECT_EQ(moved->text(), "hello");
}

TEST_F(WebClientTest, RepliesPastTheSizeLimitAreCut) {
  engine::WebClient::Options o = Options();
  // Both replies exceed this: /big announces its 300000 bytes up front, while /stream shows its
  // size only as it arrives. Either way no partial text may be left.
  o.maxReplyBytes = 100000;
  engine::WebClient client(o);
  auto declared = client.Get("/big");
  auto streamed = client.Get("/stream");
  ASSERT_TRUE(PollUntilDone(client, *declared));
  ASSERT_TRUE(PollUntilDone(client, *streamed));
  EXPECT_EQ(declared->error(), "reply too large");
  EXPECT_EQ(declared->text(), "");
  EXPECT_EQ(streamed->error(), "reply too large");
  EXPECT_EQ(streamed->text(), "");
}

TEST_F(WebClientTest, PictureRepliesDecodeToRgba) {
  engine::WebClient client(Options());
  auto png = client.Get("/avatar.png");
  auto jpg = client.Get("/avatar.jpg");
  auto text = client.Get("/hello");
  EXPECT_EQ(png->picture(), nullptr);  // not done yet
  for (auto* r : {&png, &jpg, &text}) ASSERT_TRUE(PollUntilDone(client, **r));
  const engine::Picture* p = png->picture();
  ASSERT_NE(p, nullptr) << png->pictureError();
  EXPECT_EQ(p->width, 3);
  EXPECT_EQ(p->rgba, webtest::SamplePixels());
  const engine::Picture* j = jpg->picture();
  ASSERT_NE(j, nullptr) << jpg->pictureError();
  EXPECT_EQ(j->width, 8);
  // Index 2 is the blue channel of the first pixel; the tolerance allows for JPEG loss.
  EXPECT_NEAR(j->rgba[2], 255, 6);
  EXPECT_EQ(text->picture(), nullptr);
  // A reply that is not a picture gives a null picture and explains itself through pictureError.
  EXPECT_FALSE(text->pictureError().empty());
}

TEST_F(WebClientTest, CancelledAndAbandonedRequestsEndCleanly) {
  // Declared outside the block so that the handle outlives the client and can be examined
  // afterwards.
  std::shared_ptr<engine::WebRequest> leftOver;
  {
    engine::WebClient client(Options());
    auto cancelled = client.Get("/slow");
    // This poll sets the transfer going, so Cancel meets a request already under way. It must take
    // effect at once, as the checks below run without another poll.
    client.Poll();
    client.Cancel(*cancelled);
    EXPECT_TRUE(cancelled->isDone());
    EXPECT_EQ(cancelled->error(), "cancelled");
    EXPECT_EQ(client.inFlight(), 0u);
    // The game may drop its handle while the transfer runs; the client finishes it alone.
    client.Get("/hello");
    leftOver = client.Get("/slow");
    client.Poll();
  }
  // Nothing polls after the block ends, so it is the client's destruction that must finish the
  // request and mark it cancelled.
  EXPECT_TRUE(leftOver->isDone());
  EXPECT_EQ(leftOver->error(), "cancelled");
}

}  // namespace
