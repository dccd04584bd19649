/*
 * Computes the sky material's angle from total time each frame instead of adding steps, so the
 * frame rate does not affect the turning speed.
 */
#include "track/RotateSkyBox.h"

#include "core/Modules.h"
#include "engine/Time.h"
#include "engine/render/Material.h"

namespace qv {

void RotateSkyBox::VisitFields(engine::FieldVisitor& v) {
  v.Field("myMatSky", myMatSky);
  v.Field("speed", speed);
}

void RotateSkyBox::Update() {
  if (!myMatSky || Modules::reducedEffect > 1) return;
  myMatSky->SetFloat("_Rotation", static_cast<float>(engine::Time::time) * speed);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::RotateSkyBox, "RotateSkyBox")
