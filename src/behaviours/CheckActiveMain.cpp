/*
 * Mirrors its own enabled state onto the shared Modules::poolTerrains object, and does nothing
 * while that is null.
 */
#include "behaviours/CheckActiveMain.h"

#include "core/Modules.h"

namespace qv {

void CheckActiveMain::OnEnable() {
  if (Modules::poolTerrains) Modules::poolTerrains->SetActive(true);
}

void CheckActiveMain::OnDisable() {
  if (Modules::poolTerrains) Modules::poolTerrains->SetActive(false);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::CheckActiveMain, "CheckActiveMain")
