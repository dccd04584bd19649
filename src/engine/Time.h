#pragma once
#include <cstdint>

namespace engine {

// Frame, game and unscaled time. Game time follows timeScale (0 = paused).
struct Time {
  static inline float deltaTime = 0;  // scaled; equals fixedDeltaTime inside a physics step
  static inline float unscaledDeltaTime = 0;
  static inline double time = 0;  // game time since start
  static inline double unscaledTime = 0;
  static inline double fixedTime = 0;
  static inline float timeScale = 1;
  static inline float fixedDeltaTime = 0.02f;
  static inline float maximumDeltaTime = 0.1f;  // a long stall is not replayed as many physics steps
  static inline int64_t frameCount = 0;
  static inline int targetFrameRate = 60;
  static inline bool inFixedStep = false;
  static void Reset() {
    deltaTime = unscaledDeltaTime = 0;
    time = unscaledTime = fixedTime = 0;
    timeScale = 1;
    fixedDeltaTime = 0.02f;
    frameCount = 0;
    targetFrameRate = 60;
    inFixedStep = false;
  }
};

}  // namespace engine
