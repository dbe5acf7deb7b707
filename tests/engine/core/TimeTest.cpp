/*
 * Checks how frames of real time become scaled game time and fixed physics steps, and that random
 * sequences depend on their seed. The time tests build a harness with a chosen frame length, run
 * frames, and then read a counting component or the clock.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "support/Harness.h"

namespace {

struct StepCounter : engine::Component {
  int steps = 0;
  int ticks = 0;
  void OnPhysicsStep() override { ++steps; }
  void OnTick() override { ++ticks; }
};

TEST(Time, FixedStepsFollowGameTime) {
  struct Case {
    double frame;
    int frames;
    float timeScale;
    int steps;
  };
  // A step covers 0.02 s of game time, so 1 s gives 50 steps and half speed 25. The capped frame
  // of 0.333 s has room for 16 whole steps, 0.32 s.
  const Case cases[] = {
      {.frame = 1.0 / 60.0,
       .frames = 60,
       .timeScale = 1.0f,
       .steps = 50},  // 50 steps a second at 60 frames a second
      {.frame = 1.0 / 60.0, .frames = 60, .timeScale = 0.5f, .steps = 25},
      {.frame = 1.0 / 60.0, .frames = 60, .timeScale = 0.0f, .steps = 0},
      {.frame = 1.0, .frames = 1, .timeScale = 1.0f, .steps = 16},  // a long frame counts for 0.333 s at most
      {.frame = 0.02, .frames = 10, .timeScale = 1.0f, .steps = 10},
  };
  for (const auto& c : cases) {
    testing_support::Harness h(1, c.frame);
    auto& counter = h.scene().CreateObject("C").AddComponent<StepCounter>();
    h.engine().time().timeScale = c.timeScale;
    h.Frame(0.0);  // starts the component without a step
    h.Frames(c.frames);
    EXPECT_EQ(counter.steps, c.steps) << c.frame << " x" << c.timeScale;
    // Ticks come once a frame even when game time stands still; the extra one is the zero-length
    // frame.
    EXPECT_EQ(counter.ticks, 1 + c.frames);
  }
}

TEST(Time, GameTimeIsScaledAndRealTimeIsNot) {
  testing_support::Harness h(1, 0.1);
  h.engine().time().timeScale = 0.5f;
  h.Frames(10);
  EXPECT_NEAR(h.engine().time().time, 0.5, 1e-6);
  EXPECT_NEAR(h.engine().time().unscaledTime, 1.0, 1e-9);
  EXPECT_FLOAT_EQ(h.engine().time().deltaTime, 0.05f);
  EXPECT_FLOAT_EQ(h.engine().time().unscaledDeltaTime, 0.1f);
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
  engine::Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const int x = a.Range(3, 7);
    EXPECT_EQ(x, b.Range(3, 7));
    EXPECT_GE(x, 3);
    EXPECT_LT(x, 7);
    differs |= x != c.Range(3, 7);
    const float f = a.Range(-1.0f, 1.0f);
    EXPECT_EQ(f, b.Range(-1.0f, 1.0f));
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
    // Drawn and dropped so that c stays level with a, draw for draw.
    c.Range(-1.0f, 1.0f);
  }
  EXPECT_TRUE(differs);
  // The upper bound is excluded for integers, yet an empty range gives its lower bound.
  EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
