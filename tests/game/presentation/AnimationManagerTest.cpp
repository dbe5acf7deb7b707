/*
 * Pins down the clock and the writing rules of the animation manager's records, one frame at a
 * time. A call adds a record; a tick advances its clock, writes the eased value and, once the
 * clock was already full in the tick before, runs the callback and drops the record. Records are
 * walked in list order, so the later of two writers wins, and a callback can add records that run
 * in the same walk. Records that follow another object move at a speed instead of easing. With
 * 0.25 s frames, a 0.5 s record therefore needs three ticks to call back.
 */
#include "presentation/AnimationManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "AnimationManagerFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/ComponentType.h"
#include "engine/physics/RigidBody.h"

namespace {

using animation_testing::AnimationManagerTest;
using engine::Object;
using engine::Vec3;
using testing_support::Near;
using Callback = AnimationManager::Callback;

TEST_F(AnimationManagerTest, TimerCallsBackInTheTickAfterItsClockReachesItsDuration) {
  struct Case {
    float duration;
    double delta;
    int callbackInTick;
  };
  // A 1 s clock fed with 0.25 s is full in tick 4 and calls back in tick 5. Zero and negative
  // durations are full before they start, so their callback comes in tick 1. In the row with 0.1 s
  // frames, ten steps have to add up to at least 1 in the clock's arithmetic, or the callback
  // would slip to tick 12.
  const Case cases[] = {
      {.duration = 1.0f, .delta = 0.25, .callbackInTick = 5},
      {.duration = 0.3f, .delta = 0.25, .callbackInTick = 3},  // not clamped back: the clock reads 0.5
      {.duration = 0.25f, .delta = 0.25, .callbackInTick = 2},
      {.duration = 1.0f, .delta = 0.1, .callbackInTick = 11},
      {.duration = 0.0f, .delta = 0.25, .callbackInTick = 1},
      {.duration = -1.0f, .delta = 0.25, .callbackInTick = 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("duration " + std::to_string(c.duration));
    int calls = 0;
    anim.RunAfterSomeTime(c.duration, [&] { ++calls; });
    for (int tick = 1; tick < c.callbackInTick; ++tick) {
      Tick(c.delta);
      EXPECT_EQ(calls, 0) << "tick " << tick;
    }
    Tick(c.delta);
    EXPECT_EQ(calls, 1);
    Ticks(2, c.delta);
    EXPECT_EQ(calls, 1);  // the record left with its callback
  }
}

TEST_F(AnimationManagerTest, ScaleEasesBySmoothstepAndLandsExactlyOnTheTarget) {
  Object& cube = h.scene().CreateObject("Cube");
  bool done = false;
  anim.AnimateScale(&cube, Vec3(2, 2, 2), 1.0f, [&] { done = true; });
  // Smoothstep is t²(3 - 2t): at a quarter it gives 0.0625 × 2.5 = 0.15625, which is added to the
  // start scale of 1. At the full duration it gives 1.
  const float expected[] = {1.15625f, 1.5f, 1.84375f, 2.0f};
  for (float e : expected) {
    Tick(0.25);
    EXPECT_FLOAT_EQ(cube.transform().localScale().x, e);
    EXPECT_FLOAT_EQ(cube.transform().localScale().z, e);
  }
  EXPECT_EQ(cube.transform().localScale(), Vec3(2, 2, 2));  // exact, not merely near
  EXPECT_FALSE(done);
  Tick(0.25);
  EXPECT_TRUE(done);
  EXPECT_EQ(cube.transform().localScale(), Vec3(2, 2, 2));
}

// Each kind drives its own property: halfway at half the duration (smoothstep gives 0.5 there),
// the target at the end.
TEST_F(AnimationManagerTest, EachKindDrivesItsProperty) {
  UsePhysics();
  Object& parent = h.scene().CreateObject("Parent");
  // The turned and shifted parent tells local from world values: a position record ignores the
  // 100, while a rotation record starts at the world angle of 30 and is at (30 + 120) / 2 = 75
  // halfway. A record on local angles would read 90 there.
  parent.transform().SetLocalEulerAngles(Vec3(0, 30, 0));
  parent.transform().SetLocalPosition(Vec3(100, 0, 0));
  Object& o = h.scene().CreateObject("Thing", &parent);
  o.transform().SetLocalPosition(Vec3(2, 0, 0));
  o.transform().SetLocalScale(Vec3(1, 1, 1));
  auto& image = o.AddComponent<engine::Image>();
  image.SetColor(engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
  auto& text = o.AddComponent<engine::Text>();
  text.SetColor(engine::Color(0.1f, 0.2f, 0.3f, 0.0f));
  auto& body = o.AddComponent<engine::RigidBody>();
  // Keeps forces such as gravity from changing the velocity, so the value read is the one the
  // record wrote.
  body.SetKinematic(true);
  body.SetVelocity(Vec3(0, 0, 4));
  auto& source = o.AddComponent<engine::AudioSource>();
  source.SetPitch(1.0f);

  // Each row reads its property back as a Vec3, so that one comparison serves them all. For
  // colours the alpha comes first, followed by two channels that have to stay as they were.
  struct Case {
    const char* kind;
    std::function<void(Callback)> start;
    std::function<Vec3()> read;
    Vec3 halfway, end;
  };
  const Case cases[] = {
      {.kind = "position, a local position",
       .start = [&](Callback done) { anim.AnimatePosition(&o, Vec3(6, 2, -4), 0.5f, done); },
       .read = [&] { return o.transform().localPosition(); },
       .halfway = {4, 1, -2},
       .end = {6, 2, -4}},
      {.kind = "scale",
       .start = [&](Callback done) { anim.AnimateScale(&o, Vec3(3, 0, 1), 0.5f, done); },
       .read = [&] { return o.transform().localScale(); },
       .halfway = {2, 0.5f, 1},
       .end = {3, 0, 1}},
      {.kind = "rotation, world Euler angles (parent turned 30 degrees)",
       .start = [&](Callback done) { anim.AnimateRotation(&o, Vec3(0, 120, 0), 0.5f, done); },
       .read = [&] { return o.transform().eulerAngles(); },
       .halfway = {0, 75, 0},
       .end = {0, 120, 0}},
      {.kind = "image alpha, colour kept",
       .start = [&](Callback done) { anim.AnimateOpacity(&o, 0.0f, 0.5f, done); },
       .read = [&] { return Vec3(image.color().a, image.color().r, image.color().b); },
       .halfway = {0.5f, 0.2f, 0.6f},
       .end = {0, 0.2f, 0.6f}},
      {.kind = "text alpha, colour kept",
       .start = [&](Callback done) { anim.AnimateTextOpacity(&o, 0.8f, 0.5f, done); },
       .read = [&] { return Vec3(text.color().a, text.color().g, text.color().b); },
       .halfway = {0.4f, 0.2f, 0.3f},
       .end = {0.8f, 0.2f, 0.3f}},
      {.kind = "velocity",
       .start = [&](Callback done) { anim.AnimateVelocity(&o, &body, Vec3(2, 0, 0), 0.5f, done); },
       .read = [&] { return body.velocity(); },
       .halfway = {1, 0, 2},
       .end = {2, 0, 0}},
      {.kind = "audio pitch",
       .start = [&](Callback done) { anim.AnimateSoundPitch(&source, 2.0f, 0.5f, done); },
       .read = [&] { return Vec3(source.pitch(), 0, 0); },
       .halfway = {1.5f, 0, 0},
       .end = {2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    bool done = false;
    // The callback refers to the local done, so the third tick below must finish the record before
    // this pass of the loop ends.
    c.start([&] { done = true; });
    Tick(0.25);
    EXPECT_TRUE(Near(c.read(), c.halfway, 1e-4f)) << "halfway";
    Tick(0.25);
    EXPECT_TRUE(Near(c.read(), c.end, 1e-4f)) << "end";
    EXPECT_FALSE(done);
    Tick(0.25);
    EXPECT_TRUE(done);
  }
  // Nothing else was touched along the way: the image kept its colour channels through both fades.
  EXPECT_FLOAT_EQ(image.color().g, 0.4f);
}

TEST_F(AnimationManagerTest, NonPositiveDurationCompletesOnTheFirstTickWithoutWriting) {
  Object& cube = h.scene().CreateObject("Cube");
  for (float duration : {0.0f, -0.5f}) {
    int calls = 0;
    // A target of 5 would show at once if anything were written: the scale stays at 1 and the
    // position at 0, although both callbacks run.
    anim.AnimateScale(&cube, Vec3(5, 5, 5), duration, [&] { ++calls; });
    anim.AnimatePosition(&cube, Vec3(5, 5, 5), duration, [&] { ++calls; });
    Tick(0.25);
    EXPECT_EQ(calls, 2) << duration;
    EXPECT_EQ(cube.transform().localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(cube.transform().localPosition(), Vec3(0, 0, 0));
    Tick(0.25);
    EXPECT_EQ(calls, 2) << duration;  // both left with their callbacks
  }
}

TEST_F(AnimationManagerTest, RecordsAddedByACallbackRunInTheSameWalk) {
  // The list grows while it is being walked. The walk must cope with that and also reach the new
  // entries, or chained steps would lose a frame at each link.
  std::vector<std::string> events;
  anim.RunAfterSomeTime(0.25f, [&] {
    events.push_back("first");
    anim.RunAfterSomeTime(0.5f, [&] { events.push_back("second"); });
    // Complete at once, inside the same walk, and start one more from there.
    anim.RunAfterSomeTime(0.0f, [&] {
      events.push_back("chained");
      anim.RunAfterSomeTime(0.0f, [&] { events.push_back("chained again"); });
    });
  });
  Tick(0.25);
  EXPECT_TRUE(events.empty());
  Tick(0.25);
  EXPECT_EQ(events, (std::vector<std::string>{"first", "chained", "chained again"}));
  // The 0.5 s timer was advanced by the tick that added it: its clock reaches 0.5 in the next
  // tick, and it calls back in the one after.
  Tick(0.25);
  EXPECT_EQ(events.size(), 3u);
  Tick(0.25);
  EXPECT_EQ(events.back(), "second");
}

TEST_F(AnimationManagerTest, TwoRecordsOnOnePropertyWriteInListOrder) {
  Object& cube = h.scene().CreateObject("Cube");
  anim.AnimatePosition(&cube, Vec3(10, 0, 0), 0.5f);
  anim.AnimatePosition(&cube, Vec3(0, 0, -10), 1.0f);
  // Both clocks read 0.25, so the first record is halfway and writes x = 5. The second is a
  // quarter through and overwrites it with 0.15625 × -10 in z and 0 in x.
  Tick(0.25);
  // The later one wrote last, from the start both captured.
  EXPECT_TRUE(Near(cube.transform().localPosition(), Vec3(0, 0, -1.5625f), 1e-5f));
  Tick(0.25);
  EXPECT_TRUE(Near(cube.transform().localPosition(), Vec3(0, 0, -5), 1e-5f));
  Tick(0.25);  // the first completes; the second alone drives on
  EXPECT_TRUE(Near(cube.transform().localPosition(), Vec3(0, 0, -8.4375f), 1e-5f));
}

TEST_F(AnimationManagerTest, RealTimeRecordsRunWhileGameTimeStands) {
  // With the scale at zero the game clock gets nothing from a frame, while a last argument of true
  // puts a record on the real delta.
  time().timeScale = 0.0f;
  int realCalls = 0, gameCalls = 0;
  anim.RunAfterSomeTime(
      1.0f, [&] { ++realCalls; }, true);
  anim.RunAfterSomeTime(
      1.0f, [&] { ++gameCalls; }, false);
  Ticks(4, 0.25);
  Tick(0.25);
  EXPECT_EQ(realCalls, 1);
  EXPECT_EQ(gameCalls, 0);
  time().timeScale = 0.5f;
  // At half speed a 0.25 s frame adds 0.125 s, so eight frames fill the 1 s clock and the ninth
  // calls back.
  Ticks(8, 0.25);
  EXPECT_EQ(gameCalls, 0);
  Tick(0.25);
  EXPECT_EQ(gameCalls, 1);
}

// A record whose object dies stops writing but keeps counting and still calls back.
TEST_F(AnimationManagerTest, RecordOnADestroyedObjectCallsBackOnTime) {
  UsePhysics();
  struct Case {
    const char* kind;
    std::function<void(AnimationManager&, Object&, Callback)> start;
  };
  const Case cases[] = {
      {.kind = "position",
       .start = [](AnimationManager& a, Object& o,
                   Callback done) { a.AnimatePosition(&o, Vec3(1, 1, 1), 1.0f, done); }},
      {.kind = "scale",
       .start = [](AnimationManager& a, Object& o,
                   Callback done) { a.AnimateScale(&o, Vec3(2, 2, 2), 1.0f, done); }},
      {.kind = "rotation",
       .start = [](AnimationManager& a, Object& o,
                   Callback done) { a.AnimateRotation(&o, Vec3(0, 90, 0), 1.0f, done); }},
      {.kind = "opacity",
       .start = [](AnimationManager& a, Object& o,
                   Callback done) { a.AnimateOpacity(&o, 0.0f, 1.0f, done); }},
      {.kind = "text opacity",
       .start = [](AnimationManager& a, Object& o,
                   Callback done) { a.AnimateTextOpacity(&o, 0.0f, 1.0f, done); }},
      {.kind = "velocity",
       .start =
           [](AnimationManager& a, Object& o, Callback done) {
             a.AnimateVelocity(&o, o.GetComponent<engine::RigidBody>(), Vec3(3, 0, 0), 1.0f, done);
           }},
      {.kind = "following",
       .start =
           [](AnimationManager& a, Object& o, Callback done) {
             a.AnimatePosition(&o, o.parent()->FindChild("Mark"), Vec3(0), 1.0f, done);
           }},
      {.kind = "pitch",
       .start =
           [](AnimationManager& a, Object& o, Callback done) {
             // Only the audio source is handed over, so here the record can learn of the death
             // through the component alone.
             a.AnimateSoundPitch(o.GetComponent<engine::AudioSource>(), 0.5f, 1.0f, done);
           }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // One parent holds the moving object and the mark it follows, so a single Destroy takes away
    // both ends of a following record.
    Object& group = h.scene().CreateObject("Group");
    Object& o = h.scene().CreateObject("Doomed", &group);
    h.scene().CreateObject("Mark", &group).transform().SetLocalPosition(Vec3(5, 0, 0));
    o.AddComponent<engine::Image>();
    o.AddComponent<engine::Text>();
    o.AddComponent<engine::RigidBody>();
    o.AddComponent<engine::AudioSource>();
    int calls = 0;
    c.start(anim, o, [&] { ++calls; });
    Tick(0.25);
    h.scene().Destroy(group);
    // One tick before the destruction and three after it make 1 s, so the callback is due in the
    // fifth tick, the same as for a living object.
    Ticks(3, 0.25);  // the clock reaches the duration
    EXPECT_EQ(calls, 0);
    Tick(0.25);
    EXPECT_EQ(calls, 1);
    Tick(0.25);
    EXPECT_EQ(calls, 1);
  }
}

// Nothing to drive from the start: nothing is written, the record still times out, and the start
// value reads zero.
TEST_F(AnimationManagerTest, RecordWithNothingToDriveStillTimesOut) {
  Object& bare = h.scene().CreateObject("Bare");
  // A scale other than the default makes a stray write of a zero start value visible.
  bare.transform().SetLocalScale(Vec3(3, 3, 3));
  Object& imageOnly = h.scene().CreateObject("ImageOnly");
  auto& image = imageOnly.AddComponent<engine::Image>();
  struct Case {
    const char* what;
    std::function<void(Callback)> start;
  };
  const Case cases[] = {
      {.what = "opacity without an image",
       .start = [&](Callback done) { anim.AnimateOpacity(&bare, 0.5f, 0.5f, done); }},
      {.what = "text opacity on an image",
       .start = [&](Callback done) { anim.AnimateTextOpacity(&imageOnly, 0.0f, 0.5f, done); }},
      {.what = "velocity without a body",
       .start = [&](Callback done) { anim.AnimateVelocity(&bare, nullptr, Vec3(1, 2, 3), 0.5f, done); }},
      {.what = "pitch without a source",
       .start = [&](Callback done) { anim.AnimateSoundPitch(nullptr, 2.0f, 0.5f, done); }},
      {.what = "scale of no object",
       .start = [&](Callback done) { anim.AnimateScale(nullptr, Vec3(2, 2, 2), 0.5f, done); }},
      {.what = "following no object",
       .start = [&](Callback done) { anim.AnimatePosition(nullptr, &bare, Vec3(1, 0, 0), 0.5f, done); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int calls = 0;
    c.start([&] { ++calls; });
    Ticks(2, 0.25);
    EXPECT_EQ(calls, 0);
    Tick(0.25);
    EXPECT_EQ(calls, 1);
  }
  EXPECT_EQ(bare.transform().localScale(), Vec3(3, 3, 3));
  EXPECT_EQ(bare.transform().localPosition(), Vec3(0));
  EXPECT_EQ(image.color(), engine::Color::White());

  // The zero start shows when an image or a label turns up on the object later: the fade runs
  // from 0, not from the alpha it finds.
  Object& late = h.scene().CreateObject("Late");
  anim.AnimateOpacity(&late, 0.8f, 0.5f);
  anim.AnimateTextOpacity(&late, 0.4f, 0.5f);
  auto& lateImage = late.AddComponent<engine::Image>();
  auto& lateText = late.AddComponent<engine::Text>();
  lateText.SetColor(engine::Color(0.1f, 0.2f, 0.3f, 1.0f));
  Tick(0.25);
  // Halfway from 0 to 0.8; a start taken from the white image's alpha of 1 would read 0.9 here,
  // and the label would read 0.7 in place of 0.2.
  EXPECT_FLOAT_EQ(lateImage.color().a, 0.4f);
  EXPECT_FLOAT_EQ(lateText.color().a, 0.2f);
}

// A timer animates nothing, not even the camera rig that a record without an object could reach:
// it only counts and calls back.
TEST_F(AnimationManagerTest, TimersOnlyCount) {
  Object& cube = h.scene().CreateObject("Cube");
  cube.transform().SetLocalPosition(Vec3(1, 2, 3));
  int calls = 0;
  anim.RunAfterSomeTime(1.0f, [&] { ++calls; });
  Ticks(4, 0.25);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(cube.transform().localPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(cube.transform().localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(cube.transform().localRotation(), engine::IdentityQuat());
  EXPECT_TRUE(Near(body(), Vec3(-10, 20, -2.5f), 1e-5f));
  EXPECT_TRUE(Near(aim(), Vec3(0, 5, 0), 1e-5f));
  Tick(0.25);
  EXPECT_EQ(calls, 1);
}

TEST_F(AnimationManagerTest, EveryConstructorLeavesWhatItDoesNotNameAtZero) {
  using Data = AnimationManager::AnimationData;
  // Only the duration, the callback and the choice of clock are given. The kind still reads
  // Position, so it cannot be used alone to tell a timer from a position record.
  const Data timer(2.0f, {}, true);
  EXPECT_EQ(timer.duration, 2.0f);
  EXPECT_EQ(timer.timeCounter, 0.0f);
  EXPECT_TRUE(timer.isTimeIrrelevant);
  EXPECT_EQ(timer.animationType, AnimationType::Position);
  EXPECT_FALSE(timer.animatedObject.isAlive());
  EXPECT_EQ(timer.startValues, Vec3(0));
  EXPECT_EQ(timer.targetValues, Vec3(0));
  EXPECT_EQ(timer.arcHeight, 0.0f);
  EXPECT_FALSE(timer.doAfterEnd);

  // The arguments are both start values first and then both targets, so the second and fourth end
  // up in startValues2 and targetValues2.
  const Data camera(
      Vec3(1), Vec3(2), Vec3(3), Vec3(4), 1.0f, [] {}, false);
  EXPECT_EQ(camera.animationType, AnimationType::Camera);
  EXPECT_EQ(camera.startValues2, Vec3(2));
  EXPECT_EQ(camera.targetValues2, Vec3(4));
  EXPECT_TRUE(camera.doAfterEnd);

  Object& a = h.scene().CreateObject("A");
  Object& b = h.scene().CreateObject("B");
  // The goal comes from the target object plus the offset, so targetValues stays zero; that zero
  // is what the record heads for once its target is gone.
  const Data following(&a, &b, Vec3(1), Vec3(0, 1, 0), 1.0f, AnimationType::Position, {}, false);
  EXPECT_EQ(following.targetObject.Get(), &b);
  EXPECT_EQ(following.offset, Vec3(0, 1, 0));
  EXPECT_EQ(following.targetValues, Vec3(0));
}

// The following record: the speed is the start distance over the time left (never under 0.1 s),
// so a still target is reached after about 63 % of the duration and then followed.
TEST_F(AnimationManagerTest, FollowingRecordReachesItsTargetEarlyAndThenFollows) {
  // Mover and target share a parent shifted 50 along x. The goal is the target's local position
  // plus the offset, so the 50 must not appear in it.
  Object& group = h.scene().CreateObject("Group");
  group.transform().SetLocalPosition(Vec3(50, 0, 0));
  Object& mover = h.scene().CreateObject("Mover", &group);
  Object& target = h.scene().CreateObject("Target", &group);
  target.transform().SetLocalPosition(Vec3(8, 0, 0));
  bool done = false;
  anim.AnimatePosition(&mover, &target, Vec3(0, 0, 2), 2.0f, [&] { done = true; });

  const Vec3 goal(8, 0, 2);
  const double delta = 1.0 / 1000.0;
  int ticks = 0;
  // Ends on exact equality, so the last step has to land on the goal and not pass it; the count
  // stops the loop after 4 s of ticks if it never does.
  while (mover.transform().localPosition() != goal && ticks < 4000) {
    Tick(delta);
    ++ticks;
  }
  // With start distance d and duration T the speed is d / (T - t), and the way covered is d × ln(T
  // / (T - t)). That equals d when T - t is T / e, at t = 0.632 T, or 1.264 s for 2 s. The small
  // delta keeps the steps close to this curve.
  EXPECT_NEAR(ticks * delta, 2.0 * 0.632, 0.02);

  // Then it follows the target as it moves.
  target.transform().SetLocalPosition(Vec3(8, 0, -1));
  // About 0.64 s is left, which makes the speed more than 12 a second, so 0.1 s is enough for the
  // 1 unit the goal has moved.
  Tick(0.1);
  EXPECT_TRUE(Near(mover.transform().localPosition(), Vec3(8, 0, 1), 1e-5f));
  EXPECT_FALSE(done);
  while (!done)
    Tick(0.05);
  // Done: no more following.
  target.transform().SetLocalPosition(Vec3(0, 0, 0));
  Tick(0.05);
  EXPECT_TRUE(Near(mover.transform().localPosition(), Vec3(8, 0, 1), 1e-5f));
}

TEST_F(AnimationManagerTest, FollowingSpeedIsTheStartDistanceOverTheTimeLeft) {
  struct Case {
    float duration;
    double delta;
    float x;  // after one tick, the target 10 away
  };
  // The clock is advanced before the speed is worked out: in the first row 0.75 s is left, the
  // speed is 13.33 and the step 3.33. In the second 10 / 0.1 × 0.01 gives 1, where the real 0.04 s
  // would give 2.5. In the third the step would be 25 and is cut at the 10 that are left.
  const Case cases[] = {
      {.duration = 1.0f, .delta = 0.25, .x = 10.0f / 0.75f * 0.25f},
      {.duration = 0.05f, .delta = 0.01, .x = 1.0f},   // 0.04 s left counts as 0.1 s
      {.duration = 0.25f, .delta = 0.25, .x = 10.0f},  // lands on the target, no overshoot
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    Object& mover = h.scene().CreateObject("Mover");
    Object& target = h.scene().CreateObject("Target");
    target.transform().SetLocalPosition(Vec3(10, 0, 0));
    bool done = false;
    anim.AnimatePosition(&mover, &target, Vec3(0), c.duration, [&] { done = true; });
    Tick(c.delta);
    EXPECT_TRUE(Near(mover.transform().localPosition(), Vec3(c.x, 0, 0), 1e-5f));
    Ticks(4, 0.25);
    EXPECT_TRUE(done);
  }
}

TEST_F(AnimationManagerTest, FollowingStepUsesGameTimeEvenOnARealTimeClock) {
  Object& mover = h.scene().CreateObject("Mover");
  Object& target = h.scene().CreateObject("Target");
  target.transform().SetLocalPosition(Vec3(0, 4, 0));
  anim.AnimatePosition(&mover, &target, Vec3(0), 1.0f, {}, true);
  time().timeScale = 0.0f;
  Tick(0.25);  // the clock runs on real time; the step, on game time, is nothing
  // A step on the record's own clock would already have moved it 4 / 0.75 × 0.25 = 1.33.
  EXPECT_EQ(mover.transform().localPosition(), Vec3(0));
  time().timeScale = 1.0f;
  Tick(0.25);
  // Distance 4 over the 0.5 s left (the first tick counted), for 0.25 s of game time.
  EXPECT_TRUE(Near(mover.transform().localPosition(), Vec3(0, 2, 0), 1e-5f));
}

TEST_F(AnimationManagerTest, FollowingRecordWhoseTargetDiesHeadsForTheOrigin) {
  Object& mover = h.scene().CreateObject("Mover");
  mover.transform().SetLocalPosition(Vec3(4, 0, 8));
  Object& target = h.scene().CreateObject("Target");
  anim.AnimatePosition(&mover, &target, Vec3(0), 0.5f);
  h.scene().Destroy(target);
  // Halfway at half the duration is the eased path towards the zero targetValues, not a following
  // step: that one would have had 0.25 s left for a distance of 8.94 and covered it all in this
  // tick.
  Tick(0.25);
  EXPECT_TRUE(Near(mover.transform().localPosition(), Vec3(2, 0, 4), 1e-5f));
  Tick(0.25);
  EXPECT_TRUE(Near(mover.transform().localPosition(), Vec3(0), 1e-5f));
}

TEST_F(AnimationManagerTest, ThrowingCallbackStopsNoOtherRecord) {
  std::ostringstream errors;
  h.engine().errors().SetOutput(&errors);
  std::vector<int> called;
  anim.RunAfterSomeTime(0.0f, [&] { called.push_back(1); });
  anim.RunAfterSomeTime(0.0f, [&] {
    called.push_back(2);
    throw std::runtime_error("broken step");
  });
  anim.RunAfterSomeTime(0.0f, [&] { called.push_back(3); });
  Object& cube = h.scene().CreateObject("Cube");
  bool scaled = false;
  anim.AnimateScale(&cube, Vec3(2), 0.25f, [&] { scaled = true; });
  Tick(0.25);
  // Already in the tick of the throw, the callbacks before and after it have run and the scale
  // record behind them has written its target.
  EXPECT_EQ(called, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(cube.transform().localScale(), Vec3(2));
  ASSERT_EQ(h.engine().errors().entries().size(), 1u);
  EXPECT_EQ(h.engine().errors().entries()[0].where, "AnimationManager/AnimationManager.doAfterEnd");
  EXPECT_EQ(h.engine().errors().entries()[0].message, "broken step");
  Tick(0.25);
  EXPECT_TRUE(scaled);
  EXPECT_EQ(called, (std::vector<int>{1, 2, 3}));  // the thrower left the list like the others
  EXPECT_EQ(h.engine().errors().entries().size(), 1u);
}

TEST_F(AnimationManagerTest, LongPhysicsIntervalHoldsRecordsButNotTheShakeCoolDown) {
  Object& cube = h.scene().CreateObject("Cube");
  int calls = 0;
  anim.RunAfterSomeTime(0.5f, [&] { ++calls; });
  anim.AnimateScale(&cube, Vec3(2), 0.5f);
  // A physics interval above 1 s stops the record clocks; the four frames would otherwise have
  // filled 0.5 s twice over.
  time().fixedDeltaTime = 1.5f;
  Ticks(4, 0.25);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(cube.transform().localScale(), Vec3(1));

  time().fixedDeltaTime = 1.0f;  // not above the limit
  Tick(0.25);
  EXPECT_EQ(cube.transform().localScale(), Vec3(1.5f));  // halfway: the clocks stood still
  Tick(0.25);
  EXPECT_EQ(cube.transform().localScale(), Vec3(2));
  Tick(0.25);
  EXPECT_EQ(calls, 1);

  // The cool-down runs on: a shake held through its whole length under the long interval ends.
  anim.RunAfterSomeTime(0.5f, [&] { ++calls; });
  anim.StartShakeCam(2.0f);
  // The long interval holds the timer just added, and the raised maximum on the next line lets the
  // whole 100000 s frame count towards the cool-down.
  time().fixedDeltaTime = 1.0e6f;
  time().maximumDeltaTime = 1.0e6f;
  Tick(100000.0);
  EXPECT_EQ(vcam.noise().amplitudeGain, 2.0f);
  Tick(0.25);
  EXPECT_EQ(vcam.noise().amplitudeGain, 0.0f);
  EXPECT_EQ(vcam.noise().frequencyGain, 0.0f);
  // Still 1 from before: the second timer never got any time.
  EXPECT_EQ(calls, 1);
}

TEST(AnimationManagerRegistration, ContentKnowsItByName) {
  RegisterAnimationManager();
  const engine::ComponentType* type = engine::ComponentRegistry::Get().Find("AnimationManager");
  ASSERT_NE(type, nullptr);
  auto made = type->create();
  EXPECT_NE(dynamic_cast<AnimationManager*>(made.get()), nullptr);
  // Records advance in ticks, so the registered type has to carry the tick hook.
  EXPECT_TRUE(type->hooks & engine::HookTick);
}

}  // namespace
