#pragma once
// Touch routing to interface elements. A finger that goes down is given to the topmost element
// under it that takes touches (a button, toggle, slider, scroll view or touch area) and stays
// with it until it lifts; a scroll view takes over a drag that starts on a button inside it.
#include "engine/Math.h"

namespace engine::ui {

struct PointerEvent {
  int fingerId = 0;
  Vec2 position{0.0f};       // screen pixels, origin bottom-left
  Vec2 delta{0.0f};          // since the last event
  Vec2 pressPosition{0.0f};  // where the finger went down
  int tapCount = 1;
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  // Whether this handler takes touches at the moment (live, interactable).
  virtual bool AcceptsPointer() = 0;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerDrag(const PointerEvent&) {}
  // over: the finger lifted over the element it went down on.
  virtual void OnPointerUp(const PointerEvent&, bool over) { (void)over; }
  // The press went to a scroll view around this element.
  virtual void OnPointerCancel() {}
  // Scroll views take drags from the elements inside them.
  virtual bool TakesDragsFromChildren() const { return false; }
  // A drag on this element may be handed to a scroll view around it (buttons: yes; sliders: no).
  virtual bool YieldsDrag() const { return false; }
};

}  // namespace engine::ui
