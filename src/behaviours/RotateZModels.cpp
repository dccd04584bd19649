/*
 * Adds a small turn about z on each fixed step while startStatus is set.
 */
#include "behaviours/RotateZModels.h"

#include "engine/Time.h"

namespace qv {

void RotateZModels::VisitFields(engine::FieldVisitor& v) {
  v.Field("speedRotate", speedRotate);
  v.Field("startStatus", startStatus);
  v.Field("originAngle", originAngle);
}

void RotateZModels::FixedUpdate() {
  if (!startStatus) return;
  engine::Transform* t = transform();
  t->SetLocalRotation(t->localRotation() *
                      glm::angleAxis(glm::radians(speedRotate * engine::Time::fixedDeltaTime), engine::Vec3(0, 0, 1)));
}

// Sets the world angles, while the spin works on the local rotation, so originAngle is not
// relative to the parent.
void RotateZModels::StopRotate() {
  startStatus = false;
  transform()->SetEulerAngles(originAngle);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::RotateZModels, "RotateZModels")
