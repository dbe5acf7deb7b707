/*
 * Steps an engine through frames of fixed length and compares tweened values with results worked
 * out by hand at chosen clock times. Tests of a single scenario use the fixture's engine, whose
 * clock runs on through the body, so each RunTo takes an absolute time no earlier than the last.
 * Tests driven by a table build a fresh harness for each row, so that no clock or tween carries
 * over from one row to the next. Where the value at a given time matters the ease is set to
 * linear, which makes the expected number a plain proportion of the elapsed time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Vec3;

using TweenTest = TweenFixture;

// The value expected once the clock of the case reads `time`, counted from the creation of the
// tween.
struct Sample {
  double time;
  float value;
};

// One loop setting and the values it must show. With 1 s cycles, the whole part of a sample's time
// is the number of cycles finished, and the rest is the progress in the current one.
struct LoopCase {
  const char* name;
  // Negative means endless, and the test then expects the tween to be active still after the last
  // sample.
  int loops;
  LoopType type;
  std::vector<Sample> samples;  // in order
  int completions;              // by the last sample
};

// A boundary inside the run already belongs to the next cycle: restart x3 reads 0 at 1.0 s, not 1.
// At the last boundary the tween keeps the end of its final cycle, so restart x3 rests at 1 from
// 3.0 s, while yoyo x2, whose second cycle runs backwards, rests at 0.
TEST_F(TweenTest, LoopsRestartOrYoyoAtCycleBoundaries) {
  // 0 -> 1 over 1 s, linear.
  const LoopCase cases[] = {
      {.name = "once",
       .loops = 1,
       .type = LoopType::Restart,
       .samples = {{0.5, 0.5f}, {1.0, 1.0f}, {2.0, 1.0f}},
       .completions = 1},
      {.name = "restart x3",
       .loops = 3,
       .type = LoopType::Restart,
       .samples = {{0.25, 0.25f}, {1.0, 0.0f}, {1.5, 0.5f}, {2.75, 0.75f}, {3.0, 1.0f}, {4.0, 1.0f}},
       .completions = 1},
      {.name = "yoyo x2",
       .loops = 2,
       .type = LoopType::Yoyo,
       .samples = {{0.5, 0.5f}, {1.0, 1.0f}, {1.25, 0.75f}, {2.0, 0.0f}, {3.0, 0.0f}},
       .completions = 1},
      {.name = "yoyo x3",
       .loops = 3,
       .type = LoopType::Yoyo,
       .samples = {{1.5, 0.5f}, {2.0, 0.0f}, {2.25, 0.25f}, {3.0, 1.0f}},
       .completions = 1},
      {.name = "endless restart",
       .loops = -1,
       .type = LoopType::Restart,
       .samples = {{0.5, 0.5f}, {1.0, 0.0f}, {7.25, 0.25f}, {100.5, 0.5f}},
       .completions = 0},
      {.name = "endless yoyo",
       .loops = -1,
       .type = LoopType::Yoyo,
       .samples = {{1.0, 1.0f}, {1.25, 0.75f}, {2.0, 0.0f}, {7.25, 0.75f}, {100.5, 0.5f}},
       .completions = 0},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::Harness run{1, Frame};
    auto& tw = run.engine().EmplaceModule<engine::Tweens>(run.engine());
    float v = 0.0f;
    int completions = 0;
    auto t = tw.To<float>([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)
                 .SetEase(Ease::Linear)
                 .SetLoops(c.loops, c.type)
                 .OnComplete([&] { ++completions; });
    double clock = 0.0;
    for (const Sample& s : c.samples) {
      // RunFor takes a length, not a time, so only the gap since the last sample is run: from 1.0
      // to 1.25 that is 0.25 s, or 16 frames. This is why samples must be in rising order.
      run.RunFor(s.time - clock);
      clock = s.time;
      EXPECT_NEAR(v, s.value, 1e-5f) << "at " << s.time;
    }
    EXPECT_EQ(completions, c.completions);
    // The last sample of a finite case lies at or past its end, so only the endless ones may be
    // active here.
    EXPECT_EQ(t.isActive(), c.loops < 0);
  }
}

// The delay ends at 0.5 s and the tween at 1.5 s. At 1.0 s it is halfway from 4 to 10, which is 7;
// a start value taken at creation would give 6.
TEST_F(TweenTest, StartValueIsTakenWhenTheDelayEnds) {
  value = 2.0f;
  int updates = 0;
  auto t = ValueTo(10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnUpdate([&] { ++updates; });
  RunTo(0.25);
  EXPECT_FLOAT_EQ(value, 2.0f);
  EXPECT_EQ(updates, 0);
  EXPECT_FALSE(t.isPlaying());
  value = 4.0f;  // changed while the tween waits
  RunTo(1.0);
  EXPECT_FLOAT_EQ(value, 7.0f);  // halfway from 4, not from 2
  RunTo(1.5);
  EXPECT_FLOAT_EQ(value, 10.0f);
  EXPECT_FALSE(t.isActive());
}

// From swaps the direction: the tween jumps to the given value and runs to the one that was there
// before. For the pop, half of 0.25 s leaves half of the extra 0.25, so 1.125.
TEST_F(TweenTest, FromTweensSetTheValueAtOnceAndReturnToIt) {
  engine::Transform& tr = thing.transform();
  tr.SetLocalScale(Vec3(1.0f));
  // A pop: scale set to 1.25 at once, back to 1 over 0.25 s.
  auto pop = tweens.LocalScale(tr, 1.25f, 0.25f).SetEase(Ease::Linear).From();
  EXPECT_EQ(tr.localScale(), Vec3(1.25f));
  RunTo(0.125);
  EXPECT_NEAR(tr.localScale().x, 1.125f, 1e-6f);
  RunTo(0.25);
  EXPECT_EQ(tr.localScale(), Vec3(1.0f));

  // From a given value, whatever the end the tween was made with.
  value = 3.0f;
  // The 100 plays no part: the value runs from 1 to the 3 it held before. The tween starts at 0.25
  // s on the clock, so 0.5 is its middle, (1 + 3) / 2 = 2.
  ValueTo(100.0f, 0.5f).SetEase(Ease::Linear).From(1.0f);
  EXPECT_FLOAT_EQ(value, 1.0f);
  RunTo(0.5);
  EXPECT_FLOAT_EQ(value, 2.0f);
  RunTo(0.75);
  EXPECT_FLOAT_EQ(value, 3.0f);

  // Refused: once running, of another kind of value, without a getter.
  EXPECT_THROW(pop.From(), engine::Error);
  auto running = ValueTo(1.0f, 1.0f);
  // Four frames past 0.75, enough for the tween to have started, after which its start can no
  // longer be replaced.
  RunTo(0.8125);
  EXPECT_THROW(running.From(0.5f), engine::Error);
  EXPECT_THROW(ValueTo(1.0f, 1.0f).From(Vec3(1.0f)), engine::Error);
  // Float is given a setter alone, so there is no way to read the present value that From would
  // have to return to.
  EXPECT_THROW(tweens.Float(0.0f, 1.0f, 1.0f, [](float) {}).From(), engine::Error);
}

struct CounterCase {
  std::int64_t from, to;
  bool grouped;
  // Seconds into a tween of 1 s, hence also the fraction of the way done.
  double at;
  const char* text;
};

// Fractions are dropped from the distance covered, not from the value. At 31/64 of the way to 18
// the counter is at 8.72 and shows 8; counting down from 10, a quarter of the way is 7.5 and shows
// 8, because 2.5 steps count as 2.
TEST_F(TweenTest, CountersWriteWholeNumbersWithOrWithoutGrouping) {
  const CounterCase cases[] = {
      {.from = 0, .to = 1234, .grouped = true, .at = 1.0, .text = "1,234"},
      {.from = 0, .to = 1234, .grouped = false, .at = 1.0, .text = "1234"},
      {.from = 0, .to = 18, .grouped = false, .at = 0.5, .text = "9"},
      {.from = 0, .to = 18, .grouped = false, .at = 0.484375, .text = "8"},  // truncated towards the start
      {.from = 10, .to = 0, .grouped = false, .at = 0.25, .text = "8"},
      {.from = -5, .to = 5, .grouped = false, .at = 0.0, .text = "-5"},
      {.from = 0, .to = 1000000, .grouped = true, .at = 0.5, .text = "500,000"},
      {.from = 999, .to = 1000, .grouped = true, .at = 1.0, .text = "1,000"},
  };
  for (const CounterCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + " at " + std::to_string(c.at));
    testing_support::Harness run{1, Frame};
    auto& tw = run.engine().EmplaceModule<engine::Tweens>(run.engine());
    // Differs from each expected text, so a counter that never calls its setter fails the case.
    std::string text = "unset";
    tw.Counter(
          c.from, c.to, 1.0f, [&](const std::string& s) { text = s; }, c.grouped)
        .SetEase(Ease::Linear);
    run.RunFor(c.at);
    // A frame of zero length lets the counter write its start value with no time passed.
    if (c.at == 0.0) run.Frame(0.0);
    EXPECT_EQ(text, c.text);
  }
}

// The counter is found through the target it was given. Completing it at 0.25 s, inside its 0.75 s
// delay, must skip the rest of the wait as well as the count.
TEST_F(TweenTest, CompletingACounterShowsItsEndAtOnce) {
  std::string text;
  tweens
      .Counter(
          0, 25, 0.75f, [&](const std::string& s) { text = s; }, false)
      .SetDelay(0.75f)
      .SetTarget(thing);
  RunTo(0.25);
  EXPECT_EQ(text, "");  // still waiting
  EXPECT_EQ(tweens.Complete(thing), 1);
  EXPECT_EQ(text, "25");
}

struct TurnCase {
  engine::RotateMode mode;
  double at;
  float z;  // read back in [0, 360)
};

// The turn is -72 degrees per second, so 1.25 s gives -90, read back as 270. At 6.25 s the second
// turn is 1.25 s old and reads 270 again; a turn played backwards would read 90.
TEST_F(TweenTest, FullTurnRotationTurnsTheWholeWay) {
  const TurnCase cases[] = {
      {.mode = engine::RotateMode::FullTurn, .at = 1.25, .z = 270.0f},
      {.mode = engine::RotateMode::FullTurn, .at = 2.5, .z = 180.0f},
      {.mode = engine::RotateMode::FullTurn, .at = 3.75, .z = 90.0f},
      {.mode = engine::RotateMode::FullTurn, .at = 6.25, .z = 270.0f},  // next turn
      {.mode = engine::RotateMode::Shortest, .at = 2.5, .z = 0.0f},  // -360 is where it stands: nothing moves
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.at);
    testing_support::Harness run{1, Frame};
    auto& tw = run.engine().EmplaceModule<engine::Tweens>(run.engine());
    engine::Object& shine = run.scene().CreateObject("Shine");
    tw.LocalRotate(shine.transform(), Vec3(0, 0, -360), 5.0f, c.mode).SetEase(Ease::Linear).SetLoops(-1);
    run.RunFor(c.at);
    const Vec3 e = shine.transform().localEulerAngles();
    // The small shift before the wrap makes a reading a hair under 360 count as 0, where it would
    // otherwise miss an expected 0 by a whole turn.
    EXPECT_NEAR(std::fmod(e.z + 0.001f, 360.0f), c.z + 0.001f, 0.01f);
    EXPECT_NEAR(e.x, 0.0f, 0.01f);
  }
}

// RunTo counts unscaled time. After 0.5 s at scale 0 only the real-time tween has moved; the next
// 0.25 s at scale 2 adds 0.25 to it and 0.5 to the scaled one.
TEST_F(TweenTest, RealTimeTweensRunWhileTimeStands) {
  float real = 0.0f;
  tweens.Float(0.0f, 1.0f, 1.0f, [&](float v) { real = v; }).SetEase(Ease::Linear).SetRealTime();
  ValueTo(1.0f, 1.0f).SetEase(Ease::Linear);
  h.engine().time().timeScale = 0.0f;
  RunTo(0.5);
  EXPECT_FLOAT_EQ(real, 0.5f);
  EXPECT_FLOAT_EQ(value, 0.0f);
  h.engine().time().timeScale = 2.0f;
  RunTo(0.75);
  EXPECT_FLOAT_EQ(real, 0.75f);
  EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, GenericTweensOfEveryValueKind) {
  engine::Vec2 v2{0.0f};
  engine::Color c{0, 0, 0, 0};
  engine::Quat q = engine::IdentityQuat();
  tweens.To<engine::Vec2>([&] { return v2; }, [&](engine::Vec2 x) { v2 = x; }, {2.0f, -4.0f}, 1.0f)
      .SetEase(Ease::Linear);
  tweens.To<engine::Color>([&] { return c; }, [&](engine::Color x) { c = x; }, {1.0f, 2.0f, 0.0f, 1.0f}, 1.0f)
      .SetEase(Ease::Linear);
  tweens
      .To<engine::Quat>([&] { return q; }, [&](engine::Quat x) { q = x; },
                        engine::AngleAxis(90.0f, Vec3(0, 1, 0)), 1.0f)
      .SetEase(Ease::Linear);
  // 32 frames of 1/64 s make exactly one half, so the vector and the colour can be compared
  // without a tolerance.
  RunTo(0.5);
  EXPECT_EQ(v2, engine::Vec2(1.0f, -2.0f));
  EXPECT_EQ(c, engine::Color(0.5f, 1.0f, 0.0f, 0.5f));  // never clamped
  EXPECT_NEAR(engine::QuatToEuler(q).y, 45.0f, 1e-3f);
}

// Two tweens drive the same transform at once, so each must write its own axis and leave the
// others: x and y both arrive and z keeps its 3.
TEST_F(TweenTest, TransformHelpersAnimateOneAxisOrAll) {
  engine::Transform& tr = thing.transform();
  tr.SetLocalPosition(Vec3(1, 2, 3));
  tweens.LocalMoveX(tr, -150.0f, 0.5f).SetEase(Ease::Linear);
  tweens.LocalMoveY(tr, 52.0f, 0.5f).SetEase(Ease::Linear);
  RunTo(0.5);
  EXPECT_EQ(tr.localPosition(), Vec3(-150, 52, 3));
  engine::Object& parent = h.scene().CreateObject("Parent");
  parent.transform().SetLocalPosition(Vec3(10, 0, 0));
  thing.SetParent(&parent, false);
  // Move aims at a world position. Under a parent at x = 10, world 0 is local -10.
  tweens.Move(tr, Vec3(0, 0, 0), 0.25f);
  RunTo(0.75);
  EXPECT_NEAR(glm::length(tr.position()), 0.0f, 1e-4f);
  EXPECT_NEAR(tr.localPosition().x, -10.0f, 1e-4f);
}

}  // namespace
