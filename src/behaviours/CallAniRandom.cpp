/*
 * Keeps a self-renewing timer: Awake registers the routine by name, Start schedules it, and each
 * PlayAnimation call schedules the next after a fresh random delay.
 */
#include "behaviours/CallAniRandom.h"

#include "core/Modules.h"
#include "engine/Random.h"
#include "engine/anim/Animator.h"

namespace qv {

void CallAniRandom::VisitFields(engine::FieldVisitor& v) {
  v.Field("myAnimator", myAnimator);
  v.Field("nameTrigger", nameTrigger);
  v.Field("timeRandom", timeRandom);
}

void CallAniRandom::Awake() { Routine(kPlayAnimation, &CallAniRandom::PlayAnimation); }

void CallAniRandom::Start() { Invoke(kPlayAnimation, engine::Random::Range(timeRandom.x, timeRandom.y)); }

void CallAniRandom::PlayAnimation() {
  engine::Transform* parent = transform()->parent();
  const bool shown = gameObject()->activeInHierarchy() && (!parent || parent->gameObject->activeInHierarchy());
  if (shown && myAnimator && Modules::containMainGame && Modules::containMainGame->activeInHierarchy()) {
    myAnimator->SetTrigger(nameTrigger);
    ++fired_;
  }
  // Rescheduled even when no trigger was fired; otherwise one call while hidden would end the
  // chain for good.
  Invoke(kPlayAnimation, engine::Random::Range(timeRandom.x, timeRandom.y));
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::CallAniRandom, "CallAniRandom")
