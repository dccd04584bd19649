#include "hero/HeroCamera.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/Scene.h"

namespace qv {

namespace {
engine::GameObject* MainCamera() {
  engine::Scene* s = engine::Scene::Current();
  return s ? s->Find("MainCamera") : nullptr;
}
}  // namespace

void HeroCamera::ResetTimeFollow() {}
void HeroCamera::SetTimeFollow(float) {}
void HeroCamera::SetObjectFollow(engine::GameObject*) {}
void HeroCamera::SetPointAngle(const engine::Vec3&, const engine::Vec3&, float, float) {}
void HeroCamera::LowerPitch(float) {}

engine::Transform* HeroCamera::Transform() {
  engine::GameObject* g = MainCamera();
  return g ? &g->transform : nullptr;
}

}  // namespace qv
