/*
 * Polls the linked image on each fixed step and deactivates its own object once a sprite is
 * active.
 */
#include "behaviours/AutoDisableMe.h"

#include "engine/ui/Image.h"

namespace qv {

void AutoDisableMe::VisitFields(engine::FieldVisitor& v) { v.Field("imageCheck", imageCheck); }

void AutoDisableMe::FixedUpdate() {
  if (imageCheck && imageCheck->activeSprite()) gameObject()->SetActive(false);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::AutoDisableMe, "AutoDisableMe")
