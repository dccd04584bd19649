#include "hero/HeroTrackRun.h"

#include <cmath>

#include "core/Modules.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "hero/FromHero.h"
#include "hero/HeroController.h"
#include "hero/HeroSetup.h"
#include "track/BarrierController.h"
#include "track/BarrierInformation.h"

namespace qv {

void HeroTrackRun::VisitFields(engine::FieldVisitor& v) {
  v.Field("character", character);
  v.Field("reviveAfter", reviveAfter);
  v.Field("swipePixels", swipePixels);
}

void HeroTrackRun::Start() {
  // A fall out of the world ends the run as a death does here: the revival follows. The
  // hoverboards of this scene are its own, not the player's saved stock.
  FromHero::Get().handleGameOver = [] {};
  FromHero::Get().spendHoverboard = [] {};
  StartTask(Run());
}

void HeroTrackRun::OnDestroy() {
  FromHero::Get().handleGameOver = nullptr;
  FromHero::Get().spendHoverboard = nullptr;
}

engine::Task HeroTrackRun::Run() {
  co_await engine::WaitUntil{[] { return Modules::statusGame == StatusGame::play; }};
  Modules::distanceEnemy = 2;
  Modules::totalSkis = 1;  // never spent here
  hero_ = HeroSetup::CreateMainCharacter(character, engine::Vec3(0, 0.05f, 0));
  if (!hero_) co_return;
  co_await engine::NextFrame{};  // its Start has run
  hero_->ReStart();
}

void HeroTrackRun::Update() {
  if (!hero_) return;
  if (Modules::statusGame == StatusGame::over) {
    if (overSince_ < 0) overSince_ = static_cast<float>(engine::Time::time);
    if (engine::Time::time - overSince_ >= reviveAfter) Revive();
    return;
  }
  overSince_ = -1;
  ReadInput();
}

void HeroTrackRun::ReadInput() {
  using engine::Input;
  using engine::Key;
  if (Input::GetKeyDown(Key::left) || Input::GetKeyDown(Key::a)) hero_->MoveLeft(true);
  if (Input::GetKeyDown(Key::right) || Input::GetKeyDown(Key::d)) hero_->MoveRight(true);
  if (Input::GetKeyDown(Key::up) || Input::GetKeyDown(Key::w)) hero_->MoveUp(true);
  if (Input::GetKeyDown(Key::down) || Input::GetKeyDown(Key::s)) hero_->MoveDown(true);
  if (Input::GetKeyDown(Key::space)) hero_->UseSkis();
  if (Input::touchCount() < 1) return;
  const engine::Touch& t = Input::GetTouch(0);
  if (t.phase == engine::TouchPhase::began) {
    touchStart_ = t.position;
    swipeUsed_ = false;
    if (t.tapCount >= 2) hero_->UseSkis();
    return;
  }
  if (swipeUsed_ || (t.phase != engine::TouchPhase::moved && t.phase != engine::TouchPhase::ended)) return;
  const engine::Vec2 d = t.position - touchStart_;
  if (std::abs(d.x) < swipePixels && std::abs(d.y) < swipePixels) return;
  // The swipe acts on the frame the drag crosses the threshold; the rest of the drag is spent.
  swipeUsed_ = true;
  if (std::abs(d.x) > std::abs(d.y))
    d.x < 0 ? hero_->MoveLeft(true) : hero_->MoveRight(true);
  else
    d.y > 0 ? hero_->MoveUp(true) : hero_->MoveDown(true);  // screen y grows upward
}

void HeroTrackRun::Revive() {
  overSince_ = -1;
  ++revivals_;
  // The track is cleared around the runner, as a paid revival does.
  engine::Collider* found[256];
  const engine::Vec3 at = hero_->transform()->position();
  const int n =
      engine::Physics::OverlapSphere(at, Modules::rangeReborn * Modules::speedGame,
                                     engine::LayerMask::GetMask({"QRX-Barrier"}), found, engine::QueryTriggers::ignore);
  for (int i = 0; i < n; ++i) {
    auto* info = found[i]->gameObject()->GetComponent<BarrierInformation>();
    if (!info || info->neverDestroy || !info->parentBarrier) continue;
    if (auto* bc = info->parentBarrier->GetComponent<BarrierController>()) bc->ResetBarrier();
    info->parentBarrier->SetActive(false);
  }
  if (at.y < -5) hero_->transform()->SetPosition(engine::Vec3(0, 1, 0));
  Modules::distanceEnemy = 2;
  Modules::getPointFirst = false;
  Modules::runGameOverEffect = false;
  Modules::statusGame = StatusGame::play;
  hero_->ReStart();
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::HeroTrackRun, "HeroTrackRun")
