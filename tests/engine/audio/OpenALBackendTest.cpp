// The OpenAL backend, mostly on a loopback device: it mixes only when the test asks, so what
// is heard and when a sound ends are exact and need no clock or sound card.
#include "engine/audio/OpenALBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/Assets.h"

namespace {

using engine::AudioClip;
using engine::OpenALBackend;

constexpr int kRate = 44100;

AudioClip Sine(float hz, int frames, float amplitude = 0.5f) {
  AudioClip c;
  c.name = "test/sine";
  c.sampleRate = kRate;
  c.samples.resize(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i)
    c.samples[static_cast<size_t>(i)] =
        static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(2 * 3.14159265358979 * hz * i / kRate)));
  c.length = static_cast<float>(frames) / kRate;
  return c;
}

class OpenALLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    al_ = OpenALBackend::OpenLoopback(kRate, error);
    if (!al_) GTEST_SKIP() << "no OpenAL loopback device: " << error;
  }
  std::vector<int16_t> Render(int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames));
    al_->RenderSamples(out.data(), frames);
    return out;
  }
  static int Peak(const std::vector<int16_t>& s, size_t from = 0) {
    int p = 0;
    for (size_t i = from; i < s.size(); ++i) p = std::max(p, std::abs(static_cast<int>(s[i])));
    return p;
  }
  // OpenAL Soft dithers its 16-bit output: silence is a least significant bit or so.
  static bool Silent(const std::vector<int16_t>& s) { return Peak(s) <= 2; }
  static int Crossings(const std::vector<int16_t>& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
  }
  // Frames mixed until the voice stops, rendering in small slices.
  int FramesUntilStopped(int voice, int limit) {
    int done = 0;
    while (al_->IsPlaying(voice) && done < limit) {
      Render(64);
      done += 64;
    }
    return done;
  }

  // The clips outlive the backend, which forgets its buffers in them when it goes.
  AudioClip tone_ = Sine(441, 4410);  // 0.1 s
  AudioClip loop_ = Sine(441, 4410);
  std::unique_ptr<OpenALBackend> al_;
};

TEST_F(OpenALLoopback, PlaysReportsPlayingAndStops) {
  int v = al_->CreateVoice();
  EXPECT_FALSE(al_->IsPlaying(v));
  al_->Play(v, &tone_, 1, 1, false);
  EXPECT_TRUE(al_->IsPlaying(v));
  EXPECT_GT(Peak(Render(1000), 200), 5000);
  al_->Stop(v);
  EXPECT_FALSE(al_->IsPlaying(v));
  Render(512);  // let the mixer's short stop fade pass
  EXPECT_TRUE(Silent(Render(512)));
}

TEST_F(OpenALLoopback, OneShotEndsAfterItsLengthOverPitch) {
  struct Case {
    float pitch;
  } cases[] = {{1.0f}, {2.0f}, {0.5f}, {0.75f}};
  int v = al_->CreateVoice();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    al_->Play(v, &tone_, c.pitch, 1, false);
    int frames = FramesUntilStopped(v, 40000);
    float expected = 4410 / c.pitch;
    EXPECT_NEAR(frames, expected, expected * 0.05f + 128);
  }
}

TEST_F(OpenALLoopback, PitchChangesApplyToTheSoundHeard) {
  int v = al_->CreateVoice();
  al_->Play(v, &loop_, 1, 1, true);
  Render(1024);
  int atOne = Crossings(Render(4410));
  al_->SetPitch(v, 2);
  EXPECT_FLOAT_EQ(al_->SourcePitch(v), 2);
  Render(1024);
  int atTwo = Crossings(Render(4410));
  EXPECT_NEAR(atOne, 88, 3);  // 441 Hz for 0.1 s
  EXPECT_NEAR(atTwo, 2 * atOne, 4);
  al_->SetPitch(v, -3);  // nonsense is clamped, never passed on as an AL error
  EXPECT_GT(al_->SourcePitch(v), 0);
}

TEST_F(OpenALLoopback, VolumeAndListenerGainScaleTheOutput) {
  int v = al_->CreateVoice();
  al_->Play(v, &loop_, 1, 1, true);
  Render(2048);
  int full = Peak(Render(4410));
  al_->SetVolume(v, 0.5f);
  EXPECT_FLOAT_EQ(al_->SourceGain(v), 0.5f);
  Render(2048);
  int half = Peak(Render(4410));
  EXPECT_NEAR(static_cast<double>(half) / full, 0.5, 0.05);
  al_->SetListenerGain(0);
  Render(8192);  // the listener's change reaches the mixer a block later, then fades in
  EXPECT_TRUE(Silent(Render(4410)));
  EXPECT_TRUE(al_->IsPlaying(v));  // muted, not stopped
}

TEST_F(OpenALLoopback, LoopPlaysOnUntilLoopingIsTurnedOff) {
  int v = al_->CreateVoice();
  al_->Play(v, &tone_, 1, 1, true);
  Render(44100);  // ten times the clip
  EXPECT_TRUE(al_->IsPlaying(v));
  EXPECT_GT(Peak(Render(1000)), 5000);
  al_->SetLoop(v, false);
  EXPECT_LE(FramesUntilStopped(v, 40000), 4410 + 128);
}

TEST_F(OpenALLoopback, PausedVoiceIsSilentButBusyThenResumes) {
  int v = al_->CreateVoice();
  al_->Play(v, &tone_, 1, 1, false);
  Render(1000);
  al_->Pause(v, true);
  Render(512);
  EXPECT_TRUE(Silent(Render(8820)));
  EXPECT_TRUE(al_->IsPlaying(v));
  al_->Pause(v, false);
  EXPECT_GT(Peak(Render(1000), 200), 5000);
  // What was left when it paused, not the whole clip again.
  EXPECT_LT(FramesUntilStopped(v, 40000), 4410 - 1000 + 128);
}

TEST_F(OpenALLoopback, ClipIsUploadedOnceAndForgottenWithTheDevice) {
  int a = al_->CreateVoice(), b = al_->CreateVoice();
  al_->Play(a, &tone_, 1, 1, false);
  uint32_t handle = tone_.backendHandle;
  EXPECT_NE(handle, 0u);
  al_->Play(b, &tone_, 1.2f, 1, false);
  EXPECT_EQ(tone_.backendHandle, handle);
  al_.reset();
  EXPECT_EQ(tone_.backendHandle, 0u);  // a later backend uploads it afresh
}

TEST_F(OpenALLoopback, FreedVoicesAreReusedAndRunningOutOfSourcesStaysSilentNotBroken) {
  int v = al_->CreateVoice();
  al_->DestroyVoice(v);
  EXPECT_EQ(al_->CreateVoice(), v);
  // More voices than the device has sources: the extra ones still keep time silently.
  std::vector<int> voices;
  for (int i = 0; i < 300; ++i) voices.push_back(al_->CreateVoice());
  for (int id : voices) al_->Play(id, &tone_, 1, 0.01f, false);
  for (int id : voices) EXPECT_TRUE(al_->IsPlaying(id));
  al_->Update(0.2f);
  Render(8820);
  for (int id : voices) EXPECT_FALSE(al_->IsPlaying(id));
}

TEST_F(OpenALLoopback, LostDeviceCarriesOnSilentlyAndMusicResumesWhenItReturns) {
  int music = al_->CreateVoice(), shot = al_->CreateVoice();
  al_->Play(music, &tone_, 1, 1, true);
  al_->Play(shot, &tone_, 1, 1, false);
  Render(500);
  al_->SimulateDeviceLost();
  EXPECT_TRUE(al_->deviceLost());
  EXPECT_EQ(tone_.backendHandle, 0u);
  EXPECT_EQ(Peak(Render(1000)), 0);  // no device at all: true silence
  // Everything still answers, on the silent timing.
  EXPECT_TRUE(al_->IsPlaying(music));
  EXPECT_TRUE(al_->IsPlaying(shot));
  al_->Update(0.2f);
  EXPECT_FALSE(al_->IsPlaying(shot));
  EXPECT_TRUE(al_->IsPlaying(music));
  int late = al_->CreateVoice();
  al_->Play(late, &tone_, 1.5f, 0.5f, false);
  al_->SetPitch(late, 2);
  al_->Pause(late, true);
  al_->Stop(late);
  al_->DestroyVoice(late);
  // A few seconds later the device is tried again; the loop comes back on its own.
  for (int i = 0; i < 30 && al_->deviceLost(); ++i) al_->Update(0.1f);
  ASSERT_FALSE(al_->deviceLost());
  EXPECT_TRUE(al_->IsPlaying(music));
  EXPECT_FALSE(al_->IsPlaying(shot));
  EXPECT_GT(Peak(Render(2000), 500), 5000);
}

TEST_F(OpenALLoopback, GeneratedCoinPlaysThroughTheEngineLoader) {
  engine::Assets::SetRoots(QUORVANE_ASSETS, (std::filesystem::path(QUORVANE_BIN).parent_path() / "generated").string());
  // Loaded while the game is silent (the engine's backend here): its length from the header alone,
  // its samples read when a backend that plays sound first sends it.
  ASSERT_STREQ(engine::Audio::backend().name(), "silent");
  AudioClip* coin = engine::Audio::Clip("sounds/coin.wav");
  ASSERT_NE(coin, nullptr);
  EXPECT_TRUE(coin->samples.empty());
  const float headerLength = coin->length;
  EXPECT_GT(headerLength, 0.05f);
  int v = al_->CreateVoice();
  al_->Play(v, coin, 0.75f, 1, false);
  ASSERT_FALSE(coin->samples.empty());
  EXPECT_FLOAT_EQ(headerLength, static_cast<float>(coin->samples.size() / static_cast<size_t>(coin->channels)) /
                                    static_cast<float>(coin->sampleRate));
  EXPECT_GT(Peak(Render(4410)), 3000);
  int frames = 4410 + FramesUntilStopped(v, 200000);
  EXPECT_NEAR(frames, coin->length * kRate / 0.75f, 600);
}

// The real default device, when there is one (CI's null driver counts).
TEST(OpenALDevice, DefaultDevicePlaysAndStops) {
  AudioClip tone = Sine(441, 44100);  // before the backend, which goes first
  std::string error;
  auto al = OpenALBackend::Open(nullptr, error);
  if (!al) GTEST_SKIP() << "no sound device: " << error;
  int v = al->CreateVoice();
  al->Play(v, &tone, 1, 0.2f, false);
  EXPECT_TRUE(al->IsPlaying(v));
  al->SetPitch(v, 1.5f);
  EXPECT_FLOAT_EQ(al->SourcePitch(v), 1.5f);
  al->Update(1.0f / 60);
  al->Stop(v);
  EXPECT_FALSE(al->IsPlaying(v));
  EXPECT_FALSE(al->deviceLost());
  al.reset();
  EXPECT_EQ(tone.backendHandle, 0u);
}

TEST(OpenALDevice, UnknownDeviceFailsWithAReason) {
  std::string error;
  EXPECT_EQ(OpenALBackend::Open("no such sound card", error), nullptr);
  EXPECT_NE(error.find("no such sound card"), std::string::npos);
}

}  // namespace
