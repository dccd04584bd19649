#pragma once
// Fires an animator trigger at random intervals while the main page is up (idle fidgets of decorations).
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine {
class Animator;
}

namespace qv {

class CallAniRandom : public engine::Behaviour {
  QV_COMPONENT(CallAniRandom)
 public:
  // Its routines' names, spelled once here for Invoke and other callers (scene data uses the same).
  static constexpr std::string_view kPlayAnimation = "PlayAnimation";

  engine::Animator* myAnimator = nullptr;
  std::string nameTrigger = "TriPlay";
  engine::Vec2 timeRandom{1, 5};  // seconds, drawn from [x, y]

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void PlayAnimation();
  int triggersFired() const { return fired_; }

 private:
  int fired_ = 0;
};

}  // namespace qv
