#pragma once

// Single-precision value types and helpers shared by every module.
// The world is left-handed with y up. Euler angles are degrees, applied z first, then x, then y.

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float DegToRad = 0.017453292f;
inline constexpr float RadToDeg = 57.29578f;

// A rotation of `degrees` about `axis` (need not be normalised).
Quat AngleAxis(float degrees, Vec3 axis);

// Euler angles in degrees to a rotation: z first, then x, then y.
Quat EulerToQuat(Vec3 degrees);

// A rotation back to Euler angles in degrees, each in [0, 360).
Vec3 QuatToEuler(const Quat& q);

// Identity rotation.
inline Quat IdentityQuat() {
  return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Spherical interpolation with t in [0, 1] (not clamped), along the shorter arc.
Quat Slerp(const Quat& a, const Quat& b, float t);

// Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
Quat Nlerp(const Quat& a, const Quat& b, float t);

// Moves `from` straight towards `to` by at most `maxStep`; lands exactly on `to` when it is that close.
Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep);

inline float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}
inline float Clamp(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
  return Clamp(v, 0.0f, 1.0f);
}

}  // namespace engine
