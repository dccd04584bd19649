/*
 * Scales the global fog distances and the backdrop's alpha by the hero's height, on each physics
 * step of the fly scene. The last values stay in RenderSettings and the material until ResetValue
 * puts the originals back.
 */
#include "track/ChangeHeightFog.h"

#include <algorithm>

#include "core/Modules.h"
#include "engine/render/Components.h"
#include "engine/render/Material.h"

namespace qv {

void ChangeHeightFog::VisitFields(engine::FieldVisitor& v) {
  v.Field("maxHeight", maxHeight);
  v.Field("fogOrigin", fogOrigin);
  v.Field("fogMinValue", fogMinValue);
  v.Field("matBGFakeCity", matBGFakeCity);
  v.Field("colorOrigin", colorOrigin);
}

void ChangeHeightFog::FixedUpdate() {
  if (!Modules::mainCharacter || Modules::statusGame != StatusGame::flyScene) return;
  ApplyHeight(Modules::mainCharacter->transform.position().y);
}

void ChangeHeightFog::ApplyHeight(float y) {
  // The share of maxHeight reached; a maxHeight of 0 counts as the top. With the defaults, y = 25
  // gives h = 0.5: fog from 35 to 65 and alpha 0.5. At y = 50 the minimums 0 and 30 hold and alpha
  // is 0.
  const float h = maxHeight != 0 ? y / maxHeight : 1.0f;
  engine::RenderSettings::fogStartDistance = std::max(fogMinValue.x, fogOrigin.x * (1 - h));
  engine::RenderSettings::fogEndDistance = std::max(fogMinValue.y, fogOrigin.y * (1 - h));
  if (matBGFakeCity)
    matBGFakeCity->SetColor("_Color",
                            engine::Color(colorOrigin.r, colorOrigin.g, colorOrigin.b, std::max(0.0f, 1 - h)));
}

void ChangeHeightFog::ResetValue() {
  engine::RenderSettings::fogStartDistance = fogOrigin.x;
  engine::RenderSettings::fogEndDistance = fogOrigin.y;
  if (matBGFakeCity) matBGFakeCity->SetColor("_Color", colorOrigin);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::ChangeHeightFog, "ChangeHeightFog")
