#pragma once
// A rival's run as a ghost: where its runner was at each moment of the run (lane x, height,
// distance) and the clip it played, made by replaying the rival's checked recording with this
// game's code. A race plays it on a see-through copy of the rival's character that has no
// colliders and draws no random numbers, so the player's run goes exactly as without it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Random.h"
#include "track/TrackLayout.h"

namespace engine {
class AnimationClip;
class Animation;
class GameObject;
}  // namespace engine

namespace qv {

struct GhostTrack {
  static constexpr uint8_t kVersion = 2;               // 2: the rival's track layout
  static constexpr size_t kMaxSamples = 60 * 60 * 10;  // ten minutes at 60 frames a second
  static constexpr size_t kMaxClips = 64;
  static constexpr size_t kMaxPieces = 4096;
  static constexpr size_t kMaxBytes = 512 * 1024;

  struct Sample {
    float t = 0;  // game time since the run began, seconds
    engine::Vec3 at{0.0f};
    uint8_t clip = 0;  // index into clips, 255 none
  };
  uint64_t build = 0;
  std::string heroId;  // the rival's character
  int score = 0, coins = 0;
  std::vector<std::string> clips;
  std::vector<Sample> samples;
  // The rival's track: where it started and the draws each piece was laid from (a race lays
  // the same pieces).
  TrackStart start;
  std::vector<engine::Random::Saved> pieces;

  std::string Encode() const;
  static bool Decode(std::string_view bytes, GhostTrack& out, std::string& error);
  // A ghost is raced only when this build made it: another build's track may differ.
  bool Offered() const;
  double seconds() const { return samples.empty() ? 0 : samples.back().t; }
};

// Samples the main runner each frame of a run into a track reserved up front; each new run
// starts it again, so the track left is the session's last run (the one its recording posts).
class GhostRecorder {
 public:
  static void Begin();  // reserves; call before the run
  static bool active();
  static void Frame();  // once per frame, after the scene's frame
  static const GhostTrack& track();
  static void ResetForTests();
};

// The ghost on the track: made before the run, moved each frame by the run's own clock.
class GhostRunner {
 public:
  // Keeps a track for the next race and lays the rival's track at the next resets; false (and
  // nothing kept) when it is not offered.
  static bool Load(GhostTrack track);
  static bool loaded();
  static const GhostTrack& track();
  static void Clear();  // the ghost and the rival's track go
  // Puts the ghost on the track when a race run begins, follows it each frame, hides it at the end.
  static void Frame();
  static engine::GameObject* ghost();
  // The sample shown `t` seconds into the run, advancing from `cursor` (no search from the start).
  static const GhostTrack::Sample* At(const GhostTrack& track, double t, size_t& cursor);
  // Makes a display copy see-through and inert: colliders and bodies off, behaviours but its
  // animation off, its materials blended at `alpha`.
  static void MakeGhostly(engine::GameObject* copy, float alpha);
};

}  // namespace qv
