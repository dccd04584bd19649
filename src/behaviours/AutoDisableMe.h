#pragma once
// Hides its object as soon as the image it watches shows a picture (a placeholder waiting for a download).
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine::ui {
class Image;
}

namespace qv {

class AutoDisableMe : public engine::Behaviour {
  QV_COMPONENT(AutoDisableMe)
 public:
  engine::ui::Image* imageCheck = nullptr;

  void VisitFields(engine::FieldVisitor& v) override;
  void FixedUpdate() override;
};

}  // namespace qv
