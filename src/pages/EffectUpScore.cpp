/*
 * Animates a number on a text, one step per FixedUpdate. StartEffect works out the steps for
 * value, colour and size. FixedUpdate then runs a growing half and a shrinking half, and a last
 * step restores the look that Take saved.
 */
#include "pages/EffectUpScore.h"

#include <cmath>
#include <string>

#include "engine/Object.h"
#include "engine/ui/Text.h"

namespace qv {

void EffectUpScore::VisitFields(engine::FieldVisitor& v) {
  v.Field("timeEffect", timeEffect);
  v.Field("colorEffect", colorEffect);
  v.Field("addSizeFont", addSizeFont);
}

void EffectUpScore::Awake() { Take(); }

void EffectUpScore::Take() {
  // The original look is taken once only; a later call could catch the text half swollen and keep
  // that as the original.
  if (myText_) return;
  myText_ = gameObject()->GetComponent<engine::ui::Text>();
  if (!myText_) return;
  oldColor_ = myText_->color;
  oldSize_ = static_cast<float>(myText_->fontSize);
  // At least 1, because StartEffect divides by it: a timeEffect of 1 would halve to 0.
  timeHalfEffect_ = std::max(1, timeEffect / 2);
}

void EffectUpScore::StartEffect(float score) {
  Take();
  if (!myText_) return;
  if (mesEffect_) {  // a new count from the original look
    myText_->color = oldColor_;
    myText_->fontSize = static_cast<int>(oldSize_);
  }
  scoreNew_ = score;
  stepScore_ = score / static_cast<float>(std::max(1, timeEffect));
  stepColor_ = (colorEffect - oldColor_) / static_cast<float>(timeHalfEffect_);
  stepSize_ = static_cast<float>(addSizeFont) / static_cast<float>(timeHalfEffect_);
  scoreRun_ = 0;
  runTime_ = 0;
  runUp_ = true;
  mesEffect_ = true;
  myText_->SetText("0");
}

void EffectUpScore::FixedUpdate() {
  if (!mesEffect_ || !myText_) return;
  scoreRun_ += stepScore_;
  myText_->SetText(std::to_string(static_cast<long>(std::lround(scoreRun_))));
  if (runTime_ < timeHalfEffect_) {
    ++runTime_;
    const float sign = runUp_ ? 1.0f : -1.0f;
    myText_->color = myText_->color + stepColor_ * sign;
    // Worked out from the original size each time, so rounding does not add up. With size 30,
    // addSizeFont 5 and five steps it goes 31 to 35, then 34 back to 30.
    const float size = oldSize_ + stepSize_ * static_cast<float>(runUp_ ? runTime_ : timeHalfEffect_ - runTime_);
    myText_->fontSize = static_cast<int>(std::lround(size));
  } else if (runUp_) {
    runUp_ = false;
    runTime_ = 0;
  } else {
    mesEffect_ = false;
    // Writes the target itself over the running sum.
    myText_->SetText(std::to_string(static_cast<long>(std::lround(scoreNew_))));
    myText_->color = oldColor_;
    myText_->fontSize = static_cast<int>(oldSize_);
  }
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::EffectUpScore, "EffectUpScore")
