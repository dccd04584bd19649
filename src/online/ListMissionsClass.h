#pragma once
// Scene-data records of the mission items and the challenge letters.
#include <string>

namespace engine {
namespace ui {
struct Sprite;
}
class Template;
}  // namespace engine

namespace qv {

// A mission item: its picture in the dialogs and HUD, and the look of its pickup on the track.
struct ListMissionsClass {
  ListMissionsClass(engine::ui::Sprite* icon, const engine::Template* model) : icon(icon), model(model) {}
  engine::ui::Sprite* icon;
  const engine::Template* model;
};

// A challenge letter (one character) and the look of that letter on the track.
struct ListChallengeClass {
  ListChallengeClass(std::string value, const engine::Template* model) : value(std::move(value)), model(model) {}
  std::string value;
  const engine::Template* model;
};

}  // namespace qv
