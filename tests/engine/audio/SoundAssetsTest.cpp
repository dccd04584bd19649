// The generated sounds, read back through the engine's own loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Audio.h"

namespace {

using engine::AudioClip;

class SoundAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    oldAssets_ = engine::Assets::assetsDir();
    oldGenerated_ = engine::Assets::generatedDir();
    std::string generated = (std::filesystem::path(QUORVANE_BIN).parent_path() / "generated").string();
    engine::Assets::SetRoots(QUORVANE_ASSETS, generated);
  }
  void TearDown() override { engine::Assets::SetRoots(oldAssets_, oldGenerated_); }
  // The samples too: a silent game reads only the clips' headers.
  static AudioClip* Load(const std::string& name) {
    AudioClip* c = engine::Audio::Clip("sounds/" + name + ".wav");
    if (c) engine::Audio::LoadSamples(*c);
    return c;
  }
  std::string oldAssets_, oldGenerated_;
};

struct Expected {
  const char* name;
  float minSeconds, maxSeconds;
};

// Every sound scene data may name. Swipes and clicks must be short enough to repeat quickly.
const Expected kSounds[] = {
    {"music_main", 8, 16},
    {"music_bonus", 8, 16},
    {"button", 0.05f, 0.2f},
    {"tap_play", 0.2f, 1.0f},
    {"box_open", 0.8f, 2.5f},
    {"swipe_side", 0.15f, 0.4f},
    {"swipe_up", 0.15f, 0.45f},
    {"swipe_down", 0.15f, 0.5f},
    {"hoverboard_up", 0.3f, 1.0f},
    {"stumble", 0.2f, 0.7f},
    {"crash", 0.6f, 2.5f},
    {"start_surprise", 0.3f, 1.0f},
    {"dialog_open", 0.1f, 0.7f},
    {"jetpack", 1.0f, 2.5f},
    {"hoverbike", 0.8f, 2.0f},
    {"trampoline", 0.3f, 1.0f},
    {"glass_break", 0.6f, 2.0f},
    {"revive", 0.8f, 2.5f},
    {"hoverboard_crash", 0.4f, 1.2f},
    {"bonus_banner", 0.5f, 1.6f},
    {"bonus_box", 0.5f, 1.6f},
    {"chaser_start", 0.5f, 1.5f},
    {"chaser_near", 0.3f, 1.0f},
    {"chaser_far", 0.4f, 1.2f},
    {"coin", 0.2f, 0.7f},
    {"pickup", 0.4f, 1.5f},
    {"key", 0.3f, 1.0f},
    {"magnet", 0.5f, 1.5f},
    {"train_horn", 0.8f, 2.5f},
    {"race_win", 0.8f, 2.5f},
    {"race_lose", 0.8f, 2.5f},
    {"celebrate", 0.5f, 1.5f},
};

TEST_F(SoundAssets, EverySoundLoadsWithItsLengthAndALevelThatNeitherVanishesNorClips) {
  for (const Expected& e : kSounds) {
    SCOPED_TRACE(e.name);
    AudioClip* clip = Load(e.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_GE(clip->length, e.minSeconds);
    EXPECT_LE(clip->length, e.maxSeconds);
    int peak = 0;
    for (int16_t s : clip->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 32767 / 5);
    EXPECT_LT(peak, 32767);
  }
}

// One-shots start and end at silence: no click when a pooled source cuts in or runs out.
TEST_F(SoundAssets, OneShotsStartAndEndSilent) {
  for (const Expected& e : kSounds) {
    if (std::string(e.name).rfind("music_", 0) == 0) continue;
    SCOPED_TRACE(e.name);
    AudioClip* clip = Load(e.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_LT(std::abs(clip->samples.front()), 200);
    EXPECT_LT(std::abs(clip->samples.back()), 200);
  }
}

// Played looping, the end runs into the start: the step across the seam must look like any
// other step of the music, not like a click.
TEST_F(SoundAssets, MusicLoopsJoinWithoutAClick) {
  for (const char* name : {"music_main", "music_bonus"}) {
    SCOPED_TRACE(name);
    AudioClip* clip = Load(name);
    ASSERT_NE(clip, nullptr);
    const std::vector<int16_t>& s = clip->samples;
    ASSERT_GT(s.size(), 1000u);
    std::vector<int> steps;
    steps.reserve(s.size());
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100), steps.end());
    int p99 = steps[steps.size() * 99 / 100];
    int seam = std::abs(s.front() - s.back());
    EXPECT_LE(seam, p99) << "seam step " << seam << ", 99th percentile of steps " << p99;
  }
}

}  // namespace
