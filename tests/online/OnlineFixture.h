#pragma once
// A score server stand-in on loopback (cpp-httplib, in process): each path answers with a reply
// the test sets, every request is recorded, and a path may be held until the test releases it.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TestEnv.h"
#include "engine/Object.h"
#include "engine/Settings.h"
#include "online/WebService.h"

namespace qvtest {

struct SeenRequest {
  std::string method, path, query, contentType, body;
  std::vector<std::pair<std::string, std::string>> fields;  // the form, in order
};

class StandInServer {
 public:
  struct Reply {
    std::string body;
    int status = 200;
    bool hold = false;  // answer only once Release() is called
  };

  StandInServer() {
    auto handler = [this](const httplib::Request& q, httplib::Response& r) {
      Reply reply;
      {
        std::unique_lock lock(mutex);
        SeenRequest seen{q.method, q.path, "", q.get_header_value("Content-Type"), q.body, {}};
        for (auto& [k, v] : q.params) {
          if (!seen.query.empty()) seen.query += "&";
          seen.query += k + "=" + v;
        }
        if (q.method == "POST") seen.fields = Decode(q.body);
        seen_.push_back(std::move(seen));
        auto it = replies_.find(q.path);
        if (it == replies_.end()) {
          r.status = 404;
          return;
        }
        reply = it->second;
        if (reply.hold) cv.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
      }
      r.status = reply.status;
      r.set_content(reply.body, "text/plain");
    };
    server.Get(R"(/.*)", handler);
    server.Post(R"(/.*)", handler);
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~StandInServer() {
    Release();
    server.stop();
    thread.join();
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port); }
  void Set(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex);
    replies_[path] = std::move(reply);
  }
  void Release() {
    {
      std::lock_guard lock(mutex);
      released = true;
    }
    cv.notify_all();
  }
  std::vector<SeenRequest> Seen() {
    std::lock_guard lock(mutex);
    return seen_;
  }
  int Count(const std::string& path) {
    int n = 0;
    for (auto& s : Seen()) n += s.path == path;
    return n;
  }

  static std::vector<std::pair<std::string, std::string>> Decode(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t start = 0;
    while (start <= body.size() && !body.empty()) {
      size_t amp = body.find('&', start);
      std::string part = body.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
      size_t eq = part.find('=');
      out.emplace_back(httplib::detail::decode_url(part.substr(0, eq), true),
                       eq == std::string::npos ? "" : httplib::detail::decode_url(part.substr(eq + 1), true));
      if (amp == std::string::npos) break;
      start = amp + 1;
    }
    return out;
  }

  int port = 0;

 private:
  httplib::Server server;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable cv;
  bool released = false;
  std::map<std::string, Reply> replies_;
  std::vector<SeenRequest> seen_;
};

// The game fixture pointed at a stand-in server, with a short transfer time-out.
class OnlineTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::Settings::Reload();
    engine::Settings::Set("server", web.Base());
    engine::Settings::Set("geocoder", web.Base());
    engine::WebClient::Options o;
    o.timeoutMs = 3000;
    qv::WebService::Reset(o);
  }
  void TearDown() override {
    qv::WebService::Reset({});
    engine::Settings::Reload();
    GameTest::TearDown();
  }
  template <class T>
  T* Make(const char* name = "Online") {
    auto* obj = scene->CreateObject(name);
    return obj->AddComponent<T>();
  }
  // Frames of 1/60 s of game time until `done` holds (real time passes too: the replies come
  // from another thread). False if it never did within `maxFrames`.
  template <class F>
  bool RunUntil(F done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      scene->Frame(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
  }

  StandInServer web;
};

}  // namespace qvtest
