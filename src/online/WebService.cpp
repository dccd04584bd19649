#include "online/WebService.h"

#include "engine/App.h"
#include "engine/Scene.h"
#include "engine/Settings.h"

namespace qv {
namespace {

constexpr int kVirtualFrameWaitMs = 4;

struct State {
  std::unique_ptr<engine::WebClient> client;
  engine::Scene* polledBy = nullptr;
  // Lives inside the scene's hook: expires when that scene (and its hook) is gone.
  std::weak_ptr<int> hookAlive;
};
State& S() {
  static State s;
  return s;
}

void AttachToScene() {
  State& s = S();
  engine::Scene* scene = engine::Scene::Current();
  if (!scene || (s.polledBy == scene && !s.hookAlive.expired())) return;
  auto token = std::make_shared<int>(0);
  s.hookAlive = token;
  s.polledBy = scene;
  scene->AddFrameHook([token] {
    State& st = S();
    if (!st.client || st.hookAlive.lock() != token) return;
    // On the virtual clock frames take no time, and a reply that a phone gets within a frame
    // or two would arrive only after many seconds of game time: while a request is in flight
    // each frame gives the network a few real milliseconds.
    if (engine::App::options().virtualClock) st.client->WaitForActivity(kVirtualFrameWaitMs);
    st.client->Poll();
  });
}

}  // namespace

engine::WebClient& WebService::Client() {
  State& s = S();
  if (!s.client) s.client = std::make_unique<engine::WebClient>();
  AttachToScene();
  return *s.client;
}

void WebService::Reset(const engine::WebClient::Options& options) {
  State& s = S();
  s.client = std::make_unique<engine::WebClient>(options);
  AttachToScene();
}

std::string WebService::ScoreServerUrl(const std::string& path) {
  std::string base = engine::Settings::scoreServer();
  if (!path.empty() && path.front() != '/') base += '/';
  return base + path;
}

engine::Task WebService::WaitReply(std::shared_ptr<engine::WebRequest> request, float requestTime, float maxTime) {
  float spent = 0;
  while (!request->isDone() && spent < maxTime) {
    if (requestTime > 0)
      co_await engine::Wait{requestTime};
    else
      co_await engine::NextFrame{};  // a zero interval must not spin inside one frame
    spent += requestTime;
  }
  // A named awaiter: GCC 12 destroys a temporary one twice when it holds a std::function.
  engine::WaitUntil completed{[request] { return request->isDone(); }};
  co_await completed;
}

const std::string& WebService::ReplyText(const engine::WebRequest& request) {
  static const std::string kEmpty;
  return request.error().empty() ? request.text() : kEmpty;
}

}  // namespace qv
