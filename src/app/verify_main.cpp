// quorvane-verify: plays a session's recording again with the game's own code, headless and as
// fast as it goes, and says whether the run it ends on is the one claimed.
//   quorvane-verify FILE [--score N --coins N --end NAME] [--ghost-out TRACK]
//   quorvane-verify --batch
// The batch form says "verify batch ready" once the game's data is loaded, then takes one run
// a line on its input (the same arguments, separated by tabs) and answers each with the lines
// above and "verify exit=N" (-1: the check died). Each run is played in a child forked from
// the loaded state, so nothing of one run reaches the next.
// Prints "verify verdict=checked|refused|unchecked score= coins= end= frames= seconds=
// ticketSeconds= reason=..." (the figures once the replay ran) and then the game's report line. Exit 0 checked, 1
// refused, 3 unchecked (a build this program is not), 2 a usage error.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/AssetsHere.h"
#include "core/Modules.h"
#include "engine/App.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Replay.h"
#include "engine/SceneLoader.h"
#include "hero/ToHero.h"
#include "pages/ShopRules.h"

namespace {

// The flags a player's game may run with; anything else (power-ups given, pages shown) changes
// the game and is no run of the shop's rules.
bool FlagAllowed(const std::string& name) {
  static const char* kAllowed[] = {"autoplay", "race", "rematch", "server", "geocoder", "location", "lang"};
  for (const char* a : kAllowed)
    if (name == a) return true;
  return false;
}

// A finger needs this long between two touches (a fast double tap is some 60 ms).
constexpr double kMinTouchGap = 0.040;

// Input no hand makes: touches or presses closer together than a finger can.
std::string CheckInputPace(const engine::Replay::Data& d) {
  std::vector<double> start;  // each frame's start, in seconds
  start.reserve(d.frames() + 1);
  uint64_t ticks = 0;
  for (auto& [count, t] : d.steps)
    for (uint32_t i = 0; i < count; ++i) {
      start.push_back(static_cast<double>(ticks) / engine::Replay::kTicksPerSecond);
      ticks += t;
    }
  auto at = [&](uint32_t frame) { return frame < start.size() ? start[frame] : 1e18; };
  double lastDown = -1;
  double lastKey[16];
  for (double& k : lastKey) k = -1;
  for (const auto& e : d.events) {
    const double t = at(e.frame);
    if (e.kind == engine::Replay::EventKind::down) {
      if (lastDown >= 0 && t - lastDown < kMinTouchGap) return "input faster than a finger";
      lastDown = t;
    } else if (e.kind == engine::Replay::EventKind::keyDown && e.extra < 16) {
      if (lastKey[e.extra] >= 0 && t - lastKey[e.extra] < kMinTouchGap) return "input faster than a finger";
      lastKey[e.extra] = t;
    }
  }
  return {};
}

// What the shop lets a player have.
std::string CheckGoods() {
  using namespace qv;
  for (int code = 0; code <= 5; ++code)
    if (const int* level = ShopRules::UpgradeLevel(code); level && (*level < 0 || *level > Modules::maxLevelItem))
      return "upgrade " + std::to_string(code) + " at level " + std::to_string(*level) + " above the shop's cap";
  for (int code : {2, 4, 5}) {
    int max = 0;
    if (const int* n = ShopRules::BoostCount(code, &max); n && (*n < 0 || *n > max))
      return "boost " + std::to_string(code) + " count " + std::to_string(*n) + " above the shop's cap";
  }
  if (Modules::totalKey < 0 || Modules::totalCoin < 0) return "negative coins or keys";
  return {};
}

// One line; the reason last, as it has spaces.
int Verdict(const char* verdict, const std::string& reason, int code, const std::string& figures = "") {
  std::printf("verify verdict=%s%s reason=%s\n", verdict, figures.c_str(), reason.empty() ? "-" : reason.c_str());
  std::fflush(stdout);
  return code;
}

int CheckRun(const std::vector<std::string>& args) {
  const int argc = static_cast<int>(args.size());
  std::string file;
  long long wantScore = -1, wantCoins = -1;
  std::string wantEnd;
  std::string ghostOut;  // the checked run's ghost track, for races against it
  for (int i = 0; i < argc; ++i) {
    const std::string& a = args[static_cast<size_t>(i)];
    auto value = [&]() -> const char* { return i + 1 < argc ? args[static_cast<size_t>(++i)].c_str() : nullptr; };
    const char* v = nullptr;
    if (a == "--score" && (v = value()))
      wantScore = std::atoll(v);
    else if (a == "--coins" && (v = value()))
      wantCoins = std::atoll(v);
    else if (a == "--end" && (v = value()))
      wantEnd = v;
    else if (a == "--ghost-out" && (v = value()))
      ghostOut = v;
    else if (file.empty() && !a.starts_with("--"))
      file = a;
    else {
      std::fprintf(stderr,
                   "usage: quorvane-verify FILE [--score N --coins N --end NAME] [--ghost-out TRACK] | --batch\n");
      return 2;
    }
  }
  if (file.empty()) {
    std::fprintf(stderr,
                 "usage: quorvane-verify FILE [--score N --coins N --end NAME] [--ghost-out TRACK] | --batch\n");
    return 2;
  }
  std::string bytes, error;
  engine::Replay::Data data;
  if (!engine::ReadFile(file, bytes)) {
    std::fprintf(stderr, "quorvane-verify: cannot read %s\n", file.c_str());
    return 2;
  }
  if (bytes.size() >= 13 && std::memcmp(bytes.data(), "QVRP", 4) == 0) {
    uint64_t build = 0;
    for (int b = 0; b < 8; ++b) build |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[5 + b])) << (8 * b);
    // Another build plays differently: kept for later, never judged here.
    if (build != engine::Replay::BuildId()) return Verdict("unchecked", "unknown build", 3), 3;
  }
  if (!engine::Replay::Decode(bytes, data, error)) return Verdict("refused", error, 1), 1;
  for (auto& [name, v] : data.flags)
    if (!FlagAllowed(name)) return Verdict("refused", "flag " + name + " changes the game", 1), 1;
  if (std::string pace = CheckInputPace(data); !pace.empty()) return Verdict("refused", pace, 1), 1;
  double ticketSeconds = -1;
  {
    uint64_t ticks = 0, frame = 0;
    size_t m = 0;
    for (auto& [count, t] : data.steps) {
      for (uint32_t i = 0; i < count; ++i, ++frame) {
        while (m < data.marks.size() && data.marks[m].first <= frame) {
          if (data.marks[m].second == engine::Replay::kMarkTicket)
            ticketSeconds = static_cast<double>(ticks) / engine::Replay::kTicksPerSecond;
          ++m;
        }
        ticks += t;
      }
    }
    if (ticketSeconds >= 0) ticketSeconds = data.seconds() - ticketSeconds;
  }

  engine::Log::SetLevel(engine::LogLevel::warn);
  engine::AppOptions options;
  options.headless = true;
  options.virtualClock = true;
  options.values["replay"] = file;
  if (!ghostOut.empty()) options.values["ghost-out"] = ghostOut;
  if (int code = engine::App::Start(options, "Loading"); code != 0) {
    std::fprintf(stderr, "quorvane-verify: the game did not start (%d)\n", code);
    return 2;
  }
  while (engine::App::Iterate()) {
  }
  // Whole points, as the game posts them and its report prints them.
  const long long score = static_cast<long long>(qv::Modules::scorePlayer);
  const long long coins = qv::Modules::coinPlayer;
  const std::string end = qv::ToHero::DeathName();
  std::string reason;
  if (std::string goods = CheckGoods(); !goods.empty())
    reason = goods;
  else if (wantScore >= 0 && score != wantScore)
    reason = "score " + std::to_string(wantScore) + " claimed, the replay ends on " + std::to_string(score);
  else if (wantCoins >= 0 && coins != wantCoins)
    reason = "coins " + std::to_string(wantCoins) + " claimed, the replay ends on " + std::to_string(coins);
  else if (!wantEnd.empty() && end != wantEnd)
    reason = "end " + wantEnd + " claimed, the replay ends on " + end;
  char figures[192];
  std::snprintf(figures, sizeof figures, " score=%lld coins=%lld end=%s frames=%u seconds=%.3f ticketSeconds=%.3f",
                score, coins, end.c_str(), data.frames(), data.seconds(), ticketSeconds);
  const int code = reason.empty() ? Verdict("checked", "", 0, figures) : Verdict("refused", reason, 1, figures);
  engine::App::Stop();                                                // prints the report line (and writes the ghost)
  if (code != 0 && !ghostOut.empty()) std::remove(ghostOut.c_str());  // no ghost of a refused run
  return code;
}

// Many runs, one process: the data is loaded once, each run forked from that state.
int Batch() {
  engine::Log::SetLevel(engine::LogLevel::warn);
  try {
    engine::App::PreloadTemplates();
  } catch (const engine::SceneDataError& e) {
    std::fprintf(stderr, "quorvane-verify: %s\n", e.what());
    return 2;
  }
  std::printf("verify batch ready\n");
  std::fflush(stdout);
  char* line = nullptr;
  size_t room = 0;
  ssize_t n;
  while ((n = getline(&line, &room, stdin)) > 0) {
    std::string request(line, static_cast<size_t>(n));
    while (!request.empty() && (request.back() == '\n' || request.back() == '\r')) request.pop_back();
    std::vector<std::string> args;
    for (size_t at = 0;;) {
      const size_t tab = request.find('\t', at);
      args.push_back(request.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    std::fflush(stdout);
    const pid_t batch = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // a check outlives no batch
      if (getppid() != batch) _exit(2);  // (nor one that ended before the line above)
      const int code = CheckRun(args);
      std::fflush(stdout);
      _exit(code);
    }
    int status = 0, code = -1;
    if (pid > 0) {
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      if (WIFEXITED(status)) code = WEXITSTATUS(status);
    }
    std::printf("verify exit=%d\n", code);
    std::fflush(stdout);
  }
  std::free(line);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const engine::AssetSearch where = qv::AssetsHere(argv[0]);
  if (!engine::Assets::Locate(where, nullptr)) {
    std::fprintf(stderr, "quorvane-verify: cannot find the game's assets; set QUORVANE_ASSETS\n");
    return 2;
  }
  if (argc == 2 && std::strcmp(argv[1], "--batch") == 0) return Batch();
  return CheckRun(std::vector<std::string>(argv + 1, argv + argc));
}
