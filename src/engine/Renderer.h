#pragma once
// The base of every drawn component. The render module adds the concrete ones (meshes,
// particles, interface images and texts); game code only switches them on and off.
#include "engine/Object.h"

namespace engine {

class Renderer : public Component {
 public:
  // Drawn when enabled and its object is active; the presenter reads, never writes, game state.
  bool visible() const { return isActiveAndEnabled(); }
};

}  // namespace engine
