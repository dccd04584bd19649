// With no sound card, "is this source busy?" must still follow the clip: pooled one-shots
// free up after their length over their pitch, loops never do.
#include <gtest/gtest.h>

#include "engine/Audio.h"

namespace {

using engine::AudioClip;
using engine::SilentAudioBackend;

AudioClip OneSecondClip() {
  AudioClip c;
  c.name = "test/one-second";
  c.samples.assign(44100, 0);
  c.length = 1.0f;
  return c;
}

struct Case {
  const char* what;
  float pitch;
  float stillPlayingAt;  // seconds of real time
  float stoppedBy;
};

TEST(SilentAudioBackend, OneShotLastsItsLengthOverPitch) {
  const Case cases[] = {
      {"normal", 1.0f, 0.95f, 1.05f},
      {"double speed", 2.0f, 0.48f, 0.52f},
      {"half speed", 0.5f, 1.9f, 2.1f},
      {"lowest coin pitch", 0.75f, 1.3f, 1.36f},
  };
  AudioClip clip = OneSecondClip();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SilentAudioBackend b;
    int v = b.CreateVoice();
    b.Play(v, &clip, c.pitch, 1, false);
    EXPECT_TRUE(b.IsPlaying(v));
    b.Update(c.stillPlayingAt);
    EXPECT_TRUE(b.IsPlaying(v));
    b.Update(c.stoppedBy - c.stillPlayingAt);
    EXPECT_FALSE(b.IsPlaying(v));
  }
}

TEST(SilentAudioBackend, PitchChangedMidwayAppliesToWhatIsLeft) {
  AudioClip clip = OneSecondClip();
  SilentAudioBackend b;
  int v = b.CreateVoice();
  b.Play(v, &clip, 1, 1, false);
  b.Update(0.5f);
  b.SetPitch(v, 2);
  b.Update(0.2f);  // 0.4 s of the clip: 0.1 s left
  EXPECT_TRUE(b.IsPlaying(v));
  b.Update(0.06f);
  EXPECT_FALSE(b.IsPlaying(v));
}

TEST(SilentAudioBackend, LoopsUntilTurnedOffThenRunsOut) {
  AudioClip clip = OneSecondClip();
  SilentAudioBackend b;
  int v = b.CreateVoice();
  b.Play(v, &clip, 1, 1, true);
  for (int i = 0; i < 10; ++i) b.Update(1.0f);
  EXPECT_TRUE(b.IsPlaying(v));
  b.SetLoop(v, false);
  b.Update(1.1f);
  EXPECT_FALSE(b.IsPlaying(v));
}

TEST(SilentAudioBackend, PausedVoiceStaysBusyAndKeepsItsPlace) {
  AudioClip clip = OneSecondClip();
  SilentAudioBackend b;
  int v = b.CreateVoice();
  b.Play(v, &clip, 1, 1, false);
  b.Update(0.5f);
  b.Pause(v, true);
  b.Update(5.0f);
  EXPECT_TRUE(b.IsPlaying(v));
  b.Pause(v, false);
  b.Update(0.45f);
  EXPECT_TRUE(b.IsPlaying(v));
  b.Update(0.1f);
  EXPECT_FALSE(b.IsPlaying(v));
}

TEST(SilentAudioBackend, StopRestartAndFreedVoices) {
  AudioClip clip = OneSecondClip();
  SilentAudioBackend b;
  int v = b.CreateVoice();
  b.Play(v, &clip, 1, 1, false);
  b.Stop(v);
  EXPECT_FALSE(b.IsPlaying(v));
  b.Play(v, &clip, 1, 1, false);  // a pooled source restarted from the top
  b.Update(0.9f);
  EXPECT_TRUE(b.IsPlaying(v));
  b.DestroyVoice(v);
  EXPECT_FALSE(b.IsPlaying(v));
  EXPECT_EQ(b.CreateVoice(), v);  // the slot is reused
  EXPECT_FALSE(b.IsPlaying(-1));
  EXPECT_FALSE(b.IsPlaying(99));
  b.Play(99, &clip, 1, 1, false);  // unknown voices are ignored, not a crash
  b.Play(v, nullptr, 1, 1, false);
  EXPECT_FALSE(b.IsPlaying(v));
}

// The component path the game uses: AudioSource on the process-wide (silent) backend.
TEST(SilentAudioBackend, AudioSourceReportsThroughTheBackend) {
  engine::Audio::SetBackend(std::make_unique<SilentAudioBackend>());
  AudioClip clip = OneSecondClip();
  engine::AudioSource src;
  src.clip = &clip;
  src.pitch = 2;
  src.Play();
  EXPECT_TRUE(src.isPlaying());
  engine::Audio::Update(0.4f);
  EXPECT_TRUE(src.isPlaying());
  engine::Audio::Update(0.2f);
  EXPECT_FALSE(src.isPlaying());
}

}  // namespace
