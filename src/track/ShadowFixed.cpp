/*
 * Keeps one fake shadow on the surface below pointRaycast. Awake turns colliderAllow into the
 * layer mask that Update uses for its downward ray. A hit creates the shadow or moves it, while a
 * miss only hides it for reuse.
 */
#include "track/ShadowFixed.h"

#include "core/Modules.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"

namespace qv {

void ShadowFixed::VisitFields(engine::FieldVisitor& v) {
  v.Field("fakeShadow", fakeShadow);
  v.Field("pointRaycast", pointRaycast);
  v.Field("colliderAllow", colliderAllow);
}

void ShadowFixed::Awake() {
  mask_ = 0;
  for (const std::string& name : colliderAllow) {
    int layer = engine::Layers::NameToLayer(name);
    // Names without a layer are skipped; shifting by a negative number would be undefined.
    if (layer >= 0) mask_ |= 1 << layer;
  }
}

void ShadowFixed::Update() {
  engine::GameObject* main = Modules::containMainGame;
  engine::GameObject* high = Modules::containHighScore;
  const bool highUp = high && high->activeInHierarchy();
  if (!highUp && !(main && main->activeInHierarchy())) return;
  if (Modules::statusGame == StatusGame::bonusEffect) {
    SetActiveShadow(false);
    return;
  }
  if (!pointRaycast) return;
  if (!engine::Physics::Raycast(pointRaycast->position(), engine::Vec3(0, -1, 0), kMaxDistance, mask_, hit)) {
    SetActiveShadow(false);
    return;
  }
  if (!shadowShow) {
    if (!fakeShadow) return;
    // The parent is settled at creation, and the high score container wins if both are active.
    engine::Transform* parent = highUp ? &high->transform : &main->transform;
    shadowShow = engine::Instantiate(fakeShadow, hit.point, engine::Quat(1, 0, 0, 0), parent);
    if (!shadowShow) return;
  } else if (!shadowShow->activeSelf()) {
    shadowShow->SetActive(true);
  }
  // Raised by 0.1 so the shadow does not coincide with the surface it lies on.
  shadowShow->transform.SetPosition(hit.point + engine::Vec3(0, 0.1f, 0));
}

void ShadowFixed::RemoveShadow() {
  if (shadowShow) engine::Destroy(shadowShow);
  // Cleared so that the next hit creates a new shadow.
  shadowShow = nullptr;
}

void ShadowFixed::SetActiveShadow(bool value) {
  if (shadowShow && shadowShow->activeSelf() != value) shadowShow->SetActive(value);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::ShadowFixed, "ShadowFixed")
