#pragma once
// The rivals of a run: at each reset it posts the best score and then fetches the country's list
// (or the friends' scores), keeping the players at or above the best score; the next one to pass
// is the last entry.
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Task.h"

namespace qv {

class FriendScores;

class LoadListEnemy : public engine::Behaviour {
  QV_COMPONENT(LoadListEnemy)
 public:
  // Its routines' names, spelled once here for Invoke and other callers (scene data uses the same).
  static constexpr std::string_view kPostScoreWorld = "PostScoreWorld";
  static constexpr std::string_view kPostScoreFBNew = "PostScoreFBNew";
  static constexpr std::string_view kGetScoreFBNew = "GetScoreFBNew";

  FriendScores* fbController = nullptr;  // found on Modules::facebookController when first needed
  bool statusPost = false;

  void Awake() override;
  // A new run: fresh rival lists, then the post and the list.
  void CallStart();
  engine::Task PostScore();
  engine::Task GetScoreCountry();
  // Timer routines.
  void PostScoreWorld();
  void PostScoreFBNew();
  void GetScoreFBNew();

  // Takes the rows of a list reply as rivals; false when a bad row ended the list early.
  static bool TakeRivals(const std::string& reply);
};

}  // namespace qv
