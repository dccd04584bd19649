// The desktop's main loop: one iteration after another, paced by our own frame limiter (vsync
// is off), or as fast as they go on the virtual clock.
#include <chrono>
#include <thread>

#include "engine/App.h"
#include "engine/Time.h"

namespace engine {

int App::Run(const AppOptions& options, const std::string& defaultScene) {
  if (const int code = Start(options, defaultScene); code != 0) return code;
  using clock = std::chrono::steady_clock;
  for (;;) {
    const auto begun = clock::now();
    if (!Iterate()) break;
    if (!options.virtualClock && Time::targetFrameRate > 0) {
      auto budget = std::chrono::duration<double>(1.0 / Time::targetFrameRate);
      auto spent = clock::now() - begun;
      if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
  }
  return Stop();
}

}  // namespace engine
