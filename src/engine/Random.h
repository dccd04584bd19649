#pragma once
#include <cstdint>

namespace engine {

// The one seeded generator of the game: a seed plus an input script replays a run exactly.
class Random {
 public:
  static void Seed(uint64_t seed);
  static uint64_t Next();
  // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  static float value();  // [0, 1]
  static uint64_t State();
  // The whole generator, for work that must leave the run's draws as they were.
  struct Saved {
    uint64_t s[4];
  };
  static Saved Save();
  static void Restore(const Saved& saved);
};

}  // namespace engine
