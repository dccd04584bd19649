#pragma once
// A boost button of the run (head start or score booster): each tap uses one while some are
// left; its closing animation lets the other button slide down into its place.
#include <string>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace qv {

class ButtonItemBuy : public engine::Behaviour {
  QV_COMPONENT(ButtonItemBuy)
 public:
  std::string codeItem;    // "headStart" or "scoreBooster"
  float slideSpeed = 900;  // reference units per second of the slide after a neighbour closes

  void VisitFields(engine::FieldVisitor& v) override;
  ButtonItemBuy();
  // A button back from the pool starts open, not sliding.
  void ResetForUse() { sliding_ = closed_ = false; }
  void Update() override;
  void ClickButton();
  void AddForeDown();

 private:
  void ShowNumber(int n);
  void Close();
  bool sliding_ = false;
  bool closed_ = false;
};

}  // namespace qv
