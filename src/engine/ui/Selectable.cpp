/*
 * Turns pointer events into the look and actions of on-screen controls. A press sets pressed_, and
 * ApplyLook maps that flag and interactable to a tint and a sprite; LateUpdate repeats the
 * mapping, so fields written directly by data or code show too. When a control is used, it calls
 * the scene-data routine through CallTarget first and its code listeners after that. Toggle and
 * Slider do this only when their state really changes, a Button on each accepted click.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

QV_REGISTER_COMPONENT(Button)
QV_REGISTER_COMPONENT(Toggle)
QV_REGISTER_COMPONENT(Slider)

namespace {
// A function-local static is built on first use, so the hook can be set whatever order other
// files' globals are initialised in.
std::function<void(Button&)>& ClickHook() {
  static std::function<void(Button&)> hook;
  return hook;
}
}  // namespace

void Selectable::VisitFields(FieldVisitor& v) {
  v.Field("interactable", interactable);
  v.Field("targetGraphic", targetGraphic);
  v.Field("normalColor", normalColor);
  v.Field("pressedColor", pressedColor);
  v.Field("disabledColor", disabledColor);
  v.Field("pressedSprite", pressedSprite);
  v.Field("disabledSprite", disabledSprite);
  v.Field("target", target);
  v.Field("routine", routine);
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
  ApplyLook();
}

// Drops a press in progress, so the control does not come back looking held. ApplyLook goes by
// interactable, not by the enabled state, so an interactable control that is switched off returns
// to its normal colours.
void Selectable::OnDisable() {
  pressed_ = false;
  UiSystem::Release(this);
  ApplyLook();
}

void Selectable::OnPointerCancel() {
  pressed_ = false;
  ApplyLook();
}

void Selectable::ApplyLook() {
  if (!targetGraphic) return;
  const bool disabled = !interactable;
  // Disabled wins over pressed: a control made non-interactable while held shows disabledColor at
  // once, although pressed_ is still true.
  targetGraphic->SetTint(disabled ? disabledColor : pressed_ ? pressedColor : normalColor);
  if (auto* img = dynamic_cast<Image*>(targetGraphic))
    img->SetOverrideSprite(disabled ? disabledSprite : pressed_ ? pressedSprite : nullptr);
}

// An empty routine is no error, since a control may work through listeners alone; a routine
// without a target is logged. The target itself is tried first, then the behaviours on its object
// in component order, and the first one that has the routine gets the call.
void Selectable::CallTarget() {
  if (routine.empty()) return;
  if (!target) {
    Log::Error("%s on '%s': routine '%s' has no target", TypeName(), gameObject()->name.c_str(), routine.c_str());
    return;
  }
  if (target->HasRoutine(routine)) {
    target->CallRoutine(routine);
    return;
  }
  // The scene data names the object; the routine may live on another of its behaviours.
  for (auto& c : target->gameObject()->components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->HasRoutine(routine)) {
      b->CallRoutine(routine);
      return;
    }
  target->CallRoutine(routine);  // logs the unknown name
}

// ---------- Button ----------

void Button::SetClickHook(std::function<void(Button&)> hook) { ClickHook() = std::move(hook); }

void Button::Click() {
  // Click can be called without a pointer event, so it checks the state itself rather than relying
  // on OnPointerDown.
  if (!interactable || !isActiveAndEnabled()) return;
  CallTarget();
  // A listener may add or clear listeners: walk by index over the count at the start.
  const size_t n = listeners_.size();
  for (size_t i = 0; i < n && i < listeners_.size(); ++i) listeners_[i]();
  // After the action, so that a button that turns the sounds off clicks silently.
  if (ClickHook()) ClickHook()(*this);
}

void Button::OnPointerDown(const PointerEvent&) {
  pressed_ = interactable;
  ApplyLook();
}

void Button::OnPointerUp(const PointerEvent&, bool over) {
  // The press is remembered before it is cleared, so the button already looks released when Click
  // runs its actions. A finger that slid off (over is false) clears the press without a click.
  const bool was = pressed_;
  pressed_ = false;
  ApplyLook();
  if (was && over) Click();
}

// ---------- Toggle ----------

void Toggle::VisitFields(FieldVisitor& v) {
  Selectable::VisitFields(v);
  v.Field("isOn", isOn);
  v.Field("graphic", graphic);
}

void Toggle::ShowState() {
  if (graphic) graphic->SetEnabled(isOn);
}

void Toggle::LateUpdate() {
  // This override replaces Selectable::LateUpdate, so the look has to be refreshed here as well.
  // The next line catches an isOn written directly, which updates the check mark but calls no
  // listener.
  ApplyLook();
  if (graphic && graphic->enabled() != isOn) ShowState();
}

void Toggle::SetIsOn(bool on, bool notify) {
  // Setting the current state again does nothing, so a listener that sets the same state back does
  // not recurse.
  if (on == isOn) return;
  isOn = on;
  ShowState();
  if (!notify) return;
  CallTarget();
  const size_t n = listeners_.size();
  for (size_t i = 0; i < n && i < listeners_.size(); ++i) listeners_[i](isOn);
}

void Toggle::OnPointerDown(const PointerEvent&) {
  pressed_ = interactable;
  ApplyLook();
}

void Toggle::OnPointerUp(const PointerEvent&, bool over) {
  const bool was = pressed_;
  pressed_ = false;
  ApplyLook();
  // interactable is tested again because it may have been turned off between press and release.
  if (was && over && interactable) SetIsOn(!isOn);
}

// ---------- Slider ----------

void Slider::VisitFields(FieldVisitor& v) {
  Selectable::VisitFields(v);
  v.Field("minValue", minValue);
  v.Field("maxValue", maxValue);
  v.Field("value", value);
  v.Field("wholeNumbers", wholeNumbers);
  v.Field("direction", direction);
  v.Field("fillRect", fillRect);
  v.Field("handleRect", handleRect);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero; it counts as the start of the track.
  if (maxValue == minValue) return 0;
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetValue(float v, bool notify) {
  // std::clamp needs ordered bounds, and minValue may be the larger one. With minValue 10 and
  // maxValue 0, a value of 3 is kept and normalizedValue gives (3 - 10) / (0 - 10) = 0.7.
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  if (v == value) return;
  value = v;
  UpdateVisuals();
  if (!notify) return;
  CallTarget();
  const size_t n = listeners_.size();
  for (size_t i = 0; i < n && i < listeners_.size(); ++i) listeners_[i](value);
}

void Slider::UpdateVisuals() {
  // Records what the visuals were built from, so LateUpdate can spot a value changed without
  // SetValue.
  shown_ = value;
  const float t = normalizedValue();
  const bool horizontal = direction == Direction::leftToRight || direction == Direction::rightToLeft;
  const bool reversed = direction == Direction::rightToLeft || direction == Direction::topToBottom;
  const int axis = horizontal ? 0 : 1;
  if (fillRect) {
    Vec2 mn(0), mx(1);
    // At t = 0.25 the fill spans anchors 0 to 0.25, or 0.75 to 1 when reversed. The other axis
    // keeps 0 to 1, the full breadth of the track.
    if (reversed)
      mn[axis] = 1 - t;
    else
      mx[axis] = t;
    fillRect->anchorMin = mn, fillRect->anchorMax = mx;
  }
  if (handleRect) {
    Vec2 mn(0), mx(1);
    mn[axis] = mx[axis] = reversed ? 1 - t : t;
    handleRect->anchorMin = mn, handleRect->anchorMax = mx;
  }
}

void Slider::LateUpdate() {
  ApplyLook();
  if (value != shown_) UpdateVisuals();  // set by code or data
}

void Slider::SetFromScreen(Vec2 p) {
  // The fill's parent is the track the value runs along; without one, the slider's own rect.
  RectTransform* track = fillRect && fillRect->parentRect()       ? fillRect->parentRect()
                         : handleRect && handleRect->parentRect() ? handleRect->parentRect()
                                                                  : gameObject()->GetComponent<RectTransform>();
  if (!track) return;
  const Vec2 local = track->ScreenToLocal(p);
  const Rect& r = track->rect();
  const bool horizontal = direction == Direction::leftToRight || direction == Direction::rightToLeft;
  // With a track at x = 100, 200 wide, a touch at local x = 150 gives t = 0.25; right to left
  // makes it 0.75, so a range of 0 to 10 yields 7.5. A track without size gives 0 instead of
  // dividing by zero.
  float t = horizontal ? (r.w > 0 ? (local.x - r.x) / r.w : 0) : (r.h > 0 ? (local.y - r.y) / r.h : 0);
  t = std::clamp(t, 0.0f, 1.0f);
  if (direction == Direction::rightToLeft || direction == Direction::topToBottom) t = 1 - t;
  SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPointerDown(const PointerEvent& e) {
  if (!interactable) return;
  pressed_ = true;
  ApplyLook();
  SetFromScreen(e.position);
}

void Slider::OnPointerDrag(const PointerEvent& e) {
  // pressed_ is set only by an accepted press, so a drag that began while the slider was disabled
  // moves nothing.
  if (pressed_) SetFromScreen(e.position);
}

void Slider::OnPointerUp(const PointerEvent&, bool) {
  pressed_ = false;
  ApplyLook();
}

}  // namespace engine::ui
