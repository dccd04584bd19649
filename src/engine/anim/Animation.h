#pragma once
// Legacy clip playback on a transform hierarchy: clips played by name (or by index, for callers
// that look the index up once), with speed, time, wrap mode, cross-fades and events.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipSampler.h"

namespace engine {

class AnimationState {
 public:
  const std::string& name() const { return clip_->name; }
  const AnimationClip& clip() const { return *clip_; }
  float speed = 1;
  // Running time in seconds; it goes on past the length (wrap mode maps it into the clip).
  float time = 0;
  WrapMode wrapMode = WrapMode::once;
  float weight = 0;
  bool enabled = false;
  float length() const { return clip_->length; }
  float normalizedTime() const { return length() > 0 ? time / length() : 0; }
  void SetNormalizedTime(float t) { time = t * length(); }

 private:
  friend class Animation;
  const AnimationClip* clip_ = nullptr;
  int binding_ = -1;
  float fadeTarget_ = 0;
  float fadeRate_ = 0;  // weight per second; 0 = no fade
};

class Animation : public Behaviour {
  QV_COMPONENT(Animation)
 public:
  AnimationClip* clip = nullptr;      // the default clip
  std::vector<AnimationClip*> clips;  // clip assets by name
  std::vector<AnimationClip> inlineClips;
  bool playAutomatically = true;  // the default clip plays whenever the object turns on
  bool unscaledTime = false;      // keeps playing while the game is paused

  void VisitFields(FieldVisitor& v) override;

  // Index of a clip's state, or -1: look it up once, then play by index every frame.
  int StateIndex(std::string_view name) const;
  int stateCount() const { return static_cast<int>(states_.size()); }
  AnimationState* state(int i) { return i >= 0 && i < stateCount() ? &states_[static_cast<size_t>(i)] : nullptr; }
  AnimationState* operator[](std::string_view name) { return state(StateIndex(name)); }

  // Plays the clip alone at full weight. A clip already playing goes on where it is; a stopped
  // one starts from its beginning. False (and an error) for an unknown clip.
  bool Play();
  bool Play(std::string_view name) { return Play(StateIndex(name), name); }
  bool Play(int index, std::string_view nameForErrors = {});
  // Fades this clip in and every other out over fadeLength seconds.
  bool CrossFade(std::string_view name, float fadeLength = 0.3f) {
    return CrossFade(StateIndex(name), fadeLength, name);
  }
  bool CrossFade(int index, float fadeLength = 0.3f, std::string_view nameForErrors = {});
  // Clips held by fields of other behaviours, without listing them here too: the state is the
  // one of the clip's name, added the first time (which may allocate; state pointers taken
  // before stay valid only until a clip is added). A state of that name made for another clip
  // is moved over to this one. A null clip plays nothing and returns false, without an error.
  int AddClip(const AnimationClip* c);
  AnimationState* state(const AnimationClip* c) { return c ? state(StateIndex(c->name)) : nullptr; }
  bool Play(const AnimationClip* c);
  bool CrossFade(const AnimationClip* c, float fadeLength = 0.3f);
  bool IsPlaying(const AnimationClip* c) const { return c && IsPlaying(StateIndex(c->name)); }
  void Stop(const AnimationClip* c) {
    if (c) Stop(std::string_view(c->name));
  }

  void Stop();
  void Stop(std::string_view name);
  bool IsPlaying(std::string_view name) const { return IsPlaying(StateIndex(name)); }
  bool IsPlaying(int index) const;
  bool isPlaying() const;
  // Puts the pose of the playing clips on the objects now (after setting time by hand).
  void Sample();
  // Advances by dt seconds: what Update does with the frame time.
  void Step(float dt);

  // Builds the clip states from the fields: done when the object is made; code that sets the
  // clip fields itself calls it after.
  void Refresh();
  void OnEnable() override;
  void Update() override;

 protected:
  void OnCreated() override;

 private:
  void AddState(const AnimationClip* c);
  std::vector<AnimationState> states_;
  ClipSampler sampler_;
};

}  // namespace engine
