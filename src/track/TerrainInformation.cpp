/*
 * Puts a piece's objects back to their built state from lists gathered once. GetStart fills those
 * lists with the objects, their local positions and their behaviours, so it has to run before
 * Restart, Update or FindBadDisplay. Restart either restores everything at once or rewinds a
 * cursor (typeReset, runReset) that Update then advances a few objects per frame. Both ways hide
 * the insteads first and then show the displays.
 */
#include "track/TerrainInformation.h"

#include "core/Modules.h"
#include "track/BarrierController.h"
#include "track/ItemInformation.h"

namespace qv {

void TerrainInformation::VisitFields(engine::FieldVisitor& v) {
  v.Field("codeTerrain", codeTerrain);
  v.Field("lengthTerrain", lengthTerrain);
  v.Field("listTerrainRan", listTerrainRan);
  v.Field("percentRan", percentRan);
  v.Field("supportMenu", supportMenu);
  v.Field("objectTwoSide", objectTwoSide);
  v.Field("containDisplays", containDisplays);
  v.Field("containInsteads", containInsteads);
  v.Field("coinDisplays", coinDisplays);
  v.Field("coinInsteads", coinInsteads);
  v.Field("listObjectChilds", listObjectChilds);
  v.Field("handelPerTime", handelPerTime);
  v.Field("guideStep", guideStep);
  v.Field("guideShowAt", guideShowAt);
  v.Field("guideWaitAt", guideWaitAt);
}

std::string TerrainInformation::MissingHolders() const {
  if (!coinDisplays) return "coinDisplays is not set (use an empty holder)";
  if (!coinInsteads) return "coinInsteads is not set (use an empty holder)";
  return {};
}

// Records the current local positions as the built ones, so it must run before anything has moved.
// A second call rebuilds the lists instead of appending to them.
void TerrainInformation::GetStart() {
  listDisplays.clear();
  listInsteads.clear();
  auto childrenOf = [](engine::GameObject* parent, std::vector<engine::GameObject*>& out) {
    if (!parent) return;
    for (engine::Transform* c : parent->transform.children()) out.push_back(c->gameObject);
  };
  childrenOf(containDisplays, listDisplays);
  childrenOf(containInsteads, listInsteads);
  // Coins sit two levels down, holder then group then coin, so the groups themselves are not
  // collected.
  if (coinDisplays)
    for (engine::Transform* group : coinDisplays->transform.children()) childrenOf(group->gameObject, listDisplays);
  if (coinInsteads)
    for (engine::Transform* group : coinInsteads->transform.children()) childrenOf(group->gameObject, listInsteads);
  // An entry with its own barrier or pickup behaviour is a display itself; otherwise it is a group
  // and its direct children are taken.
  for (engine::GameObject* o : listObjectChilds) {
    if (!o) continue;
    if (o->GetComponent<BarrierController>() || o->GetComponent<ItemInformation>())
      listDisplays.push_back(o);
    else
      childrenOf(o, listDisplays);
  }
  listOriginPointDisplays.clear();
  listOriginPointInsteads.clear();
  displayBarrier_.clear();
  displayItem_.clear();
  // Index i must mean the same display in all four lists, so a null is stored where a behaviour is
  // absent. A barrier takes precedence over a pickup on the same object.
  for (engine::GameObject* d : listDisplays) {
    listOriginPointDisplays.push_back(d->transform.localPosition());
    auto* b = d->GetComponent<BarrierController>();
    displayBarrier_.push_back(b);
    displayItem_.push_back(b ? nullptr : d->GetComponent<ItemInformation>());
  }
  for (engine::GameObject* i : listInsteads) listOriginPointInsteads.push_back(i->transform.localPosition());
}

std::string TerrainInformation::FindBadDisplay() const {
  for (size_t i = 0; i < listDisplays.size(); ++i)
    if (!displayBarrier_[i] && !displayItem_[i]) {
      std::string path = listDisplays[i]->transform.Path();
      const std::string root = gameObject()->transform.Path() + "/";
      // With the piece at Track/P1, Track/P1/Box/Coin becomes Box/Coin; a path outside the piece
      // stays whole.
      if (path.compare(0, root.size(), root) == 0) path.erase(0, root.size());
      return path;
    }
  return {};
}

std::string TerrainInformation::FindBadStandBy() const {
  const std::string root = gameObject()->transform.Path() + "/";
  auto rel = [&root](const engine::GameObject* g) {
    std::string p = g->transform.Path();
    if (p.compare(0, root.size(), root) == 0) p.erase(0, root.size());
    return p;
  };
  std::vector<BarrierController*> barriers;
  gameObject()->GetComponentsInChildren(barriers, true);
  for (BarrierController* b : barriers) {
    engine::GameObject* other = b->objectOther;
    // A stand-by object with its own behaviour is no group, so its children are not checked.
    if (!other || other->GetComponent<BarrierController>() || other->GetComponent<ItemInformation>()) continue;
    for (engine::Transform* c : other->transform.children())
      if (!c->gameObject->GetComponent<ItemInformation>()) return rel(b->gameObject()) + " -> " + rel(c->gameObject);
  }
  return {};
}

void TerrainInformation::RestoreInstead(size_t i) {
  engine::GameObject* o = listInsteads[i];
  o->transform.SetLocalPosition(listOriginPointInsteads[i]);
  o->SetActive(false);
}

void TerrainInformation::RestoreDisplay(size_t i) {
  engine::GameObject* o = listDisplays[i];
  o->transform.SetLocalPosition(listOriginPointDisplays[i]);
  o->SetActive(true);
  // The flag is shared by all pieces, so it is raised just around this display's CallStart. Step 0
  // counts as a tutorial step.
  showingGuide = guideStep >= 0;
  if (displayBarrier_[i])
    displayBarrier_[i]->CallStart();
  else if (displayItem_[i])
    displayItem_[i]->CallStart();
  showingGuide = false;
}

void TerrainInformation::Restart(bool handleSafe) {
  if (objectTwoSide) objectTwoSide->SetActive(Modules::reducedEffect != 2);
  if (!handleSafe) {
    for (size_t i = 0; i < listInsteads.size(); ++i) RestoreInstead(i);
    for (size_t i = 0; i < listDisplays.size(); ++i) RestoreDisplay(i);
    return;
  }
  // Rewinding the cursor lets a new placement start over even while an earlier spread is
  // unfinished.
  runReset = 0;
  typeReset = 0;
  startReset = true;
}

// With 3 insteads, 12 displays and 10 steps per frame, the first frame does 3 insteads, the switch
// and 6 displays; the second does 6 displays and ends. At zero or fewer steps the reset stays
// pending.
void TerrainInformation::Update() {
  if (!startReset || handelPerTime <= 0) return;
  for (int step = 0; step < handelPerTime; ++step) {
    if (typeReset == 0) {
      if (runReset < static_cast<int>(listInsteads.size())) {
        RestoreInstead(static_cast<size_t>(runReset));
        ++runReset;
      } else {
        typeReset = 1;  // the switch uses up a step
        runReset = 0;
      }
    } else {
      if (runReset < static_cast<int>(listDisplays.size())) {
        RestoreDisplay(static_cast<size_t>(runReset));
        ++runReset;
      } else {
        startReset = false;
        runReset = 0;
        typeReset = 0;
        // Without leaving here, the remaining steps would begin again with the insteads.
        return;
      }
    }
  }
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::TerrainInformation, "TerrainInformation")
