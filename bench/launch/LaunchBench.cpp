// quorvane_launch_bench [--window] [--runs N]: starts the game as the executable does, from the
// loading scene, and stops after the first frame of the game scene. Prints the wall time to
// that frame, the game time it took (the loading scene's own waits: splash, the pause before the
// build, one piece per physics step, the transition) and the peak resident memory; headless, it
// also counts heap allocations in the settled menu frames that follow.
//   headless: the virtual clock, no waiting: the time is the work of loading alone.
//   --window: a real window (SDL_VIDEODRIVER=offscreen works without a display) on the real
//             clock: what a player waits.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"

namespace {
using Clock = std::chrono::steady_clock;
std::atomic<long long> gAllocs{0};
std::atomic<bool> gCounting{false};
}  // namespace

// Heap allocations in the settled menu frames (the game's per-frame path should make none).
void* operator new(std::size_t n) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
  bool window = false;
  int runs = 1;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--window"))
      window = true;
    else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
  }
  if (window && !std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::Log::SetLevel(engine::LogLevel::warn);
  engine::Assets::SetRoots(QUORVANE_ASSETS, QUORVANE_GENERATED);

  const auto data = std::filesystem::temp_directory_path() / ("qv-launch-bench-" + std::to_string(::getpid()));
  std::vector<double> wall;
  double gameTime = 0;
  long long frames = 0;
  Clock::time_point start;
  int seen = 0;
  // Headless, the menu then runs on: 2 s to settle (the transition panel goes), 5 s counted.
  const int settle = 120, counted = 300;
  engine::App::AddPreFrameHook([&] {
    if (engine::App::currentSceneName() != "MainGame") return;
    ++seen;
    // The second look at the game scene comes right after its first frame was made (and drawn).
    if (seen == 2) {
      wall.push_back(std::chrono::duration<double>(Clock::now() - start).count());
      gameTime = engine::Time::time;
      frames = engine::Time::frameCount;
      if (window) engine::App::Quit(0);
    }
    if (seen == 2 + settle) gCounting = true;
    if (seen == 2 + settle + counted) {
      gCounting = false;
      engine::App::Quit(0);
    }
  });
  for (int r = 0; r < runs; ++r) {
    std::filesystem::remove_all(data);
    engine::SceneLoader::ClearTemplates();  // each run loads them again, as a launch does
    engine::AppOptions o;
    o.headless = !window;
    o.virtualClock = !window;
    o.seed = 1;
    o.seedGiven = true;
    o.dataDir = data.string();
    o.frames = 100000;
    seen = 0;
    start = Clock::now();
    if (engine::App::Run(o, "Loading") != 0 || seen < 2) {
      std::fprintf(stderr, "launch bench: the game scene was never reached\n");
      return 1;
    }
  }
  std::filesystem::remove_all(data);
  std::sort(wall.begin(), wall.end());
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf(
      "launch %s: first game-scene frame after %.3f s wall (median of %d; best %.3f), %.2f s of game time, %lld "
      "frames\n",
      window ? "window, real clock" : "headless, virtual clock", wall[wall.size() / 2], runs, wall.front(), gameTime,
      frames);
  std::printf("peak resident memory: %.1f MB\n", static_cast<double>(ru.ru_maxrss) / 1024.0);
  if (!window)
    std::printf("menu frames: %.2f heap allocations per frame over %d frames\n",
                static_cast<double>(gAllocs.load()) / (counted * runs), counted * runs);
  return 0;
}
