#pragma once
// The banner sound: plays the bonus text clip whenever its object is shown.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace qv {

class PlayAudioOnEnable : public engine::Behaviour {
  QV_COMPONENT(PlayAudioOnEnable)
 public:
  void OnEnable() override;
};

}  // namespace qv
