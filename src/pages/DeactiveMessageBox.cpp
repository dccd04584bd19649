/*
 * Makes hiding its own object and playing the message sound callable by routine name, so an
 * animation needs no pointer to this component.
 */
#include "pages/DeactiveMessageBox.h"

#include "core/Modules.h"

namespace qv {

void DeactiveMessageBox::Awake() {
  Routine("DeactiveBox", &DeactiveMessageBox::DeactiveBox);
  Routine("PlayAudioShow", &DeactiveMessageBox::PlayAudioShow);
}

void DeactiveMessageBox::DeactiveBox() { gameObject()->SetActive(false); }

void DeactiveMessageBox::PlayAudioShow() { Modules::PlayAudioClipFree(Modules::audioShowMessage, false); }

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::DeactiveMessageBox, "DeactiveMessageBox")
