#pragma once
// The hero's calls into the run camera on the main camera object; each does nothing in a scene
// without one.
#include "engine/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace qv {

struct HeroCamera {
  static void ResetTimeFollow();
  static void SetTimeFollow(float value);
  static void SetObjectFollow(engine::GameObject* target);
  static void SetPointAngle(const engine::Vec3& point, const engine::Vec3& angle, float timeStay, float timeFollow);
  // Lowers the camera's pitch by this many degrees, not below 0 (flight rises).
  static void LowerPitch(float degrees);
  // A short shake of the view (none with reduced motion).
  static void Shake(float seconds, float amplitude);
  // The main camera's transform (the looping sounds play there), or null.
  static engine::Transform* Transform();
};

}  // namespace qv
