#include "pages/PanelShowUseItem.h"

#include <algorithm>
#include <cmath>

#include "core/Modules.h"
#include "core/ReusePool.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "hero/HeroController.h"

namespace qv {

void PanelShowUseItem::VisitFields(engine::FieldVisitor& v) {
  v.Field("numberSlot", numberSlot);
  v.Field("codeItemNow", codeItemNow);
  v.Field("timeUseItem", timeUseItem);
  v.Field("slideForce", slideForce);
  v.Field("slideDrag", slideDrag);
  v.Field("rowHeight", rowHeight);
}

// Registered with the component, which pooled panels get at load, so a panel's first use adds nothing.
PanelShowUseItem::PanelShowUseItem() { Routine(kDestroyPanel, &PanelShowUseItem::DestroyPanel); }

void PanelShowUseItem::Start() {
  // A panel the scene data placed itself begins here; SetPanelShowItem begins its panels at once.
  if (!begun_) Begin();
}

void PanelShowUseItem::Begin() {
  begun_ = true;
  if (auto* rt = gameObject()->GetComponent<engine::ui::RectTransform>())
    y_ = rt->anchoredPosition.y;
  else
    y_ = transform()->localPosition().y;
  sliding_ = true;
  vy_ = 0;
  handleContent_ = true;
  ResetTime(timeUseItem);
  if (engine::GameObject* bar = Modules::GetChildGameObject(gameObject(), "RunTime"))
    imgProgressBar_ = bar->GetComponent<engine::ui::Image>();
}

void PanelShowUseItem::ResetTime(engine::Vec2 newTime) {
  timeUseItem = newTime;
  const float seconds = engine::Random::Range(newTime.x, newTime.y);
  totalTime_ = std::max(1, Modules::SecondsToTimePerFrame(static_cast<int>(std::lround(seconds))));
  runTimeCool_ = 0;
  // A fresh length on a closing panel keeps it: its pending close is called off.
  if (closing_) CancelInvoke(kDestroyPanel);
  closing_ = false;
  removed_ = false;
  handleContent_ = true;
}

void PanelShowUseItem::RemovePanel(bool handleContentInput) {
  handleContent_ = handleContentInput;
  runTimeCool_ = totalTime_;
  removed_ = true;
}

void PanelShowUseItem::FixedUpdate() {
  if (Modules::statusGame == StatusGame::over) {
    // The run is over: the panel goes, the power-up is the lifecycle's to clear.
    Release();
    return;
  }
  Slide(engine::Time::fixedDeltaTime);
  if (runTimeCool_ >= totalTime_) {
    if (imgProgressBar_) imgProgressBar_->fillAmount = 0;
    if (!closing_) {
      closing_ = true;
      if (auto* a = gameObject()->GetComponent<engine::Animator>()) a->SetTrigger("TriClose");
      Invoke(kDestroyPanel, 0.3f);
    }
    return;
  }
  const bool flightTimer =
      codeItemNow == TypeItems::jetpack || codeItemNow == TypeItems::hoverbike || codeItemNow == TypeItems::balloon;
  // Ground power-ups wait while a flight or a balloon ride runs.
  if (flightTimer ||
      (!Modules::useRocket && !Modules::useJumper && !Modules::useCable && Modules::statusGame == StatusGame::play))
    runTimeCool_ += 1;
  if (imgProgressBar_)
    imgProgressBar_->fillAmount =
        std::clamp(static_cast<float>(totalTime_ - runTimeCool_) / static_cast<float>(totalTime_), 0.0f, 1.0f);
}

void PanelShowUseItem::DestroyPanel() {
  if (gameObject()->destroyed()) return;
  if (handleContent_) {
    if (HeroController* hero = HeroController::Main()) switch (codeItemNow) {
        case TypeItems::sneaker: hero->RemovePowerItem(); break;
        case TypeItems::magnet: hero->RemoveMagnetItem(true); break;
        case TypeItems::xpoint: hero->RemoveXPointItem(); break;
        case TypeItems::hoverboard: hero->RemoveSkisItem(true); break;
        default: break;  // the flights and the balloon end with the hero's own checks
      }
  }
  // The panels above in this column drop one row.
  if (engine::GameObject* column = transform()->parent() ? transform()->parent()->gameObject : nullptr)
    for (engine::Transform* t : column->transform.children()) {
      auto* other = t->gameObject->GetComponent<PanelShowUseItem>();
      if (!other || other == this || other->gameObject()->destroyed()) continue;
      if (other->numberSlot % 2 == numberSlot % 2 && other->numberSlot > numberSlot) {
        other->numberSlot -= 2;
        other->AddForceDown();
      }
    }
  Release();
}

void PanelShowUseItem::Release() {
  begun_ = false;
  ReusePool* pool = ReusePool::Of(gameObject()->scene());
  if (!pool || !pool->Give(gameObject())) engine::Destroy(gameObject());
}

void PanelShowUseItem::SetY(float y) {
  y_ = y;
  if (auto* rt = gameObject()->GetComponent<engine::ui::RectTransform>()) {
    rt->anchoredPosition.y = y;
  } else {
    engine::Vec3 p = transform()->localPosition();
    p.y = y;
    transform()->SetLocalPosition(p);
  }
}

void PanelShowUseItem::Slide(float dt) {
  if (!sliding_) return;
  const float rest = static_cast<float>(numberSlot / 2) * rowHeight;
  if (y_ <= rest) {
    // Resting on the row below: no bounce.
    vy_ = 0;
    sliding_ = false;
    if (y_ < rest) SetY(rest);
    return;
  }
  vy_ -= slideForce * dt;
  vy_ -= vy_ * std::min(1.0f, slideDrag * dt);
  SetY(std::max(rest, y_ + vy_ * dt));
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::PanelShowUseItem, "PanelShowUseItem")
