#pragma once
// The enabled and greyed-out looks of a button: clickable or not, with its background, caption and icon coloured to
// match.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace qv {

class ButtonStatus : public engine::Behaviour {
  QV_COMPONENT(ButtonStatus)
 public:
  engine::ui::Image* myBackground = nullptr;
  engine::ui::Text* myText = nullptr;
  engine::ui::Image* myIcon = nullptr;
  engine::Color enableColorBackground{1.0f}, disableColorBackground{0.6f, 0.6f, 0.6f, 1.0f};
  engine::Color enableColorText{1.0f}, disableColorText{0.8f, 0.8f, 0.8f, 1.0f};

  void VisitFields(engine::FieldVisitor& v) override;
  void Enable();
  void Disable();

 private:
  void Set(bool on);
};

}  // namespace qv
