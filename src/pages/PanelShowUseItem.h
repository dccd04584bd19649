#pragma once
// One running timed power-up in the HUD's countdown column: its icon, a bar that empties, and the
// end of the power-up when the bar is out. Panels stack in two columns (even slots left, odd slots
// right, 60 units a row) and slide down into the gap a closed panel leaves: a downward push, drag,
// and a stop on the row below (the neighbour or the column's foot).
#include "core/TypeItems.h"
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine::ui {
class Image;
}

namespace qv {

class PanelShowUseItem : public engine::Behaviour {
  QV_COMPONENT(PanelShowUseItem)
 public:
  // Its routines' names, spelled once here for Invoke and other callers (scene data uses the same).
  static constexpr std::string_view kDestroyPanel = "DestroyPanel";

  int numberSlot = 0;
  TypeItems codeItemNow = TypeItems::sneaker;
  engine::Vec2 timeUseItem{5, 10};
  // The slide: units per second squared of the push, and the drag per second.
  float slideForce = 7000;
  float slideDrag = 6;
  float rowHeight = 60;

  PanelShowUseItem();
  void VisitFields(engine::FieldVisitor& v) override;
  void Start() override;
  void FixedUpdate() override;

  // A new use of the panel (a new one or one back from the pool): the slide from where it stands,
  // a fresh length, the bar found.
  void Begin();
  void ResetTime(engine::Vec2 newTime);
  void RemovePanel(bool handleContentInput);
  // Pushes the panel down toward its row (after its slot changed).
  void AddForceDown() { sliding_ = true; }

  int totalTime() const { return totalTime_; }
  int runTimeCool() const { return runTimeCool_; }
  bool handleContent() const { return handleContent_; }
  bool closing() const { return closing_; }
  float slideY() const { return y_; }
  // The panel's end, at once (the timer's DestroyPanel).
  void DestroyPanel();
  // Off the column: back to the scene's pool (or destroyed when it came from elsewhere).
  void Release();

 private:
  void Slide(float dt);
  void SetY(float y);

  int totalTime_ = 1;
  int runTimeCool_ = 0;
  engine::ui::Image* imgProgressBar_ = nullptr;
  bool handleContent_ = true;
  bool closing_ = false;
  bool removed_ = false;
  bool begun_ = false;
  bool sliding_ = true;
  float y_ = 0;
  float vy_ = 0;
};

}  // namespace qv
