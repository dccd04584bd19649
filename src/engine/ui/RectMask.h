#pragma once
// Clips the object's children (and its own graphics) to its rect on screen, for drawing and for
// touches: the viewport of a scroll view.
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine::ui {

class RectMask : public Component {
  QV_COMPONENT(RectMask)
};

}  // namespace engine::ui
