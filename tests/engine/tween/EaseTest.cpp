/*
 * Checks easing curves at known points, then checks the ends of each enumerated curve and the
 * round trip between a curve and its name. EaseValue takes progress from 0 to 1 and gives the
 * eased fraction.
 */
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

namespace {

using engine::Ease;

struct EasePoint {
  Ease ease;
  float at0, at25, at50, at100;
};

TEST(EaseTest, CurvesPassThroughTheirPoints) {
  // The middle columns follow from the curve formulas: out quad at 0.25 is 1 - 0.75 * 0.75 =
  // 0.4375, and in cubic at 0.5 is 0.125.
  const EasePoint cases[] = {
      {Ease::Linear, 0.0f, 0.25f, 0.5f, 1.0f},
      {Ease::OutSine, 0.0f, 0.3826834f, 0.7071068f, 1.0f},
      {Ease::InOutSine, 0.0f, 0.1464466f, 0.5f, 1.0f},
      {Ease::InFlash, 0.0f, 0.0625f, 0.25f, 1.0f},  // flash without flashes: the quad curves
      {Ease::OutFlash, 0.0f, 0.4375f, 0.75f, 1.0f},
      {Ease::InOutExpo, 0.0f, 0.015625f, 0.5f, 1.0f},
      {engine::DefaultEase, 0.0f, 0.4375f, 0.75f, 1.0f},  // out quad
      {Ease::InCubic, 0.0f, 0.015625f, 0.125f, 1.0f},
      {Ease::OutBounce, 0.0f, 0.4726563f, 0.765625f, 1.0f},
  };
  for (const EasePoint& c : cases) {
    SCOPED_TRACE(engine::EaseName(c.ease));
    EXPECT_NEAR(engine::EaseValue(c.ease, 0.0f), c.at0, 1e-6f);
    EXPECT_NEAR(engine::EaseValue(c.ease, 0.25f), c.at25, 1e-6f);
    EXPECT_NEAR(engine::EaseValue(c.ease, 0.5f), c.at50, 1e-6f);
    EXPECT_NEAR(engine::EaseValue(c.ease, 1.0f), c.at100, 1e-6f);
  }
}

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndHasAName) {
  // Walks the enum by number, so the values must run from 0 without gaps and InOutFlash must stay
  // last; a curve added after it would go untested.
  for (int i = 0; i <= static_cast<int>(Ease::InOutFlash); ++i) {
    const auto ease = static_cast<Ease>(i);
    const char* name = engine::EaseName(ease);
    ASSERT_NE(name, nullptr) << i;
    SCOPED_TRACE(name);
    EXPECT_NEAR(engine::EaseValue(ease, 0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(engine::EaseValue(ease, 1.0f), 1.0f, 1e-5f);
    Ease back = Ease::Linear;
    ASSERT_TRUE(engine::EaseFromName(name, back));
    EXPECT_EQ(back, ease);
  }
  Ease unchanged = Ease::OutSine;
  EXPECT_FALSE(engine::EaseFromName("OutSines", unchanged));
  EXPECT_EQ(unchanged, Ease::OutSine);
}

}  // namespace
