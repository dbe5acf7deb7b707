/*
 * Checks the conventions of the engine's rotation and colour helpers by running sample values
 * through them and comparing the results within a small tolerance. Rotations are judged by where
 * they turn a vector, or by the angles read back from them, and not by the parts of the
 * quaternion. Angles are in degrees, while a full turn of hue is 1. The tests share no state, so
 * their order does not matter.
 */
#include <gtest/gtest.h>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "support/Near.h"

namespace {

using engine::Vec3;
using testing_support::Near;

TEST(Math, HeadingTurnsForwardTowardsSinCos) {
  for (float heading : {0.0f, 90.0f, -90.0f, 180.0f, 30.0f}) {
    const Vec3 f = engine::EulerToQuat(Vec3(0, heading, 0)) * Vec3(0, 0, 1);
    EXPECT_TRUE(Near(f, Vec3(std::sin(heading * engine::DegToRad), 0, std::cos(heading * engine::DegToRad))));
  }
}

TEST(Math, EulerAppliesZThenXThenY) {
  // z first turns +x up to +y; x then tips +y towards +z; y last turns +z towards +x.
  const engine::Quat q = engine::EulerToQuat(Vec3(90, 90, 90));
  // The rightmost factor of a quaternion product acts first, so this reads z, x, y from right to
  // left. Two axes are compared below, since a single one would not show a wrong turn about
  // itself.
  const engine::Quat manual = engine::AngleAxis(90, Vec3(0, 1, 0)) * engine::AngleAxis(90, Vec3(1, 0, 0)) *
                              engine::AngleAxis(90, Vec3(0, 0, 1));
  EXPECT_TRUE(Near(q * Vec3(1, 0, 0), manual * Vec3(1, 0, 0)));
  EXPECT_TRUE(Near(q * Vec3(0, 1, 0), manual * Vec3(0, 1, 0)));
}

TEST(Math, EulerReadsBackInZeroTo360) {
  const std::pair<Vec3, Vec3> cases[] = {
      {{0, 90, 0}, {0, 90, 0}},      {{0, -90, 0}, {0, 270, 0}}, {{10, 20, 30}, {10, 20, 30}},
      {{-10, 380, 5}, {350, 20, 5}}, {{0, 180, 0}, {0, 180, 0}}, {{45, 0, -45}, {45, 0, 315}},
  };
  for (const auto& [in, out] : cases) {
    const Vec3 back = engine::QuatToEuler(engine::EulerToQuat(in));
    EXPECT_TRUE(Near(back, out, 2e-3f));
    // The range is checked apart from the tolerance: an angle a hair below zero is near 0 and
    // still fails here.
    for (float v : {back.x, back.y, back.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
  }
}

TEST(Math, MoveTowardsStopsOnTarget) {
  EXPECT_TRUE(Near(engine::MoveTowards(Vec3(0), Vec3(10, 0, 0), 3), Vec3(3, 0, 0)));
  EXPECT_TRUE(Near(engine::MoveTowards(Vec3(0), Vec3(1, 0, 0), 3), Vec3(1, 0, 0)));
}

TEST(Color, HsvRoundTripsAndDoesNotClamp) {
  const engine::Hsv red = engine::RgbToHsv({1, 0, 0, 1});
  EXPECT_FLOAT_EQ(red.h, 0);
  EXPECT_FLOAT_EQ(red.s, 1);
  EXPECT_FLOAT_EQ(red.v, 1);
  // The two weak channels come to 1.25 * (1 - 0.5) = 0.625.
  const engine::Color bright = engine::HsvToRgb(red.h, red.s * 0.5f, red.v * 1.25f);
  EXPECT_FLOAT_EQ(bright.r, 1.25f);
  EXPECT_FLOAT_EQ(bright.g, 0.625f);
  EXPECT_FLOAT_EQ(bright.b, 0.625f);
  EXPECT_FLOAT_EQ(bright.a, 1.0f);
  // Hue 1 is hue 0.
  const engine::Color full = engine::HsvToRgb(1.0f, 0.95f, 0.8f);
  EXPECT_NEAR(full.r, 0.8f, 1e-6);
  EXPECT_NEAR(full.g, 0.04f, 1e-6);
  EXPECT_NEAR(full.b, 0.04f, 1e-6);
  const engine::Hsv blue = engine::RgbToHsv({0.2f, 0.4f, 0.8f, 0.5f});
  const engine::Color back = engine::HsvToRgb(blue.h, blue.s, blue.v);
  EXPECT_NEAR(back.r, 0.2f, 1e-6);
  EXPECT_NEAR(back.g, 0.4f, 1e-6);
  EXPECT_NEAR(back.b, 0.8f, 1e-6);
  // Alpha is not among the three values passed on, so the 0.5 given above comes back as 1.
  EXPECT_EQ(back.a, 1.0f);
}

}  // namespace
