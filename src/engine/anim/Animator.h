#pragma once
// A state machine of clips: named states, transitions fired by triggers, bools or the end of a
// state, cross-fades, and clip events that call routines by name. Dialogs and pages open with
// the trigger "TriOpen" and close with "TriClose", whose clip ends by deactivating them.
//   {"type": "Animator", "defaultState": "Hidden",
//    "states": [{"name": "Hidden", "clip": "DialogHidden"}, {"name": "Open", "clip": "DialogOpen"},
//               {"name": "Close", "motion": {<inline clip>}}],
//    "transitions": [{"from": "any", "to": "Open", "trigger": "TriOpen", "duration": 0},
//                    {"from": "Open", "to": "Close", "trigger": "TriClose"}]}
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipSampler.h"

namespace engine {

struct AnimatorStateData {
  std::string name;
  AnimationClip* clip = nullptr;  // a clip asset, or
  AnimationClip motion;           // a clip written in place
  float speed = 1;
  void VisitFields(FieldVisitor& v) {
    v.Field("name", name);
    v.Field("clip", clip);
    v.Field("motion", motion);
    v.Field("speed", speed);
  }
};

struct AnimatorTransition {
  std::string from = "any";  // a state name, or "any"
  std::string to;
  std::string trigger;  // fires when set (and consumes it)
  std::string ifBool;   // fires while this bool is true
  float exitTime = -1;  // fires once the state's normalised time reaches this (-1: not a condition)
  float duration = 0;   // cross-fade seconds
  void VisitFields(FieldVisitor& v) {
    v.Field("from", from);
    v.Field("to", to);
    v.Field("trigger", trigger);
    v.Field("ifBool", ifBool);
    v.Field("exitTime", exitTime);
    v.Field("duration", duration);
  }
};

class Animator : public Behaviour {
  QV_COMPONENT(Animator)
 public:
  std::vector<AnimatorStateData> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;   // the first state when empty
  bool unscaledTime = false;  // keeps playing while the game is paused
  float speed = 1;

  void VisitFields(FieldVisitor& v) override;
  // Compiles states and transitions; done when the object is made (code that fills the fields
  // itself calls it after). Bad names are errors in the log and the transition is dropped.
  void Refresh();

  // Parameters by name (a linear search: callers that set one every frame keep the index).
  int ParameterIndex(std::string_view name) const;
  void SetTrigger(std::string_view name) { SetTrigger(ParameterIndex(name), name); }
  void SetTrigger(int index, std::string_view nameForErrors = {});
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  bool IsTriggerSet(std::string_view name) const;

  // State tests.
  int StateIndex(std::string_view name) const;
  bool IsInState(std::string_view name) const { return current_ >= 0 && current_ == StateIndex(name); }
  bool IsInState(int index) const { return current_ >= 0 && current_ == index; }
  int currentState() const { return current_; }
  const std::string& currentStateName() const;
  float normalizedTime() const;  // of the current state; past 1 once a clip has run out
  bool IsInTransition() const { return previous_ >= 0; }
  // Jumps to a state now, from its start.
  void Play(std::string_view stateName);

  // Advances by dt seconds: what Update does with the frame time.
  void Step(float dt);

  void OnEnable() override;
  void Update() override;

 protected:
  void OnCreated() override { Refresh(); }

 private:
  struct Param {
    std::string name;
    bool value = false;
    bool trigger = false;
  };
  struct Compiled {
    int from = -1;  // -1 = any
    int to = -1;
    int trigger = -1;
    int boolParam = -1;
    float exitTime = -1;
    float duration = 0;
  };
  const AnimationClip* ClipOf(int state) const;
  float Local(int state, float time) const;
  void Enter(int state, float fade);
  int AddParam(const std::string& name, bool trigger);

  std::vector<Param> params_;
  std::vector<Compiled> compiled_;
  std::vector<int> bindings_;  // per state
  ClipSampler sampler_;
  int default_ = -1;
  int current_ = -1;
  float time_ = 0;
  int previous_ = -1;
  float previousTime_ = 0;
  float fade_ = 0, fadeElapsed_ = 0;
};

}  // namespace engine
