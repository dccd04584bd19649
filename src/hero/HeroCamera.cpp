/*
 * Passes the hero's camera requests on to the main CameraController, which is looked up again on
 * each call, so no pointer is held across a scene change.
 */
#include "hero/HeroCamera.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/Scene.h"
#include "hero/CameraController.h"

namespace qv {

void HeroCamera::ResetTimeFollow() {
  if (CameraController* c = CameraController::Main()) c->ResetTimeFollow();
}

void HeroCamera::SetTimeFollow(float value) {
  if (CameraController* c = CameraController::Main()) c->timeFollow = value;
}

void HeroCamera::SetObjectFollow(engine::GameObject* target) {
  if (CameraController* c = CameraController::Main()) c->SetObjectFollow(target);
}

void HeroCamera::SetPointAngle(const engine::Vec3& point, const engine::Vec3& angle, float timeStay, float timeFollow) {
  if (CameraController* c = CameraController::Main()) c->SetPointAngle(point, angle, timeStay, timeFollow);
}

void HeroCamera::LowerPitch(float degrees) {
  if (CameraController* c = CameraController::Main()) c->LowerPitch(degrees);
}

void HeroCamera::Shake(float seconds, float amplitude) {
  if (CameraController* c = CameraController::Main()) c->Shake(seconds, amplitude);
}

// Without a controller the object named MainCamera stands in, so a looping sound still has a place
// to play; null is left for no current scene or no such object.
engine::Transform* HeroCamera::Transform() {
  if (CameraController* c = CameraController::Main()) return c->transform();
  engine::Scene* s = engine::Scene::Current();
  engine::GameObject* g = s ? s->Find("MainCamera") : nullptr;
  return g ? &g->transform : nullptr;
}

}  // namespace qv
