#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"

namespace {

using engine::Ease;
using engine::LoopType;

// A hand icon with an alpha and a local x, as a swipe hint animates it.
class SequenceTest : public TweenFixture {
 protected:
  float alpha = 0.0f;
  float x = 0.0f;

  engine::Tween Fade(float to, float duration) {
    return tweens.To<float>([this] { return alpha; }, [this](float v) { alpha = v; }, to, duration)
        .SetTarget(thing);
  }
  engine::Tween Slide(float to, float duration) {
    return tweens.To<float>([this] { return x; }, [this](float v) { x = v; }, to, duration).SetTarget(thing);
  }
  // Fade in, slide left, fade out, fade in, slide right, fade out: 3.2 s a cycle.
  engine::Sequence SwipeHint() {
    auto s = tweens.CreateSequence();
    s.Append(Fade(1.0f, 0.25f).SetEase(Ease::InFlash).SetDelay(0.5f))
        .Join(Slide(-150.0f, 0.65f).SetEase(Ease::OutFlash).SetDelay(0.3f))
        .Append(Fade(0.0f, 0.15f).SetEase(Ease::InFlash))
        .Append(Fade(1.0f, 0.25f).SetEase(Ease::InFlash).SetDelay(0.5f))
        .Join(Slide(200.0f, 0.65f).SetEase(Ease::OutFlash).SetDelay(0.3f))
        .Append(Fade(0.0f, 0.15f).SetEase(Ease::InFlash));
    return s;
  }
};

struct HintSample {
  double time;
  float alpha, x;
};

TEST_F(SequenceTest, AppendJoinAndDelaysPlaceEntriesOnTheTimeline) {
  auto hint = SwipeHint().SetId("SwipeAnimSeq").SetLoops(-1, LoopType::Restart);
  EXPECT_NEAR(hint.Duration(), 3.2f, 1e-5f);
  const HintSample samples[] = {
      {0.25, 0.0f, 0.0f},          // nothing runs before 0.5
      {0.625, 0.25f, 0.0f},        // fading in
      {0.78125, 1.0f, 0.0f},       // the slide starts at 0.8
      {1.125, 1.0f, -112.5f},      // halfway through the slide, eased out
      {1.5, 0.8888889f, -150.0f},  // fading out
      {1.875, 0.0f, -150.0f},      // hidden until 2.1
      {2.25, 0.36f, -150.0f},      // the second slide starts where the first ended
      {2.75, 1.0f, 125.4438f},    {3.125, 0.75f, 200.0f},
      {3.5, 0.0f, 0.0f},  // the next cycle starts from the rest values
      {4.375, 1.0f, -123.1509f},
  };
  for (const HintSample& s : samples) {
    RunTo(s.time);
    EXPECT_NEAR(alpha, s.alpha, 1e-4f) << "at " << s.time;
    EXPECT_NEAR(x, s.x, 1e-3f) << "at " << s.time;
  }
  EXPECT_EQ(tweens.activeCount(), 1u);

  // Rewound and stopped by its id: back at rest, and nothing writes any more.
  EXPECT_EQ(tweens.RewindAndKill("SwipeAnimSeq"), 1);
  EXPECT_EQ(alpha, 0.0f);
  EXPECT_EQ(x, 0.0f);
  EXPECT_FALSE(hint.isActive());
  RunTo(5.0);
  EXPECT_EQ(alpha, 0.0f);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(SequenceTest, CallbacksRunInTimelineOrderAndTheSequenceCompletesLast) {
  std::vector<std::string> log;
  auto note = [&](const char* what) {
    return [&log, what, this] {
      log.push_back(std::string(what) + "@" + std::to_string(h.engine().time().time));
    };
  };
  auto s = tweens.CreateSequence();
  s.Append(Fade(1.0f, 0.5f).OnComplete(note("fade")))
      .InsertCallback(0.25f, note("quarter"))
      .AppendInterval(0.5f)
      .AppendCallback(note("end"))
      .Insert(0.0f, Slide(1.0f, 0.25f).SetDelay(0.5f))  // 0.5 to 0.75
      .OnComplete(note("sequence"));
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  RunTo(0.625);
  EXPECT_NEAR(x, 0.75f, 1e-6f);  // the inserted slide runs from 0.5, halfway by now
  RunTo(1.5);
  EXPECT_EQ(log, (std::vector<std::string>{"quarter@0.250000", "fade@0.500000", "end@1.000000",
                                           "sequence@1.000000"}));
  EXPECT_EQ(x, 1.0f);
  EXPECT_FALSE(s.isActive());
}

TEST_F(SequenceTest, YoyoSequencePlaysBackwardsThroughItsEntries) {
  auto s = tweens.CreateSequence();
  s.Append(Fade(1.0f, 0.5f).SetEase(Ease::Linear)).Append(Slide(10.0f, 0.5f).SetEase(Ease::Linear));
  s.SetLoops(2, LoopType::Yoyo);
  const HintSample samples[] = {
      {0.25, 0.5f, 0.0f}, {0.75, 1.0f, 5.0f}, {1.0, 1.0f, 10.0f},
      {1.25, 1.0f, 5.0f}, {1.75, 0.5f, 0.0f}, {2.0, 0.0f, 0.0f},
  };
  for (const HintSample& p : samples) {
    RunTo(p.time);
    EXPECT_NEAR(alpha, p.alpha, 1e-5f) << "at " << p.time;
    EXPECT_NEAR(x, p.x, 1e-4f) << "at " << p.time;
  }
  EXPECT_FALSE(s.isActive());
}

TEST_F(SequenceTest, CompletingPlaysTheRestOfTheTimelineAtOnce) {
  int ended = 0;
  int sequenceDone = 0;
  auto s = tweens.CreateSequence();
  s.Append(Fade(1.0f, 1.0f)).AppendCallback([&] { ++ended; }).Append(Slide(5.0f, 1.0f));
  s.SetTarget(thing).OnComplete([&] { ++sequenceDone; });
  RunTo(0.5);
  EXPECT_EQ(tweens.Complete(thing), 1);
  EXPECT_EQ(alpha, 1.0f);
  EXPECT_EQ(x, 5.0f);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(sequenceDone, 1);
  EXPECT_EQ(tweens.Complete(thing), 0);
}

TEST_F(SequenceTest, RefusesWhatCannotBePlaced) {
  auto running = Fade(1.0f, 1.0f);
  RunTo(Frame);
  auto endless = Fade(0.0f, 1.0f).SetLoops(-1);
  auto s = tweens.CreateSequence();
  auto placed = Slide(1.0f, 1.0f);
  s.Append(placed);
  EXPECT_THROW(s.Append(running), engine::Error);  // has run already
  EXPECT_THROW(s.Append(endless), engine::Error);  // never ends
  EXPECT_THROW(s.Append(placed), engine::Error);   // placed already
  EXPECT_THROW(s.Append(engine::Tween()), engine::Error);
  EXPECT_THROW(s.Append(s), engine::Error);            // itself
  EXPECT_THROW(placed.SetDelay(1.0f), engine::Error);  // its timing belongs to the sequence now
  EXPECT_FALSE(placed.Kill());                         // controlled through the sequence only
  auto outer = tweens.CreateSequence();
  outer.Append(s);
  EXPECT_THROW(s.Append(Fade(1.0f, 1.0f)), engine::Error);  // inside another now
  RunTo(2 * Frame);
  EXPECT_THROW(outer.AppendInterval(1.0f), engine::Error);  // has run
  EXPECT_THROW(engine::Sequence().AppendInterval(1.0f), engine::Error);
}

TEST_F(SequenceTest, NestedSequencesPlayInsideTheirParent) {
  auto inner = tweens.CreateSequence();
  inner.Append(Fade(1.0f, 0.5f).SetEase(Ease::Linear)).Append(Fade(0.0f, 0.5f).SetEase(Ease::Linear));
  inner.SetLoops(2);
  auto outer = tweens.CreateSequence();
  outer.AppendInterval(0.5f).Append(inner).Append(Slide(1.0f, 0.5f).SetEase(Ease::Linear));
  outer.SetLoops(2, LoopType::Yoyo);
  EXPECT_FLOAT_EQ(outer.Duration(), 3.0f);
  const HintSample samples[] = {
      {0.25, 0.0f, 0.0f},
      {0.75, 0.5f, 0.0f},
      {1.75, 0.5f, 0.0f},
      {2.25, 0.5f, 0.0f},
      {2.75, 0.0f, 0.5f},
      // Backwards, the inner sequence crosses back into its first cycle.
      {3.25, 0.0f, 0.5f},
      {4.25, 0.5f, 0.0f},
      {5.25, 0.5f, 0.0f},
      {5.75, 0.0f, 0.0f},
  };
  for (const HintSample& p : samples) {
    RunTo(p.time);
    EXPECT_NEAR(alpha, p.alpha, 1e-5f) << "at " << p.time;
    EXPECT_NEAR(x, p.x, 1e-5f) << "at " << p.time;
  }
}

}  // namespace
