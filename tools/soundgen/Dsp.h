#pragma once
// Small synthesis toolkit for the sound generator: oscillators, envelopes, filters, a reverb.
// Everything is plain float maths with our own random generator, so output is the same on
// every run (no std distributions, whose results differ between library versions).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;

using Buffer = std::vector<float>;

inline int Samples(float seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
inline float MidiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// xorshift64*: fixed seed per sound keeps the noise identical between builds.
struct Rng {
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint32_t Next() {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return static_cast<uint32_t>((s * 0x2545F4914F6CDD1Dull) >> 32);
  }
  float Uniform() { return static_cast<float>(Next() >> 8) / 16777216.0f; }  // [0, 1)
  float Bipolar() { return Uniform() * 2 - 1; }
  float Range(float a, float b) { return a + (b - a) * Uniform(); }
};

// ---------- envelopes ----------

// Raised-cosine ramp 0 -> 1 over `len` seconds: no click at a note's start.
inline float Ramp(float t, float len) {
  if (t <= 0) return 0;
  if (t >= len) return 1;
  return 0.5f - 0.5f * std::cos(kPi * t / len);
}
// Attack then exponential decay with time constant tau.
inline float Perc(float t, float attack, float tau) {
  if (t < 0) return 0;
  return Ramp(t, attack) * std::exp(-std::max(0.0f, t - attack) / tau);
}
// Attack, hold at 1 until `release` seconds before `len`, then a smooth release to 0 at len.
inline float Gate(float t, float len, float attack, float release) {
  if (t < 0 || t >= len) return 0;
  float a = Ramp(t, attack);
  float r = t > len - release ? Ramp(len - t, release) : 1.0f;
  return a * r;
}

// ---------- oscillators ----------

// PolyBLEP residual: band-limits the steps of saw and square waves.
inline float Blep(float phase, float dt) {
  if (phase < dt) {
    float x = phase / dt;
    return x + x - x * x - 1;
  }
  if (phase > 1 - dt) {
    float x = (phase - 1) / dt;
    return x * x + x + x + 1;
  }
  return 0;
}

struct Osc {
  float phase = 0;
  void Reset(float p = 0) { phase = p; }
  // Each call advances one sample at frequency hz.
  float Sine(float hz) {
    float v = std::sin(kTwoPi * phase);
    Advance(hz);
    return v;
  }
  float Saw(float hz) {
    float dt = std::min(0.5f, hz / kRate);
    float v = 2 * phase - 1 - Blep(phase, dt);
    Advance(hz);
    return v;
  }
  float Square(float hz, float width = 0.5f) {
    float dt = std::min(0.5f, hz / kRate);
    float v = phase < width ? 1.0f : -1.0f;
    v += Blep(phase, dt);
    float p2 = phase - width;
    if (p2 < 0) p2 += 1;
    v -= Blep(p2, dt);
    Advance(hz);
    return v - (2 * width - 1);  // a narrow pulse is lopsided: keep it centred
  }
  float Triangle(float hz) {
    float v = phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase;
    Advance(hz);
    return v;
  }
  void Advance(float hz) {
    phase += hz / kRate;
    phase -= std::floor(phase);
  }
};

// ---------- filters ----------

// Trapezoidal state-variable filter (low, band, high at once); stable under fast sweeps.
struct Svf {
  float ic1 = 0, ic2 = 0;
  float low = 0, band = 0, high = 0;
  void Run(float x, float hz, float q) {
    hz = std::clamp(hz, 10.0f, kRate * 0.45f);
    float g = std::tan(kPi * hz / kRate);
    float k = 1.0f / std::max(0.05f, q);
    float a1 = 1 / (1 + g * (g + k));
    float a2 = g * a1;
    float a3 = g * a2;
    float v3 = x - ic2;
    float v1 = a1 * ic1 + a2 * v3;
    float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    low = v2;
    band = v1;
    high = x - k * v1 - v2;
  }
  float Low(float x, float hz, float q = 0.707f) {
    Run(x, hz, q);
    return low;
  }
  float Band(float x, float hz, float q = 1.0f) {
    Run(x, hz, q);
    return band;
  }
  float High(float x, float hz, float q = 0.707f) {
    Run(x, hz, q);
    return high;
  }
};

struct OnePole {
  float z = 0;
  float Low(float x, float hz) {
    float a = 1 - std::exp(-kTwoPi * hz / kRate);
    z += a * (x - z);
    return z;
  }
  float High(float x, float hz) { return x - Low(x, hz); }
};

// Removes any DC offset left by asymmetric envelopes.
struct DcBlock {
  float x1 = 0, y1 = 0;
  float Run(float x) {
    float y = x - x1 + 0.995f * y1;
    x1 = x;
    y1 = y;
    return y;
  }
};

// ---------- delay and reverb ----------

struct Delay {
  std::vector<float> line;
  size_t at = 0;
  explicit Delay(int samples = 1) : line(static_cast<size_t>(std::max(1, samples)), 0.0f) {}
  float Read() const { return line[at]; }
  void Write(float v) {
    line[at] = v;
    if (++at == line.size()) at = 0;
  }
};

// A small Schroeder-Moorer reverb: four damped combs into two all-passes.
class Reverb {
 public:
  Reverb(float size, float damping) : damp_(damping) {
    const int combs[4] = {1557, 1617, 1491, 1422};
    const int passes[2] = {556, 441};
    for (int c : combs) comb_.emplace_back(static_cast<int>(c * size));
    for (int p : passes) pass_.emplace_back(p);
    store_.assign(4, 0.0f);
  }
  float Run(float x, float feedback = 0.84f) {
    float out = 0;
    for (size_t i = 0; i < comb_.size(); ++i) {
      float y = comb_[i].Read();
      store_[i] = y * (1 - damp_) + store_[i] * damp_;
      comb_[i].Write(x + store_[i] * feedback);
      out += y;
    }
    out *= 0.25f;
    for (auto& p : pass_) {
      float b = p.Read();
      p.Write(out + b * 0.5f);
      out = b - out * 0.5f;
    }
    return out;
  }

 private:
  float damp_;
  std::vector<Delay> comb_, pass_;
  std::vector<float> store_;
};

// ---------- buffer helpers ----------

inline float Peak(const Buffer& b) {
  float p = 0;
  for (float v : b) p = std::max(p, std::fabs(v));
  return p;
}
// Scales to the given peak (linear, 0..1).
inline void Normalize(Buffer& b, float peak) {
  float p = Peak(b);
  if (p <= 0) return;
  float k = peak / p;
  for (float& v : b) v *= k;
}
// Short fades at both ends so a one-shot starts and stops at silence.
inline void FadeEdges(Buffer& b, float in = 0.001f, float out = 0.015f) {
  int n = static_cast<int>(b.size());
  int fi = std::min(n, Samples(in)), fo = std::min(n, Samples(out));
  for (int i = 0; i < fi; ++i) b[static_cast<size_t>(i)] *= Ramp(static_cast<float>(i), static_cast<float>(fi));
  for (int i = 0; i < fo; ++i) b[static_cast<size_t>(n - 1 - i)] *= Ramp(static_cast<float>(i), static_cast<float>(fo));
}
inline void SoftClip(Buffer& b, float drive) {
  float norm = 1.0f / std::tanh(drive);
  for (float& v : b) v = std::tanh(v * drive) * norm;
}
// Adds src into dst at offset, with gain (grows nothing: writes past the end are dropped).
inline void Mix(Buffer& dst, const Buffer& src, int offset, float gain = 1) {
  for (size_t i = 0; i < src.size(); ++i) {
    long j = offset + static_cast<long>(i);
    if (j >= 0 && j < static_cast<long>(dst.size())) dst[static_cast<size_t>(j)] += src[i] * gain;
  }
}
// Adds src into a looping buffer: what runs past the end wraps to the start.
inline void MixWrapped(Buffer& dst, const Buffer& src, long offset, float gain = 1) {
  long n = static_cast<long>(dst.size());
  for (size_t i = 0; i < src.size(); ++i) {
    long j = ((offset + static_cast<long>(i)) % n + n) % n;
    dst[static_cast<size_t>(j)] += src[i] * gain;
  }
}
// Adds a reverb return (wet) to a one-shot, letting the buffer grow by `tail` seconds.
inline void AddReverb(Buffer& b, float wet, float size = 1.0f, float damping = 0.3f, float tail = 0.4f) {
  b.resize(b.size() + static_cast<size_t>(Samples(tail)), 0.0f);
  Reverb r(size, damping);
  for (float& v : b) v += wet * r.Run(v);
}

}  // namespace soundgen
