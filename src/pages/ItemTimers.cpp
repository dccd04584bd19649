// Power-up durations, the countdown column and the "+n" pop-up.
#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "core/Modules.h"
#include "core/ReusePool.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "pages/PanelShowUseItem.h"

namespace qv {

float Modules::pointPanelLeftX = -175;
float Modules::pointPanelRightX = 175;

// Adds timeAddPerLevel times the item's upgrade level to both ends of its base range: with 2 per
// level at level 3, (10, 12) becomes (16, 18). The balloon has no level and returns its range
// unchanged; items without a case of their own use the skis figures.
Vec2 Modules::GetTimeItemUse(TypeItems codeItem) {
  Vec2 range;
  int level;
  switch (codeItem) {
    case TypeItems::sneaker: range = timeUsePower, level = levelUpgradePower; break;
    case TypeItems::magnet: range = timeUseMagnet, level = levelUpgradeMagnet; break;
    case TypeItems::jetpack: range = timeUseRocket, level = levelUpgradeRocket; break;
    case TypeItems::xpoint: range = timeUseXPoint, level = levelUpgradeXPoint; break;
    case TypeItems::hoverbike: range = timeUseCable, level = levelUpgradeCable; break;
    case TypeItems::balloon: return timeUseBalloon;
    default: range = timeUseSkis, level = levelUpgradeSkis; break;
  }
  const float add = timeAddPerLevel * static_cast<float>(level);
  return Vec2(range.x + add, range.y + add);
}

namespace {

void SetChildText(GameObjectPtr parent, const char* name, std::string_view s) {
  if (GameObjectPtr o = Modules::GetChildGameObject(parent, name))
    if (auto* t = o->GetComponent<engine::ui::Text>()) t->SetText(s);
}

// A UI object gets its anchored position set as well as the transform's local one; other objects
// get the local one alone.
void SetLocal(GameObjectPtr o, engine::Vec3 p) {
  if (auto* rt = o->GetComponent<engine::ui::RectTransform>()) rt->anchoredPosition = Vec2(p.x, p.y);
  o->transform.SetLocalPosition(p);
}

// Slots of the panels still counting; kept between pickups (main thread only), room made at load.
std::vector<int> gUsedSlots;

}  // namespace

// Destroyed panels can still be in the child list, so they are skipped.
bool Modules::PanelShown(TypeItems codeItem) {
  if (!containMesItems) return false;
  for (engine::Transform* t : containMesItems->transform.children())
    if (auto* p = t->gameObject->GetComponent<PanelShowUseItem>())
      if (p->codeItemNow == codeItem && !p->gameObject()->destroyed()) return true;
  return false;
}

// Goes on past the first match, and passes true to RemovePanel where DropPanels passes false.
void Modules::EndPanels(TypeItems codeItem) {
  if (!containMesItems) return;
  for (engine::Transform* t : containMesItems->transform.children())
    if (auto* p = t->gameObject->GetComponent<PanelShowUseItem>())
      if (p->codeItemNow == codeItem) p->RemovePanel(true);
}

void Modules::DropPanels() {
  if (!containMesItems) return;
  for (engine::Transform* t : containMesItems->transform.children())
    if (auto* p = t->gameObject->GetComponent<PanelShowUseItem>()) p->RemovePanel(false);
}

// Keeps one panel per item: a second pickup restarts the running timer, otherwise a pooled panel
// goes into the lowest free slot. Even slots are the left column and odd ones the right; slot / 2
// is the row, 60 units high.
void Modules::SetPanelShowItem(TypeItems codeItem, engine::ui::Sprite* icon) {
  if (!containMesItems) return;
  std::vector<int>& used = gUsedSlots;
  used.clear();
  for (engine::Transform* t : containMesItems->transform.children()) {
    auto* p = t->gameObject->GetComponent<PanelShowUseItem>();
    if (!p || p->gameObject()->destroyed()) continue;
    // A pickup while its panel closes takes that timer over: the close must not end the new use.
    if (p->codeItemNow == codeItem) {
      // A close trigger still pending would fire after the reopening, so both are cleared before
      // the open one is set.
      if (auto* a = p->gameObject()->GetComponent<engine::Animator>()) {
        a->ResetTrigger("TriOpen");
        a->ResetTrigger("TriClose");
        a->SetTrigger("TriOpen");
      }
      p->ResetTime(GetTimeItemUse(codeItem));
      return;
    }
    used.push_back(p->numberSlot);
  }
  // The boost buttons stand in the left column while the player owns boosts.
  const bool rightOnly = totalHeadStart > 0 || totalScoreBooster > 0;
  // The binary search and used.back() below both need ascending order.
  std::sort(used.begin(), used.end());
  int slot = rightOnly ? 1 : 0;
  if (!used.empty())
    for (int c = 0; c <= used.back() + 2; ++c) {
      // With boosts owned and slots 1 and 3 taken, the even ones are passed over and 5 is chosen:
      // right column, row 2, y = 120. With no boosts and 0, 1 and 3 taken, it is 2: left column, y
      // = 60. Running to back() + 2 means a free odd slot is always reached.
      if (rightOnly && c % 2 == 0) continue;
      if (!std::binary_search(used.begin(), used.end(), c)) {
        slot = c;
        break;
      }
    }
  const engine::Template* tpl = slot % 2 == 0 ? panelShowEatItemsLeft : panelShowEatItemsRight;
  if (!tpl) return;
  // Panels come from the scene's pool: an ended one is placed again, none is built mid-run.
  ReusePool* pool = ReusePool::Of(containMesItems->scene());
  GameObjectPtr panel = pool ? pool->Take(tpl) : nullptr;
  // Without a pool or a copy from it the pickup simply shows no panel.
  if (!panel) return;
  panel->transform.SetParent(&containMesItems->transform, false);
  SetLocal(panel,
           engine::Vec3(slot % 2 == 0 ? pointPanelLeftX : pointPanelRightX, static_cast<float>(slot / 2) * 60.0f, 0));
  auto* p = panel->GetComponent<PanelShowUseItem>();
  if (!p) p = panel->AddComponent<PanelShowUseItem>();
  // A pooled panel may still carry its last use's values, so slot, item, time, icon, fill and
  // number are all written again before Begin.
  p->numberSlot = slot;
  p->codeItemNow = codeItem;
  p->timeUseItem = GetTimeItemUse(codeItem);
  if (GameObjectPtr o = GetChildGameObject(panel, "Icon"))
    if (auto* img = o->GetComponent<engine::ui::Image>()) img->sprite = icon;
  if (GameObjectPtr o = GetChildGameObject(panel, "RunTime"))
    if (auto* img = o->GetComponent<engine::ui::Image>()) img->fillAmount = 1;
  // Hoverboards show the stock less one, so a totalSkis of 4 reads "3"; other items get an empty
  // text, which clears an old number.
  SetChildText(panel, "Number", codeItem == TypeItems::hoverboard ? std::to_string(totalSkis - 1) : std::string());
  p->Begin();
  if (auto* a = panel->GetComponent<engine::Animator>()) {
    a->ResetTrigger("TriClose");
    a->SetTrigger("TriOpen");
  }
}

// Each child goes back to the scene's pool; one the pool does not accept, or any when there is no
// pool, is destroyed.
void Modules::ReleaseChildren(GameObjectPtr parent) {
  if (!parent) return;
  ReusePool* pool = ReusePool::Of(parent->scene());
  const auto& children = parent->transform.children();
  // From the last: a copy given back leaves the list.
  for (size_t i = children.size(); i-- > 0;) {
    // The list is live and may shrink by more than one entry per pass, so the index is checked
    // again.
    if (i >= children.size()) continue;
    engine::GameObject* g = children[i]->gameObject;
    if (!pool || !pool->Give(g)) engine::Destroy(g);
  }
}

void Modules::WarmPanels() {
  if (!containMesItems) return;
  ReusePool* pool = ReusePool::Of(containMesItems->scene());
  if (!pool) return;
  // Enough for every timed power-up at once (the right column alone while boosts are owned),
  // plus one closing; more are built only if a run ever needs them.
  pool->Warm(panelShowEatItemsLeft, 4);
  pool->Warm(panelShowEatItemsRight, 7);
  for (const engine::Template* t : {panelShowEatItemsLeft, panelShowEatItemsRight})
    pool->ForEachIdle(t, [](GameObjectPtr g) {
      // Added to the idle copies now, so that SetPanelShowItem need not add the component during a
      // run.
      if (!g->GetComponent<PanelShowUseItem>()) g->AddComponent<PanelShowUseItem>();
    });
  pool->Warm(panelEffectAddPoint, 2);
  containMesItems->transform.ReserveChildren(12);
  // Up to 16 slots can be collected without the vector allocating again.
  gUsedSlots.reserve(16);
  if (containEffectAddPoint) containEffectAddPoint->transform.ReserveChildren(4);
}

// Without a parent the current scene's pool is used and the pop-up stays unparented.
void Modules::ShowPanelEffectAddPoint(int pointAdd, engine::Vec3 location, GameObjectPtr parent, float timeDestroy) {
  if (!panelEffectAddPoint) return;
  engine::Scene* scene = parent ? parent->scene() : engine::Scene::Current();
  ReusePool* pool = ReusePool::Of(scene);
  GameObjectPtr fx = pool ? pool->Take(panelEffectAddPoint) : nullptr;
  if (!fx) return;
  fx->transform.SetParent(parent ? &parent->transform : nullptr, false);
  SetLocal(fx, location);
  char s[16];
  // The longest int with its sign and the plus takes 12 characters, so 16 bytes hold it with the
  // terminator.
  std::snprintf(s, sizeof s, "+%d", pointAdd);
  if (GetChildGameObject(fx, "TextXPoint"))
    SetChildText(fx, "TextXPoint", s);
  else if (auto* t = fx->GetComponent<engine::ui::Text>())
    t->SetText(s);
  // The pool cannot be null here, since fx came from it; it takes the pop-up back after
  // timeDestroy.
  pool->GiveAfter(fx, timeDestroy);
}

}  // namespace qv
