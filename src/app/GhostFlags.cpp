// --ghost-out FILE writes the ghost track of the session's last run (with --replay: a rival's
// checked recording made into the ghost a race shows). --ghost FILE races that track: its runner
// is drawn beside the player in every run of the session, see-through and without colliders.
#include <fstream>
#include <sstream>
#include <string>

#include "engine/App.h"
#include "engine/Log.h"
#include "hero/GhostTrack.h"

namespace qv {
namespace {

std::string Option(const char* name) {
  const auto& v = engine::App::options().values;
  auto it = v.find(name);
  return it == v.end() ? "" : it->second;
}

void LoadGhostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  GhostTrack track;
  std::string error;
  if (!in || !GhostTrack::Decode(bytes.str(), track, error)) {
    engine::Log::Error("--ghost: %s: %s", path.c_str(), error.empty() ? "cannot read" : error.c_str());
    return;
  }
  if (!GhostRunner::Load(std::move(track))) {
    engine::Log::Warn("--ghost: %s was made by another build: not offered", path.c_str());
    return;
  }
  engine::Log::Info("ghost: %zu samples, %.1f s, score %d", GhostRunner::track().samples.size(),
                    GhostRunner::track().seconds(), GhostRunner::track().score);
}

const bool kFlags = [] {
  engine::App::DeclareFlag({"ghost", true, "race the ghost track in FILE (made with --ghost-out)"});
  engine::App::DeclareFlag({"ghost-out", true, "write the ghost track of the session's last run to FILE"});
  engine::App::AddPreFrameHook([] {
    static bool started = false;
    if (!started) {
      started = true;
      if (const std::string out = Option("ghost-out"); !out.empty()) GhostRecorder::Begin();
      if (const std::string in = Option("ghost"); !in.empty()) LoadGhostFile(in);
    }
    GhostRecorder::Frame();
    GhostRunner::Frame();
  });
  engine::App::AddStopHook([] {
    const std::string out = Option("ghost-out");
    if (out.empty() || !GhostRecorder::active()) return;
    std::ofstream f(out, std::ios::binary);
    const std::string bytes = GhostRecorder::track().Encode();
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) engine::Log::Error("--ghost-out: cannot write %s", out.c_str());
  });
  return true;
}();

}  // namespace
}  // namespace qv
