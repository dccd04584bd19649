#pragma once
// The run camera, on the main camera. On the menu the camera's own animator drives it; once that
// animator reaches its run state the behaviour takes over and keeps the camera at an offset from
// the followed object (the hero), smoothing position and angles with one follow time that the
// hero's moves hand over (slow while in the air, snappy on a hard hit). It can also be parked at
// a fixed place for a while (the bonus road's preparation).
#include <string>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Fields.h"

namespace engine {
class Animator;
}

namespace qv {

class HeroController;

class CameraController : public engine::Behaviour {
  QV_COMPONENT(CameraController)
 public:
  // Its routines' names, spelled once here for Invoke and other callers (scene data uses the same).
  static constexpr std::string_view kCheckDoneAnimation = "CheckDoneAnimation";
  static constexpr std::string_view kStartAllowFollow = "StartAllowFollow";

  float timeFollow = 0.25f;
  float originTimeFollow = 0.25f;  // taken from timeFollow when the behaviour starts
  engine::Vec3 originDeltaPoint{0.0f};
  engine::Vec3 originPoint{0.0f};  // run-view offset from the hero; also the absolute reset pose
  engine::Vec3 originAngle{0.0f};
  engine::Vec3 deltaPoint{0.0f};
  engine::Vec3 deltaAngle{0.0f};
  bool mesStartFollow = false;
  engine::Vec3 velocityPoint{0.0f};
  engine::Vec3 velocityRotate{0.0f};
  engine::GameObject* objectFollow = nullptr;
  float heightBasic = -1;
  float heightUnder = -20.7f;
  float numConver = 2.5f;
  float heightMaxAllow = 15;
  bool allowFollow = true;
  // The camera animator's states and the cue that starts its swing into the run view once a run
  // has started (a page may set the trigger itself, earlier).
  std::string stateMenuRun = "CameraMenuRun";
  std::string stateMenu = "CameraMenu";
  std::string triggerPlay = "TriPlay";

  void VisitFields(engine::FieldVisitor& v) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // Back to the menu view, waiting for the animator's run state again.
  void CallStart();
  void ResetTimeFollow() { timeFollow = originTimeFollow; }
  void ResetDeltaPoint() { deltaPoint = originDeltaPoint; }
  void UpdateDeltaPoint(const engine::Vec3& addMore) { deltaPoint += addMore; }
  void SetObjectFollow(engine::GameObject* newObject);
  // The camera at originPoint with the rotation originAngle, in world terms.
  void ResetPointAngle();
  // Parks the camera at newPoint, newAngle for timeStay seconds; following then resumes.
  void SetPointAngle(const engine::Vec3& newPoint, const engine::Vec3& newAngle, float timeStay, float newTimeFollow);
  // Lowers the pitch by degrees, not below 0 (the rise of a flight); yaw and roll stay.
  void LowerPitch(float degrees);
  // A short shake of the view, dying away over seconds (a crash); none when the player asked
  // for less motion. It rides on top of the follow and never feeds back into it.
  void Shake(float seconds, float amplitude);
  bool shaking() const { return shakeLeft_ > 0; }

  // The run camera of the current scene (the last one to wake), or null.
  static CameraController* Main() { return main_; }

 private:
  void CheckDoneAnimation();
  void StartAllowFollow();
  engine::GameObject* Followed();
  bool DampHeight() const;
  void Follow();
  float shakeLeft_ = 0, shakeTime_ = 0, shakeAmp_ = 0;
  engine::Vec3 shakeApplied_{0.0f};

  static inline CameraController* main_ = nullptr;
  engine::Animator* animator_ = nullptr;
  // The followed object by identity, so a destroyed hero is never read.
  engine::GameObject* followSeen_ = nullptr;
  int followId_ = 0;
  HeroController* followHero_ = nullptr;
};

}  // namespace qv
