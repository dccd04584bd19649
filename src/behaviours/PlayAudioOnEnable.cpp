/*
 * Asks for the shared bonus clip, at normal pitch, whenever it is enabled.
 */
#include "behaviours/PlayAudioOnEnable.h"

#include "core/Modules.h"

namespace qv {

void PlayAudioOnEnable::OnEnable() { Modules::PlayAudioClipFree(Modules::audioBonusText, false); }

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::PlayAudioOnEnable, "PlayAudioOnEnable")
