/*
 * Answers calls about the hero: position, lane and code come from Modules, the other queries
 * return constants, and the movement, item and menu calls do nothing.
 */
#include "pages/HeroLink.h"

#include <cmath>

#include "core/Modules.h"
#include "engine/Object.h"

namespace qv::HeroLink {

namespace {
engine::GameObject* Hero() { return Modules::mainCharacter; }
}  // namespace

void MoveLeft(bool) {}
void MoveRight(bool) {}
void MoveUp(bool) {}
void MoveDown(bool) {}
void UseSkis() {}
void ResetItemUse() {}
void ReStart() {}
void SetRunning() {}
void SetupMenu(engine::GameObject*) {}
float PlaySurprised(engine::GameObject*) { return 1.0f; }
engine::GameObject* PointShowHero(engine::GameObject*) { return nullptr; }
void HideMenuObjects(engine::GameObject*) {}
void SetupPlay(engine::GameObject*) {}
void UseHeadStart() {}
void UseScoreBooster() {}

int StatusHero() { return 1; }

engine::Vec3 GetOldPoint() { return Hero() ? Hero()->transform.position() : engine::Vec3(0.0f); }

// Lanes are 5 units apart around x = 0: -5 gives 0, 0 gives 1, 5 gives 2, and 12 rounds to 3 and
// is clamped to 2. Without a hero the middle lane is returned.
int Lane() {
  if (!Hero()) return 1;
  int lane = static_cast<int>(std::lround(Hero()->transform.position().x / 5.0f)) + 1;
  return lane < 0 ? 0 : lane > 2 ? 2 : lane;
}

std::string HeroCode() { return Modules::codeHeroUse; }
std::string DeathName() { return "none"; }

}  // namespace qv::HeroLink
