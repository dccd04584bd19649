#pragma once
// Building the player's runner from a character template: the main page calls it for the menu
// pose on the track, the track run scene for a run that starts at once.
#include "engine/Math.h"

namespace engine {
class Template;
}

namespace qv {

class HeroController;

struct HeroSetup {
  // A copy of the character standing at `position` (depth 0), published as Modules.mainCharacter,
  // with the previous main character destroyed. Null (logged) when the template carries no
  // HeroController.
  static HeroController* CreateMainCharacter(const engine::Template* character, engine::Vec3 position);
  // The character waiting on the main menu: the menu action loops.
  static void SetupMenuPose(HeroController* hero);
};

}  // namespace qv
