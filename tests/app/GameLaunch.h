#pragma once
// The real executable launched as a player's machine would run it, and what it leaves behind:
// its output (one report line when headless) and, with --screenshot, a picture.
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/render/Png.h"

namespace qvtest {

struct Launched {
  int code = -1;
  std::string out;  // stdout and stderr together
};

inline Launched LaunchGame(const std::string& args, const std::string& env = "") {
  // Offscreen GL, no sound card. A windowed run loads the GL driver, which keeps a few blocks to
  // the end: not ours to find in a sanitizer build. A headless run keeps its leak check.
  bool headless = args.find("--headless") != std::string::npos;
  std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") +
                    (headless ? "" : "ASAN_OPTIONS=detect_leaks=0 ") + env + " " + std::string(QUORVANE_BIN) + " " +
                    args + " 2>&1";
  Launched r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A field of the report line ("rivals=2"); empty when absent.
inline std::string ReportField(const std::string& out, const std::string& name) {
  std::smatch m;
  std::regex re("[ \n]" + name + "=([^ \n]+)");
  return std::regex_search(out, m, re) ? m[1].str() : "";
}

struct Shot {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  const uint8_t* at(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
  // Share of pixels in a box (fractions of the picture) that pass a test.
  template <class F>
  double Share(double x0, double y0, double x1, double y1, F&& test) const {
    int n = 0, hit = 0;
    for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
      for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x, ++n)
        if (test(at(x, y))) ++hit;
    return n ? static_cast<double>(hit) / n : 0;
  }
  bool Load(const std::string& png) {
    std::string bytes, err;
    return engine::ReadFile(png, bytes) && engine::render::DecodePng(bytes, w, h, px, err) && w > 0;
  }
};

// Whether a windowed launch failed only for want of a GL context (the test then skips).
inline bool NoGl(const Launched& r) { return r.code == 1 && r.out.find("cannot open the window") != std::string::npos; }

}  // namespace qvtest
