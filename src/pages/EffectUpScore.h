#pragma once
// The count-up of a result page's figure: the number climbs to its target in `timeEffect` physics
// steps while the text swells toward `colorEffect` and back, then shows the target exactly.
#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine::ui {
class Text;
}

namespace qv {

class EffectUpScore : public engine::Behaviour {
  QV_COMPONENT(EffectUpScore)
 public:
  int timeEffect = 10;
  engine::Color colorEffect{1.0f, 0.92f, 0.016f, 1.0f};
  int addSizeFont = 5;

  void VisitFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void FixedUpdate() override;
  void StartEffect(float score);
  bool running() const { return mesEffect_; }

 private:
  void Take();
  engine::ui::Text* myText_ = nullptr;
  engine::Color oldColor_{1.0f};
  float oldSize_ = 0;
  int timeHalfEffect_ = 5;
  float stepScore_ = 0, stepSize_ = 0, scoreNew_ = 0, scoreRun_ = 0;
  engine::Color stepColor_{0.0f};
  int runTime_ = 0;
  bool mesEffect_ = false, runUp_ = true;
};

}  // namespace qv
