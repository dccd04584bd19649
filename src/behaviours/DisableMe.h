#pragma once
// Lets an animation of its object hide the object (an event calling DisableObjects).
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace qv {

class DisableMe : public engine::Behaviour {
  QV_COMPONENT(DisableMe)
 public:
  // Its routines' names, spelled once here for Invoke and other callers (scene data uses the same).
  static constexpr std::string_view kDisableObjects = "DisableObjects";

  void Awake() override;
  void DisableObjects();
};

}  // namespace qv
