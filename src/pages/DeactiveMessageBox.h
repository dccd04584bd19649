#pragma once
// On dialogs: the routines their open and close animations call.
#include "engine/Behaviour.h"
#include "engine/Component.h"

namespace qv {

class DeactiveMessageBox : public engine::Behaviour {
  QV_COMPONENT(DeactiveMessageBox)
 public:
  void Awake() override;
  // End of the closing animation: the dialog goes away.
  void DeactiveBox();
  // The opening animation's sound.
  void PlayAudioShow();
};

}  // namespace qv
