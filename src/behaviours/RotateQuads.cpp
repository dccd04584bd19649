/*
 * Turns the object each fixed step by speedRotate times the step: 100 with 0.02 s gives 2 degrees.
 */
#include "behaviours/RotateQuads.h"

#include "engine/Time.h"

namespace qv {

void RotateQuads::FixedUpdate() {
  engine::Transform* t = transform();
  t->SetLocalRotation(t->localRotation() *
                      glm::angleAxis(glm::radians(speedRotate * engine::Time::fixedDeltaTime), engine::Vec3(0, 0, 1)));
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::RotateQuads, "RotateQuads")
