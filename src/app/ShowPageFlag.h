#pragma once
// --page NAME: a moment after the menu shows, opens a page after a run for a look at it (with
// --screenshot): "results" as from the menu's top-run button, "results-run" as after a run of
// --page-score points and --page-coins coins, "highscore" as after a new best. --page-tab picks
// the results page's tab (friends, country, world, multiplayer).
#include "engine/Behaviour.h"
#include "engine/Component.h"

namespace qv {

class ShowPageFlag : public engine::Behaviour {
  QV_COMPONENT(ShowPageFlag)
 public:
  static bool Requested();
  void Update() override;

 private:
  float wait_ = 0;
  bool done_ = false;
  engine::GameObject* closing_ = nullptr;
};

}  // namespace qv
