/*
 * Builds, converts and blends rotations, and steps a point towards another. EulerToQuat and
 * QuatToEuler depend on the same order, qy * qx * qz, so a change of order in one must be made in
 * the other.
 */
#include "engine/math/Math.h"

#include <cmath>

namespace engine {

Quat AngleAxis(float degrees, Vec3 axis) {
  float len = glm::length(axis);
  if (len <= 0.0f) return IdentityQuat();
  return glm::angleAxis(degrees * DegToRad, axis / len);
}

Quat EulerToQuat(Vec3 degrees) {
  const Quat qx = glm::angleAxis(degrees.x * DegToRad, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(degrees.y * DegToRad, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(degrees.z * DegToRad, Vec3(0, 0, 1));
  return qy * qx * qz;
}

namespace {
float Wrap360(float deg) {
  float w = std::fmod(deg, 360.0f);
  if (w < 0.0f) w += 360.0f;
  // A tiny negative angle such as -1e-8 rounds to exactly 360 when 360 is added, which would fall
  // outside the range.
  if (w >= 360.0f) w -= 360.0f;
  return w;
}
}  // namespace

Vec3 QuatToEuler(const Quat& q) {
  // With R = Ry * Rx * Rz: m[1][2] = -sin x, m[0][2] = sin y cos x, m[2][2] = cos y cos x,
  // m[1][0] = cos x sin z, m[1][1] = cos x cos z (row, column).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int row, int col) { return m[col][row]; };
  const float sx = -at(1, 2);
  float x, y, z;
  // The limit is about 89.74 degrees of x. Beyond it cos x is so small that both atan2 calls would
  // work on rounding noise.
  if (std::fabs(sx) < 0.99999f) {
    x = std::asin(Clamp(sx, -1.0f, 1.0f));
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // Gimbal lock: fold the whole turn about the vertical into y.
    x = sx > 0 ? 1.5707964f : -1.5707964f;
    // At x = 90 this yields y - z, at x = -90 it yields y + z.
    y = std::atan2(-at(2, 0), at(0, 0));
    z = 0.0f;
  }
  return Vec3(Wrap360(x * RadToDeg), Wrap360(y * RadToDeg), Wrap360(z * RadToDeg));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
  Quat end = b;
  float cosTheta = glm::dot(a, b);
  // q and -q are the same rotation; flipping one end makes the blend take the shorter way.
  if (cosTheta < 0.0f) {
    end = -b;
    cosTheta = -cosTheta;
  }
  // Below about 1.8 degrees between the quaternions sin(theta) nears 0, and dividing by it would
  // lose precision or fail.
  if (cosTheta > 0.9995f) {
    return glm::normalize(Quat(glm::mix(a.w, end.w, t), glm::mix(a.x, end.x, t), glm::mix(a.y, end.y, t),
                               glm::mix(a.z, end.z, t)));
  }
  const float theta = std::acos(cosTheta);
  const float s = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / s;
  const float wb = std::sin(t * theta) / s;
  return Quat(a.w * wa + end.w * wb, a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb);
}

Quat Nlerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  Quat end = glm::dot(a, b) < 0.0f ? -b : b;
  Quat r(a.w + (end.w - a.w) * t, a.x + (end.x - a.x) * t, a.y + (end.y - a.y) * t, a.z + (end.z - a.z) * t);
  return glm::normalize(r);
}

Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
  const Vec3 d = to - from;
  const float dist = glm::length(d);
  // The zero test still matters when maxStep is negative: it prevents a division by zero.
  if (dist <= maxStep || dist == 0.0f) return to;
  return from + d / dist * maxStep;
}

}  // namespace engine
