#pragma once
// Vector types shared by engine and game, and the small helpers game code moves things with.
#define GLM_FORCE_RADIANS
#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;

// Euler angles in degrees, applied roll (z) first, then pitch (x), then yaw (y): q = yaw * pitch
// * roll. Yaw is the outermost angle, so a runner turning right round reads yaw 180 with pitch
// and roll 0 instead of flipping to (180, 0, 180).
Quat EulerDegrees(const Vec3& deg);
// The reading of the same order: each angle in [0, 360); pitch stays within 90 of 0 (so in
// [0, 90] or [270, 360)). A turn that passes ±90 of pitch shows in yaw and roll, as it must.
Vec3 ToEulerDegrees(const Quat& q);

// Rotation whose +z looks along forward with +y as near up as it can be; identity for a zero
// forward. With forward along up, the up hint gives way to the world's +z.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

// Angles in degrees.
float Repeat(float t, float length);            // t wrapped into [0, length)
float DeltaAngle(float current, float target);  // shortest signed turn, in (-180, 180]
float LerpAngle(float a, float b, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);

float MoveTowards(float current, float target, float maxDelta);
// Steps from current toward target by at most maxDelta (never past it).
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);

// Critically damped spring toward target: smoothTime is about the time to get there; velocity
// is the caller's state, kept between calls. Never overshoots the target. dt defaults to the
// frame time (the fixed step inside FixedUpdate).
inline constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed = kNoSpeedLimit,
                 float dt = -1.0f);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float maxSpeed = kNoSpeedLimit, float dt = -1.0f);
// SmoothDamp on an angle in degrees: takes the short way round (the result is not wrapped).
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed = kNoSpeedLimit,
                      float dt = -1.0f);
}  // namespace engine
