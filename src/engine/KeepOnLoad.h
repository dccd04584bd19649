#pragma once
// Scene data's way to say "this object outlives scene loads": marks its root persistent when it
// wakes (the start-up holder, the run report of a headless run).
#include "engine/Behaviour.h"
#include "engine/Component.h"

namespace engine {

class KeepOnLoad : public Behaviour {
  QV_COMPONENT(KeepOnLoad)
 public:
  void Awake() override;
};

}  // namespace engine
