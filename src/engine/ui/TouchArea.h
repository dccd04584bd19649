#pragma once
// An invisible area (the whole screen by default) that reports a finger going down, moving and
// lifting to a behaviour: through TouchListener when the target implements it, and/or through
// routines by name. The last event's positions stay readable for routines that take no
// arguments. Elements drawn above it (buttons, dialogs) take their touches first.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Pointer.h"

namespace engine::ui {

class TouchListener {
 public:
  virtual ~TouchListener() = default;
  virtual void OnTouchDown(const PointerEvent&) {}
  virtual void OnTouchMove(const PointerEvent&) {}
  virtual void OnTouchUp(const PointerEvent&) {}
};

class TouchArea : public Graphic, public PointerHandler {
  QV_COMPONENT(TouchArea)
 public:
  Behaviour* target = nullptr;
  std::string routineDown, routineMove, routineUp;
  bool fullScreen = true;  // hit anywhere on the screen, whatever its rect

  void VisitFields(FieldVisitor& v) override;
  void Draw(render::Canvas2D&, float) override {}
  bool HitTest(Vec2 screen) override { return fullScreen || Graphic::HitTest(screen); }

  bool AcceptsPointer() override { return isActiveAndEnabled(); }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e, bool over) override;

  bool pressed() const { return pressed_; }
  const PointerEvent& lastEvent() const { return last_; }

 protected:
  void OnNotLive() override;

 private:
  void Notify(const std::string& routine);
  PointerEvent last_;
  bool pressed_ = false;
};

}  // namespace engine::ui
