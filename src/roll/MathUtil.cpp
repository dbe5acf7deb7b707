/*
 * Stateless helpers: two compute a 2D point directly from a number, the third passes a tag test to
 * a subtree search.
 */
#include "roll/MathUtil.h"

#include <cmath>

#include "engine/core/Object.h"

engine::Vec2 MathUtil::AngularPos(float angle) {
  const float r = angle * engine::DegToRad;
  return {std::cos(r), std::sin(r)};
}

// Adding 1LL keeps the largest int from overflowing. For i = 8, n = 9 gives c = 2, d = 1, so (-1,
// -2); a ring's last cell wraps to d = 0, its corner (-c, -c).
engine::Vec2 MathUtil::SpiralPos(int i) {
  if (i == -1) return {0.0f, 0.0f};
  const auto n = static_cast<float>(i + 1LL);
  const float c = std::floor((std::sqrt(n) - 1.0f) * 0.5f) + 1.0f;          // the ring
  const float d = std::fmod(n - (8.0f * c * (c - 1.0f)) * 0.5f, 8.0f * c);  // the step within it
  const float e = 2.0f * c;                                                 // a side's length
  const float s = std::floor(d / e);
  const float m = std::fmod(d, e);
  if (s == 0.0f) return {d - c, -c};
  if (s == 1.0f) return {c, m - c};
  if (s == 2.0f) return {c - m, c};
  if (s == 3.0f) return {-c, c - m};
  return {0.0f, 0.0f};  // below -1 the root is not a number, and no side matches
}

std::vector<engine::Object*> MathUtil::FindObjectsWithTag(const engine::Transform& parent,
                                                          const std::string& tag) {
  // The lambda borrows `tag`, so it must not outlive this call.
  return parent.object().FindAllBelow([&tag](const engine::Object& o) { return o.CompareTag(tag); });
}
