/*
 * Gives drawn elements their two scene fields, a whole-rect touch test and a RectTransform that is
 * found, or added if missing, on first use.
 */
#include "engine/ui/Graphic.h"

namespace engine::ui {

void Graphic::VisitFields(FieldVisitor& v) {
  v.Field("color", color);
  v.Field("raycastTarget", raycastTarget);
}

RectTransform* Graphic::rectTransform() {
  if (!rect_) rect_ = gameObject()->GetComponent<RectTransform>();
  if (!rect_) rect_ = gameObject()->AddComponent<RectTransform>();
  return rect_;
}

bool Graphic::HitTest(Vec2 screen) { return rectTransform()->ContainsScreenPoint(screen); }

uint32_t PackColor(const Color& c) { return render::Canvas2D::Pack(c); }

}  // namespace engine::ui
