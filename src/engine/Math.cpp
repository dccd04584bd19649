/*
 * Converts between Euler angles and quaternions, and steps numbers, vectors and angles toward a
 * target. Callers deal in degrees; radians stay inside the conversions. Repeat is the base of the
 * angle helpers: DeltaAngle wraps with it, and the other angle functions move along DeltaAngle's
 * signed turn. Apart from the velocity SmoothDamp updates for its caller, nothing is remembered
 * between calls.
 */
#include "engine/Math.h"

#include "engine/Time.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
Quat AxisAngle(float radians, const Vec3& axis) { return glm::angleAxis(radians, axis); }
float Deg(float r) { return r * (180.0f / kPi); }
float Degrees360(float d) {
  d = Repeat(d, 360.0f);
  return d >= 359.9999f ? 0.0f : d;  // rounding must not turn 0 into 360
}
}  // namespace

Quat EulerDegrees(const Vec3& deg) {
  Vec3 r = glm::radians(deg);
  return AxisAngle(r.y, Vec3(0, 1, 0)) * AxisAngle(r.x, Vec3(1, 0, 0)) * AxisAngle(r.z, Vec3(0, 0, 1));
}

Vec3 ToEulerDegrees(const Quat& qIn) {
  Quat q = glm::normalize(qIn);
  glm::mat3 m = glm::mat3_cast(q);  // m[col][row]
  // R = Ry Rx Rz: R[1][2] = -sin(pitch), R[0][2] = sin(yaw) cos(pitch), R[2][2] = cos(yaw) cos(pitch),
  // R[1][0] = cos(pitch) sin(roll), R[1][1] = cos(pitch) cos(roll).
  float sp = std::clamp(-m[2][1], -1.0f, 1.0f);
  float pitch = std::asin(sp);
  float yaw, roll;
  if (std::abs(sp) < 0.99999f) {
    // Both arguments carry the factor cos(pitch), which is positive here, so it cancels out of the
    // angle.
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: yaw and roll turn about the same axis; give it all to yaw.
    roll = 0;
    // With roll 0 the first column is (cos yaw, 0, -sin yaw), which gives yaw without dividing by
    // the vanishing cos(pitch).
    yaw = std::atan2(-m[0][2], m[0][0]);
  }
  return Vec3(Degrees360(Deg(pitch)), Degrees360(Deg(yaw)), Degrees360(Deg(roll)));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  float len = glm::length(forward);
  // Written as a negated test so that a NaN length also yields the identity.
  if (!(len > 1e-6f)) return Quat(1, 0, 0, 0);
  Vec3 z = forward / len;
  Vec3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-6f) x = glm::cross(Vec3(0, 0, 1), z);
  // Reached when forward lies along z and the up hint does too, or is zero; y cannot be parallel
  // to it then.
  if (glm::length(x) < 1e-6f) x = glm::cross(Vec3(0, 1, 0), z);
  x = glm::normalize(x);
  Vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

float Repeat(float t, float length) {
  if (!(length > 0)) return 0;
  // floor rounds down for negatives as well: -10 with length 360 gives -10 + 360 = 350.
  float r = t - std::floor(t / length) * length;
  // A tiny negative t can round up to length itself, which is outside the range.
  return r >= length ? 0.0f : r;
}

float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  // From 350 to 10 the wrapped difference is 20; from 10 to 350 it is 340, which becomes -20.
  return d > 180.0f ? d - 360.0f : d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * std::clamp(t, 0.0f, 1.0f); }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  float d = DeltaAngle(current, target);
  // Not wrapped, and not `target` itself: from 350 to 10 with a large enough step this returns
  // 370.
  if (std::abs(d) <= maxDelta) return current + d;
  return current + (d > 0 ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  Vec3 d = target - current;
  float dist = glm::length(d);
  if (dist <= maxDelta || dist == 0.0f) return target;
  return current + d / dist * maxDelta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
  // A negative dt asks for the current frame time; a zero step leaves position and velocity alone.
  if (dt < 0) dt = Time::deltaTime;
  if (dt <= 0) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  // The spring's exact decay, by a short series of exp(-omega dt).
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  // `target` is moved below when the speed limit shortens the distance, so the real goal is kept
  // for the overshoot test.
  const float goal = target;
  float maxChange = maxSpeed * smoothTime;
  change = std::clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  // Worked example: from 0 to 10 at rest, smoothTime 1 and dt 0.5 give x = 1 and decay of about
  // 0.368. change and temp are both -10, so velocity becomes about 7.4 and the result 10 - 20 *
  // 0.368, about 2.6.
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Past the goal: stop there.
  if ((goal - current > 0.0f) == (out > goal)) {
    out = goal;
    velocity = (out - goal) / dt;
  }
  return out;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& targetIn, Vec3& velocity, float smoothTime, float maxSpeed, float dt) {
  if (dt < 0) dt = Time::deltaTime;
  if (dt <= 0) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = current - targetIn;
  const Vec3 goal = targetIn;
  float maxChange = maxSpeed * smoothTime;
  float len = glm::length(change);
  // Limits the length as a whole, not each component, so the direction of travel is kept.
  if (len > maxChange && len > 0) change *= maxChange / len;
  Vec3 target = current - change;
  Vec3 temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  Vec3 out = target + (change + temp) * decay;
  // A positive dot product means the step ended beyond the goal along the line of approach.
  if (glm::dot(goal - current, out - goal) > 0.0f) {
    out = goal;
    velocity = Vec3(0.0f);
  }
  return out;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
  // Moves the target next to current, so 350 toward 10 is damped as 350 toward 370.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, dt);
}

}  // namespace engine
