/*
 * Forwards calls from the rest of the game to the runner's HeroController, looking it up afresh
 * each time, so no pointer is kept when the runner is replaced. Calls about the run go to
 * Modules::mainCharacter, while the menu and display calls take the object they are given. When no
 * controller is found, most calls do nothing and the queries return a fixed fallback.
 */
#include "hero/ToHero.h"

#include "core/Modules.h"
#include "engine/Object.h"
#include "engine/ui/Text.h"
#include "hero/HeroController.h"
#include "hero/HeroSetup.h"

namespace qv::ToHero {

namespace {
HeroController* Hero() {
  return Modules::mainCharacter ? Modules::mainCharacter->GetComponent<HeroController>() : nullptr;
}
HeroController* Of(engine::GameObject* o) { return o ? o->GetComponent<HeroController>() : nullptr; }
}  // namespace

void MoveLeft(bool first) {
  if (HeroController* h = Hero()) h->MoveLeft(first);
}
void MoveRight(bool first) {
  if (HeroController* h = Hero()) h->MoveRight(first);
}
void MoveUp(bool first) {
  if (HeroController* h = Hero()) h->MoveUp(first);
}
void MoveDown(bool first) {
  if (HeroController* h = Hero()) h->MoveDown(first);
}
void UseSkis() {
  if (HeroController* h = Hero()) h->UseSkis();
}

// The power-ups' removal belongs to the pickups; with none of them running there is nothing to clear.
void ResetItemUse() {
  if (HeroController* h = Hero()) h->ResetItemUse();
}

void ReStart() {
  if (HeroController* h = Hero()) h->ReStart();
}

void SetRunning() {
  // The name before :: is looked up among types and namespaces only, so the StatusHero function
  // declared in this namespace does not get in the way.
  if (HeroController* h = Hero()) h->statusHero = StatusHero::run;
}

void SetupMenu(engine::GameObject* hero) { HeroSetup::SetupMenuPose(Of(hero)); }

void SetupRunShow(engine::GameObject* hero) {
  HeroController* h = Of(hero);
  if (!h) return;
  h->SetupShowMenu(1);
  h->CallAniMenu(h->aniRunNormal, 1, true);
}

float PlaySurprised(engine::GameObject* hero) {
  HeroController* h = Of(hero);
  // Played once, not looped. A missing controller or a length of zero or less becomes 1 second, so
  // the caller always gets a positive time to wait.
  float t = h ? h->CallAniMenu(h->aniOhNoMenu, 1, false) : 0;
  return t > 0 ? t : 1.0f;
}

engine::GameObject* PointShowHero(engine::GameObject* hero) {
  HeroController* h = Of(hero);
  return h ? h->pointShowHero : nullptr;
}

void HideMenuObjects(engine::GameObject* hero) {
  if (HeroController* h = Of(hero))
    for (engine::GameObject* o : h->listObjectHide)
      if (o) o->SetActive(false);
}

void SetupPlay(engine::GameObject* hero) {
  if (HeroController* h = Of(hero)) {
    // Menu mode is switched off before the restart, so ReStart runs on a runner already out of it.
    h->SetupShowMenu(0);
    h->ReStart();
  }
}

// The head start is a bought hoverbike, started through the pickups' entry point.
bool CanUseHeadStart() { return Hero() != nullptr; }
void UseHeadStart() {
  if (HeroController* h = Hero()) h->RunFunctionItem(TypeItems::hoverbike, h->transform()->position().x, true);
}
void UseScoreBooster() {
  // One more for the rest of the run, with its pop-up, as the booster gives.
  if (HeroController* h = Hero())
    return h->RunFunctionItem(TypeItems::scoreBooster, h->transform()->position().x, true);
  // Without a runner the multiplier is raised here directly and its label, if there is one,
  // rewritten: 4 becomes 5 and shows "x5".
  Modules::xPointPlayer += 1;
  if (Modules::textXPointPlay) Modules::textXPointPlay->SetText("x" + std::to_string(Modules::xPointPlayer));
}

int StatusHero() {
  HeroController* h = Hero();
  // Without a runner the answer is 1, the number of run.
  return h ? static_cast<int>(h->statusHero) : 1;
}

engine::Vec3 GetOldPoint() {
  HeroController* h = Hero();
  if (!h) return engine::Vec3(0.0f);
  engine::Vec3 p = h->transform()->position();
  // x is computed from the lane number, not read from the transform, so it stays on a lane line
  // even while the runner is between lanes: lane -1 with a spacing of 3 gives -3. Height and
  // distance are the current ones.
  return engine::Vec3(static_cast<float>(h->numberLaneNew) * h->moveLeftRight, p.y, p.z);
}

int Lane() {
  HeroController* h = Hero();
  // Shifts the runner's -1, 0, 1 to 0, 1, 2; without a runner the answer is the middle lane.
  return h ? h->numberLaneNew + 1 : 1;
}

std::string HeroCode() {
  HeroController* h = Hero();
  // Without a runner, the code held in Modules stands in.
  return h ? h->idHero : Modules::codeHeroUse;
}

std::string DeathName() {
  HeroController* h = Hero();
  return h ? h->endName() : "none";
}

}  // namespace qv::ToHero
