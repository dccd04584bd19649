#pragma once
// A screen-transition panel: opens itself when it starts (and is gone once open), or waits to be
// closed over the screen by CallClose. The looks are the animator's "TriOpen" and "TriClose".
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine {
class Animator;
}

namespace qv {

class RunEffectPanel : public engine::Behaviour {
  QV_COMPONENT(RunEffectPanel)
 public:
  // Its routines' names, spelled once here for Invoke and other callers (scene data uses the same).
  static constexpr std::string_view kDestroyPanel = "DestroyPanel";

  bool startOpen = true;
  float timeRun = 1.1f;
  engine::Animator* myAnimator = nullptr;  // the panel's animator (found on the object when not set)

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void CallClose();

 private:
  engine::Animator* Anim();
  void DestroyPanel();
};

}  // namespace qv
