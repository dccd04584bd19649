#pragma once
// Buttons, toggles and sliders. A selectable looks normal, pressed or disabled by tinting (and
// optionally swapping the sprite of) its target graphic, and calls a routine by name on a
// behaviour when used: `target` + `routine` in the scene data, or listeners added in code.
#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Pointer.h"

namespace engine::ui {

class Selectable : public Behaviour, public PointerHandler {
 public:
  bool interactable = true;
  Graphic* targetGraphic = nullptr;  // default: the graphic on this object
  Color normalColor{1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Sprite* pressedSprite = nullptr;
  Sprite* disabledSprite = nullptr;
  Behaviour* target = nullptr;  // the behaviour whose routine is called
  std::string routine;

  void VisitFields(FieldVisitor& v) override;
  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override { ApplyLook(); }

  void SetInteractable(bool on) {
    interactable = on;
    ApplyLook();
  }
  bool pressed() const { return pressed_; }

  bool AcceptsPointer() override { return isActiveAndEnabled(); }
  void OnPointerCancel() override;

 protected:
  // Calls `routine` on `target`, or on another behaviour of the target's object that has it.
  void CallTarget();
  void ApplyLook();
  bool pressed_ = false;
};

class Button : public Selectable {
  QV_COMPONENT(Button)
 public:
  // Code listeners, called after the scene-data routine.
  void AddListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
  void RemoveAllListeners() { listeners_.clear(); }
  // Called on every click of every button after its own action (the game's click sound).
  static void SetClickHook(std::function<void(Button&)> hook);
  // What a click does: routine, listeners. Public so that keys (the back key) can press buttons.
  void Click();

  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&, bool over) override;
  bool YieldsDrag() const override { return true; }

 private:
  std::vector<std::function<void()>> listeners_;
};

class Toggle : public Selectable {
  QV_COMPONENT(Toggle)
 public:
  bool isOn = true;
  Graphic* graphic = nullptr;  // the check mark, shown while on

  void VisitFields(FieldVisitor& v) override;
  void Start() override { ShowState(); }
  void LateUpdate() override;
  // notify: call the routine and listeners when the state changes.
  void SetIsOn(bool on, bool notify = true);
  void AddListener(std::function<void(bool)> f) { listeners_.push_back(std::move(f)); }

  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&, bool over) override;
  bool YieldsDrag() const override { return true; }

 private:
  void ShowState();
  std::vector<std::function<void(bool)>> listeners_;
};

class Slider : public Selectable {
  QV_COMPONENT(Slider)
 public:
  enum class Direction { leftToRight = 0, rightToLeft = 1, bottomToTop = 2, topToBottom = 3 };
  float minValue = 0, maxValue = 1, value = 0;
  bool wholeNumbers = false;
  Direction direction = Direction::leftToRight;
  RectTransform* fillRect = nullptr;    // stretched from the start to the value
  RectTransform* handleRect = nullptr;  // placed at the value

  void VisitFields(FieldVisitor& v) override;
  void Start() override { UpdateVisuals(); }
  void LateUpdate() override;
  void SetValue(float v, bool notify = true);
  float normalizedValue() const;
  void AddListener(std::function<void(float)> f) { listeners_.push_back(std::move(f)); }

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent&, bool) override;

 private:
  void SetFromScreen(Vec2 p);
  void UpdateVisuals();
  float shown_ = -1e30f;
  std::vector<std::function<void(float)>> listeners_;
};

}  // namespace engine::ui
