#pragma once
// A scroll view: dragging moves `content` inside `viewport` (which clips it); let go, it glides
// on with a velocity that decays, and springs back (elastic) or stops (clamped) at the edges.
// Runs on unscaled time, so lists scroll while the game is paused.
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class ScrollRect : public Behaviour, public PointerHandler {
  QV_COMPONENT(ScrollRect)
 public:
  enum class MovementType { unrestricted = 0, elastic = 1, clamped = 2 };
  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;  // default: this object's rect
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::elastic;
  float elasticity = 0.1f;  // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // fraction of the velocity left after one second

  void VisitFields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  Vec2 velocity() const { return velocity_; }
  bool dragging() const { return dragging_; }
  void StopMovement() { velocity_ = Vec2(0.0f); }
  // Where the view is along the content: 1 = top (or right end), 0 = bottom (left end); 0 when
  // the content fits. Setting it moves the content there at once (a list opened at its top).
  float verticalNormalizedPosition();
  void SetVerticalNormalizedPosition(float n);
  float horizontalNormalizedPosition();
  void SetHorizontalNormalizedPosition(float n);
  // Advances the glide by dt seconds (LateUpdate calls it with the frame's unscaled time).
  void Step(float dt);

  bool AcceptsPointer() override { return isActiveAndEnabled() && content; }
  bool TakesDragsFromChildren() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent&, bool) override { dragging_ = false; }

 private:
  // How far the content must move to be back within bounds if moved by delta.
  Vec2 Offset(Vec2 delta);
  // Content bounds in the viewport's units.
  void ContentBounds(Vec2& lo, Vec2& hi);
  float Normalized(int axis);
  void SetNormalized(int axis, float n);
  void SetContentPosition(Vec2 p);
  RectTransform* view();
  Vec2 velocity_{0.0f}, dampVelocity_{0.0f};
  Vec2 pointerStart_{0.0f}, contentStart_{0.0f}, prevPosition_{0.0f};
  bool dragging_ = false;
  GameObject* clipped_ = nullptr;
};

}  // namespace engine::ui
