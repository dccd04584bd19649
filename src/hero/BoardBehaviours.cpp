/*
 * Two small behaviours: one shows or hides a mesh from the state of a bone and the board stock,
 * the other restarts one of two particle systems on request.
 */
#include "hero/BoardBehaviours.h"

#include "core/Modules.h"
#include "engine/render/ParticleSystem.h"

namespace qv {

void CheckUseSkis::VisitFields(engine::FieldVisitor& v) {
  v.Field("boneControllSkis", boneControllSkis);
  v.Field("meshShowSkis", meshShowSkis);
}

void CheckUseSkis::FixedUpdate() {
  if (!boneControllSkis || !meshShowSkis) return;
  const bool show = boneControllSkis->transform.children().empty() && Modules::totalSkis > 0;
  // SetActive is called only on a change. An occupied bone or an empty stock hides the mesh.
  if (meshShowSkis->activeSelf() != show) meshShowSkis->SetActive(show);
}

void PlaySparksSkis::VisitFields(engine::FieldVisitor& v) {
  v.Field("parLeft", parLeft);
  v.Field("parRight", parRight);
}

void PlaySparksSkis::PlayParticle(bool leftSide) {
  engine::ParticleSystem* p = leftSide ? parLeft : parRight;
  if (!p) return;
  p->Stop();
  p->Play();
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::CheckUseSkis, "CheckUseSkis")
QV_REGISTER_COMPONENT_AS(qv::PlaySparksSkis, "PlaySparksSkis")
