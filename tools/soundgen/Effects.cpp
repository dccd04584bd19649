// One-shot sound effects. Each builds a dry buffer; main.cpp normalises, fades and writes it.
#include <initializer_list>

#include "Sounds.h"

namespace soundgen {
namespace {

int N(const Buffer& b) { return static_cast<int>(b.size()); }
float T(int i) { return static_cast<float>(i) / kRate; }
// Makes room for a sound of len samples at s0: a ringing tail is never cut off mid-way.
int Room(Buffer& b, int s0, int len) {
  if (s0 + len > N(b)) b.resize(static_cast<size_t>(s0 + len), 0.0f);
  return len;
}

// A struck bell or chime: partials (ratio, amplitude) each decaying at its own pace,
// higher partials faster, so the tone starts bright and settles.
struct Partial {
  float ratio, amp;
};
void Bell(Buffer& b, float t0, float hz, float amp, float tau,
          std::initializer_list<Partial> partials = {{1, 1}, {2, 0.35f}, {3, 0.12f}}, float attack = 0.002f) {
  int s0 = Samples(t0);
  int len = Room(b, s0, Samples(tau * 6 + attack));
  for (const Partial& p : partials) {
    float f = hz * p.ratio;
    if (f > kRate * 0.45f) continue;
    float ptau = tau / std::sqrt(p.ratio);
    Osc o;
    for (int i = 0; i < len; ++i) b[s0 + i] += amp * p.amp * o.Sine(f) * Perc(T(i), attack, ptau);
  }
}

// A filtered noise burst. mode: 0 low-pass, 1 band-pass, 2 high-pass.
void Burst(Buffer& b, Rng& rng, float t0, float hz, float q, int mode, float attack, float tau, float amp) {
  int s0 = Samples(t0);
  int len = Room(b, s0, Samples(tau * 6 + attack));
  Svf f;
  for (int i = 0; i < len; ++i) {
    f.Run(rng.Bipolar(), hz, q);
    float v = mode == 0 ? f.low : mode == 1 ? f.band : f.high;
    b[s0 + i] += amp * v * Perc(T(i), attack, tau);
  }
}

// A falling sine: kick drums, thuds and knocks.
void Thud(Buffer& b, float t0, float hzStart, float hzEnd, float sweepTau, float tau, float amp) {
  int s0 = Samples(t0);
  int len = Room(b, s0, Samples(tau * 6));
  Osc o;
  for (int i = 0; i < len; ++i) {
    float t = T(i);
    float f = hzEnd + (hzStart - hzEnd) * std::exp(-t / sweepTau);
    b[s0 + i] += amp * std::tanh(1.6f * o.Sine(f)) * Perc(t, 0.0015f, tau);
  }
}

// Brass-like note: detuned saws through a low-pass that opens with the attack.
void Brass(Buffer& b, float t0, float len, float hz, float amp, float vibrato = 0.0f, float bright = 1.0f) {
  int s0 = Samples(t0);
  int n = Room(b, s0, Samples(len));
  Osc o1, o2, o3, lfo;
  o2.Reset(0.33f);
  o3.Reset(0.71f);
  Svf f;
  for (int i = 0; i < n; ++i) {
    float t = T(i);
    float vib = 1 + vibrato * Ramp(t - 0.15f, 0.2f) * lfo.Sine(5.5f);
    float h = hz * vib;
    float x = o1.Saw(h) + o2.Saw(h * 1.006f) + 0.6f * o3.Saw(h * 0.5f);
    float env = Gate(t, len, 0.025f, 0.12f);
    float cutoff = hz * (1.5f + bright * (3.0f * Perc(t, 0.03f, 0.25f) + 1.2f));
    b[s0 + i] += amp * 0.35f * f.Low(x, cutoff, 0.9f) * env;
  }
}

// Bright little pings scattered over a time span: sparkle, shards, glitter.
void Sparkles(Buffer& b, Rng& rng, float t0, float t1, int count, float loHz, float hiHz, float amp,
              float tauLo = 0.015f, float tauHi = 0.06f, bool fadeOut = true) {
  for (int k = 0; k < count; ++k) {
    float u = rng.Uniform();
    float t = t0 + (t1 - t0) * u;
    float a = amp * rng.Range(0.4f, 1.0f) * (fadeOut ? (1 - 0.8f * u) : 1.0f);
    Bell(b, t, rng.Range(loHz, hiHz), a, rng.Range(tauLo, tauHi), {{1, 1}, {2.76f, 0.3f}}, 0.001f);
  }
}

// Noise through a band-pass whose centre glides from hz0 to hz1 (exponentially), under a
// smooth hump of amplitude: the core of every whoosh.
void Whoosh(Buffer& b, Rng& rng, float t0, float len, float hz0, float hz1, float q, float peakAt, float amp) {
  int s0 = Samples(t0);
  int n = Room(b, s0, Samples(len));
  Svf f, f2, g;
  for (int i = 0; i < n; ++i) {
    float t = T(i);
    float u = t / len;
    float hz = hz0 * std::pow(hz1 / hz0, u);
    float env = t < peakAt ? Ramp(t, peakAt) : Ramp(len - t, len - peakAt);
    float x = rng.Bipolar();
    // Two band-passes in a row: steep enough that the sweep is heard as a pitch.
    float v = f2.Band(f.Band(x, hz, q), hz, q) / q + 0.3f * g.Low(x, hz * 0.5f, 0.6f);
    b[s0 + i] += amp * v * env * env;
  }
}

// A pea whistle: a bright tone trilled by the rattling pea, with breath noise around it.
void Whistle(Buffer& b, Rng& rng, float t0, float len, float hz0, float hz1, float amp) {
  int s0 = Samples(t0);
  int n = Room(b, s0, Samples(len));
  Osc tone, trill;
  Svf breath, breath2;
  for (int i = 0; i < n; ++i) {
    float t = T(i);
    float u = t / len;
    float hz = hz0 + (hz1 - hz0) * u;
    float tr = trill.Sine(32.0f);
    float f = hz * (1 + 0.035f * tr) * (1 - 0.04f * std::exp(-t / 0.02f));
    float env = Gate(t, len, 0.012f, 0.04f);
    float am = 0.75f + 0.25f * tr;
    // Breath: noise narrowed twice around the tone, so it sounds of air, not hiss.
    float air = breath2.Band(breath.Band(rng.Bipolar(), f, 4.0f) / 4.0f, f, 4.0f) / 4.0f;
    float v = tone.Sine(f) * am + 1.2f * air;
    b[s0 + i] += amp * v * env;
  }
}

}  // namespace

// ---------- pickups ----------

Buffer Coin() {
  Buffer b(Samples(0.55f));
  // A soft pop under the chime, felt more than heard: the coin leaves the track.
  Thud(b, 0.0f, 900, 320, 0.012f, 0.018f, 0.35f);
  // Two quick strikes a fourth apart: the classic bright "ka-ching" in two partials each.
  Bell(b, 0.0f, MidiHz(83), 0.55f, 0.06f, {{1, 1}, {2, 0.4f}});   // B5
  Bell(b, 0.065f, MidiHz(88), 1.0f, 0.1f, {{1, 1}, {2, 0.32f}});  // E6
  return b;
}

Buffer Pickup() {
  Buffer b(Samples(0.95f));
  Rng rng(11);
  const float notes[4] = {84, 88, 91, 96};  // C6 E6 G6 C7
  for (int k = 0; k < 4; ++k) Bell(b, 0.045f * static_cast<float>(k), MidiHz(notes[k]), 0.7f, 0.18f);
  Whoosh(b, rng, 0.0f, 0.5f, 2500, 9000, 1.5f, 0.2f, 0.12f);
  Sparkles(b, rng, 0.08f, 0.65f, 28, 4000, 9000, 0.16f);
  AddReverb(b, 0.25f, 0.8f, 0.2f, 0.3f);
  return b;
}

Buffer Key() {
  Buffer b(Samples(0.6f));
  Rng rng(12);
  // Keys on a ring: three small metallic strikes of inharmonic partials.
  const float times[3] = {0.0f, 0.055f, 0.12f};
  for (int k = 0; k < 3; ++k) {
    float f = rng.Range(2900, 3300);
    float a = k == 0 ? 0.8f : 0.55f;
    Bell(b, times[k], f, a, 0.09f, {{1, 1}, {1.47f, 0.7f}, {2.09f, 0.5f}, {2.66f, 0.3f}}, 0.0008f);
    Burst(b, rng, times[k], 6000, 0.8f, 2, 0.0005f, 0.004f, 0.3f);
  }
  Bell(b, 0.12f, MidiHz(93), 0.35f, 0.16f);  // a clean ring on top: A6
  AddReverb(b, 0.15f, 0.7f, 0.3f, 0.3f);
  return b;
}

Buffer Magnet() {
  Buffer b(Samples(1.2f));
  Rng rng(13);
  Osc saw, sub, lfo, charge;
  Svf f;
  int n = N(b);
  float len = T(n);
  for (int i = 0; i < n; ++i) {
    float t = T(i);
    float hum = saw.Saw(110) * 0.6f + sub.Sine(55) * 0.8f;
    float wob = 0.55f + 0.45f * lfo.Sine(7.5f + 3 * t);
    float cut = 400 + 900 * (0.5f + 0.5f * std::sin(kTwoPi * 7.5f * t));
    float v = f.Low(hum, cut, 2.0f) * wob;
    float ch = charge.Sine(220 * std::pow(2.0f, t / 0.7f)) * 0.18f * Ramp(t, 0.5f);
    b[i] = (v + ch) * Gate(t, len, 0.04f, 0.4f);
  }
  Burst(b, rng, 0.0f, 3500, 2.0f, 1, 0.001f, 0.03f, 0.5f);  // the zap of switching on
  return b;
}

Buffer Jetpack() {
  Buffer b(Samples(1.9f));
  Rng rng(14);
  Thud(b, 0.0f, 90, 38, 0.05f, 0.16f, 0.8f);  // ignition
  Svf roar, rumble;
  OnePole flutter;
  int n = N(b);
  float len = T(n);
  for (int i = 0; i < n; ++i) {
    float t = T(i);
    float x = rng.Bipolar();
    float fl = flutter.Low(rng.Bipolar(), 12) * 6;
    float cut = (300 + 2200 * Ramp(t, 0.3f)) * (1 + 0.25f * fl) * (1 - 0.3f * Ramp(t - 1.0f, 0.9f));
    float v = roar.Low(x, cut, 0.9f) * 0.8f + rumble.Low(x, 160, 1.2f) * 1.4f;
    b[i] += v * Gate(t, len, 0.06f, 0.95f);
  }
  // Crackle of the flame.
  for (int k = 0; k < 70; ++k) {
    float t = rng.Range(0.05f, 1.3f);
    Burst(b, rng, t, rng.Range(1500, 5000), 1.5f, 1, 0.0005f, 0.004f, rng.Range(0.15f, 0.4f) * (1.3f - t) / 1.3f);
  }
  return b;
}

Buffer Hoverbike() {
  Buffer b(Samples(1.6f));
  Rng rng(15);
  Osc a, c, d, whine, vib;
  Svf f;
  int n = N(b);
  float len = T(n);
  for (int i = 0; i < n; ++i) {
    float t = T(i);
    float rev = 1 - std::exp(-t / 0.25f);
    float hz = (85 + 95 * rev) * (1 + 0.02f * vib.Sine(6.0f));
    float x = a.Saw(hz) + 0.7f * c.Saw(hz * 2.01f) + 0.8f * d.Square(hz * 0.5f);
    float cut = 500 + 1800 * rev;
    float v = f.Low(x, cut, 2.2f) * 0.5f + 0.08f * whine.Sine(hz * 8) * rev + 0.05f * rng.Bipolar();
    b[i] = v * Gate(t, len, 0.03f, 0.6f);
  }
  return b;
}

Buffer HoverboardUp() {
  Buffer b(Samples(0.7f));
  Rng rng(16);
  Osc zip, h1, h2, trem;
  Svf f;
  for (int i = 0; i < Samples(0.26f); ++i) {
    float t = T(i);
    float hz = 180 * std::pow(1400.0f / 180.0f, std::min(1.0f, t / 0.22f));
    float v = f.Band(zip.Saw(hz), hz * 2, 3.0f);
    b[i] += 0.9f * v * Gate(t, 0.26f, 0.01f, 0.06f);
  }
  Whoosh(b, rng, 0.0f, 0.3f, 800, 6000, 1.2f, 0.18f, 0.5f);
  // The board's hover: a bright shimmering interval.
  int s0 = Samples(0.17f);
  for (int i = 0; s0 + i < N(b); ++i) {
    float t = T(i);
    float tr = 0.6f + 0.4f * trem.Sine(14);
    b[s0 + i] += 0.28f * (h1.Sine(MidiHz(79)) + 0.7f * h2.Sine(MidiHz(86))) * tr * Perc(t, 0.02f, 0.13f);
  }
  return b;
}

Buffer Trampoline() {
  Buffer b(Samples(0.75f));
  Thud(b, 0.0f, 110, 55, 0.02f, 0.05f, 0.6f);
  Osc o;
  int n = N(b);
  for (int i = 0; i < n; ++i) {
    float t = T(i);
    // The spring: pitch wobbles quickly, settles and rises as the hero is flung up.
    float hz = 170 + 80 * t + 85 * std::exp(-t / 0.22f) * std::sin(kTwoPi * 10 * t);
    float v = o.Sine(hz);
    v = std::tanh(1.8f * v);
    b[i] += 0.7f * v * Perc(t, 0.004f, 0.22f);
  }
  return b;
}

// ---------- moves ----------

Buffer SwipeSide() {
  Buffer b(Samples(0.28f));
  Rng rng(21);
  Whoosh(b, rng, 0.0f, 0.26f, 700, 2400, 1.3f, 0.08f, 1.0f);
  return b;
}

Buffer SwipeUp() {
  Buffer b(Samples(0.34f));
  Rng rng(22);
  Whoosh(b, rng, 0.0f, 0.32f, 500, 3800, 1.4f, 0.11f, 1.0f);
  Osc o;
  for (int i = 0; i < Samples(0.16f); ++i) {  // a soft "fwip" under the air
    float t = T(i);
    b[i] += 0.12f * o.Sine(300 * std::pow(2.0f, t / 0.12f)) * Gate(t, 0.16f, 0.01f, 0.08f);
  }
  return b;
}

Buffer SwipeDown() {
  Buffer b(Samples(0.4f));
  Rng rng(23);
  Whoosh(b, rng, 0.0f, 0.36f, 3000, 350, 1.3f, 0.07f, 1.0f);
  Whoosh(b, rng, 0.05f, 0.33f, 260, 150, 0.8f, 0.12f, 0.6f);  // the roll's rumble
  Thud(b, 0.04f, 140, 70, 0.02f, 0.04f, 0.25f);
  return b;
}

// ---------- hits ----------

Buffer Stumble() {
  Buffer b(Samples(0.45f));
  Rng rng(31);
  Thud(b, 0.0f, 140, 55, 0.025f, 0.08f, 0.9f);
  Burst(b, rng, 0.0f, 900, 0.7f, 0, 0.001f, 0.04f, 0.9f);
  Bell(b, 0.003f, 420, 0.22f, 0.07f, {{1, 1}, {2.69f, 0.7f}, {4.69f, 0.4f}}, 0.001f);  // a dull clank
  return b;
}

Buffer Crash() {
  Buffer b(Samples(1.9f));
  Rng rng(32);
  Thud(b, 0.0f, 100, 32, 0.06f, 0.3f, 1.0f);
  // The impact: noise whose low-pass closes fast.
  {
    Svf f;
    for (int i = 0; i < Samples(0.6f); ++i) {
      float t = T(i);
      float cut = 400 + 5000 * std::exp(-t / 0.05f);
      b[i] += 0.9f * f.Low(rng.Bipolar(), cut, 0.8f) * Perc(t, 0.001f, 0.11f);
    }
  }
  // Clang of a metal body: inharmonic partials beating slightly.
  const float clang[6] = {233, 587, 893, 1419, 2089, 2903};
  for (int k = 0; k < 6; ++k) {
    float f = clang[k] * rng.Range(0.99f, 1.01f);
    Bell(b, 0.004f, f, 0.3f / (1 + 0.4f * static_cast<float>(k)), 0.45f / (1 + 0.3f * static_cast<float>(k)),
         {{1, 1}, {1.004f, 0.8f}}, 0.001f);
  }
  // Debris falling.
  for (int k = 0; k < 34; ++k) {
    float u = rng.Uniform();
    float t = 0.06f + 0.8f * u * u;
    Burst(b, rng, t, rng.Range(900, 5000), 2.0f, 1, 0.0005f, rng.Range(0.006f, 0.025f),
          rng.Range(0.2f, 0.6f) * (1 - 0.7f * u));
  }
  AddReverb(b, 0.22f, 1.0f, 0.35f, 0.3f);
  return b;
}

Buffer GlassBreak() {
  Buffer b(Samples(1.3f));
  Rng rng(33);
  Burst(b, rng, 0.0f, 2500, 0.7f, 2, 0.0005f, 0.03f, 0.9f);   // the crack
  Burst(b, rng, 0.002f, 4500, 0.8f, 1, 0.002f, 0.16f, 0.6f);  // shatter
  // Shards: many tiny high rings, dense at first, thinning out.
  for (int k = 0; k < 70; ++k) {
    float u = rng.Uniform();
    float t = 0.9f * u * u;
    float f = rng.Range(2200, 6500);
    Bell(b, t, f, 0.35f * rng.Range(0.3f, 1.0f) * (1 - 0.75f * u), rng.Range(0.02f, 0.12f),
         {{1, 1}, {1.59f, 0.5f}, {2.31f, 0.3f}}, 0.0005f);
  }
  AddReverb(b, 0.18f, 0.6f, 0.2f, 0.3f);
  return b;
}

Buffer HoverboardCrash() {
  Buffer b(Samples(0.85f));
  Rng rng(34);
  // Board cracks in two knocks, then dissolves in a puff.
  for (float t0 : {0.0f, 0.045f}) {
    Burst(b, rng, t0, 1300, 2.0f, 1, 0.0008f, 0.035f, 0.9f);
    Thud(b, t0, 240, 160, 0.02f, 0.05f, 0.5f);
  }
  Whoosh(b, rng, 0.06f, 0.5f, 3500, 300, 0.9f, 0.12f, 0.7f);
  Sparkles(b, rng, 0.08f, 0.5f, 12, 3000, 6500, 0.2f);
  return b;
}

Buffer Revive() {
  Buffer b(Samples(1.7f));
  Rng rng(35);
  // A chord swelling open, glittering, resolving on a chime as the runner is back.
  for (float note : {60.0f, 64.0f, 67.0f, 72.0f}) {
    Osc a, c;
    a.Reset(rng.Uniform());
    Svf f;
    float hz = MidiHz(note);
    for (int i = 0; i < Samples(1.35f); ++i) {
      float t = T(i);
      float cut = 400 * std::pow(12.0f, std::min(1.0f, t / 1.0f));
      float x = a.Saw(hz * 1.004f) + c.Saw(hz * 0.996f);
      b[i] += 0.18f * f.Low(x, cut, 1.2f) * Gate(t, 1.35f, 0.6f, 0.45f);
    }
  }
  Whoosh(b, rng, 0.0f, 1.0f, 600, 7000, 1.2f, 0.85f, 0.25f);
  Sparkles(b, rng, 0.3f, 1.3f, 36, 3500, 9000, 0.14f, 0.015f, 0.06f, false);
  Bell(b, 0.9f, MidiHz(84), 0.6f, 0.3f);
  Bell(b, 0.9f, MidiHz(91), 0.4f, 0.25f);
  AddReverb(b, 0.3f, 1.0f, 0.3f, 0.3f);
  return b;
}

// ---------- interface ----------

Buffer Button() {
  Buffer b(Samples(0.1f));
  Rng rng(41);
  Osc o, p;
  for (int i = 0; i < N(b); ++i) {
    float t = T(i);
    float hz = 1100 + 500 * std::exp(-t / 0.006f);
    b[i] += o.Sine(hz) * Perc(t, 0.0006f, 0.02f) + 0.3f * p.Sine(3100) * Perc(t, 0.0005f, 0.007f);
  }
  Burst(b, rng, 0.0f, 3000, 0.7f, 0, 0.0003f, 0.003f, 0.3f);
  return b;
}

Buffer TapPlay() {
  Buffer b(Samples(0.6f));
  Rng rng(42);
  Bell(b, 0.0f, MidiHz(79), 0.7f, 0.1f);    // G5
  Bell(b, 0.08f, MidiHz(86), 1.0f, 0.16f);  // D6
  Bell(b, 0.08f, MidiHz(91), 0.3f, 0.12f);  // G6 on top
  Whoosh(b, rng, 0.0f, 0.25f, 1500, 5000, 1.0f, 0.08f, 0.15f);
  AddReverb(b, 0.2f, 0.8f, 0.25f, 0.3f);
  return b;
}

Buffer DialogOpen() {
  Buffer b(Samples(0.32f));
  Osc o, h;
  for (int i = 0; i < N(b); ++i) {
    float t = T(i);
    float hz = 350 * std::pow(950.0f / 350.0f, std::min(1.0f, t / 0.07f));
    b[i] += (o.Sine(hz) + 0.2f * h.Sine(hz * 2)) * Perc(t, 0.002f, 0.07f);
  }
  Bell(b, 0.05f, MidiHz(96), 0.15f, 0.04f);
  AddReverb(b, 0.15f, 0.7f, 0.3f, 0.3f);
  return b;
}

Buffer BoxOpen() {
  Buffer b(Samples(1.75f));
  Rng rng(44);
  Burst(b, rng, 0.0f, 2500, 0.6f, 1, 0.001f, 0.05f, 0.4f);  // the lid
  // Ta-ta-ta-taaa: G4 C5 E5, then a full C major chord with vibrato.
  const float lead[3] = {67, 72, 76};
  for (int k = 0; k < 3; ++k) Brass(b, 0.02f + 0.09f * static_cast<float>(k), 0.11f, MidiHz(lead[k]), 0.8f);
  for (float note : {72.0f, 76.0f, 79.0f, 84.0f}) Brass(b, 0.3f, 1.0f, MidiHz(note), 0.55f, 0.006f);
  Sparkles(b, rng, 0.3f, 1.2f, 30, 3500, 9000, 0.14f);
  Whoosh(b, rng, 0.28f, 0.8f, 3000, 9000, 1.0f, 0.1f, 0.15f);
  AddReverb(b, 0.3f, 1.0f, 0.3f, 0.3f);
  return b;
}

Buffer StartSurprise() {
  Buffer b(Samples(0.65f));
  Rng rng(45);
  Osc o, h, vib;
  Svf br;
  for (int i = 0; i < Samples(0.38f); ++i) {
    float t = T(i);
    float hz = 500 * std::pow(1600.0f / 500.0f, std::min(1.0f, t / 0.34f)) * (1 + 0.015f * vib.Sine(7));
    float v = o.Sine(hz) + 0.15f * h.Sine(hz * 2) + 0.15f * br.Band(rng.Bipolar(), hz, 5);
    b[i] += 0.7f * v * Gate(t, 0.38f, 0.02f, 0.04f);
  }
  Thud(b, 0.37f, 900, 260, 0.015f, 0.035f, 0.8f);  // pop!
  Burst(b, rng, 0.37f, 4000, 0.8f, 1, 0.001f, 0.05f, 0.35f);
  return b;
}

Buffer BonusBanner() {
  Buffer b(Samples(1.1f));
  Rng rng(46);
  const float scale[8] = {84, 86, 88, 89, 91, 93, 95, 96};  // C6 up to C7
  for (int k = 0; k < 8; ++k) Bell(b, 0.026f * static_cast<float>(k), MidiHz(scale[k]), 0.4f, 0.08f);
  for (float note : {72.0f, 76.0f, 79.0f}) Brass(b, 0.22f, 0.5f, MidiHz(note), 0.7f, 0.005f);
  Sparkles(b, rng, 0.22f, 0.85f, 20, 4000, 9000, 0.14f);
  AddReverb(b, 0.28f, 1.0f, 0.3f, 0.3f);
  return b;
}

Buffer BonusBox() {
  Buffer b(Samples(1.05f));
  Rng rng(47);
  Thud(b, 0.0f, 160, 90, 0.02f, 0.06f, 0.8f);  // the chest lid
  Burst(b, rng, 0.0f, 600, 1.2f, 1, 0.001f, 0.04f, 0.6f);
  const float arp[4] = {79, 84, 88, 91};  // G5 C6 E6 G6
  for (int k = 0; k < 4; ++k) Bell(b, 0.08f + 0.05f * static_cast<float>(k), MidiHz(arp[k]), 0.6f, 0.2f);
  // A shower of coins.
  for (int k = 0; k < 12; ++k) {
    float t = rng.Range(0.12f, 0.7f);
    Bell(b, t, MidiHz(83 + 5 * static_cast<float>(rng.Next() % 3)), 0.25f, 0.06f, {{1, 1}, {2, 0.35f}});
  }
  AddReverb(b, 0.22f, 0.9f, 0.3f, 0.3f);
  return b;
}

// ---------- the chaser ----------

Buffer ChaserStart() {
  Buffer b(Samples(0.95f));
  Rng rng(51);
  Whistle(b, rng, 0.0f, 0.18f, 2900, 2950, 0.8f);
  Whistle(b, rng, 0.28f, 0.6f, 2900, 3000, 0.8f);
  AddReverb(b, 0.15f, 1.0f, 0.4f, 0.3f);
  return b;
}

Buffer ChaserNear() {
  Buffer b(Samples(0.5f));
  Rng rng(52);
  Whistle(b, rng, 0.0f, 0.13f, 3050, 3150, 0.8f);
  Whistle(b, rng, 0.19f, 0.2f, 3050, 3150, 0.8f);
  AddReverb(b, 0.15f, 1.0f, 0.4f, 0.3f);
  return b;
}

Buffer ChaserFar() {
  Buffer b(Samples(0.65f));
  Rng rng(53);
  Whistle(b, rng, 0.0f, 0.55f, 3000, 2300, 0.8f);
  for (int i = 0; i < N(b); ++i) b[i] *= 1 - 0.6f * Ramp(T(i), 0.55f);  // getting away
  AddReverb(b, 0.2f, 1.0f, 0.4f, 0.3f);
  return b;
}

// ---------- the world ----------

Buffer TrainHorn() {
  Buffer b(Samples(1.55f));
  Rng rng(61);
  // A five-chime horn: two saw chords detuned against each other (the chimes never match),
  // through a resonant low-pass. A short blast, then a long one that drops in pitch as the
  // train rushes past.
  const float chord[5] = {311.1f, 370.0f, 415.3f, 493.9f, 622.3f};  // D#4 F#4 G#4 B4 D#5
  struct Blast {
    float t0, len;
    bool passes;
  } blasts[2] = {{0.0f, 0.35f, false}, {0.47f, 1.0f, true}};
  for (const Blast& bl : blasts) {
    Osc a[5], c[5];
    for (int k = 0; k < 5; ++k) {
      a[k].Reset(0.13f * static_cast<float>(k));
      c[k].Reset(0.57f + 0.11f * static_cast<float>(k));
    }
    Svf lp, body;
    OnePole jitter;
    int s0 = Samples(bl.t0);
    int n = Room(b, s0, Samples(bl.len));
    for (int i = 0; i < n; ++i) {
      float t = T(i);
      float scoop = 1 - 0.03f * std::exp(-t / 0.03f);  // air pressure building
      float doppler = bl.passes ? 1 - 0.055f * Ramp(t - (bl.len - 0.4f), 0.3f) : 1.0f;
      float wobble = 1 + 0.1f * jitter.Low(rng.Bipolar(), 8);
      float x = 0;
      for (int k = 0; k < 5; ++k) {
        float hz = chord[k] * scoop * doppler * wobble;
        x += a[k].Saw(hz * 1.0035f) + c[k].Saw(hz * 0.9965f);
      }
      float v = lp.Low(x, 1900, 1.1f) + 0.6f * body.Band(x, 900, 1.5f);
      v = std::tanh(0.25f * v);
      b[s0 + i] += v * Gate(t, bl.len, 0.06f, 0.18f);
    }
  }
  AddReverb(b, 0.2f, 1.2f, 0.4f, 0.3f);
  return b;
}

Buffer Celebrate() {
  Buffer b(Samples(1.1f));
  Rng rng(81);
  // A small firework: a soft pop, a rising sweep, then a rising arpeggio in a shower of glitter.
  Thud(b, 0.0f, 700, 160, 0.02f, 0.04f, 0.5f);
  Whoosh(b, rng, 0.0f, 0.35f, 1500, 7000, 1.2f, 0.25f, 0.2f);
  const float notes[4] = {79, 84, 88, 91};  // G5 C6 E6 G6
  for (int k = 0; k < 4; ++k) Bell(b, 0.1f + 0.06f * static_cast<float>(k), MidiHz(notes[k]), 0.6f, 0.14f);
  Sparkles(b, rng, 0.2f, 0.8f, 30, 4500, 10000, 0.14f);
  AddReverb(b, 0.25f, 0.9f, 0.25f, 0.3f);
  return b;
}

Buffer RaceWin() {
  Buffer b(Samples(1.7f));
  Rng rng(71);
  const float lead[3] = {72, 76, 79};  // C5 E5 G5
  for (int k = 0; k < 3; ++k) Brass(b, 0.12f * static_cast<float>(k), 0.13f, MidiHz(lead[k]), 0.8f);
  for (float note : {72.0f, 76.0f, 79.0f, 84.0f}) Brass(b, 0.36f, 0.95f, MidiHz(note), 0.55f, 0.007f);
  Bell(b, 0.36f, MidiHz(96), 0.3f, 0.3f);
  Whoosh(b, rng, 0.1f, 0.6f, 4000, 10000, 0.8f, 0.26f, 0.12f);  // cymbal swell into the chord
  Sparkles(b, rng, 0.36f, 1.2f, 24, 4000, 9000, 0.12f);
  AddReverb(b, 0.3f, 1.0f, 0.3f, 0.3f);
  return b;
}

Buffer RaceLose() {
  Buffer b(Samples(2.0f));
  // Wah, wah, wah, waaah: a muted horn falling in semitones.
  const float notes[4] = {67, 66, 65, 64};
  for (int k = 0; k < 4; ++k) {
    float t0 = 0.3f * static_cast<float>(k);
    float len = k == 3 ? 0.95f : 0.27f;
    int s0 = Samples(t0);
    int n = Room(b, s0, Samples(len));
    Osc o1, o2, lfo;
    Svf f;
    for (int i = 0; i < n; ++i) {
      float t = T(i);
      float vib = k == 3 ? 1 + 0.012f * Ramp(t - 0.2f, 0.2f) * lfo.Sine(5) : 1.0f;
      float hz = MidiHz(notes[k]) * vib;
      float x = o1.Saw(hz) + o2.Saw(hz * 1.005f);
      float wah = k == 3 ? 0.5f + 0.5f * std::sin(kTwoPi * 2.2f * t - 1.5f) : std::sin(kPi * t / len);
      b[s0 + i] += 0.5f * f.Low(x, 350 + 1100 * wah, 2.0f) * Gate(t, len, 0.03f, 0.1f);
    }
  }
  AddReverb(b, 0.2f, 1.0f, 0.4f, 0.3f);
  return b;
}

namespace {
// A short call ("hey!", "yo!") for a character picked on its page: a glottal pulse train through
// three formant resonators gliding from one vowel to the next. pitch: the voice's note; tract:
// formants scaled up for a smaller speaker; from/to: the vowels' first two formants in Hz.
struct Vowel {
  float f1, f2;
};
Buffer Call(float pitch, float rise, float tract, Vowel from, Vowel to, float length, unsigned seed) {
  Buffer b(Samples(length));
  Rng rng(seed);
  float phase = 0;
  float y[3][2] = {};
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / kRate, u = t / length;
    // Up on the stress, then a fall: a greeting's tune.
    const float hz = MidiHz(pitch + rise * std::sin(3.14159f * std::min(1.0f, u * 1.3f)) - 2.0f * u);
    phase += hz / kRate;
    if (phase >= 1) phase -= 1;
    float src = (2 * phase - 1) - Blep(phase, hz / kRate) + 0.04f * rng.Bipolar();
    const float k = std::clamp((u - 0.25f) / 0.5f, 0.0f, 1.0f);
    const float f[3] = {tract * (from.f1 + (to.f1 - from.f1) * k), tract * (from.f2 + (to.f2 - from.f2) * k),
                        tract * 2600.0f};
    const float bw[3] = {90, 110, 160}, gain[3] = {1.0f, 0.6f, 0.25f};
    float out = 0;
    for (int r = 0; r < 3; ++r) {
      const float rr = std::exp(-3.14159f * bw[r] / kRate), w = 2 * 3.14159f * f[r] / kRate;
      const float v = (1 - rr) * src + 2 * rr * std::cos(w) * y[r][0] - rr * rr * y[r][1];
      y[r][1] = y[r][0], y[r][0] = v;
      out += gain[r] * v;
    }
    b[i] = out * Gate(t, length, 0.02f, 0.12f);
  }
  AddReverb(b, 0.12f, 0.5f, 0.4f, 0.15f);
  return b;
}
constexpr Vowel kE{530, 1840}, kI{300, 2300}, kO{500, 900}, kA{750, 1200}, kU{330, 1000};
}  // namespace

Buffer Voice001() { return Call(50, 5, 1.0f, kE, kI, 0.42f, 101); }   // hey!
Buffer Voice002() { return Call(62, 5, 1.18f, kE, kI, 0.4f, 102); }   // hey!, higher
Buffer Voice003() { return Call(55, 4, 1.08f, kU, kO, 0.36f, 103); }  // yo!
Buffer Voice004() { return Call(60, 6, 1.15f, kA, kI, 0.44f, 104); }  // hi!
Buffer Voice005() { return Call(45, 3, 0.95f, kO, kA, 0.46f, 105); }  // oh-ah
Buffer Voice006() { return Call(52, 7, 1.0f, kA, kE, 0.5f, 106); }    // yeah!

}  // namespace soundgen
