// The run lifecycle's side of the track: the resume point and the bonus-road banner.
#include <cmath>

#include "core/Modules.h"
#include "engine/Object.h"
#include "track/TerrainController.h"

namespace qv {

void Modules::UpdateIndexRunTerrain() {
  TerrainController* terrain = TerrainController::Find();
  if (!terrain) return;
  const engine::Vec4 p = terrain->GetPointRunTerrain();
  if (std::lround(p.y) < 0) return;
  indexTypeTerrain = static_cast<int>(std::lround(p.x));
  indexRunTerrain = static_cast<int>(std::lround(p.y));
  pointRunTerrain = p.z;
  pointHeroTerrain = p.w;
  listCodeTerrain = terrain->listCodeTerrain;
  SaveIndexTypeTerrain();
  SaveIndexRunTerrain();
  SavePointRunTerrain();
  SavePointHeroTerrain();
  SaveCodeRunTerrain();
}

void Modules::ShowMessageBonusRoad(int typeMessage) {
  if (panelTextEffectBonus && panelTextEffectBonus->activeSelf() && (oldTypeMessage == 0 || oldTypeMessage == 1)) return;
  // The banner's texts, gradient and animation belong to the interface widgets; showing the
  // panel and remembering the kind is the state the rest of the run relies on.
  if (panelTextEffectBonus) panelTextEffectBonus->SetActive(true);
  oldTypeMessage = typeMessage;
}

}  // namespace qv
