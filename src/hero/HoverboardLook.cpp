/*
 * Gives a board object the mesh and material of the selected board through a child copied from a
 * template. The child does its work in OnEnable, so Modules::codeSkisUse must hold the choice
 * before the child is enabled.
 */
#include "hero/HoverboardLook.h"

#include "core/Modules.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/render/Components.h"
#include "engine/ui/Sprite.h"

namespace qv {

void ChangeMeshHoverboard::OnEnable() {
  engine::Transform* parent = transform()->parent();
  if (!parent) return;
  // The first record with the selected code wins; with no match the board keeps its look.
  for (const SetupMeshHoverboard& r : listHoverboard) {
    if (r.id != Modules::codeSkisUse) continue;
    auto* shape = parent->gameObject->GetComponent<engine::MeshRenderer>();
    if (!shape) {
      engine::Log::Warn("%s: ChangeMeshHoverboard's parent has no MeshRenderer to dress", transform()->Path().c_str());
      return;
    }
    // A record without a mesh or material keeps what the board has for that part.
    if (r.mesh) {
      shape->meshAsset = r.mesh;
      shape->Refresh();
    }
    if (r.material) shape->SetSharedMaterial(r.material);
    return;
  }
}

void AddChangeMesh::Prepare() {
  if (prepared_) return;
  // Marked before the copy is made, so Start after an early Prepare adds no second child.
  prepared_ = true;
  if (objectCheck) engine::Instantiate(objectCheck, transform());
}

void SkisController::VisitFields(engine::FieldVisitor& v) {
  v.Field("idSkis", idSkis);
  v.Field("costSkis", costSkis);
  v.Field("noteSkis", noteSkis);
  v.Field("iconSale", iconSale);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::ChangeMeshHoverboard, "ChangeMeshHoverboard")
QV_REGISTER_COMPONENT_AS(qv::AddChangeMesh, "AddChangeMesh")
QV_REGISTER_COMPONENT_AS(qv::SkisController, "SkisController")
