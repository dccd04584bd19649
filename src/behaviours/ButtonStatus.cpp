/*
 * Enable and Disable both go through Set, which switches the button on the same object and
 * recolours the linked background, text and icon from one of two colour sets.
 */
#include "behaviours/ButtonStatus.h"

#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace qv {

void ButtonStatus::VisitFields(engine::FieldVisitor& v) {
  v.Field("myBackground", myBackground);
  v.Field("myText", myText);
  v.Field("myIcon", myIcon);
  v.Field("enableColorBackground", enableColorBackground);
  v.Field("disableColorBackground", disableColorBackground);
  v.Field("enableColorText", enableColorText);
  v.Field("disableColorText", disableColorText);
}

void ButtonStatus::Enable() { Set(true); }
void ButtonStatus::Disable() { Set(false); }

void ButtonStatus::Set(bool on) {
  // Each part is optional: a missing button or link is skipped and the rest still change.
  if (auto* b = gameObject()->GetComponent<engine::ui::Button>()) b->SetInteractable(on);
  if (myBackground) myBackground->color = on ? enableColorBackground : disableColorBackground;
  const engine::Color& fg = on ? enableColorText : disableColorText;
  if (myText) myText->color = fg;
  if (myIcon) myIcon->color = fg;
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::ButtonStatus, "ButtonStatus")
