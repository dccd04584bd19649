/*
 * Computes layout rects on demand: changing a field does nothing until rect() or version() is next
 * asked for. Stale then compares the fields and the parent's version with those last used, and
 * Recompute stores the new rect and moves the Transform. Asking the parent does the same there, so
 * ancestors settle first, up to a root whose rect is set from outside.
 */
#include "engine/ui/RectTransform.h"

namespace engine::ui {

QV_REGISTER_COMPONENT(RectTransform)

void RectTransform::VisitFields(FieldVisitor& v) {
  v.Field("anchorMin", anchorMin);
  v.Field("anchorMax", anchorMax);
  v.Field("pivot", pivot);
  v.Field("anchoredPosition", anchoredPosition);
  v.Field("sizeDelta", sizeDelta);
}

void RectTransform::Stretch() {
  anchorMin = Vec2(0), anchorMax = Vec2(1), pivot = Vec2(0.5f);
  anchoredPosition = Vec2(0), sizeDelta = Vec2(0);
}

RectTransform* RectTransform::parentRect() {
  Transform* pt = transform()->parent();
  // The flag tells a parent without a RectTransform from one not looked up yet, so a null result
  // is cached too.
  if (!parentLooked_ || pt != seenParentTransform_) {
    seenParentTransform_ = pt;
    parent_ = pt ? pt->gameObject->GetComponent<RectTransform>() : nullptr;
    parentLooked_ = true;
  }
  return parent_;
}

bool RectTransform::Stale() {
  if (root_) return false;
  RectTransform* p = parentRect();
  uint32_t pv = p ? p->version() : 0;
  return pv != seenParentVersion_ || anchorMin != seenMin_ || anchorMax != seenMax_ || pivot != seenPivot_ ||
         anchoredPosition != seenPos_ || sizeDelta != seenDelta_;
}

void RectTransform::Recompute() {
  RectTransform* p = parentRect();
  Rect pr = p ? p->rect() : Rect{0, 0, 0, 0};
  seenParentVersion_ = p ? p->version() : 0;
  seenMin_ = anchorMin, seenMax_ = anchorMax, seenPivot_ = pivot, seenPos_ = anchoredPosition, seenDelta_ = sizeDelta;
  const Vec2 pmin(pr.x, pr.y), psize(pr.w, pr.h);
  const Vec2 a0 = pmin + anchorMin * psize, a1 = pmin + anchorMax * psize;
  const Vec2 size = (a1 - a0) + sizeDelta;
  // In a parent spanning -240 to 240, anchors 0 to 1 with sizeDelta -20 and a centred pivot give a
  // width of 460, the pivot at 0 and a local x of -230.
  const Vec2 pivotPos = a0 + (a1 - a0) * pivot + anchoredPosition;
  Rect r{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  const Vec3 lp = transform()->localPosition();
  if (lp.x != pivotPos.x || lp.y != pivotPos.y) transform()->SetLocalPosition(Vec3(pivotPos, lp.z));
  // A move alone leaves the version as it is, because widgets and children are placed relative to
  // the pivot. The first computation must still leave 0, which stands for no parent.
  if (r.x != rect_.x || r.y != rect_.y || r.w != rect_.w || r.h != rect_.h || version_ == 0) {
    rect_ = r;
    ++version_;
  }
}

const Rect& RectTransform::rect() {
  if (Stale()) Recompute();
  return rect_;
}

uint32_t RectTransform::version() {
  if (Stale()) Recompute();
  return version_;
}

void RectTransform::SetRootRect(Vec2 size) {
  root_ = true;
  Rect r{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  if (r.x != rect_.x || r.y != rect_.y || r.w != rect_.w || r.h != rect_.h || version_ == 0) {
    rect_ = r;
    ++version_;
  }
}

Vec2 RectTransform::LocalToScreen(Vec2 local) {
  rect();  // the Transform's position follows the rect
  return Vec2(transform()->localToWorld() * Vec4(local, 0, 1));
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) {
  rect();
  return Vec2(transform()->worldToLocal() * Vec4(screen, 0, 1));
}

void RectTransform::GetScreenCorners(Vec2 out[4]) {
  const Rect& r = rect();
  const Mat4& m = transform()->localToWorld();
  const Vec2 c[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
  for (int i = 0; i < 4; ++i) out[i] = Vec2(m * Vec4(c[i], 0, 1));
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) {
  const Rect& r = rect();
  Vec2 p = ScreenToLocal(screen);
  // The right and top edges are outside, so neighbours sharing an edge are not both hit.
  return p.x >= r.x && p.y >= r.y && p.x < r.xMax() && p.y < r.yMax();
}

}  // namespace engine::ui
