/*
 * Blends a text's vertex colours along one axis, from EndColor at the lowest vertex to StartColor
 * at the highest. ModifyVertexColors does the work during layout, so Refresh only marks the text
 * dirty. Going live or not live does the same, so that the colours are worked out again.
 */
#include "behaviours/Gradient.h"

#include <algorithm>

#include "engine/ui/Text.h"

namespace qv {

void Gradient::VisitFields(engine::FieldVisitor& v) {
  v.Field("GradientType", GradientType);
  v.Field("Offset", Offset);
  v.Field("StartColor", StartColor);
  v.Field("EndColor", EndColor);
}

void Gradient::Refresh() {
  if (auto* t = gameObject()->GetComponent<engine::ui::Text>()) t->SetDirty();
}

void Gradient::OnLive() {
  Behaviour::OnLive();
  Refresh();
}

void Gradient::OnNotLive() {
  Behaviour::OnNotLive();
  Refresh();
}

void Gradient::ModifyVertexColors(std::span<engine::Quad2D> quads) {
  if (quads.empty()) return;
  const bool vertical = GradientType == Type::Vertical;
  float lo = 1e30f, hi = -1e30f;
  for (const engine::Quad2D& q : quads)
    for (const engine::QuadVertex& v : q.v) {
      float p = vertical ? v.pos.y : v.pos.x;
      lo = std::min(lo, p);
      hi = std::max(hi, p);
    }
  const float span = hi - lo;
  const engine::Color32 start = engine::Color32::From(StartColor), end = engine::Color32::From(EndColor);
  for (engine::Quad2D& q : quads)
    for (engine::QuadVertex& v : q.v) {
      // With lo 0, hi 40 and Offset 0.25, a vertex at 30 gets t = 0.75 - 0.25 = 0.5.
      float p = vertical ? v.pos.y : v.pos.x;
      // A text with no extent (one flat row of points) takes the end colour.
      float t = (span > 0 ? (p - lo) / span : 0.0f) - Offset;
      v.color = engine::Color32::Lerp(end, start, t);
    }
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::Gradient, "Gradient")
