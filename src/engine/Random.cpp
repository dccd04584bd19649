/*
 * Keeps one generator for the whole program in four shared words, which every draw advances.
 * Seeding, or saving and restoring those words, makes a sequence repeat exactly.
 */
#include "engine/Random.h"

namespace engine {
namespace {
// xoshiro256** seeded through splitmix64: fast, well mixed and identical on every platform.
uint64_t s[4];
// Advances x through the reference, so Seed's four calls yield different words from one seed.
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
// Seeds at start-up, since an all-zero state would only ever produce zeros.
struct Init {
  Init() { Random::Seed(1); }
} init;
}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  for (auto& v : s) v = SplitMix(x);
}

Random::Saved Random::Save() {
  Saved out;
  for (int i = 0; i < 4; ++i) out.s[i] = s[i];
  return out;
}

void Random::Restore(const Saved& saved) {
  for (int i = 0; i < 4; ++i) s[i] = saved.s[i];
}

uint64_t Random::Next() {
  uint64_t result = Rotl(s[1] * 5, 7) * 9;
  uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened to 64 bits so the full int range cannot overflow. For Range(3, 7) the span is 4, and a
  // draw of 10 gives 3 + 2 = 5.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<int64_t>(Next() % span));
}

// The top 24 bits divided by their largest value, so both 0 and 1 can occur.
float Random::value() { return static_cast<float>((Next() >> 40) * (1.0 / 16777215.0)); }

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

uint64_t Random::State() { return s[0] ^ s[1] ^ s[2] ^ s[3]; }

}  // namespace engine
