#include "hero/CameraController.h"

#include <algorithm>
#include <cmath>

#include "core/Modules.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/anim/Animator.h"
#include "hero/HeroController.h"

namespace qv {

void CameraController::VisitFields(engine::FieldVisitor& v) {
  v.Field("timeFollow", timeFollow);
  v.Field("originTimeFollow", originTimeFollow);
  v.Field("originDeltaPoint", originDeltaPoint);
  v.Field("originPoint", originPoint);
  v.Field("originAngle", originAngle);
  v.Field("deltaPoint", deltaPoint);
  v.Field("deltaAngle", deltaAngle);
  v.Field("mesStartFollow", mesStartFollow);
  v.Field("velocityPoint", velocityPoint);
  v.Field("velocityRotate", velocityRotate);
  v.Field("objectFollow", objectFollow);
  v.Field("heightBasic", heightBasic);
  v.Field("heightUnder", heightUnder);
  v.Field("numConver", numConver);
  v.Field("heightMaxAllow", heightMaxAllow);
  v.Field("allowFollow", allowFollow);
  v.Field("stateMenuRun", stateMenuRun);
  v.Field("stateMenu", stateMenu);
  v.Field("triggerPlay", triggerPlay);
}

void CameraController::Awake() {
  Routine(kCheckDoneAnimation, &CameraController::CheckDoneAnimation);
  Routine(kStartAllowFollow, &CameraController::StartAllowFollow);
  animator_ = gameObject()->GetComponent<engine::Animator>();
  main_ = this;
}

void CameraController::OnDestroy() {
  if (main_ == this) main_ = nullptr;
}

void CameraController::OnEnable() { InvokeRepeating(kCheckDoneAnimation, 0.1f, 0.1f); }

void CameraController::OnDisable() { CancelInvoke(); }

void CameraController::Start() { originTimeFollow = timeFollow; }

void CameraController::CheckDoneAnimation() {
  // A camera without a menu animation has nothing to wait for.
  if (animator_ && !animator_->IsInState(stateMenuRun)) return;
  CancelInvoke(kCheckDoneAnimation);
  SetObjectFollow(Modules::mainCharacter);
  if (animator_) animator_->SetEnabled(false);
  deltaPoint = originDeltaPoint = originPoint;
  deltaAngle = originAngle;
  // The swing comes to rest in the run view: the follow starts from rest too, not with what
  // was left of the last run's smoothing.
  velocityPoint = velocityRotate = engine::Vec3(0.0f);
  mesStartFollow = true;
}

void CameraController::CallStart() {
  CancelInvoke();
  deltaPoint = deltaAngle = engine::Vec3(0.0f);
  allowFollow = true;
  // Back in the menu view the animator drives the camera again, from its first state.
  mesStartFollow = false;
  ResetPointAngle();
  timeFollow = originTimeFollow;
  if (animator_) {
    if (!animator_->enabled()) {
      animator_->SetEnabled(true);  // starts at its default state
    } else if (!animator_->states.empty()) {
      animator_->Play(animator_->defaultState.empty() ? animator_->states.front().name : animator_->defaultState);
      animator_->Step(0);  // in the menu view at once, not after a frame in the reset pose
    }
  }
  InvokeRepeating(kCheckDoneAnimation, 0.1f, 0.1f);
}

void CameraController::SetObjectFollow(engine::GameObject* newObject) {
  objectFollow = newObject;
  followSeen_ = newObject;
  followId_ = newObject ? newObject->instanceId() : 0;
  followHero_ = newObject ? newObject->GetComponent<HeroController>() : nullptr;
}

engine::GameObject* CameraController::Followed() {
  if (objectFollow != followSeen_) SetObjectFollow(objectFollow);  // written directly
  // The hero made after the hand-over (a scene that builds it late) is followed once it exists.
  if (!objectFollow && Modules::mainCharacter) SetObjectFollow(Modules::mainCharacter);
  if (objectFollow && !engine::GameObject::FromInstanceId(followId_)) SetObjectFollow(nullptr);  // destroyed
  return objectFollow;
}

void CameraController::ResetPointAngle() {
  transform()->SetPosition(originPoint);
  transform()->SetEulerAngles(originAngle);
}

void CameraController::SetPointAngle(const engine::Vec3& newPoint, const engine::Vec3& newAngle, float timeStay,
                                     float newTimeFollow) {
  timeFollow = newTimeFollow;
  allowFollow = false;
  transform()->SetPosition(newPoint);
  transform()->SetEulerAngles(newAngle);
  CancelInvoke(kStartAllowFollow);
  Invoke(kStartAllowFollow, timeStay);
}

void CameraController::StartAllowFollow() { allowFollow = true; }

void CameraController::LowerPitch(float degrees) {
  engine::Vec3 e = transform()->eulerAngles();
  float pitch = e.x > 180 ? e.x - 360 : e.x;
  if (pitch <= 0) return;
  e.x = std::max(0.0f, pitch - degrees);
  transform()->SetEulerAngles(e);
}

void CameraController::Update() {
  // The swing from the menu view into the run view starts with the run, unless a page did it.
  if (!animator_ || mesStartFollow || !animator_->isActiveAndEnabled()) return;
  if ((Modules::statusGame == StatusGame::start || Modules::statusGame == StatusGame::play) &&
      animator_->IsInState(stateMenu))
    animator_->SetTrigger(triggerPlay);
}

bool CameraController::DampHeight() const {
  if (Modules::useJumper || Modules::useRocket || Modules::useCable) return false;
  if (Modules::statusGame == StatusGame::flyScene || Modules::allowUseHoverbike) return false;
  return !(followHero_ && followHero_->hideMeshBonus);
}

void CameraController::Shake(float seconds, float amplitude) {
  if (Modules::reduceMotion || seconds <= 0) return;
  shakeTime_ = shakeLeft_ = seconds;
  shakeAmp_ = amplitude;
}

void CameraController::LateUpdate() {
  engine::Transform& view = *transform();
  if (shakeApplied_ != engine::Vec3(0.0f)) {
    view.SetPosition(view.position() - shakeApplied_);
    shakeApplied_ = engine::Vec3(0.0f);
  }
  Follow();
  if (shakeLeft_ <= 0) return;
  shakeLeft_ = std::max(0.0f, shakeLeft_ - engine::Time::deltaTime);
  const float fade = shakeLeft_ / shakeTime_, t = shakeTime_ - shakeLeft_;
  // Two unrelated quick wobbles, sideways and up, fading out.
  shakeApplied_ = shakeAmp_ * fade * fade * engine::Vec3(std::sin(t * 67.0f), std::sin(t * 53.0f + 1.3f), 0.0f);
  view.SetPosition(view.position() + shakeApplied_);
}

void CameraController::Follow() {
  if (!mesStartFollow || !allowFollow) return;
  engine::GameObject* target = Followed();
  if (!target) return;
  engine::Transform& t = target->transform;
  const engine::Vec3 at = t.position();
  engine::Vec3 offset = deltaPoint;
  if (DampHeight()) {
    // Within heightMaxAllow of the ground the camera rises by only 1 - 1/numConver of the hero's rise.
    const float ground = at.y < heightBasic ? heightUnder : heightBasic;
    if (at.y < ground + heightMaxAllow && numConver != 0) offset.y = deltaPoint.y - (at.y - ground) / numConver;
  }
  engine::Transform& cam = *transform();
  cam.SetPosition(engine::SmoothDamp(cam.position(), at + offset, velocityPoint, timeFollow));
  const engine::Vec3 now = cam.eulerAngles();
  const engine::Vec3 goal = t.eulerAngles() + deltaAngle;
  engine::Vec3 e;
  for (int a = 0; a < 3; ++a) e[a] = engine::SmoothDampAngle(now[a], goal[a], velocityRotate[a], timeFollow);
  cam.SetEulerAngles(e);
}

}  // namespace qv

QV_REGISTER_COMPONENT_AS(qv::CameraController, "CameraController")
