#pragma once
// Marks the splash screen's root; its animation (scene data) carries the look and, at its end,
// the call that starts the loading sequence.
#include "engine/Behaviour.h"
#include "engine/Component.h"

namespace qv {

class SplashManager : public engine::Behaviour {
  QV_COMPONENT(SplashManager)
};

}  // namespace qv
