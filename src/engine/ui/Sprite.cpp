/*
 * Hands out sprites from two process-wide maps, one keyed by asset name and one by texture id. The
 * maps hold each sprite by unique_ptr, so returned pointers stay valid as the maps grow, and
 * callers must not delete them.
 */
#include "engine/ui/Sprite.h"

#include <map>
#include <memory>

namespace engine::ui {
namespace {
std::map<std::string, std::unique_ptr<Sprite>>& ByName() {
  static std::map<std::string, std::unique_ptr<Sprite>> m;
  return m;
}
std::map<uint32_t, std::unique_ptr<Sprite>>& ByTexture() {
  static std::map<uint32_t, std::unique_ptr<Sprite>> m;
  return m;
}
}  // namespace

Sprite* Sprite::LoadAsset(const std::string& name) {
  auto& m = ByName();
  if (auto it = m.find(name); it != m.end()) return it->second.get();
  render::TextureHandle t = render::Textures::FromAsset(name);
  // A failure is not remembered: the next call with this name tries to load again.
  if (!t) return nullptr;
  auto s = std::make_unique<Sprite>();
  s->name = name;
  s->texture = t;
  s->width = render::Textures::Width(t);
  s->height = render::Textures::Height(t);
  return m.emplace(name, std::move(s)).first->second.get();
}

Sprite* Sprite::ForTexture(render::TextureHandle texture) {
  if (!texture) return nullptr;
  // Creates an empty slot for a new id; a reused id gets the same Sprite object, updated for all
  // its holders.
  auto& slot = ByTexture()[texture.id];
  if (!slot) slot = std::make_unique<Sprite>();
  // A handle can be reused after its texture was destroyed: refresh the size every time.
  slot->texture = texture;
  slot->width = render::Textures::Width(texture);
  slot->height = render::Textures::Height(texture);
  return slot.get();
}

}  // namespace engine::ui
