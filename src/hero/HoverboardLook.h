#pragma once
// The hoverboard's dressing: a board model gets the look (mesh and material) of the board the
// player selected. AddChangeMesh on the board model copies its objectCheck template under
// itself when it starts; that copy carries a ChangeMeshHoverboard, which hands the matching
// record's mesh and material to its parent, the board. SkisController names and prices a
// board for the board pages.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Sprite.h"

namespace qv {

struct SetupMeshHoverboard {
  std::string id;  // a board code, as in Modules::codeSkisUse
  engine::Mesh* mesh = nullptr;
  engine::Material* material = nullptr;
  SetupMeshHoverboard() = default;
  SetupMeshHoverboard(std::string i, engine::Mesh* m, engine::Material* mat)
      : id(std::move(i)), mesh(m), material(mat) {}
  void VisitFields(engine::FieldVisitor& v) {
    v.Field("id", id);
    v.Field("mesh", mesh);
    v.Field("material", material);
  }
};

class ChangeMeshHoverboard : public engine::Behaviour {
  QV_COMPONENT(ChangeMeshHoverboard)
 public:
  std::vector<SetupMeshHoverboard> listHoverboard;

  void VisitFields(engine::FieldVisitor& v) override { v.Field("listHoverboard", listHoverboard); }
  void OnEnable() override;
};

class AddChangeMesh : public engine::Behaviour {
  QV_COMPONENT(AddChangeMesh)
 public:
  const engine::Template* objectCheck = nullptr;

  void VisitFields(engine::FieldVisitor& v) override { v.Field("objectCheck", objectCheck); }
  void Start() override { Prepare(); }
  // Adds the dressing child now (once): a pooled board is prepared at load, not at its first ride.
  void Prepare();

 private:
  bool prepared_ = false;
};

class SkisController : public engine::Behaviour {
  QV_COMPONENT(SkisController)
 public:
  std::string idSkis = "001";
  float costSkis = 10000;
  int noteSkis = 0;  // row of AllLanguages::heroInfoHoverboard
  engine::ui::Sprite* iconSale = nullptr;

  void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace qv
