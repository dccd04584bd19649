#pragma once
// What the runner calls outward, in parts of the game on the floors above it: the run
// lifecycle, the main page, the chaser and the save-me offer. Each part fills its slots when it
// is built; an empty slot does what the game does without that part (nothing, or the plain state
// change noted beside it). The calls the other way, into the runner, are in hero/ToHero.h.
#include <functional>
#include <utility>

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
  // Takes one hoverboard from the player's saved stock. Empty: the stock count goes down by one
  // and is saved.
  std::function<void()> spendHoverboard;

  static FromHero& Get();
  // Calls a slot when it is filled: FromHero::Call(&FromHero::chaserSetNearFarPoint, false).
  // Returns whether it was, for the callers that do the plain change themselves otherwise.
  template <class F, class... A>
  static bool Call(std::function<F> FromHero::*slot, A&&... args) {
    const std::function<F>& f = Get().*slot;
    if (!f) return false;
    f(std::forward<A>(args)...);
    return true;
  }
  // Empties every slot (tests).
  static void Reset();
};

}  // namespace qv
