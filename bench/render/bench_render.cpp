// Render frame time of the showcase at 480x800: median and 99th percentile over N frames after
// a warm-up, with glFinish after every frame so the figure is the GPU's work as well as ours.
// A scene that builds a track pool first (trackrun) is warmed up until the run is under way, so
// the measured frames are the moving track (with the runner on it), not the loading.
// Wall-clock figures on a shared machine swing with its load; for a steady count of the work,
// run under `valgrind --tool=callgrind --instr-atstart=no`: only the measured frames are counted.
// Defaults: the offscreen video driver and two llvmpipe threads, unless the environment says
// otherwise. QUORVANE_MSAA=0|2|4 picks the multisampling (default: as the game would, 4 on a GPU,
// none on a software rasteriser).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <time.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif
#ifndef CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include "core/Modules.h"
#include "engine/App.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "engine/render/SdlPresenter.h"

// Every C++ allocation is counted, so the figures show whether the frame allocates.
static std::atomic<long> gNews{0};
void* operator new(std::size_t n) {
  ++gNews;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
  setenv("LP_NUM_THREADS", "2", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
  std::string sceneName = argc > 2 ? argv[2] : "showcase";
  engine::Assets::SetRoots(QUORVANE_ASSETS, QUORVANE_GENERATED);
  engine::AppOptions options;
  engine::render::SdlPresenter presenter;
  std::string error;
  if (!presenter.Init(options, error)) {
    std::fprintf(stderr, "bench_render: no GL context: %s\n", error.c_str());
    return 1;
  }
  engine::Time::Reset();
  engine::Scene scene("bench");
  engine::Scene::SetCurrent(&scene);
  try {
    engine::SceneLoader::LoadTemplates();
    engine::SceneLoader::LoadScene(scene, sceneName);
  } catch (const engine::SceneDataError& e) {
    std::fprintf(stderr, "bench_render: %s\n", e.what());
    return 1;
  }
  using clock = std::chrono::steady_clock;
  std::vector<double> render, whole, submit;
  render.reserve(frames);
  whole.reserve(frames);
  const int warmup = 60;
  // A track scene: step until its pool is built and the run plays (one piece per physics step).
  int loading = 0;
  if (scene.Find("TrackPool") || scene.Find("TrackRun")) {
    while (qv::Modules::statusGame != qv::StatusGame::play && loading < 20000) {
      presenter.PumpEvents();
      scene.Frame(1.0f / 60.0f);
      ++loading;
      if (loading % 8 == 0) {  // now and then draw, as the loading screen would
        presenter.Render(scene);
        presenter.Present();
      }
    }
    if (qv::Modules::statusGame != qv::StatusGame::play) {
      std::fprintf(stderr, "bench_render: the track run never started\n");
      return 1;
    }
  }
  long newsMeasured = 0, newsRender = 0;
  // CPU seconds of every thread (ours and the rasteriser's): comparable on a busy machine,
  // where wall-clock figures also carry other programs' load.
  auto cpu = [] {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
  };
  double cpuMeasured = 0, drawSum = 0, triSum = 0;
  int drawMax = 0, triMax = 0;
  for (int i = 0; i < warmup + frames; ++i) {
    if (i == warmup) CALLGRIND_START_INSTRUMENTATION;
    long before = gNews.load();
    double cpu0 = cpu();
    auto t0 = clock::now();
    presenter.PumpEvents();
    scene.Frame(1.0f / 60.0f);
    auto t1 = clock::now();
    long beforeRender = gNews.load();
    presenter.Render(scene);
    auto tSubmit = clock::now();
    presenter.Present();
    presenter.Finish();
    long afterRender = gNews.load();
    auto t2 = clock::now();
    if (i >= warmup) {
      newsMeasured += gNews.load() - before;
      newsRender += afterRender - beforeRender;
      cpuMeasured += cpu() - cpu0;
      const auto& fs = presenter.stats();
      drawSum += fs.drawCalls;
      triSum += fs.triangles;
      drawMax = std::max(drawMax, fs.drawCalls);
      triMax = std::max(triMax, fs.triangles);
      submit.push_back(std::chrono::duration<double, std::milli>(tSubmit - t1).count());
      render.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
      whole.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
    }
  }
  CALLGRIND_STOP_INSTRUMENTATION;
  auto report = [](const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5))]; };
    double mean = 0;
    for (double x : v) mean += x;
    mean /= v.size();
    std::printf("%-22s median %6.2f ms   p99 %6.2f ms   mean %6.2f ms   max %6.2f ms\n", what, at(0.5), at(0.99), mean,
                v.back());
  };
  const auto& st = presenter.stats();
  std::printf("render bench: scene '%s' %dx%d, %d frames after %d warm-up (+%d loading), LP_NUM_THREADS=%s, MSAA=%s\n",
              sceneName.c_str(), presenter.drawableWidth(), presenter.drawableHeight(), frames, warmup, loading,
              std::getenv("LP_NUM_THREADS"), std::getenv("QUORVANE_MSAA") ? std::getenv("QUORVANE_MSAA") : "default");
  if (qv::Modules::mainCharacter)
    std::printf("the runner in view at (%.1f, %.1f, %.1f)\n", qv::Modules::mainCharacter->transform.position().x,
                qv::Modules::mainCharacter->transform.position().y, qv::Modules::mainCharacter->transform.position().z);
  std::printf("last frame: %d draw calls, %d objects drawn (%d triangles), %d culled, %d particles, %d 2D quads\n",
              st.drawCalls, st.objects, st.triangles, st.culled, st.particles, st.quads2d);
  report("render + glFinish", render);
  report("render, CPU submission", submit);
  report("frame (sim + render)", whole);
  std::printf("CPU time per frame, all threads: %.2f ms\n", cpuMeasured / frames);
  std::printf("C++ heap allocations per measured frame: %.2f in all, %.2f of them drawing\n",
              static_cast<double>(newsMeasured) / frames, static_cast<double>(newsRender) / frames);
  std::printf("over the measured frames: draw calls mean %.1f max %d, triangles mean %.0f max %d\n", drawSum / frames,
              drawMax, triSum / frames, triMax);
  std::printf("goal: p99 render < %d ms\n", sceneName == "showcase" ? 8 : 12);
  return 0;
}
