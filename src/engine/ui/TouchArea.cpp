/*
 * Forwards pointer events to the target, first through TouchListener and then through the named
 * routine. The event, and on down and up the pressed state, is stored before either call, so the
 * target can read current values from this object.
 */
#include "engine/ui/TouchArea.h"

#include "engine/ui/Canvas.h"

namespace engine::ui {

QV_REGISTER_COMPONENT(TouchArea)

void TouchArea::VisitFields(FieldVisitor& v) {
  Graphic::VisitFields(v);
  v.Field("target", target);
  v.Field("routineDown", routineDown);
  v.Field("routineMove", routineMove);
  v.Field("routineUp", routineUp);
  v.Field("fullScreen", fullScreen);
}

// The press ends without an up call, so a target cannot count on one for every down.
void TouchArea::OnNotLive() {
  pressed_ = false;
  UiSystem::Release(this);
}

void TouchArea::Notify(const std::string& routine) {
  if (target && !routine.empty()) target->CallRoutine(routine);
}

void TouchArea::OnPointerDown(const PointerEvent& e) {
  last_ = e;
  pressed_ = true;
  // The cast gives null for a missing target as well as for one that is no listener.
  if (auto* l = dynamic_cast<TouchListener*>(target)) l->OnTouchDown(e);
  Notify(routineDown);
}

void TouchArea::OnPointerDrag(const PointerEvent& e) {
  last_ = e;
  if (auto* l = dynamic_cast<TouchListener*>(target)) l->OnTouchMove(e);
  Notify(routineMove);
}

void TouchArea::OnPointerUp(const PointerEvent& e, bool) {
  last_ = e;
  pressed_ = false;
  if (auto* l = dynamic_cast<TouchListener*>(target)) l->OnTouchUp(e);
  Notify(routineUp);
}

}  // namespace engine::ui
