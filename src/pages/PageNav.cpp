/*
 * Switches between page roots and gives the pages shared helpers for labels and for placing models
 * before the camera. Open shows a page, runs its start routine and hides the page it came from.
 * Results tries this with the achievement page and falls back to Home, which shows the main game
 * page directly, then resets it after a finished run or starts play on request.
 */
#include "pages/PageNav.h"

#include <cmath>

#include "core/Modules.h"
#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/render/Components.h"
#include "engine/ui/Text.h"
#include "pages/PageMainGame.h"

namespace qv::PageNav {

bool Open(engine::GameObject* page, engine::GameObject* from) {
  if (!page) return false;
  // Routines are registered when the behaviour first lives: the page is shown before asking.
  const bool wasActive = page->activeSelf();
  page->SetActive(true);
  bool started = false;
  for (engine::GameObject* holder : {page, Modules::GetChildGameObject(page, "MainCamera")}) {
    if (!holder) continue;
    for (auto& comp : holder->components())
      if (auto* b = dynamic_cast<engine::Behaviour*>(comp.get()); b && b->HasRoutine(kCallStart)) {
        // The first routine found hides `from` and counts the box page, so a page with several
        // starting behaviours does both once.
        if (!started) {
          if (from && from != page) from->SetActive(false);
          if (page == Modules::containOpenBox) ++Modules::openBoxShown;
          started = true;
        }
        b->CallRoutine(kCallStart);
      }
  }
  // With nothing to start, the page returns to the state it had, and `from` was never hidden.
  if (!started) page->SetActive(wasActive);
  return started;
}

void Home(engine::GameObject* from, bool play) {
  if (play) Modules::autoTapPlay = true;
  if (from && from != Modules::containMainGame) from->SetActive(false);
  if (Modules::containMainGame) Modules::containMainGame->SetActive(true);
  PageMainGame* main = PageMainGame::instance();
  if (!main) return;
  if (Modules::statusGame == StatusGame::over)
    main->ResetGame();
  else if (play)
    main->CheckTapNow();
  main->UpdateKeys();
}

void Results(engine::GameObject* from) {
  if (!Open(Modules::containAchievement, from)) Home(from, false);
}

void Click() { Modules::PlayAudioClipFree(Modules::audioButton, false); }

void SetText(engine::ui::Text* t, const std::string& s) {
  if (t) t->SetText(s);
}

void AlignStart(engine::ui::Text* t) {
  if (!t) return;
  constexpr int kArabic = 6;
  // Anchors count as rows of three columns: the division keeps the row and the remainder picks the
  // side, so 4 becomes 3, or 5 in Arabic.
  const int row = static_cast<int>(t->alignment) / 3;
  t->alignment = static_cast<engine::ui::TextAnchor>(row * 3 + (Modules::indexLanguage == kArabic ? 2 : 0));
  // The Arabic running font's lines are tall: closer, so a description fits its panel.
  t->lineSpacing = Modules::indexLanguage == kArabic ? 0.8f : 1.0f;
  t->SetDirty();
}

engine::Vec3 InFrontOfCamera(float distance, float drop, float side, float* yaw) {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) {
    if (yaw) *yaw = 0;
    return engine::Vec3(side, Modules::pointHeroTerrain, distance);
  }
  engine::Transform& t = cam->gameObject()->transform;
  engine::Vec3 f = t.forward();
  f.y = 0;
  const float len = std::sqrt(f.x * f.x + f.z * f.z);
  // A camera looking straight up or down has no horizontal direction to divide by, so +z stands
  // in.
  f = len > 1e-4f ? engine::Vec3(f.x / len, 0, f.z / len) : engine::Vec3(0, 0, 1);
  const engine::Vec3 right(f.z, 0, -f.x);
  // Radians to degrees: a forward of (1, 0, 0) gives a yaw of 90.
  if (yaw) *yaw = std::atan2(f.x, f.z) * 57.29578f;
  engine::Vec3 p = t.position() + f * distance + right * side;
  p.y -= drop;
  return p;
}

}  // namespace qv::PageNav
