// quorvane_soak [--scene trackrun|MainGame|...] [--minutes 30] [--autoplay]: runs the game headless
// (virtual clock, 1/60 s frames) for that much game time and samples, once a game minute, the
// resident memory and the cost of the minute's frames. Prints a line per sample, then the growth
// from the end of the first minutes (warm-up: pools, glyph pages, caches) to the end, and the
// error lines the game logged. --autoplay is handed to the game (the autopilot plays runs).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace {

using Clock = std::chrono::steady_clock;

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Sample {
  int minute;
  double rssMb;
  double meanMs, p99Ms, maxMs;
};

}  // namespace

int main(int argc, char** argv) {
  std::string scene = "trackrun";
  int minutes = 30;
  bool autoplay = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--scene") && i + 1 < argc)
      scene = argv[++i];
    else if (!std::strcmp(argv[i], "--minutes") && i + 1 < argc)
      minutes = std::max(2, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--autoplay"))
      autoplay = true;
    else {
      std::fprintf(stderr, "usage: quorvane_soak [--scene NAME] [--minutes N] [--autoplay]\n");
      return 2;
    }
  }
  engine::Log::SetLevel(engine::LogLevel::warn);  // error lines show as they happen
  engine::Log::ResetErrorCount();
  engine::Assets::SetRoots(QUORVANE_ASSETS, QUORVANE_GENERATED, "source tree");
  const auto data = std::filesystem::temp_directory_path() / ("qv-soak-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);

  const int perMinute = 60 * 60;
  std::vector<double> frameMs;
  frameMs.reserve(perMinute);
  std::vector<Sample> samples;
  Clock::time_point last = Clock::now();
  long long frame = 0;
  engine::App::AddPreFrameHook([&] {
    const Clock::time_point now = Clock::now();
    // The whole of the previous frame: its updates, physics, timers, tasks and scene switches.
    if (frame > 0) frameMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
    if (frame > 0 && frame % perMinute == 0) {
      std::vector<double> sorted = frameMs;
      std::sort(sorted.begin(), sorted.end());
      double sum = 0;
      for (double v : sorted) sum += v;
      samples.push_back({static_cast<int>(frame / perMinute), ResidentMb(), sum / static_cast<double>(sorted.size()),
                         sorted[sorted.size() * 99 / 100], sorted.back()});
      const Sample& s = samples.back();
      std::printf("minute %3d  rss %7.1f MB  frame mean %.3f ms  p99 %.3f ms  max %.3f ms  scene %s\n", s.minute,
                  s.rssMb, s.meanMs, s.p99Ms, s.maxMs, engine::App::currentSceneName().c_str());
      std::fflush(stdout);
      frameMs.clear();
    }
    ++frame;
  });

  engine::AppOptions o;
  o.headless = true;
  o.virtualClock = true;
  o.seed = 1;
  o.seedGiven = true;
  o.dataDir = data.string();
  o.scene = scene;
  o.frames = minutes * perMinute + 1;
  if (autoplay) o.values["autoplay"] = "1";
  const auto wallStart = Clock::now();
  const int code = engine::App::Run(o, "Loading");
  const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
  std::filesystem::remove_all(data);
  if (code != 0 || samples.size() < 2) {
    std::fprintf(stderr, "soak: the game stopped early (exit %d after %zu samples)\n", code, samples.size());
    return 1;
  }

  // Warm-up: the first few minutes fill pools and caches. Growth counts from there.
  const size_t warm = std::min<size_t>(samples.size() / 3, 5);
  const Sample& a = samples[warm - (warm ? 1 : 0)];
  const Sample& b = samples.back();
  double lowRss = a.rssMb, highRss = a.rssMb;
  for (size_t i = warm; i < samples.size(); ++i) {
    lowRss = std::min(lowRss, samples[i].rssMb);
    highRss = std::max(highRss, samples[i].rssMb);
  }
  const double rssGrowth = b.rssMb - a.rssMb;
  const double costGrowth = a.meanMs > 0 ? (b.meanMs - a.meanMs) / a.meanMs * 100 : 0;
  const int errors = engine::Log::ErrorCount();
  std::printf("soak %s%s: %d min of game time in %.1f s wall\n", scene.c_str(), autoplay ? " (autoplay)" : "", minutes,
              wall);
  std::printf(
      "resident memory: %.1f MB at minute %d, %.1f MB at minute %d: growth %+.1f MB (range after warm-up %.1f..%.1f "
      "MB)\n",
      a.rssMb, a.minute, b.rssMb, b.minute, rssGrowth, lowRss, highRss);
  std::printf("frame cost: mean %.3f ms at minute %d, %.3f ms at minute %d: %+.0f%%\n", a.meanMs, a.minute, b.meanMs,
              b.minute, costGrowth);
  std::printf("error lines: %d\n", errors);
  // Noise: a page or two of allocator slack, and the scheduling of a shared machine.
  const bool steady = rssGrowth < 2.0 && costGrowth < 25 && errors == 0;
  std::printf("verdict: %s\n", steady ? "steady (no growth beyond noise, no errors)" : "GROWTH OR ERRORS");
  return steady ? 0 : 1;
}
