/*
 * Hands both catalogue lists to Modules each time it is enabled, replacing what was there.
 */
#include "pages/ListCharacterUse.h"

#include "core/Modules.h"
#include "engine/SceneLoader.h"

namespace qv {

void ListCharacterUse::OnEnable() {
  Modules::listHeroUse = listHeroUse;
  Modules::listSkisUse = listSkisUse;
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::ListCharacterUse, "ListCharacterUse")
