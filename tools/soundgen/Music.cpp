// The two music loops. Notes are written into looping buses (a tail that runs past the end
// wraps to the start), and every effect with memory (delay, reverb) runs over two cycles with
// only the second kept, so the last sample of the file leads straight into the first.
#include <functional>

#include "Sounds.h"

namespace soundgen {
namespace {

// Renders two eight-bar tunes into sample buffers of an exact loop length. Each tune creates a
// Loop and walks its bars, calling instrument methods that synthesise one hit or note in a scratch
// buffer and mix it into a drums, bass, pad or lead bus; several also add a quieter copy to sends.
// Order matters after that: Duck reshapes pad and bass in place once their notes are in, then
// Master adds echo and reverb, sums the buses and sets the level. Noise and starting phases come
// from one shared generator, so adding or reordering calls changes the random values later sounds
// get.
int N(const Buffer& b) { return static_cast<int>(b.size()); }
float T(int i) { return static_cast<float>(i) / kRate; }

// The step counts from the start of the bar, 0 to 15, so the same note can be placed in whichever
// bar is being written.
struct Note {
  int step, len;  // in sixteenths
  float midi;
};
using Bar = std::vector<Note>;

// Holds one tune while it is built, with time counted in sixteenths. A sixteenth is rounded to
// whole samples so that bars and beats stay equally long: at 128 bpm, 44100 * 60 / 128 / 4 =
// 5167.97 becomes 5168, and eight bars take 5168 * 16 * 8 = 661504 samples, about 15 s.
class Loop {
 public:
  Loop(float bpm, int bars, uint64_t seed)
      : step_(static_cast<int>(std::lround(kRate * 60.0f / bpm / 4))), bars_(bars), rng_(seed) {
    // The buses must share one length, because Master indexes them together with a single counter.
    long n = static_cast<long>(step_) * 16 * bars;
    for (Buffer* b : {&drums, &bass, &pad, &lead, &sends}) b->assign(static_cast<size_t>(n), 0.0f);
  }
  int stepSamples() const { return step_; }
  float stepSeconds() const { return static_cast<float>(step_) / kRate; }
  // Steps may be fractional, and step 16 means the start of the next bar. At(7, 16) in an
  // eight-bar loop is therefore the bus length itself, one past the last sample.
  long At(int bar, float step) const { return static_cast<long>((bar * 16 + step) * static_cast<float>(step_)); }
  Rng& rng() { return rng_; }

  Buffer drums, bass, pad, lead, sends;  // sends: what also feeds the reverb

  // ---- drums ----
  void Kick(int bar, float step, float vel) {
    Buffer b(static_cast<size_t>(Samples(0.42f)));
    Osc o;
    for (int i = 0; i < N(b); ++i) {
      float t = T(i);
      // The pitch drops from 171 Hz towards 46 Hz: after 28 ms it is 46 + 125 * 0.37, about 92 Hz.
      // That fast fall gives the drum its punch.
      float f = 46 + 125 * std::exp(-t / 0.028f);
      // The saturation comes before the velocity is applied in the mix, so a softer kick is
      // quieter but keeps the same tone.
      b[i] = std::tanh(1.7f * o.Sine(f) * Perc(t, 0.0012f, 0.2f));
    }
    Svf click;
    // A 6 ms burst of high-passed noise is added over the start of the body. It must stay shorter
    // than the 0.42 s buffer, since the index is not checked.
    for (int i = 0; i < Samples(0.006f); ++i)
      b[i] += 0.12f * click.High(rng_.Bipolar(), 3000) * Perc(T(i), 0.0004f, 0.0015f);
    MixWrapped(drums, b, At(bar, step), vel);
  }
  void Snare(int bar, float step, float vel) {
    Buffer b(static_cast<size_t>(Samples(0.35f)));
    Osc body;
    Svf nf, clap;
    for (int i = 0; i < N(b); ++i) {
      float t = T(i);
      // One noise value per sample feeds both the snare band and the clap band, so the two layers
      // come from the same noise.
      float x = rng_.Bipolar();
      float v = 0.5f * body.Sine(190 - 20 * t) * Perc(t, 0.001f, 0.05f);
      v += 0.75f * nf.Band(x, 3800, 0.55f) * Perc(t, 0.001f, 0.11f);
      // Clap: three quick flams then a short tail.
      float flam = 0;
      // The hits start at 0, 9 and 18 ms, and the longer tail at 24 ms. Before each start the time
      // passed to Perc is negative.
      for (float f0 : {0.0f, 0.009f, 0.018f}) flam += Perc(t - f0, 0.0008f, 0.006f);
      flam += 0.6f * Perc(t - 0.024f, 0.001f, 0.07f);
      v += 0.6f * clap.Band(x, 1400, 1.2f) * flam;
      b[i] = v;
    }
    MixWrapped(drums, b, At(bar, step), vel);
    MixWrapped(sends, b, At(bar, step), 0.35f * vel);
  }
  void Hat(int bar, float step, float vel, bool open) {
    Buffer b(static_cast<size_t>(Samples(open ? 0.4f : 0.09f)));
    // Six detuned squares (the metal) plus noise, high-passed.
    const float ratios[6] = {205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
    Osc o[6];
    Svf hp, bp;
    float tau = open ? 0.16f : 0.028f;
    for (int i = 0; i < N(b); ++i) {
      float t = T(i);
      float m = 0;
      // The listed values are scaled by 2.4, so the squares run from about 493 Hz to 1920 Hz, and
      // the filters below keep mainly their upper harmonics.
      for (int k = 0; k < 6; ++k) m += o[k].Square(ratios[k] * 2.4f);
      float x = 0.08f * m + 0.8f * rng_.Bipolar();
      float v = hp.High(bp.Band(x, 10000, 0.8f), 7000);
      b[i] = v * Perc(t, 0.0005f, tau);
    }
    MixWrapped(drums, b, At(bar, step), vel);
  }
  void Crash(int bar, float step, float vel) {
    Buffer b(static_cast<size_t>(Samples(1.8f)));
    Svf hp, lp;
    for (int i = 0; i < N(b); ++i) {
      float t = T(i);
      float v = hp.High(lp.Low(rng_.Bipolar(), 12000), 4500);
      b[i] = v * Perc(t, 0.001f, 0.45f);
    }
    MixWrapped(drums, b, At(bar, step), vel);
    MixWrapped(sends, b, At(bar, step), 0.3f * vel);
  }
  // Noise sweeping up over `steps` sixteenths, ending right on the given position.
  void Riser(int bar, float endStep, int steps, float vel) {
    int n = steps * step_;
    Buffer b(static_cast<size_t>(n));
    Svf bp;
    float len = T(n);
    for (int i = 0; i < n; ++i) {
      float t = T(i);
      float u = t / len;
      // The band centre rises by equal ratios: 500 Hz at the start, 2000 Hz halfway and 8000 Hz at
      // the end.
      float v = bp.Band(rng_.Bipolar(), 500 * std::pow(16.0f, u), 1.4f);
      // The squared progress makes the swell slow at first, a quarter of full level at the
      // midpoint. The ramp on the time left closes the last 20 ms, which avoids a click at the
      // cut.
      b[i] = v * u * u * Ramp(len - t, 0.02f);
    }
    MixWrapped(drums, b, At(bar, endStep) - n, vel);
    MixWrapped(sends, b, At(bar, endStep) - n, 0.4f * vel);
  }

  // ---- pitched ----
  void Bass(int bar, float step, float lenSteps, float midi, float vel) {
    float len = lenSteps * stepSeconds();
    Buffer b(static_cast<size_t>(Samples(len + 0.05f)));
    Osc a, s;
    Svf f;
    float hz = MidiHz(midi);
    for (int i = 0; i < N(b); ++i) {
      float t = T(i);
      // The square runs an octave below the saw to add weight: MIDI 45 gives a 110 Hz saw over a
      // 55 Hz square.
      float x = a.Saw(hz) + 0.6f * s.Square(hz * 0.5f);
      float cut = 180 + 1700 * Perc(t, 0.002f, 0.07f);
      b[i] = f.Low(x, cut, 1.4f) * Gate(t, len, 0.003f, 0.03f);
    }
    MixWrapped(bass, b, At(bar, step), vel);
  }
  void Chord(int bar, float step, float lenSteps, const std::vector<float>& notes, float vel) {
    float len = lenSteps * stepSeconds();
    Buffer b(static_cast<size_t>(Samples(len + 0.2f)));
    for (float m : notes) {
      Osc a, c;
      // Random starting phases keep the saws of a chord from lining up at the first sample and
      // adding to a sharp peak.
      a.Reset(rng_.Uniform());
      c.Reset(rng_.Uniform());
      Svf f;
      float hz = MidiHz(m);
      for (int i = 0; i < N(b); ++i) {
        float t = T(i);
        // The two saws sit 0.4% above and below the note, so they beat slowly: at 220 Hz they are
        // 1.76 Hz apart.
        float x = a.Saw(hz * 1.004f) + c.Saw(hz * 0.996f);
        b[i] += 0.5f * f.Low(x, 1300, 0.8f) * Gate(t, len + 0.18f, 0.06f, 0.2f);
      }
    }
    MixWrapped(pad, b, At(bar, step), vel);
    MixWrapped(sends, b, At(bar, step), 0.5f * vel);
  }
  // A short plucked chord, for off-beat stabs and arpeggios.
  void Pluck(int bar, float step, float lenSteps, float midi, float vel, bool bell = false) {
    float len = lenSteps * stepSeconds();
    Buffer b(static_cast<size_t>(Samples(len + 0.1f)));
    Osc a, c;
    Svf f;
    float hz = MidiHz(midi);
    for (int i = 0; i < N(b); ++i) {
      float t = T(i);
      float v;
      if (bell) {
        // The partial at three times the pitch dies away faster than the fundamental, so the
        // strike is bright and the ring is plain.
        v = a.Sine(hz) * Perc(t, 0.001f, 0.12f) + 0.35f * c.Sine(hz * 3) * Perc(t, 0.001f, 0.04f);
      } else {
        float x = a.Saw(hz) + c.Square(hz * 1.003f, 0.4f);
        v = 0.5f * f.Low(x, 900 + 3500 * Perc(t, 0.001f, 0.05f), 1.0f);
      }
      b[i] = v * Gate(t, len + 0.08f, 0.002f, 0.08f);
    }
    MixWrapped(pad, b, At(bar, step), vel);
    MixWrapped(sends, b, At(bar, step), 0.4f * vel);
  }
  void Lead(int bar, const Note& n, float vel, float square) {
    float len = static_cast<float>(n.len) * stepSeconds() * 0.92f;
    Buffer b(static_cast<size_t>(Samples(len + 0.08f)));
    Osc a, c, d, vib;
    Svf f;
    float hz = MidiHz(n.midi);
    for (int i = 0; i < N(b); ++i) {
      float t = T(i);
      // Vibrato waits 0.14 s and then grows over 0.1 s, so short notes stay steady. At full depth
      // it moves the pitch by 0.6% either way, 5.8 times a second.
      float h = hz * (1 + 0.006f * Ramp(t - 0.14f, 0.1f) * vib.Sine(5.8f));
      // The square argument crossfades from 0, two detuned saws, to 1, a narrow pulse. At 0.55 the
      // saws get 0.45 and the pulse 0.55 * 1.6 = 0.88.
      float x = (1 - square) * (a.Saw(h * 1.003f) + c.Saw(h * 0.997f)) + square * 1.6f * d.Square(h, 0.3f);
      float cut = 1400 + 3800 * Perc(t, 0.004f, 0.12f);
      b[i] = 0.5f * f.Low(x, cut, 1.1f) * Gate(t, len + 0.06f, 0.004f, 0.06f);
    }
    MixWrapped(lead, b, At(bar, static_cast<float>(n.step)), vel);
    MixWrapped(sends, b, At(bar, static_cast<float>(n.step)), 0.4f * vel);
  }

  // Pumping: everything but drums ducks under each beat's kick (periodic, so it loops).
  void Duck(Buffer& bus, float depth) {
    int beat = 4 * step_;
    for (int i = 0; i < N(bus); ++i) {
      float t = T(i % beat);
      // The short ramp eases the dip in from each beat, where an instant drop would click. With
      // the ramp full, 90 ms in, depth 0.55 leaves a gain of 1 - 0.55 * 0.37, about 0.80.
      bus[i] *= 1 - depth * std::exp(-t / 0.09f) * Ramp(t, 0.006f);
    }
  }

  // Runs an effect with memory over two cycles and keeps the second: loop-seamless.
  static Buffer LoopFx(const Buffer& dry, const std::function<float(float)>& fx) {
    Buffer out(dry.size());
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < dry.size(); ++i) {
        float y = fx(dry[i]);
        if (pass == 1) out[i] = y;
      }
    return out;
  }

  Buffer Master(float leadDelay, float reverbWet) {
    // Lead echo: dotted eighth, darkened each round.
    int d = 3 * step_;
    Delay echo(d);
    OnePole tone;
    Buffer leadWet = LoopFx(lead, [&](float x) {
      // The delayed sample is read before the new one is written, once each per input sample. With
      // a leadDelay of 0.28, the first repeat is at 0.28 and the next at 0.28 * 0.35, about 0.1,
      // before the filter's darkening.
      float y = echo.Read();
      echo.Write(x + tone.Low(y, 3000) * 0.35f);
      return x + leadDelay * y;
    });
    Reverb rev(1.15f, 0.3f);
    Buffer verb = LoopFx(sends, [&](float x) { return rev.Run(x, 0.85f); });
    Buffer out(drums.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = drums[i] + bass[i] + pad[i] + leadWet[i] + reverbWet * verb[i];
    DcBlock dc;
    // The DC blocker has memory too, so it also takes two cycles. Assigning back to its own input
    // works because LoopFx fills a separate buffer.
    out = LoopFx(out, [&](float x) { return dc.Run(x); });
    // Levelling first means the soft clip gets the same peak however many notes were stacked.
    Normalize(out, 1.0f);
    SoftClip(out, 1.3f);  // glue, and tames the odd stacked peak
    return out;
  }

 private:
  int step_;
  int bars_;
  Rng rng_;
};

}  // namespace

Buffer MusicMain() {
  // 128 bpm, A minor, Am F C G twice: the second half adds stabs and busier hats.
  Loop L(128, 8, 101);
  const float roots[4] = {45, 41, 48, 43};
  const float walk[4] = {43, 47, 50, 52};  // G B D E, up into the A
  const std::vector<std::vector<float>> chords = {{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62}};
  const Bar melody[8] = {
      {{0, 2, 76}, {3, 1, 76}, {4, 2, 74}, {6, 2, 76}, {8, 3, 81}, {11, 1, 79}, {12, 4, 76}},
      {{0, 2, 77}, {3, 1, 77}, {4, 2, 76}, {6, 2, 72}, {8, 3, 69}, {11, 1, 72}, {12, 4, 74}},
      {{0, 2, 76}, {3, 1, 76}, {4, 2, 74}, {6, 2, 76}, {8, 3, 79}, {11, 1, 81}, {12, 2, 79}, {14, 2, 76}},
      {{0, 3, 74}, {3, 1, 71}, {4, 2, 74}, {6, 2, 79}, {8, 4, 74}, {12, 2, 71}, {14, 2, 74}},
      {{0, 2, 76}, {3, 1, 76}, {4, 2, 74}, {6, 2, 76}, {8, 3, 81}, {11, 1, 79}, {12, 4, 76}},
      {{0, 2, 77}, {3, 1, 81}, {4, 2, 79}, {6, 2, 77}, {8, 3, 76}, {11, 1, 72}, {12, 4, 69}},
      {{0, 2, 72}, {2, 2, 76}, {4, 2, 79}, {6, 2, 84}, {8, 3, 83}, {11, 1, 79}, {12, 4, 76}},
      {{0, 2, 74}, {2, 2, 79}, {4, 2, 83}, {6, 4, 86}, {10, 1, 83}, {11, 1, 81}, {12, 2, 79}, {14, 2, 74}},
  };
  for (int bar = 0; bar < 8; ++bar) {
    int c = bar % 4;
    bool second = bar >= 4;
    for (int s = 0; s < 16; s += 4) L.Kick(bar, static_cast<float>(s), 1.0f);
    L.Snare(bar, 4, 0.55f);
    L.Snare(bar, 12, 0.55f);
    // The last off-beat hat of every second bar is open, which marks the end of each two-bar
    // phrase.
    for (int s = 2; s < 16; s += 4) L.Hat(bar, static_cast<float>(s), 0.2f, s == 14 && bar % 2 == 1);
    if (second)
      for (int s = 1; s < 16; s += 2) L.Hat(bar, static_cast<float>(s), 0.07f, false);
    // Disco octaves on the bass; the last bar walks up into the loop's start.
    for (int s = 0; s < 16; s += 2) {
      // Odd eighths go up an octave: step 2 gives 2 / 2 = 1, so root 45 becomes 57.
      float note = roots[c] + ((s / 2) % 2 ? 12.0f : 0.0f);
      // Steps 8, 10, 12 and 14 pick walk entries 0 to 3, replacing the octave pattern but keeping
      // its alternating velocity.
      if (bar == 7 && s >= 8) note = walk[(s - 8) / 2];
      L.Bass(bar, static_cast<float>(s), 1.6f, note, (s / 2) % 2 ? 0.42f : 0.5f);
    }
    L.Chord(bar, 0, 16, chords[static_cast<size_t>(c)], 0.2f);
    if (second)
      for (int s = 2; s < 16; s += 4)
        for (float m : chords[static_cast<size_t>(c)]) L.Pluck(bar, static_cast<float>(s), 1, m + 12, 0.1f);
    for (const Note& n : melody[bar]) L.Lead(bar, n, 0.32f, 0.0f);
  }
  L.Snare(3, 14, 0.35f);
  L.Snare(3, 15, 0.45f);
  // The closing roll rises through 0.30, 0.38, 0.46 and 0.54. Its first hit adds to the regular
  // snare already on step 12.
  for (int s = 12; s < 16; ++s) L.Snare(7, static_cast<float>(s), 0.3f + 0.08f * static_cast<float>(s - 12));
  L.Crash(0, 0, 0.25f);
  L.Riser(7, 16, 16, 0.12f);
  // The sends bus is left alone, so the reverb's input keeps its level while the dry pad dips.
  L.Duck(L.pad, 0.55f);
  L.Duck(L.bass, 0.35f);
  return L.Master(0.28f, 0.22f);
}

Buffer MusicBonus() {
  // 140 bpm, C major, C G Am F twice: rolling bass, bell arpeggios, a bright square lead.
  Loop L(140, 8, 202);
  const float roots[4] = {48, 43, 45, 41};
  const std::vector<std::vector<float>> chords = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}};
  // Values 0 to 2 pick a chord tone one octave up, and 3 means the lowest tone two octaves up.
  const int arp[16] = {0, 1, 2, 3, 2, 1, 2, 3, 0, 1, 2, 3, 2, 3, 2, 1};
  const Bar melody[8] = {
      {{0, 2, 79}, {2, 2, 84}, {4, 1, 83}, {5, 1, 84}, {6, 2, 79}, {8, 2, 76}, {10, 2, 79}, {12, 4, 84}},
      {{0, 2, 83}, {2, 2, 81}, {4, 2, 79}, {6, 2, 74}, {8, 4, 79}, {12, 2, 74}, {14, 2, 71}},
      {{0, 2, 76}, {2, 2, 81}, {4, 1, 79}, {5, 1, 81}, {6, 2, 76}, {8, 2, 72}, {10, 2, 76}, {12, 4, 81}},
      {{0, 2, 79}, {2, 2, 77}, {4, 2, 76}, {6, 2, 72}, {8, 6, 77}, {14, 2, 79}},
      {{0, 2, 79}, {2, 2, 84}, {4, 1, 83}, {5, 1, 84}, {6, 2, 79}, {8, 2, 76}, {10, 2, 79}, {12, 4, 84}},
      {{0, 2, 83}, {2, 2, 81}, {4, 2, 79}, {6, 2, 74}, {8, 4, 79}, {12, 2, 74}, {14, 2, 71}},
      {{0, 2, 76}, {2, 2, 81}, {4, 1, 79}, {5, 1, 81}, {6, 2, 76}, {8, 2, 72}, {10, 2, 76}, {12, 4, 81}},
      {{0, 2, 81}, {2, 2, 79}, {4, 2, 77}, {6, 2, 76}, {8, 2, 77}, {10, 2, 79}, {12, 4, 83}},
  };
  const float hatVel[4] = {0.16f, 0.08f, 0.22f, 0.08f};
  for (int bar = 0; bar < 8; ++bar) {
    int c = bar % 4;
    const std::vector<float>& ch = chords[static_cast<size_t>(c)];
    for (int s = 0; s < 16; s += 4) L.Kick(bar, static_cast<float>(s), 1.0f);
    L.Snare(bar, 4, 0.5f);
    L.Snare(bar, 12, 0.5f);
    for (int s = 0; s < 16; ++s) L.Hat(bar, static_cast<float>(s), hatVel[s % 4], s % 4 == 2);
    for (int beat = 0; beat < 4; ++beat) {
      float root = roots[c];
      // The bass plays only the last two sixteenths of each beat, leaving the first two to the
      // kick; the final one of the bar jumps an octave.
      L.Bass(bar, static_cast<float>(beat * 4 + 2), 0.9f, root, 0.5f);
      L.Bass(bar, static_cast<float>(beat * 4 + 3), 0.9f, beat == 3 ? root + 12 : root, 0.45f);
    }
    L.Chord(bar, 0, 16, ch, 0.14f);
    for (int s = 0; s < 16; ++s) {
      int k = arp[s];
      float m = k < 3 ? ch[static_cast<size_t>(k)] + 12 : ch[0] + 24;
      L.Pluck(bar, static_cast<float>(s), 1, m, s % 4 == 0 ? 0.16f : 0.11f, true);
    }
    for (const Note& n : melody[bar]) L.Lead(bar, n, 0.3f, 0.55f);
  }
  for (int s = 12; s < 16; ++s) L.Snare(7, static_cast<float>(s), 0.3f + 0.08f * static_cast<float>(s - 12));
  L.Crash(0, 0, 0.3f);
  L.Crash(4, 0, 0.22f);
  // Eight steps ending at step 16 start the sweep halfway through the last bar.
  L.Riser(7, 16, 8, 0.12f);
  L.Duck(L.pad, 0.5f);
  L.Duck(L.bass, 0.4f);
  return L.Master(0.22f, 0.2f);
}

}  // namespace soundgen
