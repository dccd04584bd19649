#include "behaviours/RotateParticleSpeed.h"

#include <algorithm>

#include "engine/Input.h"

namespace qv {

float RotateParticleSpeed::YawFor(float n, engine::Vec2 screen) {
  // The whole-number quotient of width by height, as the original tuning used it: 0 on a
  // portrait screen, which gives the steepest angle there.
  const int q = screen.y > 0 ? static_cast<int>(screen.x) / static_cast<int>(screen.y) : 0;
  const float y = (-120 - n) + n * static_cast<float>(q) * 1.66667f;
  return std::clamp(y, -135.0f, -110.0f);
}

void RotateParticleSpeed::Update() {
  transform()->SetEulerAngles(engine::Vec3(0, YawFor(numChange, engine::Input::screenSize()), 0));
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::RotateParticleSpeed, "RotateParticleSpeed")
