// The run lifecycle's side of the track: the resume point and the bonus-road banner.
#include <cmath>

#include "core/Modules.h"
#include "engine/Object.h"
#include "engine/text/Font.h"
#include "engine/ui/Text.h"
#include "lang/AllLanguages.h"
#include "track/TerrainController.h"

namespace qv {

void Modules::UpdateIndexRunTerrain() {
  TerrainController* terrain = terrainController;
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
  if (panelTextEffectBonus && panelTextEffectBonus->activeSelf() && (oldTypeMessage == 0 || oldTypeMessage == 1))
    return;
  oldTypeMessage = typeMessage;
  if (!panelTextEffectBonus) return;
  panelTextEffectBonus->SetActive(true);
  // The top and bottom texts are the first two children of the panel's second child.
  // (The orange gradient end and the banner clip come with the gradient and clip behaviours.)
  engine::Transform& panel = panelTextEffectBonus->transform;
  if (panel.childCount() < 2) return;
  engine::Transform* texts = panel.GetChild(1);
  const int lang = AllLanguages::CurrentIndex();
  engine::Font* font = static_cast<size_t>(lang) < AllLanguages::listFontLangA.size()
                           ? engine::Font::LoadAsset(AllLanguages::listFontLangA[static_cast<size_t>(lang)])
                           : nullptr;
  const LangText* lines[2] = {&AllLanguages::playBonus, &AllLanguages::playRoad};
  for (int i = 0; i < 2 && i < texts->childCount(); ++i) {
    auto* label = texts->GetChild(i)->gameObject->GetComponent<engine::ui::Text>();
    if (!label) continue;
    if (font) label->font = font;
    label->SetText(AllLanguages::Text(*lines[i]));
  }
}

}  // namespace qv
