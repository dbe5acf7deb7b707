/*
 * Converts between RGB and HSV by splitting the hue circle into six sectors. RgbToHsv picks the
 * sector from the largest channel, HsvToRgb from the whole part of h * 6. Alpha is not read.
 */
#include "engine/math/Color.h"

#include <algorithm>
#include <cmath>

namespace engine {

Hsv RgbToHsv(const Color& c) {
  const float maxC = std::max({c.r, c.g, c.b});
  const float minC = std::min({c.r, c.g, c.b});
  const float delta = maxC - minC;
  Hsv out;
  out.v = maxC;
  out.s = maxC > 0.0f ? delta / maxC : 0.0f;
  if (delta <= 0.0f) {
    out.h = 0.0f;
    return out;
  }
  float h;
  if (maxC == c.r) {
    h = (c.g - c.b) / delta;
  } else if (maxC == c.g) {
    h = 2.0f + (c.b - c.r) / delta;
  } else {
    h = 4.0f + (c.r - c.g) / delta;
  }
  h /= 6.0f;
  // Negative when red is largest and blue exceeds green: (1, 0, 0.5) gives -0.5 / 6, about -0.083,
  // which becomes 0.917.
  if (h < 0.0f) h += 1.0f;
  out.h = h;
  return out;
}

Color HsvToRgb(float h, float s, float v) {
  if (s == 0.0f) return {v, v, v, 1.0f};
  const float h6 = h * 6.0f;
  const float sector = std::floor(h6);
  const float f = h6 - sector;
  const float p = v * (1.0f - s);
  const float q = v * (1.0f - s * f);
  const float t = v * (1.0f - s * (1.0f - f));
  int i = static_cast<int>(sector) % 6;
  // % keeps the sign: h = -0.25 gives sector -2, which becomes 4.
  if (i < 0) i += 6;
  switch (i) {
    case 0:
      return {v, t, p, 1.0f};
    case 1:
      return {q, v, p, 1.0f};
    case 2:
      return {p, v, t, 1.0f};
    case 3:
      return {p, q, v, 1.0f};
    case 4:
      return {t, p, v, 1.0f};
    default:
      return {v, p, q, 1.0f};
  }
}

}  // namespace engine
