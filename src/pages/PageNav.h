#pragma once
// Going from one page to another: the target's root shown, the current one hidden, and the
// target's CallStart run. The main page is rebuilt when a run has ended or the runner changed.
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace qv::PageNav {

// The routine a page or dialog registers to set itself up when it opens; scene data calls it too.
inline constexpr std::string_view kCallStart = "CallStart";

// Shows `page` in place of `from` and runs CallStart on the behaviours of the page's root and of
// its child named "MainCamera" (where the menu's pages keep theirs). False, and nothing changed,
// when there is no page or nothing on it to start.
bool Open(engine::GameObject* page, engine::GameObject* from);
// Back to the menu; `play` starts a run at once (the page's Play button).
void Home(engine::GameObject* from, bool play);
// The results page, or the menu while the scene has none.
void Results(engine::GameObject* from);
// The button click sound.
void Click();
void SetText(engine::ui::Text* t, const std::string& s);
// Running text starts at the left, or at the right in a right-to-left language.
void AlignStart(engine::ui::Text* t);
// A point `distance` in front of the main camera, `drop` below its eye line, and the camera's yaw.
engine::Vec3 InFrontOfCamera(float distance, float drop, float side, float* yaw);

}  // namespace qv::PageNav
