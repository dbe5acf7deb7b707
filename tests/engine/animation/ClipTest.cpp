/*
 * Checks what an Animator does while a clip plays: curves move a child's transform, events call
 * operations by name, and a faulty name is reported once instead of every frame. Each test hands a
 * controller written as JSON to Make, which leaves the animated object in root and its child in
 * body, then moves time on in quarter-second frames or through Advance. Tests that loop over cases
 * destroy root after each one, so the next case starts with a new Enemy.
 */
#include <gtest/gtest.h>

#include "AnimatorFixture.h"

namespace {

using animation_test::AnimatorTest;
using animation_test::HitCounter;
using engine::Vec3;

// One state playing one clip, whose fields are given.
std::string OneClip(const std::string& clip) {
  // The argument is spliced in after the clip's name and a comma, so it must be at least one bare
  // JSON member without enclosing braces.
  return R"({"states": [{"name": "Play", "clip": "C"}], "clips": [{"name": "C", )" + clip + "}]}";
}

TEST_F(AnimatorTest, AClipMovesAChildAlongItsKeys) {
  struct Case {
    const char* clip;
    float time;
    Vec3 position;
  };
  const char* const steps =
      R"("length": 1, "curves": [{"path": "Body", "property": "localPosition",
          "keys": [[0, 0, 0, 0], [0.5, 0, 1, 0], [1, 2, 1, 0]]}])";
  const char* const looping =
      R"("length": 1, "loop": true, "curves": [{"path": "Body", "property": "localPosition",
          "keys": [[0, 0, 0, 0], [1, 4, 0, 0]]}])";
  const char* const smooth =
      R"("length": 1, "curves": [{"path": "Body", "property": "localPosition", "interpolation": "Smooth",
          "keys": [[0, 0, 0, 0], [0.5, 0, 1, 0], [1, 0, 0, 0]]}])";
  // Between keys the value is interpolated: steps at 0.75 lies halfway from (0, 1, 0) to (2, 1,
  // 0), giving (1, 1, 0). Looping time wraps, so 2.5 plays as 0.5 and x is 4 x 0.5 = 2. The last
  // smooth case is 0.75 of the way to the peak, where 3 x 0.75² - 2 x 0.75³ = 0.84375; a straight
  // line would give 0.75.
  const Case cases[] = {
      {.clip = steps, .time = 0.25f, .position = {0, 0.5f, 0}},
      {.clip = steps, .time = 0.75f, .position = {1, 1, 0}},
      {.clip = steps, .time = 2.0f, .position = {2, 1, 0}},  // a one-shot clip holds its end
      {.clip = looping, .time = 0.75f, .position = {3, 0, 0}},
      {.clip = looping, .time = 1.25f, .position = {1, 0, 0}},
      {.clip = looping, .time = 2.5f, .position = {2, 0, 0}},
      {.clip = smooth, .time = 0.5f, .position = {0, 1, 0}},  // through the keys
      {.clip = smooth,
       .time = 0.375f,
       .position = {0, 0.84375f, 0}},  // easing into the peak, where it comes to rest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clip) + " at " + std::to_string(c.time));
    auto& a = Make(OneClip(c.clip));
    h.Frames(1);  // starts and plays a quarter second
    // The frame above already used 0.25 s, so no case may have a smaller time. The rest goes in
    // one step: for 2.5 that is 2.25 s, which crosses the loop's end twice.
    a.Advance(c.time - 0.25f);
    EXPECT_NEAR(glm::distance(body->transform().localPosition(), c.position), 0.0f, 1e-5f);
    // Make overwrites root and body, so this object has to go while the pointer still leads to it.
    h.scene().Destroy(*root);
  }
}

TEST_F(AnimatorTest, RotationAndScaleCurvesAndSpeed) {
  auto& a =
      Make(R"({"speed": 2, "states": [{"name": "Play", "clip": "C", "speed": 0.5}], "clips": [{"name": "C",
    "length": 2, "curves": [{"path": "Body", "property": "localEulerAngles", "keys": [[0, 0, 0, 0], [2, 0, 180, 0]]},
                            {"path": "Body", "property": "localScale", "keys": [[0, 1, 1, 1], [2, 3, 3, 3]]}]}]})");
  h.Frames(2);  // half a second at speed 2 x 0.5
  // The two speeds multiply to 1, so the clip stands at 0.5 s of 2, a quarter of the way: 180 x
  // 0.25 = 45 degrees, and a scale of 1 + 2 x 0.25 = 1.5.
  EXPECT_NEAR(body->transform().localEulerAngles().y, 45.0f, 1e-3f);
  EXPECT_NEAR(body->transform().localScale().x, 1.5f, 1e-5f);
  // Speed 0 freezes the pose where it is; at the old speed two more frames would bring the scale
  // to 2.
  a.speed = 0.0f;
  h.Frames(2);
  EXPECT_NEAR(body->transform().localScale().x, 1.5f, 1e-5f);
}

// Events call the named operation on every component of the animator's object that has it,
// once each time the clip passes them.
TEST_F(AnimatorTest, EventsCallTheNamedOperationOncePerPass) {
  HitCounter::Register();
  struct Case {
    const char* clip;
    float seconds;
    int hits;
  };
  // An event at 0.5 in a one-second loop is passed at 0.5, 1.5 and 2.5 within 3 s. The event at
  // time 0 fires on the start itself and again at each wrap, including the one reached exactly at
  // 2 s.
  const Case cases[] = {
      {.clip = R"("length": 1, "loop": true, "events": [{"time": 0.5, "function": "HandHit"}])",
       .seconds = 3.0f,
       .hits = 3},
      {.clip = R"("length": 1, "loop": true, "events": [{"time": 0.5, "function": "HandHit"}])",
       .seconds = 0.25f,
       .hits = 0},
      {.clip = R"("length": 1, "loop": true, "events": [{"time": 0, "function": "HandHit"}])",
       .seconds = 2.0f,
       .hits = 3},  // 0, 1 and 2
      {.clip = R"("length": 1, "events": [{"time": 1, "function": "HandHit"}])",
       .seconds = 5.0f,
       .hits = 1},  // a one-shot clip ends once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clip) + " for " + std::to_string(c.seconds));
    // Each case runs once frame by frame and once with a single long step after the first frame,
    // because a step that spans several passes must still count every one of them. In the 0.25 s
    // case that step is 0 long and must add no hit.
    for (bool oneLongStep : {false, true}) {
      auto& a = Make(OneClip(c.clip));
      auto& first = root->AddComponent<HitCounter>();
      auto& second = root->AddComponent<HitCounter>();
      if (oneLongStep) {
        h.Frames(1);
        a.Advance(c.seconds - 0.25f);
      } else {
        h.RunFor(c.seconds);
      }
      EXPECT_EQ(first.hits, c.hits) << oneLongStep;
      EXPECT_EQ(second.hits, c.hits) << oneLongStep;
      h.scene().Destroy(*root);
    }
  }
  EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(AnimatorTest, AnEventNobodyAnswersIsReportedOnce) {
  Make(OneClip(R"("length": 0.5, "loop": true, "events": [{"time": 0.25, "function": "Footstep"}])"));
  // Three seconds of a half-second loop pass the event six times, yet one error is expected.
  h.RunFor(3.0);
  ASSERT_EQ(ErrorCount(), 1u);
  const auto& e = h.engine().errors().entries()[0];
  EXPECT_EQ(e.where, "Enemy/Animator.OnTick");
  EXPECT_EQ(e.message, "no component of Enemy has the operation \"Footstep\" that the clip \"C\" calls");
}

TEST_F(AnimatorTest, UnknownParametersAreReportedOnceEach) {
  auto& a = Make(R"({"parameters": [{"name": "Jumping", "kind": "Trigger"}], "states": [{"name": "Idle"}]})");
  // Twenty faulty calls in all, which must leave just two entries: one per faulty name and call.
  for (int i = 0; i < 10; ++i) {
    a.SetTrigger("Jump");
    a.SetBool("Jumping", true);
    h.Frames(1);
  }
  // Reading an unknown name gives false, and the totals below show that it adds no third entry.
  EXPECT_FALSE(a.GetBool("Jump"));
  const auto& entries = h.engine().errors().entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(ErrorCount(), 2u);
  EXPECT_EQ(entries[0].where, "Enemy/Animator.SetTrigger");
  EXPECT_EQ(entries[0].message, "no parameter named \"Jump\"");
  EXPECT_EQ(entries[1].where, "Enemy/Animator.SetBool");
  EXPECT_EQ(entries[1].message, "the parameter \"Jumping\" is a Trigger, not a Bool");
  EXPECT_FALSE(a.GetTrigger("Jumping"));  // the wrong-kind call changed nothing
}

TEST_F(AnimatorTest, APathWithNothingBehindItIsReportedOnce) {
  Make(OneClip(
      R"("length": 1, "curves": [{"path": "Tail", "property": "localPosition", "keys": [[0, 1, 1, 1]]},
                                        {"path": "Body", "property": "localPosition", "keys": [[0, 0, 2, 0]]}])"));
  // The curve for the absent "Tail" comes first and must not keep the "Body" curve after it from
  // being applied. A single key holds its value for the whole clip.
  h.Frames(4);
  EXPECT_EQ(body->transform().localPosition(), Vec3(0, 2, 0));
  ASSERT_EQ(ErrorCount(), 1u);
  EXPECT_EQ(h.engine().errors().entries()[0].message,
            "no object at \"Tail\" below Enemy for the animation's curves");
}

// Placed copies of a template play on their own.
TEST_F(AnimatorTest, CopiesPlayOnTheirOwn) {
  auto& a =
      Make(R"({"parameters": [{"name": "Go", "kind": "Trigger"}], "states": [{"name": "A"}, {"name": "B"}],
    "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]}]})");
  // Cloned before the trigger is set, so the copy starts with "Go" unset. Both animators then tick
  // in the same frame, and the copy would reach B too if they shared parameters or state.
  auto proto = root->Clone();
  engine::Object& copy = h.scene().Instantiate(*proto);
  a.SetTrigger("Go");
  h.Frames(1);
  EXPECT_EQ(a.currentState(), "B");
  EXPECT_EQ(copy.GetComponent<engine::Animator>()->currentState(), "A");
}

}  // namespace
