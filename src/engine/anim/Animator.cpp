/*
 * Runs a state machine in which each state plays one clip. Refresh turns the authored names into
 * indices, so it must run before the other calls have anything to work on, and again whenever
 * states or transitions change. Step then takes at most one transition, moves the clocks on,
 * blends the current state with the one fading out through sampler_, and fires the clip's events
 * last. bindings_ runs parallel to states, and time_ is the unwrapped running time since the
 * current state was entered.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

QV_REGISTER_COMPONENT(Animator)

void Animator::VisitFields(FieldVisitor& v) {
  v.Field("states", states);
  v.Field("transitions", transitions);
  v.Field("defaultState", defaultState);
  v.Field("unscaledTime", unscaledTime);
  v.Field("speed", speed);
}

// Returns the index of the parameter, adding it on first sight. Transitions that name the same
// parameter share one slot, and its trigger flag stays as the first of them set it.
int Animator::AddParam(const std::string& name, bool trigger) {
  for (size_t i = 0; i < params_.size(); ++i)
    if (params_[i].name == name) return static_cast<int>(i);
  params_.push_back({name, false, trigger});
  return static_cast<int>(params_.size()) - 1;
}

void Animator::Refresh() {
  const std::string where = gameObject() ? gameObject()->transform.Path() : std::string("?");
  // Everything compiled earlier goes first, parameter values included, so an index a caller kept
  // from before may no longer fit.
  sampler_.Clear();
  bindings_.clear();
  compiled_.clear();
  params_.clear();
  for (AnimatorStateData& s : states) {
    const AnimationClip* c = s.clip;
    // A clip asset wins over an inline motion; the motion is prepared only when there is no asset
    // and it has curves or events.
    if (!c && (!s.motion.curves.empty() || !s.motion.events.empty())) {
      if (s.motion.name.empty()) s.motion.name = s.name;
      std::string err;
      if (!s.motion.prepared() && !s.motion.Prepare(err))
        Log::Error("%s: Animator state '%s': %s", where.c_str(), s.name.c_str(), err.c_str());
      if (s.motion.prepared()) c = &s.motion;
    }
    // One entry is pushed for each state, -1 when it has nothing to play, so a state index also
    // works as an index here. The sampler keeps the pointer to an inline motion inside states, so
    // resizing that vector calls for another Refresh.
    bindings_.push_back(c && gameObject() ? sampler_.Bind(gameObject(), c) : -1);
  }
  for (const AnimatorTransition& t : transitions) {
    Compiled c;
    c.from = t.from == "any" ? -1 : StateIndex(t.from);
    c.to = StateIndex(t.to);
    // StateIndex gives -1 both for "any" and for an unknown name, so the text of from is tested as
    // well to tell them apart.
    if ((t.from != "any" && c.from < 0) || c.to < 0) {
      Log::Error("%s: Animator transition %s -> %s names a state that is not there", where.c_str(), t.from.c_str(),
                 t.to.c_str());
      continue;
    }
    if (!t.trigger.empty()) c.trigger = AddParam(t.trigger, true);
    if (!t.ifBool.empty()) c.boolParam = AddParam(t.ifBool, false);
    c.exitTime = t.exitTime;
    // A transition with no condition at all leaves when the state's clip has run once.
    if (c.trigger < 0 && c.boolParam < 0 && c.exitTime < 0) c.exitTime = 1;
    c.duration = std::max(0.0f, t.duration);
    compiled_.push_back(c);
  }
  // An empty name picks state 0, or -1 when there are no states; with -1, Step and OnEnable pose
  // nothing.
  default_ = defaultState.empty() ? (states.empty() ? -1 : 0) : StateIndex(defaultState);
  if (!defaultState.empty() && default_ < 0) {
    Log::Error("%s: Animator default state '%s' is not there", where.c_str(), defaultState.c_str());
    default_ = states.empty() ? -1 : 0;
  }
  current_ = default_;
  time_ = 0;
  previous_ = -1;
}

int Animator::ParameterIndex(std::string_view name) const {
  for (size_t i = 0; i < params_.size(); ++i)
    if (params_[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::SetTrigger(int index, std::string_view name) {
  // Also catches the -1 that ParameterIndex returns for an unknown name; the name is passed along
  // only for this message.
  if (index < 0 || index >= static_cast<int>(params_.size())) {
    Log::Warn("%s: Animator has no trigger '%.*s'", gameObject()->transform.Path().c_str(),
              static_cast<int>(name.size()), name.data());
    return;
  }
  params_[static_cast<size_t>(index)].value = true;
}

void Animator::ResetTrigger(std::string_view name) {
  int i = ParameterIndex(name);
  if (i >= 0) params_[static_cast<size_t>(i)].value = false;
}

void Animator::SetBool(std::string_view name, bool value) {
  int i = ParameterIndex(name);
  if (i < 0) {
    Log::Warn("%s: Animator has no bool '%.*s'", gameObject()->transform.Path().c_str(), static_cast<int>(name.size()),
              name.data());
    return;
  }
  params_[static_cast<size_t>(i)].value = value;
}

bool Animator::GetBool(std::string_view name) const {
  int i = ParameterIndex(name);
  return i >= 0 && params_[static_cast<size_t>(i)].value;
}

bool Animator::IsTriggerSet(std::string_view name) const { return GetBool(name); }

int Animator::StateIndex(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

const std::string& Animator::currentStateName() const {
  static const std::string none;
  return current_ >= 0 ? states[static_cast<size_t>(current_)].name : none;
}

const AnimationClip* Animator::ClipOf(int s) const {
  if (s < 0) return nullptr;
  const AnimatorStateData& d = states[static_cast<size_t>(s)];
  if (d.clip) return d.clip;
  return d.motion.prepared() ? &d.motion : nullptr;
}

float Animator::normalizedTime() const {
  const AnimationClip* c = ClipOf(current_);
  // A state without a clip, or with one of zero length, counts as finished, so a transition with
  // exit time 1 leaves it at once. Otherwise 0.6 s into a 0.4 s clip gives 1.5.
  return c && c->length > 0 ? time_ / c->length : 1.0f;
}

float Animator::Local(int s, float t) const {
  const AnimationClip* c = ClipOf(s);
  if (!c) return 0;
  // A state holds the last pose of a clip that does not loop.
  WrapMode m = c->wrapMode() == WrapMode::loop || c->wrapMode() == WrapMode::pingPong ? c->wrapMode() : WrapMode::clamp;
  return WrapTime(t, c->length, m);
}

void Animator::Enter(int s, float fade) {
  // Only one outgoing state is kept. Entering a third state during a fade drops the oldest and
  // fades from the one that was current. With no fade, previous_ is -1 and the new pose applies at
  // full weight.
  if (fade > 0 && current_ >= 0) {
    previous_ = current_;
    previousTime_ = time_;
    fade_ = fade;
    fadeElapsed_ = 0;
  } else {
    previous_ = -1;
  }
  current_ = s;
  time_ = 0;
}

void Animator::Play(std::string_view name) {
  int s = StateIndex(name);
  if (s < 0) {
    Log::Error("%s: Animator has no state '%.*s'", gameObject()->transform.Path().c_str(),
               static_cast<int>(name.size()), name.data());
    return;
  }
  Enter(s, 0);
}

void Animator::OnEnable() {
  // Turning an object on starts its machine afresh, as dialogs expect each time they open.
  for (Param& p : params_) p.value = false;
  current_ = default_;
  time_ = 0;
  previous_ = -1;
  // The first pose is applied here, at time 0 and full weight, so the object does not show its old
  // pose until the next Update. No events fire from here.
  if (current_ >= 0) {
    sampler_.Begin();
    sampler_.Accumulate(bindings_[static_cast<size_t>(current_)], 0, 1);
    sampler_.Apply();
  }
}

void Animator::Update() { Step((unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime) * speed); }

void Animator::Step(float dt) {
  if (current_ < 0) return;
  // One transition per step, the first whose conditions hold, in the order written.
  for (const Compiled& c : compiled_) {
    if (c.from >= 0 && c.from != current_) continue;
    if (c.trigger >= 0 && !params_[static_cast<size_t>(c.trigger)].value) continue;
    if (c.boolParam >= 0 && !params_[static_cast<size_t>(c.boolParam)].value) continue;
    if (c.exitTime >= 0 && normalizedTime() < c.exitTime) continue;
    // "any" into the state it is in, with no trigger to consume, would restart it every step.
    if (c.from < 0 && c.to == current_ && c.trigger < 0) continue;
    // Only the trigger of the transition taken is used up; other triggers stay set and can fire on
    // a later step.
    if (c.trigger >= 0) params_[static_cast<size_t>(c.trigger)].value = false;
    Enter(c.to, c.duration);
    break;
  }
  const int state = current_;
  const float stateSpeed = states[static_cast<size_t>(state)].speed;
  // Read after Enter, so a state entered in this step starts from 0 and already advances by dt.
  const float from = time_;
  time_ += dt * stateSpeed;
  sampler_.Begin();
  if (previous_ >= 0) {
    // The fade runs on dt alone, while each clip's clock is scaled by its state's speed. With a
    // fade of 0.5 s and 0.1 s elapsed, w is 0.2: the old state weighs 0.8 and the new one 0.2.
    fadeElapsed_ += dt;
    previousTime_ += dt * states[static_cast<size_t>(previous_)].speed;
    float w = std::min(1.0f, fadeElapsed_ / fade_);
    sampler_.Accumulate(bindings_[static_cast<size_t>(previous_)], Local(previous_, previousTime_), 1 - w);
    sampler_.Accumulate(bindings_[static_cast<size_t>(state)], Local(state, time_), w);
    if (w >= 1) previous_ = -1;
  } else {
    sampler_.Accumulate(bindings_[static_cast<size_t>(state)], Local(state, time_), 1);
  }
  sampler_.Apply();
  // Events come after the pose, and nothing here touches the machine after them, so a routine may
  // call Play or switch the object off.
  if (const AnimationClip* c = ClipOf(state)) {
    // FireEvents leaves out the start of its range, so a state at time 0 starts just below it to
    // include events at 0. For clips that hold their end, both ends are cut to the length: a 0.4 s
    // clip going from 0.35 to 0.45 fires (0.35, 0.4], and on the next step the range is empty.
    float a = from <= 0 ? -1e-6f : from, b = time_;
    if (c->wrapMode() != WrapMode::loop && c->wrapMode() != WrapMode::pingPong)
      a = std::min(a, c->length), b = std::min(b, c->length);
    ClipSampler::FireEvents(gameObject(), *c, a, b);
  }
}

}  // namespace engine
