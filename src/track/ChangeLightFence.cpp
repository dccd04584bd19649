/*
 * Swaps a lamp's shared material on a timer that renews itself: OnEnable sets the first delay, and
 * each UpdateNewLight shows the next colour and sets another.
 */
#include "track/ChangeLightFence.h"

#include "engine/Random.h"
#include "engine/render/Components.h"

namespace qv {

void ChangeLightFence::VisitFields(engine::FieldVisitor& v) {
  v.Field("lightRed", lightRed);
  v.Field("lightGreen", lightGreen);
  v.Field("lightYellow", lightYellow);
  v.Field("timeChange", timeChange);
}

void ChangeLightFence::OnCreated() { Routine(kUpdateNewLight, &ChangeLightFence::UpdateNewLight); }

void ChangeLightFence::OnEnable() {
  lightRedNow = true;
  myMesh = gameObject()->GetComponent<engine::MeshRenderer>();
  // A track piece laid out again turns its lamps on again: one timer chain per lamp, never two.
  CancelInvoke(kUpdateNewLight);
  Invoke(kUpdateNewLight, engine::Random::Range(timeChange.x, timeChange.y));
}

void ChangeLightFence::Show(engine::Material* m) {
  // Without a renderer or a material the look stays as it was, but the caller's flags still move
  // on.
  if (myMesh && m) myMesh->SetSharedMaterial(m);
}

// lightYellowNow stays true through red and is cleared only at green, so yellow gets one turn per
// round. Without lightYellow, the step after green goes straight to red.
void ChangeLightFence::UpdateNewLight() {
  if (lightRedNow) {
    Show(lightGreen);
    lightRedNow = false;
    lightYellowNow = false;
  } else if (lightYellow && !lightYellowNow) {
    Show(lightYellow);
    lightYellowNow = true;
  } else {
    Show(lightRed);
    lightRedNow = true;
  }
  Invoke(kUpdateNewLight, engine::Random::Range(timeChange.x, timeChange.y));
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::ChangeLightFence, "ChangeLightFence")
