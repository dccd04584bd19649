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
  void Awake() override;
  void DisableObjects();
};

}  // namespace qv
