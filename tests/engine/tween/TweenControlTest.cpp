/*
 * Starts tweens, steps the clock to chosen moments with RunTo or RunFor, then completes, kills,
 * rewinds, restarts or orphans them and checks the animated values, the return counts and the
 * callbacks that ran. Most tests use the fixture's engine and its shared target and value; the
 * table-driven test and the last one build engines of their own. Expected values depend on that
 * stepping: a control call acts at once, while an ordinary write waits for the next frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TweenFixture.h"

namespace {

using engine::Ease;
using engine::LoopType;

using TweenControlTest = TweenFixture;

// Picks the control call in the switch below, where each value has a form taking a target and a
// form taking an id.
enum class Op { Complete, Kill, RewindAndKill, Restart };

struct ControlCase {
  const char* name;
  Op op;
  float valueAfter;  // right after the call, made halfway through
  bool stillTweening;
  int completions;   // by the end
  // One in every row, because a tween that completes also runs its kill callback when it goes
  // away.
  int kills;         // kill callbacks by the end
  float valueAtEnd;  // once the tween would have ended
};

TEST_F(TweenControlTest, CompleteStopRewindAndRestartByTargetAndById) {
  // 0 -> 8 over 1 s, linear, after a delay of 0.25 s; the call comes at 0.75 s.
  const ControlCase cases[] = {
      {.name = "complete",
       .op = Op::Complete,
       .valueAfter = 8.0f,
       .stillTweening = false,
       .completions = 1,
       .kills = 1,
       .valueAtEnd = 8.0f},
      {.name = "kill",
       .op = Op::Kill,
       .valueAfter = 4.0f,
       .stillTweening = false,
       .completions = 0,
       .kills = 1,
       .valueAtEnd = 4.0f},
      {.name = "rewind and kill",
       .op = Op::RewindAndKill,
       .valueAfter = 0.0f,
       .stillTweening = false,
       .completions = 0,
       .kills = 1,
       .valueAtEnd = 0.0f},
      {.name = "restart",
       .op = Op::Restart,
       .valueAfter = 0.0f,
       .stillTweening = true,
       .completions = 1,
       .kills = 1,
       .valueAtEnd = 8.0f},
  };
  // Both passes share the same expectations, so selecting by id and by target must behave alike.
  for (const bool byId : {false, true}) {
    for (const ControlCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (byId ? " by id" : " by target"));
      // A fresh engine for each case keeps ids, counts and running tweens of one case out of the
      // next.
      testing_support::Harness run{1, Frame};
      auto& tw = run.engine().EmplaceModule<engine::Tweens>(run.engine());
      engine::Object& box = run.scene().CreateObject("Box");
      engine::Object& other = run.scene().CreateObject("Other");
      float v = 0.0f;
      float w = 0.0f;
      int completions = 0;
      int kills = 0;
      auto t = tw.To<float>([&] { return v; }, [&](float x) { v = x; }, 8.0f, 1.0f)
                   .SetEase(Ease::Linear)
                   .SetDelay(0.25f)
                   .SetId(7)
                   .SetTarget(box)
                   .OnComplete([&] { ++completions; })
                   .OnKill([&] { ++kills; });
      // Another tween with another target and id is never touched.
      tw.To<float>([&] { return w; }, [&](float x) { w = x; }, 1.0f, 2.0f).SetTarget(other).SetId("7");
      run.RunFor(0.75);
      // The delay uses up 0.25 s of the 0.75 s, so half of the 1 s run is done: 8 * 0.5 = 4.
      ASSERT_FLOAT_EQ(v, 4.0f);
      int affected = 0;
      switch (c.op) {
        case Op::Complete:
          affected = byId ? tw.Complete(7) : tw.Complete(box);
          break;
        case Op::Kill:
          affected = byId ? tw.Kill(7) : tw.Kill(box);
          break;
        case Op::RewindAndKill:
          affected = byId ? tw.RewindAndKill(7) : tw.RewindAndKill(box);
          break;
        case Op::Restart:
          affected = byId ? tw.Restart(7) : tw.Restart(box);
          break;
      }
      // The other tween's id is the text "7", not the number 7. Were the two treated as equal, the
      // pass by id would report 2 here.
      EXPECT_EQ(affected, 1);
      EXPECT_FLOAT_EQ(v, c.valueAfter);
      EXPECT_EQ(tw.IsTweening(box), c.stillTweening);
      EXPECT_EQ(t.isActive(), c.stillTweening);
      EXPECT_TRUE(tw.IsTweening(other));
      // Restarted at 0.75 s, the tween waits until 1.0 s and is halfway again at 1.5 s.
      if (c.op == Op::Restart) {
        run.RunFor(0.25);
        EXPECT_FLOAT_EQ(v, 0.0f);  // the delay counts again
        run.RunFor(0.5);
        EXPECT_FLOAT_EQ(v, 4.0f);
      }
      run.RunFor(2.0);
      EXPECT_FLOAT_EQ(v, c.valueAtEnd);
      EXPECT_EQ(completions, c.completions);
      // For a restart this stays at one, from the natural end, so restarting must not run the kill
      // callback itself.
      EXPECT_EQ(kills, c.kills);
      EXPECT_FALSE(tw.IsTweening(box));
      EXPECT_EQ(byId ? tw.Complete(7) : tw.Complete(box), 0);  // nothing left
    }
  }
}

TEST_F(TweenControlTest, EndlessLoopsIgnoreCompleteButRewindToWhereTheyStarted) {
  engine::Transform& box = thing.transform();
  box.SetLocalScale(engine::Vec3(1.0f));
  // No SetTarget is needed: the calls on box below find this tween, so it is registered under the
  // transform it scales.
  tweens.LocalScale(box, 1.15f, 1.0f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
  // Half a second into the backward leg, so the rewind has to cross a cycle boundary to reach the
  // starting scale.
  RunTo(1.5);
  const engine::Vec3 mid = box.localScale();
  EXPECT_GT(mid.x, 1.0f);
  // An endless tween has no end to jump to, so it is not counted, not moved and not stopped.
  EXPECT_EQ(tweens.Complete(box), 0);
  EXPECT_EQ(box.localScale(), mid);
  EXPECT_TRUE(tweens.IsTweening(box));
  EXPECT_EQ(tweens.RewindAndKill(box), 1);
  EXPECT_EQ(box.localScale(), engine::Vec3(1.0f));
  EXPECT_FALSE(tweens.IsTweening(box));
}

TEST_F(TweenControlTest, RewindingSeveralTweensLeavesTheOldestStart) {
  value = 1.0f;
  ValueTo(5.0f, 1.0f).SetId("a");
  RunTo(0.5);
  ValueTo(0.0f, 1.0f).SetId("a");  // starts from wherever the first has got to
  RunTo(0.75);
  // The order matters: the newer tween must go back first, to the value it picked up at 0.5 s, and
  // the older one last, to 1. The other way round would leave that midway value.
  EXPECT_EQ(tweens.RewindAndKill("a"), 2);
  EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(TweenControlTest, DestroyedTargetEndsItsTweensSilently) {
  engine::Object& doomed = h.scene().CreateObject("Doomed");
  int callbacks = 0;
  float written = 0.0f;
  int writes = 0;
  tweens
      .Float(0.0f, 1.0f, 1.0f,
             [&](float v) {
               written = v;
               ++writes;
             })
      .SetTarget(doomed)
      .OnUpdate([&] { ++callbacks; })
      .OnComplete([&] { ++callbacks; })
      .OnKill([&] { ++callbacks; });
  // The first entry moves the doomed object and the second one the fixture's value, so only half
  // of the sequence loses its target.
  auto s = tweens.CreateSequence();
  s.Append(tweens.LocalMoveX(doomed.transform(), 3.0f, 0.5f))
      .Append(ValueTo(2.0f, 0.5f).SetEase(Ease::Linear));
  RunTo(0.25);
  const int writesBefore = writes;
  // OnUpdate may already have counted, so the later check compares with this number. The kill
  // callback counts here too and must stay silent, unlike after a call to Kill.
  const int callbacksBefore = callbacks;
  const float writtenBefore = written;
  h.scene().Destroy(doomed);
  EXPECT_FALSE(tweens.IsTweening(doomed));
  RunTo(2.0);
  EXPECT_EQ(writes, writesBefore);
  EXPECT_EQ(callbacks, callbacksBefore);
  EXPECT_EQ(written, writtenBefore);
  // The sequence had no target of its own: it plays on without the dead entry.
  EXPECT_FLOAT_EQ(value, 2.0f);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenControlTest, CallbacksMayKillOrCompleteOtherTweensMidUpdate) {
  engine::Object& b = h.scene().CreateObject("B");
  engine::Object& c = h.scene().CreateObject("C");
  float bv = 0.0f;
  float cv = 0.0f;
  int bDone = 0;
  int cDone = 0;
  int aDone = 0;
  // A ends first and, from its completion, stops B and completes C (both later in the list).
  ValueTo(1.0f, 0.25f).OnComplete([&] {
    ++aDone;
    tweens.Kill(b);
    tweens.Complete(c);
    tweens.Complete(thing);  // its own target: already complete, nothing happens twice
  });
  tweens.Float(0.0f, 1.0f, 1.0f, [&](float v) { bv = v; }).SetEase(Ease::Linear).SetTarget(b).OnComplete([&] {
    ++bDone;
  });
  tweens.Float(0.0f, 1.0f, 1.0f, [&](float v) { cv = v; }).SetEase(Ease::Linear).SetTarget(c).OnComplete([&] {
    ++cDone;
    tweens.Complete(c);  // completing itself from its own completion
  });
  RunTo(0.25);
  EXPECT_EQ(aDone, 1);
  // B is linear from 0 to 1 over 1 s, so its value equals its elapsed time, here one frame short
  // of 0.25.
  EXPECT_FLOAT_EQ(bv, 0.25f - static_cast<float>(Frame));  // stopped before its step of this frame
  EXPECT_FLOAT_EQ(cv, 1.0f);
  EXPECT_EQ(bDone, 0);
  // C's completion calls Complete on C again, so the tween must count as finished before its
  // callback runs, or this would recurse.
  EXPECT_EQ(cDone, 1);
  RunTo(2.0);
  EXPECT_EQ(aDone, 1);
  EXPECT_EQ(cDone, 1);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenControlTest, ATweenStartedFromACompletionRunsFromTheNextFrame) {
  engine::Transform& button = thing.transform();
  button.SetLocalScale(engine::Vec3(0.0f));
  // Declared outside the callback so that the handle assigned in there can be checked afterwards.
  engine::Tween pulse;
  tweens.LocalScale(button, 0.75f, 0.25f).OnComplete([&] {
    EXPECT_FALSE(tweens.IsTweening(button));  // the finished tween no longer counts
    pulse = tweens.LocalScale(button, 0.8f, 0.25f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
  });
  RunTo(0.25);
  EXPECT_EQ(button.localScale(), engine::Vec3(0.75f));
  EXPECT_TRUE(pulse.isActive());
  EXPECT_FALSE(pulse.isPlaying());
  RunTo(0.25 + Frame);  // its first step: one frame into its cycle
  EXPECT_TRUE(pulse.isPlaying());
  RunTo(0.5);
  // The pulse's time counts from the completion at 0.25 s although its first step comes a frame
  // later: it peaks at 0.5 s and is back at 0.75 s.
  EXPECT_NEAR(button.localScale().x, 0.8f, 1e-6f);
  RunTo(0.75);
  EXPECT_NEAR(button.localScale().x, 0.75f, 1e-6f);
  // Stopping the target's tweens ends the pulse where it stands.
  RunTo(0.875);
  // Halfway through a leg the scale is changing, so a pulse that went on would show as a different
  // value later.
  const float where = button.localScale().x;
  EXPECT_EQ(tweens.Kill(button), 1);
  RunTo(2.0);
  EXPECT_EQ(button.localScale().x, where);
}

TEST_F(TweenControlTest, ExceptionsFromCallbacksAreReportedAndTheRestRuns) {
  int completions = 0;
  ValueTo(1.0f, 0.25f)
      .SetId("bad")
      .OnUpdate([] { throw std::runtime_error("update failed"); })
      .OnComplete([&] {
        ++completions;
        throw std::runtime_error("complete failed");
      });
  float other = 0.0f;
  tweens.Float(0.0f, 1.0f, 0.25f, [&](float v) { other = v; });
  auto broken = tweens.Float(0.0f, 1.0f, 1.0f, [](float) { throw std::runtime_error("cannot write"); });
  RunTo(0.5);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(other, 1.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(broken.isActive());  // a tween that cannot write stops
  const auto& entries = h.engine().errors().entries();
  // Entries stand in order of first occurrence: the update and write failures from the start, the
  // completion failure at 0.25 s.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].where, "Thing/Tween(bad).OnUpdate");
  EXPECT_EQ(entries[0].message, "update failed");
  // One call a frame over 0.25 s gives 16 at 64 frames a second; another frame length changes this
  // number.
  EXPECT_EQ(entries[0].count, 16u);  // once a frame, printed once
  EXPECT_EQ(entries[1].where, "Tween.Write");
  EXPECT_EQ(entries[2].where, "Thing/Tween(bad).OnComplete");
}

TEST_F(TweenControlTest, HandlesStaySafeAfterTheirTweenIsGone) {
  auto t = ValueTo(1.0f, 0.25f);
  RunTo(0.5);
  EXPECT_FALSE(t.isActive());
  EXPECT_FALSE(t.Kill());
  EXPECT_FALSE(t.Complete());
  EXPECT_FALSE(t.RewindAndKill());
  t.SetEase(Ease::Linear).OnComplete([] { FAIL(); });  // harmless on a finished tween
  RunTo(1.0);
  engine::Tween empty;
  EXPECT_FALSE(empty.isActive());
  EXPECT_FALSE(empty.Kill());
  // A handle that never had a tween throws on a setter, while the handle of a finished tween above
  // accepts it quietly.
  EXPECT_THROW(empty.SetEase(Ease::Linear), engine::Error);
  EXPECT_THROW(ValueTo(1.0f, 1.0f).SetLoops(0), engine::ArgumentOutOfRange);
  EXPECT_THROW(tweens.Float(0, 1, 1, nullptr), engine::Error);
}

// Uses no fixture, because the engine has to be destroyed while the handle is still in scope.
TEST(TweenModuleTest, HandlesOutliveTheEngine) {
  engine::Tween kept;
  {
    testing_support::Harness run;
    auto& tw = run.engine().EmplaceModule<engine::Tweens>(run.engine());
    // The failing callback covers both the teardown and the later Complete call: neither may run
    // it.
    kept = tw.Float(0, 1, 1, [](float) {}).OnComplete([] { FAIL(); });
    run.Frames(2);
  }
  EXPECT_FALSE(kept.isActive());
  EXPECT_FALSE(kept.Complete());
}

}  // namespace
