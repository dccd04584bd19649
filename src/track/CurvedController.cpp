#include "track/CurvedController.h"

#include "core/Modules.h"
#include "engine/Random.h"
#include "engine/render/Components.h"

namespace qv {

namespace {
// One channel for one physics step: draw a step when idle, else move and stop at a bound.
void Drift(float& value, bool& running, float& step, const engine::Vec2& speed, float lo, float hi) {
  if (!running) {
    step = engine::Random::Range(speed.x, speed.y) * Modules::speedGame;
    running = true;
    return;
  }
  value += step;
  if (value > hi) {
    value = hi;
    running = false;
  } else if (value < lo) {
    value = lo;
    running = false;
  }
}
}  // namespace

void CurvedController::VisitFields(engine::FieldVisitor& v) {
  v.Field("maxXBend", maxXBend);
  v.Field("minXBend", minXBend);
  v.Field("maxXBias", maxXBias);
  v.Field("minXBias", minXBias);
  v.Field("maxYBend", maxYBend);
  v.Field("minYBend", minYBend);
  v.Field("maxYBias", maxYBias);
  v.Field("minYBias", minYBias);
  v.Field("speedXBend", speedXBend);
  v.Field("speedYBend", speedYBend);
  v.Field("speedXBias", speedXBias);
  v.Field("speedYBias", speedYBias);
}

void CurvedController::OnEnable() {
  myCurved = gameObject()->GetComponent<engine::CurvedWorld>();
  // The curved world switched off in the settings: no controller, a flat world.
  if (Modules::curvedWorld == 0) gameObject()->SetActive(false);
}

void CurvedController::FixedUpdate() {
  if (!myCurved || Modules::statusGame != StatusGame::play) return;
  Drift(myCurved->bendX, mesRunXBend, valueXBend, speedXBend, minXBend, maxXBend);
  Drift(myCurved->bendY, mesRunYBend, valueYBend, speedYBend, minYBend, maxYBend);
  Drift(myCurved->biasX, mesRunXBias, valueXBias, speedXBias, minXBias, maxXBias);
  Drift(myCurved->biasY, mesRunYBias, valueYBias, speedYBias, minYBias, maxYBias);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::CurvedController, "CurvedController")
