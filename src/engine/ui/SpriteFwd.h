#pragma once
// The interface picture type, for headers that only hold pointers to it.
namespace engine::ui {
struct Sprite;
}
namespace engine {
using ui::Sprite;
}
