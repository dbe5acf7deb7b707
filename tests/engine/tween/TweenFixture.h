#pragma once

// An engine with the tween runner, frames of 1/64 s (exact in binary, so that cycle boundaries
// fall on frames), and a float `value` on an object to tween.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "support/Harness.h"

class TweenFixture : public ::testing::Test {
 protected:
  static constexpr double Frame = 1.0 / 64.0;

  TweenFixture() { h.engine().errors().SetOutput(&errorText); }

  // Runs frames until the clock reads `seconds` since the fixture was made.
  void RunTo(double seconds) {
    const int frames = static_cast<int>(std::lround((seconds - now) / Frame));
    h.Frames(frames);
    now += frames * Frame;
  }

  engine::Tween ValueTo(float end, float duration) {
    return tweens.To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration)
        .SetTarget(thing);
  }

  testing_support::Harness h{1, Frame};
  engine::Tweens& tweens = h.engine().EmplaceModule<engine::Tweens>(h.engine());
  engine::Object& thing = h.scene().CreateObject("Thing");
  float value = 0.0f;
  double now = 0.0;
  std::ostringstream errorText;
};
