#pragma once
// What the hero calls in parts of the game that live elsewhere: the run lifecycle, the main page,
// the chaser, the save-me offer and the power-ups' countdown panels. Each part fills its slots
// when it is built; an empty slot does what the game does without that part (nothing, or the
// plain state change noted beside it).
#include <functional>

#include "core/TypeItems.h"

namespace engine {
class GameObject;
}

namespace qv {

struct FromHero {
  // Run lifecycle. Empty: the run simply stays over.
  std::function<void()> handleGameOver;
  // Shows or hides the headstart button. Empty: only Modules.allowUseHoverbike changes.
  std::function<void(bool)> setAllowHoverbike;
  // Main page, once the tutorial closes.
  std::function<void()> showMissionsChallenge;
  // The chaser held by the main page.
  std::function<void()> chaserHideMesh, chaserShowMesh;
  std::function<void(bool near)> chaserSetNearFarPoint;
  // Save-me dialog (Modules.mesSaveMeBox is already open when this is called).
  std::function<void()> startShowMessageSaveMe;
  // Countdown panels under Modules.containMesItems. Empty: no panel is ever shown.
  std::function<bool(TypeItems kind)> panelShown;
  // Ends every panel of that kind at its next tick (the panel's end calls the hero's removal).
  // Empty: the removal runs at once.
  std::function<void(TypeItems kind)> removeProgress;
  // Takes one hoverboard from the player's saved stock. Empty: the stock count goes down by one
  // and is saved.
  std::function<void()> spendHoverboard;
  // Starts the countdown panel of a power-up called up by the hero (the hoverboard).
  std::function<void(TypeItems kind)> addProgress;
  // Power-up removals the hero does not own; the hoverboard's is the hero's own.
  std::function<void()> removePowerItem, removeXPointItem;
  std::function<void(bool setAni)> removeMagnetItem, removeRocketItem, removeCableItem, removeJumperItem;
  // The hoverboard's end from its countdown panel (the hero's own routine, linked by the hero).
  std::function<void(bool setAni)> removeSkisItem;
  // A trap section of the bonus road: whether the object hit is one and its trap is on
  // (1), off (0), or it is none (-1). Empty: there are no traps.
  std::function<int(engine::GameObject* hit)> bonusTrapState;
  // The balloon ride: its flight each frame, its start once the rise clip has played.
  std::function<void()> runFlyBalloon, flyBalloon;
  // The balloon ride's landing, after the runner's own part (the balloon left on the object
  // landed on, its removal, the fog put back).
  std::function<void(engine::GameObject* landedOn)> balloonLanded;

  static FromHero& Get();
  // Empties every slot (tests).
  static void Reset();
};

}  // namespace qv
