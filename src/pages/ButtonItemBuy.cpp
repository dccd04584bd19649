/*
 * Spends one boost from the player's stock per accepted tap and removes the button when the stock
 * runs out. ClickButton branches on codeItem, lowers and saves the count in Modules, refreshes the
 * number and starts the boost through ToHero. After the last one, Close leads to AddForeDown,
 * which hides this button and marks the others in the container to slide; their own Update then
 * moves them. Once closed_ is set, taps are refused until ResetForUse clears it.
 */
#include "pages/ButtonItemBuy.h"

#include "core/Modules.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "hero/ToHero.h"
#include "lang/AllLanguages.h"
#include "pages/PageMainGame.h"

namespace qv {

void ButtonItemBuy::VisitFields(engine::FieldVisitor& v) {
  v.Field("codeItem", codeItem);
  v.Field("slideSpeed", slideSpeed);
}

// Registered with the component: pooled buttons are built at load and first woken mid-menu or run.
ButtonItemBuy::ButtonItemBuy() {
  Routine("ClickButton", &ButtonItemBuy::ClickButton);
  Routine("AddForeDown", &ButtonItemBuy::AddForeDown);
}

void ButtonItemBuy::ShowNumber(int n) {
  if (engine::GameObject* o = Modules::GetChildGameObject(gameObject(), "Number"))
    if (auto* t = o->GetComponent<engine::ui::Text>()) t->SetText(std::to_string(n));
}

// With an animator only the trigger is set here, and AddForeDown is left to be called by its
// routine name; without one the button goes at once.
void ButtonItemBuy::Close() {
  closed_ = true;
  if (auto* a = gameObject()->GetComponent<engine::Animator>())
    a->SetTrigger("TriClose");
  else
    AddForeDown();
}

void ButtonItemBuy::ClickButton() {
  if (Modules::statusGame != StatusGame::play || closed_) return;
  if (codeItem == "headStart") {
    if (!Modules::allowUseHoverbike) return;
    if (Modules::gameGuide == "YES") {
      // During the guide the button answers at step 5 alone, and that tap ends the guide.
      if (Modules::stepGuide != 5) return;
      Modules::stepGuide = 6;
      if (engine::GameObject* g = Modules::GetChildGameObject(Modules::panelGameGuide, "TextGuide"))
        if (auto* t = g->GetComponent<engine::ui::Text>()) t->SetText(AllLanguages::Text(AllLanguages::playBeginMove));
      if (engine::GameObject* i = Modules::GetChildGameObject(Modules::panelGameGuide, "IconItemBuy"))
        if (auto* img = i->GetComponent<engine::ui::Image>()) img->SetEnabled(false);
      Modules::gameGuide = "NO";
      Modules::SaveGameGuide();
      if (PageMainGame* page = PageMainGame::instance()) page->Invoke(PageMainGame::kRemoveGuide, 1);
    }
    // Both checks come before the count drops, so a refused tap costs nothing.
    if (Modules::totalHeadStart < 1 || !ToHero::CanUseHeadStart()) return;
    Modules::totalHeadStart -= 1;
    Modules::SaveHeadStart();
    ShowNumber(Modules::totalHeadStart);
    ToHero::UseHeadStart();
    if (Modules::totalHeadStart < 1) {
      Modules::totalHeadStart = 0;
      Close();
    }
  } else if (codeItem == "scoreBooster") {
    if (Modules::gameGuide == "YES" || Modules::totalScoreBooster < 1) return;
    Modules::totalScoreBooster -= 1;
    Modules::SaveScoreBooster();
    ShowNumber(Modules::totalScoreBooster);
    ToHero::UseScoreBooster();
    if (Modules::totalScoreBooster < 1) {
      Modules::totalScoreBooster = 0;
      Close();
    }
  }
}

void ButtonItemBuy::AddForeDown() {
  gameObject()->SetActive(false);
  if (!Modules::containButtonBuy) return;
  for (engine::Transform* c : Modules::containButtonBuy->transform.children())
    if (auto* other = c->gameObject->GetComponent<ButtonItemBuy>();
        other && other != this && other->codeItem != codeItem)
      other->sliding_ = true;
}

void ButtonItemBuy::Update() {
  if (!sliding_) return;
  // The freed place is the bottom slot (0, 0): the button above drops into it.
  auto* rt = gameObject()->GetComponent<engine::ui::RectTransform>();
  if (!rt) {
    sliding_ = false;
    return;
  }
  // At the default 900 and a frame of 0.02 s the step is 18 units: from 60 the button goes to 42,
  // 24, 6, then -12, which is clamped to 0 and ends the slide.
  float y = rt->anchoredPosition.y - slideSpeed * engine::Time::deltaTime;
  if (y <= 0) {
    y = 0;
    sliding_ = false;
  }
  rt->anchoredPosition.y = y;
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::ButtonItemBuy, "ButtonItemBuy")
