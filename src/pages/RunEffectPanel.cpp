/*
 * Plays an open or close animation by setting triggers on the panel's animator; a panel that opens
 * itself is also destroyed after timeRun, through the routine registered by name in Awake.
 */
#include "pages/RunEffectPanel.h"

#include "engine/Scene.h"
#include "engine/anim/Animator.h"

namespace qv {

void RunEffectPanel::VisitFields(engine::FieldVisitor& v) {
  v.Field("startOpen", startOpen);
  v.Field("timeRun", timeRun);
  v.Field("myAnimator", myAnimator);
}

void RunEffectPanel::Awake() {
  Routine("CallClose", &RunEffectPanel::CallClose);
  Routine(kDestroyPanel, &RunEffectPanel::DestroyPanel);
}

engine::Animator* RunEffectPanel::Anim() {
  if (!myAnimator) myAnimator = gameObject()->GetComponent<engine::Animator>();
  return myAnimator;
}

void RunEffectPanel::Start() {
  if (!startOpen) return;
  if (engine::Animator* a = Anim()) a->SetTrigger("TriOpen");
  // Scheduled even when no animator was found, so the object still goes away on time.
  Invoke(kDestroyPanel, timeRun);
}

void RunEffectPanel::CallClose() {
  if (engine::Animator* a = Anim()) a->SetTrigger("TriClose");
}

void RunEffectPanel::DestroyPanel() { engine::Destroy(gameObject()); }

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::RunEffectPanel, "RunEffectPanel")
