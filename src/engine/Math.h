#pragma once
// Vector types shared by engine and game.
#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;

inline Quat EulerDegrees(const Vec3& deg) { return Quat(glm::radians(deg)); }
inline Vec3 ToEulerDegrees(const Quat& q) { return glm::degrees(glm::eulerAngles(q)); }
}  // namespace engine
