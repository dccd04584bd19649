// quorvane_game_bench [frames] [seed] [--render]: runs the game as the executable does (loading
// scene, game scene, menu) with the autopilot playing runs back to back, and prints the cost of
// the frames spent in a run (statusGame play): median, p99 and worst, and the heap allocations in
// them, and the coins in the runner's path that went by untaken. The frame is measured from one
// frame's start to the next: input, the scene's frame with
// its physics steps, and the loop around it.
//   default: headless, the simulation alone.
// Under `valgrind --tool=callgrind --instr-atstart=no` only the frames in a run are counted.
//   --render: drawn at 480x800 with the full HUD (SDL_VIDEODRIVER=offscreen and two llvmpipe
//             threads unless the environment says otherwise), on the virtual clock.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <execinfo.h>
#include <time.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif
#ifndef CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif
#include <unistd.h>

#include "core/Modules.h"
#include "engine/App.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/render/GlRenderer.h"
#include "track/ItemInformation.h"

namespace {
std::atomic<long long> gAllocs{0};
// QUORVANE_BENCH_ALLOC_TRACE=N: the stacks of the first N allocations in a run's frames go to stderr.
std::atomic<bool> gTracing{false};
std::atomic<int> gTraceLeft{0};
thread_local bool tInTrace = false;

void TraceAllocation() {
  if (!gTracing.load(std::memory_order_relaxed) || tInTrace || gTraceLeft.fetch_sub(1) <= 0) return;
  tInTrace = true;
  void* stack[24];
  const int depth = backtrace(stack, 24);
  static const char line[] = "--- allocation in a run frame\n";
  (void)!write(2, line, sizeof line - 1);
  backtrace_symbols_fd(stack, depth, 2);
  tInTrace = false;
}
}  // namespace

void* operator new(std::size_t n) {
  gAllocs.fetch_add(1, std::memory_order_relaxed);
  TraceAllocation();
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
  const std::string data =
      (std::filesystem::temp_directory_path() / ("qv-game-bench-" + std::to_string(getpid()))).string();
  std::filesystem::remove_all(data);

  if (const char* n = std::getenv("QUORVANE_BENCH_ALLOC_TRACE")) {
    void* warm[1];
    backtrace(warm, 1);  // loads the unwinder now, not inside the first traced allocation
    gTraceLeft = std::atoi(n);
  }
  engine::AppOptions o;
  o.headless = !render;
  o.virtualClock = true;
  o.frames = frames;
  o.seed = static_cast<uint64_t>(seed);
  o.seedGiven = true;
  o.dataDir = data;
  o.values["autoplay"] = "1";
  // QUORVANE_BENCH_RENDER_SCALE=0.75: the 3D layer at that fraction of the window (default auto).
  if (const char* rs = std::getenv("QUORVANE_BENCH_RENDER_SCALE")) o.values["render-scale"] = rs;

  // Coins that went by the runner inside its body's reach and were not taken (a thin trigger
  // missed at speed would show here). Counted between the measured frames.
  std::vector<qv::ItemInformation*> coins;
  std::vector<float> lastZ;
  long long missedInPath = 0;
  auto CoinCensus = [&] {
    if (coins.empty() && qv::Modules::poolTerrains) {
      qv::Modules::poolTerrains->GetComponentsInChildren<qv::ItemInformation>(coins, true);
      coins.erase(std::remove_if(coins.begin(), coins.end(),
                                 [](qv::ItemInformation* i) { return i->typeItem != qv::TypeItems::coin; }),
                  coins.end());
      lastZ.assign(coins.size(), 1e9f);
    }
    engine::GameObject* hero = qv::Modules::mainCharacter;
    if (!hero) return;
    const engine::Vec3 h = hero->transform.position();
    for (size_t i = 0; i < coins.size(); ++i) {
      engine::GameObject* g = coins[i]->gameObject();
      const bool shown = g->activeInHierarchy() && !g->transform.children().empty() &&
                         g->transform.children().front()->gameObject->activeSelf();
      const engine::Vec3 c = g->transform.position();
      const float z = shown ? c.z : 1e9f;
      // Fully past the runner's body this frame, in its lane and at its height.
      if (lastZ[i] > -1.5f && z <= -1.5f && std::abs(c.x - h.x) < 1.0f && c.y > h.y - 0.5f && c.y < h.y + 3.4f) {
        ++missedInPath;
      }
      lastZ[i] = z;
    }
  };
  long long drawCalls = 0, drawCalls2d = 0, quads2d = 0, triangles = 0, objects = 0, particles = 0;
  double pixels2d = 0;
  long long framesUploading = 0, framesMeshUploading = 0;
  std::vector<double> ms;
  std::vector<long long> allocs;
  // QUORVANE_BENCH_FRAMES=FILE writes one line per measured frame, to see which frames make the tail.
  struct FrameRow {
    double ms;
    int triangles, quads2d, drawCalls;
    float pixels2d;
  };
  std::vector<FrameRow> rows;
  const char* rowsPath = std::getenv("QUORVANE_BENCH_FRAMES");
  if (rowsPath) rows.reserve(static_cast<size_t>(frames));
  ms.reserve(static_cast<size_t>(frames));
  allocs.reserve(static_cast<size_t>(frames));
  auto cpu = [] {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec * 1e-6;
  };
  double lastCpu = 0, cpuInRun = 0;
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
      cpuInRun += cpu() - lastCpu;
      const auto& st = engine::render::GlRenderer::lastFrameStats();
      drawCalls += st.drawCalls, drawCalls2d += st.drawCalls2d, quads2d += st.quads2d;
      triangles += st.triangles, objects += st.objects, particles += st.particles;
      pixels2d += st.pixels2d;
      if (st.textureUploads > 0) ++framesUploading;
      if (st.meshUploads > 0) ++framesMeshUploading;
      if (rowsPath) rows.push_back({ms.back(), st.triangles, st.quads2d, st.drawCalls, st.pixels2d});
    }
    if (inRun) CoinCensus();
    last = Clock::now();
    lastCpu = cpu();
    lastAllocs = gAllocs.load(std::memory_order_relaxed);
    // Under callgrind (--instr-atstart=no) only the frames of a run are counted.
    if (inRun && !lastInRun) CALLGRIND_START_INSTRUMENTATION;
    if (!inRun && lastInRun) CALLGRIND_STOP_INSTRUMENTATION;
    lastInRun = inRun;
    gTracing.store(inRun && gTraceLeft.load(std::memory_order_relaxed) > 0, std::memory_order_relaxed);
  });
  const int code = engine::App::Run(o, "Loading");
  std::filesystem::remove_all(data);
  if (code != 0 || ms.empty()) {
    std::fprintf(stderr, "game bench: the run ended with %d and %zu frames in a run\n", code, ms.size());
    return 1;
  }
  if (rowsPath) {
    if (FILE* f = std::fopen(rowsPath, "w")) {
      std::fprintf(f, "frame ms triangles quads2d pixels2d drawCalls\n");
      for (size_t i = 0; i < rows.size(); ++i)
        std::fprintf(f, "%zu %.3f %d %d %.0f %d\n", i, rows[i].ms, rows[i].triangles, rows[i].quads2d, rows[i].pixels2d,
                     rows[i].drawCalls);
      std::fclose(f);
    }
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
  if (render) {
    const double n = static_cast<double>(ms.size());
    std::printf("per frame: %.1f draw calls (%.1f of the 2D layer), %.1f 2D quads covering %.2f screens\n",
                drawCalls / n, drawCalls2d / n, quads2d / n, pixels2d / n / (480.0 * 800.0));
    std::printf("CPU time per frame, all threads: %.2f ms\n", cpuInRun / n);
    std::printf("per frame: %.0f mesh triangles in %.1f objects, %.1f particles\n", triangles / n, objects / n,
                particles / n);
    std::printf("frames that sent a texture to the GPU: %lld\n", framesUploading);
    std::printf("frames that sent a mesh to the GPU: %lld\n", framesMeshUploading);
  }
  std::printf("coins in the runner's path that went by untaken: %lld\n", missedInPath);
  return 0;
}
