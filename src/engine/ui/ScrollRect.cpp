/*
 * Scrolls by writing the content's anchoredPosition, from the finger during a drag and from a
 * velocity after it. OnPointerDown records where finger and content start, OnPointerDrag places
 * the content relative to that, and Step, run from LateUpdate, samples the drag's speed and later
 * plays the glide or the spring back. Both paths ask Offset how far the content is out of bounds,
 * measured in the viewport's local units.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

QV_REGISTER_COMPONENT(ScrollRect)

namespace {
// How far a drag past the edge actually moves: less and less the further it goes.
float RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  // The result approaches viewSize but never reaches it: 100 units over in a view of 500 gives
  // about 50.
  return (1 - 1 / (std::abs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}
// A critically damped spring toward target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // Keeps the division below finite when elasticity is zero.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime, x = omega * dt;
  // A cheap approximation of e^-x that stays stable for long frames.
  const float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float out = target + (change + temp) * exp;
  // Having passed the target, it lands exactly on it and stops, so the spring never swings to the
  // other side.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}
}  // namespace

void ScrollRect::VisitFields(FieldVisitor& v) {
  v.Field("content", content);
  v.Field("viewport", viewport);
  v.Field("horizontal", horizontal);
  v.Field("vertical", vertical);
  v.Field("movementType", movementType);
  v.Field("elasticity", elasticity);
  v.Field("inertia", inertia);
  v.Field("decelerationRate", decelerationRate);
}

RectTransform* ScrollRect::view() {
  // The fallback is stored in the public field, so later calls return the same rect.
  if (!viewport) viewport = gameObject()->GetComponent<RectTransform>();
  return viewport;
}

void ScrollRect::OnEnable() {
  // Remembered so that OnDisable removes the very object added here, even if viewport has been
  // reassigned meanwhile.
  clipped_ = view() ? view()->gameObject() : nullptr;
  UiSystem::AddViewport(clipped_);
}

void ScrollRect::OnDisable() {
  UiSystem::RemoveViewport(clipped_);
  clipped_ = nullptr;
  dragging_ = false;
  velocity_ = Vec2(0.0f);
  UiSystem::Release(this);
}

Vec2 ScrollRect::Offset(Vec2 delta) {
  Vec2 off(0.0f);
  if (!content || !view() || movementType == MovementType::unrestricted) return off;
  const Rect& vr = view()->rect();
  Vec2 lo, hi;
  ContentBounds(lo, hi);
  lo += delta, hi += delta;
  // Content smaller than the view stays at the view's top (and left).
  if (hi.x - lo.x < vr.w) hi.x = lo.x + vr.w;
  // Padding the bounds to the view's exact height leaves one resting place. For a view from -400
  // to 400 and content 300 tall with its top at 350, the bottom becomes -450 and the offset is 50,
  // back up to the top.
  if (hi.y - lo.y < vr.h) lo.y = hi.y - vr.h;
  if (horizontal) {
    if (lo.x > vr.x + 0.001f)
      off.x = vr.x - lo.x;
    else if (hi.x < vr.xMax() - 0.001f)
      off.x = vr.xMax() - hi.x;
  }
  if (vertical) {
    if (hi.y < vr.yMax() - 0.001f)
      off.y = vr.yMax() - hi.y;
    else if (lo.y > vr.y + 0.001f)
      off.y = vr.y - lo.y;
  }
  return off;
}

void ScrollRect::ContentBounds(Vec2& lo, Vec2& hi) {
  Vec2 corners[4];
  content->GetScreenCorners(corners);
  lo = Vec2(1e30f), hi = Vec2(-1e30f);
  // Going through the screen accounts for the scale and rotation of both objects; taking all four
  // corners gives the enclosing box even when the content is turned.
  for (Vec2 c : corners) {
    Vec2 p = view()->ScreenToLocal(c);
    lo = glm::min(lo, p), hi = glm::max(hi, p);
  }
}

float ScrollRect::Normalized(int axis) {
  if (!content || !view()) return 0;
  const Rect& vr = view()->rect();
  Vec2 lo, hi;
  ContentBounds(lo, hi);
  const float range = (hi[axis] - lo[axis]) - (axis ? vr.h : vr.w);
  if (range <= 0) return 0;
  // Content 2000 tall in a view of 800 has a range of 1200; with its bottom 300 below the view's,
  // the result is 0.25. It is not clamped, so content pulled past an edge reads below 0 or above
  // 1.
  return ((axis ? vr.y : vr.x) - lo[axis]) / range;
}

void ScrollRect::SetNormalized(int axis, float n) {
  if (!content || !view()) return;
  const Rect& vr = view()->rect();
  Vec2 lo, hi;
  ContentBounds(lo, hi);
  const float range = (hi[axis] - lo[axis]) - (axis ? vr.h : vr.w);
  if (range <= 0) return;
  // Where the content's low edge must lie for n, the inverse of Normalized; the content then moves
  // by the difference from where that edge is now.
  const float want = (axis ? vr.y : vr.x) - std::clamp(n, 0.0f, 1.0f) * range;
  Vec2 p = content->anchoredPosition;
  p[axis] += want - lo[axis];
  content->anchoredPosition = p;
  velocity_[axis] = 0;
  // Without this, Step could take the jump for drag speed.
  prevPosition_ = content->anchoredPosition;
}

float ScrollRect::verticalNormalizedPosition() { return Normalized(1); }
void ScrollRect::SetVerticalNormalizedPosition(float n) { SetNormalized(1, n); }
float ScrollRect::horizontalNormalizedPosition() { return Normalized(0); }
void ScrollRect::SetHorizontalNormalizedPosition(float n) { SetNormalized(0, n); }

void ScrollRect::SetContentPosition(Vec2 p) {
  // An axis that doesn't scroll keeps its position. Callers check content for null first.
  if (!horizontal) p.x = content->anchoredPosition.x;
  if (!vertical) p.y = content->anchoredPosition.y;
  content->anchoredPosition = p;
}

void ScrollRect::OnPointerDown(const PointerEvent& e) {
  if (!content || !view()) return;
  dragging_ = true;
  velocity_ = Vec2(0.0f);
  pointerStart_ = view()->ScreenToLocal(e.position);
  contentStart_ = prevPosition_ = content->anchoredPosition;
}

void ScrollRect::OnPointerDrag(const PointerEvent& e) {
  if (!dragging_ || !content || !view()) return;
  const Vec2 local = view()->ScreenToLocal(e.position);
  // Measured from the start of the press, not the last event, so rounding and edge corrections
  // don't add up over a drag.
  Vec2 pos = contentStart_ + (local - pointerStart_);
  if (movementType == MovementType::elastic || movementType == MovementType::clamped) {
    // The content hasn't moved yet, so Offset is asked about the proposed move.
    const Vec2 off = Offset(pos - content->anchoredPosition);
    pos += off;
    if (movementType == MovementType::elastic) {
      const Rect& vr = view()->rect();
      // Adding off put the content exactly at the edge. off points back inside, so subtracting its
      // damped size lets the content hang out a little: a drag 100 past the edge of a 500 view
      // shows about 50.
      if (off.x != 0) pos.x -= RubberDelta(off.x, vr.w);
      if (off.y != 0) pos.y -= RubberDelta(off.y, vr.h);
    }
  }
  SetContentPosition(pos);
}

void ScrollRect::Step(float dt) {
  if (!content || dt <= 0) return;
  const Vec2 off = Offset(Vec2(0.0f));
  if (!dragging_ && (off != Vec2(0.0f) || velocity_ != Vec2(0.0f))) {
    Vec2 pos = content->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
      // Out of bounds, the spring takes over this axis and the glide's speed is dropped.
      if (movementType == MovementType::elastic && off[axis] != 0) {
        float v = dampVelocity_[axis];
        pos[axis] = SmoothDamp(pos[axis], pos[axis] + off[axis], v, elasticity, dt);
        dampVelocity_[axis] = v;
        velocity_[axis] = 0;
      } else if (inertia) {
        // Raising the rate to dt makes the decay independent of the frame rate: at 0.135, a speed
        // of 1000 is 135 after one second, whether in one step or many. Below 1 unit per second it
        // is cut to zero, ending the glide.
        velocity_[axis] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_[axis]) < 1) velocity_[axis] = 0;
        pos[axis] += velocity_[axis] * dt;
        dampVelocity_[axis] = 0;
      } else {
        velocity_[axis] = 0;
      }
    }
    // Offset measures the content where it stands, so the new position has to be applied before
    // the overshoot can be taken back.
    if (movementType == MovementType::clamped) {
      SetContentPosition(pos);
      pos += Offset(Vec2(0.0f));
    }
    SetContentPosition(pos);
  }
  if (dragging_ && inertia) {
    // The glide keeps the speed of the last moments of the drag.
    const Vec2 now = (content->anchoredPosition - prevPosition_) / dt;
    // At 60 frames a second each frame contributes a sixth, which smooths jerky input and lets the
    // speed fade while the finger rests; from 0.1 seconds up the new speed replaces the old.
    velocity_ = glm::mix(velocity_, now, std::min(1.0f, dt * 10));
  }
  // Has to come after the speed sample above, which needs the previous step's position.
  prevPosition_ = content->anchoredPosition;
}

void ScrollRect::LateUpdate() { Step(Time::unscaledDeltaTime); }

}  // namespace engine::ui
