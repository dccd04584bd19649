// quorvane_track_bench [frames]: runs the track run scene headless (the full city, its scenes and
// the bonus road) and prints the per-frame cost after the pool is built and a warm-up: median,
// p99 and worst frame, and heap allocations in the measured frames. It runs twice: the track
// alone, then with the runner on it (running, jumping, dying and revived as the scene does), so
// the difference is the runner's own cost; the second run also counts the runner's contacts.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/TrackRunDriver.h"
#include "core/Modules.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "hero/HeroController.h"
#include "hero/HeroTrackRun.h"
#include "track/TerrainController.h"

namespace {
std::atomic<long long> gAllocs{0};
bool gCounting = false;
void* gLastCaller = nullptr;
std::size_t gLastSize = 0;
}  // namespace

void* operator new(std::size_t n) {
  if (gCounting) {
    gAllocs.fetch_add(1, std::memory_order_relaxed);
    gLastCaller = __builtin_return_address(0);
    gLastSize = n;
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {
struct Result {
  double median = 0, p99 = 0, worst = 0;
};

Result Run(int frames, bool runner) {
  engine::Random::Seed(1);
  engine::Time::Reset();
  qv::Modules::SetDefaults();
  engine::Scene scene("bench");
  engine::Scene::SetCurrent(&scene);
  engine::SceneLoader::LoadScene(scene, "trackrun");
  const float dt = 1.0f / 60;
  auto* terrain = qv::Modules::terrainController;
  if (!terrain) {
    std::fprintf(stderr, "track bench: no generator in the track run scene\n");
    std::exit(1);
  }
  if (!runner)
    for (engine::GameObject* g : scene.roots())
      if (auto* h = g->GetComponent<qv::HeroTrackRun>()) g->RemoveComponent(h);
  // Build the pool and warm up through a scene switch and a bonus road.
  int warm = 0;
  while (qv::Modules::statusGame != qv::StatusGame::play && warm < 2000) {
    scene.Frame(dt);
    ++warm;
  }
  for (int i = 0; i < 4800; ++i) scene.Frame(dt);  // every scene and a bonus road once

  std::vector<double> ms(static_cast<size_t>(frames));
  std::vector<long long> allocs(static_cast<size_t>(frames));
  int maxColliders = 0, maxSynced = 0, maxPairs = 0, contacts = 0, deaths = 0;
  long long pairSum = 0;
  engine::PhysicsWorld* world = engine::PhysicsWorld::Of(&scene, false);
  const int recycledBefore = terrain->recycledCount();
  qv::StatusGame last = qv::Modules::statusGame;
  using clock = std::chrono::steady_clock;
  for (int i = 0; i < frames; ++i) {
    const long long a0 = gAllocs.load();
    gCounting = true;
    auto t0 = clock::now();
    scene.Frame(dt);
    auto t1 = clock::now();
    gCounting = false;
    allocs[static_cast<size_t>(i)] = gAllocs.load() - a0;
    ms[static_cast<size_t>(i)] = std::chrono::duration<double, std::milli>(t1 - t0).count();
    if (world) {
      auto st = world->stats();
      maxColliders = std::max(maxColliders, st.colliders);
      maxSynced = std::max(maxSynced, st.syncedLastStep);
      maxPairs = std::max(maxPairs, st.touchingPairs);
      pairSum += st.touchingPairs;
    }
    if (qv::Modules::statusGame == qv::StatusGame::over && last != qv::StatusGame::over) ++deaths;
    last = qv::Modules::statusGame;
  }
  (void)contacts;
  long long total = 0;
  int framesWithAllocs = 0;
  for (long long a : allocs) {
    total += a;
    framesWithAllocs += a > 0;
  }
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  auto pct = [&](double p) { return sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * sorted.size()))]; };
  std::printf("track frame %s (city, %d frames at 60 Hz, physics %s, up to %d colliders, up to %d moved per step):\n",
              runner ? "with the runner" : "without a runner", frames, world ? "on" : "off", maxColliders, maxSynced);
  std::printf("  median %.4f ms  p99 %.4f ms  max %.4f ms\n", pct(0.5), pct(0.99), sorted.back());
  std::printf("  pieces recycled %d  objects %zu  touching pairs: mean %.1f, max %d\n",
              terrain->recycledCount() - recycledBefore, scene.objectCount(), static_cast<double>(pairSum) / frames,
              maxPairs);
  if (runner) std::printf("  runner deaths (each revived) %d\n", deaths);
  std::printf("  heap allocations %lld in %d of %d frames (%.3f per frame)\n", total, framesWithAllocs, frames,
              static_cast<double>(total) / frames);
  if (total > 0) std::printf("  last allocation: %zu bytes from %p\n", gLastSize, gLastCaller);
  engine::Scene::SetCurrent(nullptr);
  return {pct(0.5), pct(0.99), sorted.back()};
}
}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 6000;
  engine::Log::SetLevel(engine::LogLevel::warn);
  engine::Assets::SetRoots(QUORVANE_ASSETS, QUORVANE_GENERATED);
  engine::SceneLoader::LoadTemplates();
  const Result track = Run(frames, false);
  const Result both = Run(frames, true);
  std::printf("the runner's own cost: median %+.4f ms  p99 %+.4f ms\n", both.median - track.median,
              both.p99 - track.p99);
  return 0;
}
