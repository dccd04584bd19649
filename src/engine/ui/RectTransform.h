#pragma once
// The layout rectangle of an interface object: anchors in the parent's rect, a pivot, a
// position of the pivot from the anchors and a size beyond the anchors' span. The computed rect
// is cached and recomputed only when a field, the parent's rect or the screen changes; the
// object's Transform carries the result (local position = the pivot in the parent's space), so
// scale and rotation animations of the Transform apply to the widget as they do to any object.
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/render/Draw2D.h"

namespace engine::ui {

using render::Rect;

class RectTransform : public Component {
  QV_COMPONENT(RectTransform)
 public:
  Vec2 anchorMin{0.5f}, anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchoredPosition{0.0f};
  Vec2 sizeDelta{100.0f};

  void VisitFields(FieldVisitor& v) override;

  void SetAnchors(Vec2 min, Vec2 max) { anchorMin = min, anchorMax = max; }
  // Fills the parent: anchors 0..1, no size delta, centred.
  void Stretch();

  // Own rect in local units, relative to the pivot (x = -pivot.x * width).
  const Rect& rect();
  Vec2 size() { return {rect().w, rect().h}; }
  // Bumps whenever the computed rect changes (widgets rebuild their geometry then).
  uint32_t version();
  RectTransform* parentRect();

  // Corners in screen pixels (origin bottom-left), order bottom-left, bottom-right, top-right, top-left.
  void GetScreenCorners(Vec2 out[4]);
  // A point in the rect's local units -> screen pixels, and back.
  Vec2 LocalToScreen(Vec2 local);
  Vec2 ScreenToLocal(Vec2 screen);
  bool ContainsScreenPoint(Vec2 screen);

  // The Canvas sets its root rect directly (the screen in reference units).
  void SetRootRect(Vec2 size);

 protected:
  void OnCreated() override { parent_ = nullptr, parentLooked_ = false; }

 private:
  bool Stale();
  void Recompute();
  Rect rect_{0, 0, 0, 0};
  uint32_t version_ = 0;
  // What the cached rect was computed from.
  Vec2 seenMin_{-1}, seenMax_{-1}, seenPivot_{-1}, seenPos_{-1e30f}, seenDelta_{-1e30f};
  uint32_t seenParentVersion_ = ~0u;
  RectTransform* parent_ = nullptr;
  Transform* seenParentTransform_ = nullptr;
  bool parentLooked_ = false;
  bool root_ = false;
  Vec2 rootSize_{0.0f};
};

}  // namespace engine::ui
