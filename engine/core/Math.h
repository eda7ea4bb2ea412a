#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace offroad {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

// Colours are RGBA in 0..1.
using Color = glm::vec4;

// The world is Y up, Z forward, X right. Euler angles are degrees, applied Z (roll) first, then
// X (pitch), then Y (yaw), and reported in [0, 360).
namespace math {

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

Quat fromEuler(const Vec3& degrees);
Vec3 toEuler(const Quat& rotation);
// Wraps an angle in degrees into [0, 360).
float wrapDegrees(float degrees);

float clamp01(float v);
float lerp(float a, float b, float t);  // t clamped to 0..1
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
Quat slerp(const Quat& a, const Quat& b, float t);
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);

}  // namespace math
}  // namespace offroad
