#pragma once
// --power KIND[+KIND...][:SECONDS] (e.g. --power jetpack:4): the runner takes that power-up the given
// seconds into each run (3 by default), as if it had picked it up. For looking at a power-up
// without waiting for the track to bring one: screenshots, tuning.
#include <vector>

#include "core/TypeItems.h"
#include "engine/Behaviour.h"
#include "engine/Component.h"

namespace qv {

class PowerUpFlag : public engine::Behaviour {
  QV_COMPONENT(PowerUpFlag)
 public:
  // The kind and delay the flag asks for; false when it is absent or names no power-up.
  static bool Requested(TypeItems& kind, float& seconds);
  void Update() override;

 private:
  float played_ = 0;
  bool given_ = false;
  bool parsed_ = false;
  std::vector<TypeItems> kinds_;
  float seconds_ = 3;
};

}  // namespace qv
