#pragma once
// Every call the main page, the run lifecycle, the dialogs and the autopilot make into the
// runner, in one place. The runner is Modules::mainCharacter; with none (or before its behaviour
// is in the build) each call does nothing and the queries answer as for a runner standing still.
// The runner's calls the other way, outward, are in hero/FromHero.h.
#include <string>

#include "engine/Math.h"

namespace engine {
class GameObject;
}

namespace qv::ToHero {

// The four swipes and the double tap; `first` is true for the first move of a touch.
void MoveLeft(bool first);
void MoveRight(bool first);
void MoveUp(bool first);
void MoveDown(bool first);
void UseSkis();

// Revival: power-ups cleared, the runner restarted where it stands and running again.
void ResetItemUse();
void ReStart();
void SetRunning();

// The menu: the idle pose loops; the start sequence's surprised turn (returns its length).
void SetupMenu(engine::GameObject* hero);
float PlaySurprised(engine::GameObject* hero);
// A display copy running on the spot (the high-score page): no physics, the run clip looping.
void SetupRunShow(engine::GameObject* hero);
// Where the start sequence begins (the hero's pointShowHero object), or null.
engine::GameObject* PointShowHero(engine::GameObject* hero);
// Hides the objects the menu pose shows and the run does not.
void HideMenuObjects(engine::GameObject* hero);
// Ends the menu mode and starts the run.
void SetupPlay(engine::GameObject* hero);
// A hoverbike taken from the head-start button, when the runner can take one.
bool CanUseHeadStart();
void UseHeadStart();
void UseScoreBooster();

// What the chaser replays and the report shows.
int StatusHero();            // StatusHero as a number (idle 0, run 1, ... fallC 9)
engine::Vec3 GetOldPoint();  // the last lane position
int Lane();                  // 0 left, 1 middle, 2 right
std::string HeroCode();      // idHero of the runner
std::string DeathName();     // how the last run ended ("none" while running)

}  // namespace qv::ToHero
