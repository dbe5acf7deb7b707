#pragma once

// RGBA colour of four floats. The engine never clamps channels.

namespace engine {

struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f)
      : r(red), g(green), b(blue), a(alpha) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Grey() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  friend constexpr bool operator==(const Color&, const Color&) = default;
};

inline Color Lerp(const Color& x, const Color& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Hexcone HSV, hue as a fraction of a full turn. The way back does not clamp and returns alpha 1.
struct Hsv {
  float h = 0.0f, s = 0.0f, v = 0.0f;
};
Hsv RgbToHsv(const Color& c);
Color HsvToRgb(float h, float s, float v);

}  // namespace engine
