/*
 * Plays clips on an object hierarchy, with one state per clip and a shared sampler that blends the
 * enabled states by weight. The fields are first turned into states and sampler bindings; play,
 * cross-fade and stop calls then only change states and leave the pose to the next sampling. Each
 * step advances times and fades, writes the pose, fires the events passed on the way, and last
 * switches off what has finished. States hold bare clip pointers, so a clip must outlive its
 * state.
 */
#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

QV_REGISTER_COMPONENT(Animation)

void Animation::VisitFields(FieldVisitor& v) {
  v.Field("clip", clip);
  v.Field("clips", clips);
  v.Field("inlineClips", inlineClips);
  v.Field("playAutomatically", playAutomatically);
  v.Field("unscaledTime", unscaledTime);
}

// The same clip twice gives one state, so the default clip may also be listed in clips.
void Animation::AddState(const AnimationClip* c) {
  if (!c) return;
  for (auto& s : states_)
    if (s.clip_ == c) return;
  AnimationState s;
  s.clip_ = c;
  s.wrapMode = c->wrapMode();
  s.binding_ = sampler_.Bind(gameObject(), c);
  states_.push_back(s);
}

void Animation::OnCreated() { Refresh(); }

void Animation::Refresh() {
  // Copies of a template are made field by field: build the states once the fields are in.
  states_.clear();
  // States hold binding numbers handed out by the sampler, so both are emptied together.
  sampler_.Clear();
  // Inline clips are prepared here, before AddState reads their wrap mode. A broken one is logged
  // and left out below; the others still play.
  for (AnimationClip& c : inlineClips) {
    std::string err;
    if (!c.prepared() && !c.Prepare(err)) {
      Log::Error("%s: %s", gameObject()->transform.Path().c_str(), err.c_str());
      continue;
    }
  }
  states_.reserve(1 + clips.size() + inlineClips.size());
  // The default clip goes first because Play() and OnEnable use index 0. Without one, index 0 is
  // the first usable clip of the lists.
  AddState(clip);
  for (AnimationClip* c : clips) AddState(c);
  for (AnimationClip& c : inlineClips)
    if (c.prepared()) AddState(&c);
}

void Animation::OnEnable() {
  if (playAutomatically && !states_.empty()) {
    // With every state off, Play(0) starts at time 0 instead of going on from where the object was
    // turned off. Sampling at once shows that pose before the first Update.
    for (auto& s : states_) s.enabled = false, s.weight = 0;
    Play(0);
    Sample();
  }
}

int Animation::StateIndex(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].clip_->name == name) return static_cast<int>(i);
  return -1;
}

bool Animation::Play() { return Play(0, "(default)"); }

int Animation::AddClip(const AnimationClip* c) {
  if (!c) return -1;
  int i = StateIndex(c->name);
  if (i >= 0) {
    AnimationState& s = states_[static_cast<size_t>(i)];
    // Another clip of the same name takes over the state in place: index, time, weight and enabled
    // stay, wrap mode and binding follow the new clip.
    if (s.clip_ != c) {
      s.clip_ = c;
      s.wrapMode = c->wrapMode();
      s.binding_ = sampler_.Bind(gameObject(), c);
    }
    return i;
  }
  if (!c->prepared()) {
    Log::Error("%s: animation clip '%s' was never prepared", gameObject()->transform.Path().c_str(), c->name.c_str());
    return -1;
  }
  AddState(c);
  return stateCount() - 1;
}

bool Animation::Play(const AnimationClip* c) {
  if (!c) return false;
  return Play(AddClip(c), c->name);
}

bool Animation::CrossFade(const AnimationClip* c, float fadeLength) {
  if (!c) return false;
  return CrossFade(AddClip(c), fadeLength, c->name);
}

bool Animation::Play(int index, std::string_view name) {
  AnimationState* s = state(index);
  if (!s) {
    Log::Error("%s: Animation has no clip '%.*s'", gameObject()->transform.Path().c_str(),
               static_cast<int>(name.size()), name.data());
    return false;
  }
  for (auto& o : states_)
    if (&o != s) o.enabled = false, o.weight = 0, o.fadeRate_ = 0;
  if (!s->enabled) s->time = 0;
  s->enabled = true;
  s->weight = 1;
  s->fadeTarget_ = 1;
  s->fadeRate_ = 0;
  return true;
}

bool Animation::CrossFade(int index, float fadeLength, std::string_view name) {
  AnimationState* s = state(index);
  if (!s) {
    Log::Error("%s: Animation has no clip '%.*s'", gameObject()->transform.Path().c_str(),
               static_cast<int>(name.size()), name.data());
    return false;
  }
  if (fadeLength <= 0) return Play(index, name);
  // Weight per second: a fade of 0.5 s gives 2, so a step of 0.1 s moves a weight by 0.2.
  const float rate = 1.0f / fadeLength;
  for (auto& o : states_) {
    if (&o == s || !o.enabled) continue;
    o.fadeTarget_ = 0;
    o.fadeRate_ = rate;
  }
  // A state that is already on keeps its time and weight, so turning a half-done fade around
  // causes no jump.
  if (!s->enabled) {
    s->time = 0;
    s->weight = 0;
    s->enabled = true;
  }
  s->fadeTarget_ = 1;
  s->fadeRate_ = rate;
  return true;
}

void Animation::Stop() {
  for (auto& s : states_) s.enabled = false, s.weight = 0, s.time = 0, s.fadeRate_ = 0;
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* s = state(StateIndex(name))) s->enabled = false, s->weight = 0, s->time = 0, s->fadeRate_ = 0;
}

bool Animation::IsPlaying(int index) const {
  return index >= 0 && index < stateCount() && states_[static_cast<size_t>(index)].enabled;
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.enabled; });
}

void Animation::Sample() {
  sampler_.Begin();
  // Wrapping applies to the sampled time only; s.time itself runs on, which the event ranges and
  // the end test in Step depend on.
  for (auto& s : states_)
    if (s.enabled) sampler_.Accumulate(s.binding_, WrapTime(s.time, s.length(), s.wrapMode), s.weight);
  sampler_.Apply();
}

void Animation::Update() { Step(unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime); }

void Animation::Step(float dt) {
  if (states_.empty()) return;
  bool any = false;
  for (auto& s : states_) {
    if (!s.enabled) continue;
    any = true;
    s.time += dt * s.speed;
    if (s.fadeRate_ > 0) {
      float d = s.fadeRate_ * dt;
      // min and max stop exactly on the target, which is why the equality test below can end the
      // fade.
      s.weight =
          s.weight < s.fadeTarget_ ? std::min(s.fadeTarget_, s.weight + d) : std::max(s.fadeTarget_, s.weight - d);
      if (s.weight == s.fadeTarget_) s.fadeRate_ = 0;
    }
  }
  if (!any) return;
  Sample();
  // Events after the pose, so a routine that hides the object sees the final frame in place.
  for (size_t i = 0; i < states_.size(); ++i) {
    // Fetched by index each round: an event routine may add a clip, which can move the vector's
    // storage.
    AnimationState& s = states_[i];
    if (!s.enabled) continue;
    float to = s.time, from = to - dt * s.speed;
    // The first frame of a play includes an event at time 0.
    if (from <= 0 && dt * s.speed > 0) from = -1e-6f;
    // Past the end both bounds become the length: for a 1 s clip, 1.1 to 1.2 turns into 1 to 1, an
    // empty range. Looping modes pass their unwrapped times.
    if (s.wrapMode == WrapMode::once || s.wrapMode == WrapMode::clamp)
      to = std::min(to, s.length()), from = std::min(from, s.length());
    // On false the step ends at once, without the finishing pass and without touching a member
    // again.
    if (!ClipSampler::FireEvents(gameObject(), s.clip(), from, to)) return;
  }
  for (auto& s : states_) {
    if (!s.enabled) continue;
    // Played backwards, a clip ends at 0. Clamp states are not stopped by their end; they stay
    // enabled and hold the last pose.
    const bool ended = s.speed >= 0 ? s.time >= s.length() : s.time <= 0;
    // Faded out, or a once clip at its end: it stops (the last pose stays on the objects).
    if ((s.fadeTarget_ == 0 && s.weight <= 0) || (s.wrapMode == WrapMode::once && ended)) {
      s.enabled = false;
      s.weight = 0;
      s.fadeRate_ = 0;
      if (s.wrapMode == WrapMode::once) s.time = 0;
    }
  }
}

}  // namespace engine
