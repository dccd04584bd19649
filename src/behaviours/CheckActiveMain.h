#pragma once
// Shows the track-piece pool while its object is shown, and hides it again with it.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace qv {

class CheckActiveMain : public engine::Behaviour {
  QV_COMPONENT(CheckActiveMain)
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace qv
