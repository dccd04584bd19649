// quorvane_game_bench [frames] [seed] [--render]: runs the game as the executable does (loading
// scene, game scene, menu) with the autopilot playing runs back to back, and prints the cost of
// the frames spent in a run (statusGame play): median, p99 and worst, and the heap allocations in
// them. The frame is measured from one frame's start to the next: input, the scene's frame with
// its physics steps, and the loop around it.
//   default: headless, the simulation alone.
//   --render: drawn at 480x800 with the full HUD (SDL_VIDEODRIVER=offscreen and two llvmpipe
//             threads unless the environment says otherwise), on the virtual clock.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "core/Modules.h"
#include "engine/App.h"
#include "engine/Assets.h"
#include "engine/Log.h"

namespace {
std::atomic<long long> gAllocs{0};
}  // namespace

void* operator new(std::size_t n) {
  gAllocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
  using Clock = std::chrono::steady_clock;
  const int frames = argc > 1 ? std::atoi(argv[1]) : 12000;
  const int seed = argc > 2 ? std::atoi(argv[2]) : 1;
  const bool render = argc > 3 && std::string(argv[3]) == "--render";
  if (render) {
    setenv("LP_NUM_THREADS", "2", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  }
  engine::Log::SetLevel(engine::LogLevel::warn);
  engine::Assets::SetRoots(QUORVANE_ASSETS, QUORVANE_GENERATED);
  const std::string data = (std::filesystem::temp_directory_path() / ("qv-game-bench-" + std::to_string(getpid()))).string();
  std::filesystem::remove_all(data);

  engine::AppOptions o;
  o.headless = !render;
  o.virtualClock = true;
  o.frames = frames;
  o.seed = static_cast<uint64_t>(seed);
  o.seedGiven = true;
  o.dataDir = data;
  o.values["autoplay"] = "1";

  std::vector<double> ms;
  std::vector<long long> allocs;
  ms.reserve(static_cast<size_t>(frames));
  allocs.reserve(static_cast<size_t>(frames));
  Clock::time_point last{};
  long long lastAllocs = 0;
  bool lastInRun = false;
  engine::App::AddPreFrameHook([&] {
    const Clock::time_point now = Clock::now();
    const long long a = gAllocs.load(std::memory_order_relaxed);
    // The frame that just ended counts when it began and ended in a run.
    const bool inRun = qv::Modules::statusGame == qv::StatusGame::play;
    if (lastInRun && inRun) {
      ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
      allocs.push_back(a - lastAllocs);
    }
    last = now;
    lastAllocs = gAllocs.load(std::memory_order_relaxed);
    lastInRun = inRun;
  });
  const int code = engine::App::Run(o, "Loading");
  std::filesystem::remove_all(data);
  if (code != 0 || ms.empty()) {
    std::fprintf(stderr, "game bench: the run ended with %d and %zu frames in a run\n", code, ms.size());
    return 1;
  }
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()))]; };
  long long total = 0, framesWith = 0, most = 0;
  for (long long a : allocs) {
    total += a;
    if (a > 0) ++framesWith;
    most = std::max(most, a);
  }
  std::printf("game frame (%s, autopilot, in a run): %zu frames  median %.3f ms  p99 %.3f ms  worst %.3f ms\n",
              render ? "drawn 480x800 with the HUD" : "headless", ms.size(), at(0.5), at(0.99), sorted.back());
  std::printf("heap allocations in those frames: %lld in %lld frames (most in one frame %lld), %.3f per frame\n", total,
              framesWith, most, static_cast<double>(total) / static_cast<double>(ms.size()));
  return 0;
}
