#pragma once
// A picture for interface images: a texture of the 2D layer, by asset name or made at run time
// (downloaded avatars). Kept for the process; the registry owns every sprite.
#include <string>

#include "engine/render/Draw2D.h"

namespace engine::ui {

struct Sprite {
  std::string name;
  render::TextureHandle texture;
  int width = 0, height = 0;

  // A PNG asset ("icons/coin.png"), loaded once; null when absent or unreadable.
  static Sprite* LoadAsset(const std::string& name);
  // The sprite showing this texture (one per texture).
  static Sprite* ForTexture(render::TextureHandle texture);
};

}  // namespace engine::ui
