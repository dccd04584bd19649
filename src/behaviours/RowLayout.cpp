/*
 * Resizes a label to lie between its own left edge and the button's, less the gap.
 */
#include "behaviours/RowLayout.h"

#include "engine/Object.h"
#include "engine/ui/RectTransform.h"

namespace qv {

void FitBeforeButton(engine::GameObject* label, engine::GameObject* button, float gap) {
  auto* l = label ? label->GetComponent<engine::ui::RectTransform>() : nullptr;
  auto* b = button ? button->GetComponent<engine::ui::RectTransform>() : nullptr;
  if (!l || !b) return;
  // Label at 0, 200 wide, button at 80, 40 wide, gap 6: left -100, right 54, width 154, centre
  // -23.
  const float left = l->anchoredPosition.x - 0.5f * l->sizeDelta.x;
  const float right = b->anchoredPosition.x - 0.5f * b->sizeDelta.x - gap;
  if (right <= left) return;
  l->sizeDelta.x = right - left;
  l->anchoredPosition.x = left + 0.5f * l->sizeDelta.x;
}

}  // namespace qv
