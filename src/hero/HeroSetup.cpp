/*
 * Replaces the shared main character with a fresh instance of a template and can then put it in
 * its menu pose. The old runner is dropped before the new one is built, so a failed build leaves
 * Modules::mainCharacter null.
 */
#include "hero/HeroSetup.h"

#include "core/Modules.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "hero/HeroController.h"

namespace qv {

HeroController* HeroSetup::CreateMainCharacter(const engine::Template* character, engine::Vec3 position) {
  if (!character) {
    engine::Log::Error("HeroSetup: no character template");
    return nullptr;
  }
  // A null template has already returned, so in that case the current runner stays.
  if (Modules::mainCharacter && !Modules::mainCharacter->destroyed()) engine::Destroy(Modules::mainCharacter);
  Modules::mainCharacter = nullptr;
  engine::GameObject* g =
      engine::Instantiate(character, engine::Vec3(position.x, position.y, 0), engine::Quat(1, 0, 0, 0));
  if (!g) return nullptr;
  auto* hero = g->GetComponent<HeroController>();
  if (!hero) {
    engine::Log::Error("HeroSetup: character '%s' carries no HeroController", character->name().c_str());
    engine::Destroy(g);
    return nullptr;
  }
  g->name = "MainCharacter";
  Modules::mainCharacter = g;
  return hero;
}

void HeroSetup::SetupMenuPose(HeroController* hero) {
  if (!hero) return;
  hero->typeAniRun = TypeAniRun::runNormal;
  // Without a menu action clip the idle menu clip plays instead.
  hero->CallAniMenu(hero->aniActionMenu ? hero->aniActionMenu : hero->aniIdleMenu, 1, true);
}

}  // namespace qv
