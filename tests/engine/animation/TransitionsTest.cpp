#include <gtest/gtest.h>

#include "AnimatorFixture.h"

namespace {

using animation_test::AnimatorTest;

// The player's controller: three triggers, each leading from any state to its own.
const char* const Player = R"({
  "parameters": [{"name": "Jumping", "kind": "Trigger"}, {"name": "Walking", "kind": "Trigger"},
                 {"name": "WalkingF", "kind": "Trigger"}],
  "defaultState": "Idle",
  "states": [{"name": "Idle", "clip": "Loop"}, {"name": "WalkF", "clip": "Loop"}, {"name": "WalkB", "clip": "Loop"}],
  "transitions": [
    {"from": "Any", "to": "Idle", "conditions": [{"parameter": "Jumping"}]},
    {"from": "Any", "to": "WalkF", "conditions": [{"parameter": "WalkingF"}]},
    {"from": "Any", "to": "WalkB", "conditions": [{"parameter": "Walking"}]}],
  "clips": [{"name": "Loop", "length": 1, "loop": true}]
})";

TEST_F(AnimatorTest, ATriggerFiresOneTransitionAndIsConsumed) {
  auto& a = Make(Player);
  h.Frames(1);
  EXPECT_EQ(a.currentState(), "Idle");

  a.SetTrigger("WalkingF");
  EXPECT_TRUE(a.GetTrigger("WalkingF"));
  h.Frames(1);
  EXPECT_EQ(a.currentState(), "WalkF");
  EXPECT_FALSE(a.GetTrigger("WalkingF"));
  h.Frames(3);  // nothing more happens: the state plays on
  EXPECT_EQ(a.currentState(), "WalkF");
  EXPECT_FLOAT_EQ(a.stateTime(), 0.75f);

  // A trigger that no transition can take yet waits until it is reset.
  a.SetTrigger("WalkingF");  // already there: an Any transition does not restart its own state
  h.Frames(1);
  EXPECT_TRUE(a.GetTrigger("WalkingF"));
  EXPECT_FLOAT_EQ(a.stateTime(), 1.0f);
  a.ResetTrigger("WalkingF");
  a.SetTrigger("Walking");
  h.Frames(1);
  EXPECT_EQ(a.currentState(), "WalkB");
  h.Frames(1);
  EXPECT_EQ(a.currentState(), "WalkB");
  EXPECT_EQ(ErrorCount(), 0u);
}

// Any-state transitions leave every state, and are tried before the state's own.
TEST_F(AnimatorTest, AnyStateTransitionsLeaveEveryStateFirst) {
  auto& a = Make(R"({
    "parameters": [{"name": "Hit", "kind": "Trigger"}, {"name": "Go", "kind": "Bool"}],
    "states": [{"name": "A"}, {"name": "B"}, {"name": "Stunned"}],
    "transitions": [
      {"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]},
      {"from": "Any", "to": "Stunned", "conditions": [{"parameter": "Hit"}]},
      {"from": "Stunned", "to": "A", "conditions": [{"parameter": "Go", "equals": false}]}]
  })");
  a.SetBool("Go", true);
  a.SetTrigger("Hit");
  h.Frames(1);
  EXPECT_EQ(a.currentState(), "Stunned");  // not B, though A's own transition held too
  a.SetBool("Go", false);
  h.Frames(1);
  EXPECT_EQ(a.currentState(), "A");
  a.SetBool("Go", true);
  h.Frames(1);
  EXPECT_EQ(a.currentState(), "B");
  a.SetTrigger("Hit");
  h.Frames(1);
  EXPECT_EQ(a.currentState(), "Stunned");
}

TEST_F(AnimatorTest, BoolIntegerAndFloatConditions) {
  struct Case {
    const char* parameter;  // a parameter entry
    const char* condition;  // the condition entries
    std::function<void(engine::Animator&)> set;
    bool goes;
  };
  const Case cases[] = {
      {R"({"name": "P", "kind": "Bool"})", R"([{"parameter": "P", "equals": true}])",
       [](auto& a) { a.SetBool("P", true); }, true},
      {R"({"name": "P", "kind": "Bool"})", R"([{"parameter": "P", "equals": true}])", [](auto&) {}, false},
      {R"({"name": "P", "kind": "Bool", "default": true})", R"([{"parameter": "P", "equals": false}])",
       [](auto& a) { a.SetBool("P", false); }, true},
      {R"({"name": "P", "kind": "Bool"})", R"([{"parameter": "P"}])", [](auto& a) { a.SetBool("P", true); },
       true},
      {R"({"name": "P", "kind": "Integer"})", R"([{"parameter": "P", "equals": 3}])",
       [](auto& a) { a.SetInteger("P", 3); }, true},
      {R"({"name": "P", "kind": "Integer"})", R"([{"parameter": "P", "equals": 3}])",
       [](auto& a) { a.SetInteger("P", 2); }, false},
      {R"({"name": "P", "kind": "Integer"})", R"([{"parameter": "P", "greater": 2}])",
       [](auto& a) { a.SetInteger("P", 3); }, true},
      {R"({"name": "P", "kind": "Integer", "default": 2})", R"([{"parameter": "P", "greater": 2}])",
       [](auto&) {}, false},
      {R"({"name": "P", "kind": "Integer"})", R"([{"parameter": "P", "less": 0}])",
       [](auto& a) { a.SetInteger("P", -1); }, true},
      {R"({"name": "P", "kind": "Float"})", R"([{"parameter": "P", "greater": 0.5}])",
       [](auto& a) { a.SetFloat("P", 0.5f); }, false},
      {R"({"name": "P", "kind": "Float"})", R"([{"parameter": "P", "less": 0.5}])",
       [](auto& a) { a.SetFloat("P", 0.25f); }, true},
      // Every condition of a transition must hold.
      {R"({"name": "P", "kind": "Integer"})",
       R"([{"parameter": "P", "greater": 0}, {"parameter": "P", "less": 5}])",
       [](auto& a) { a.SetInteger("P", 7); }, false},
      {R"({"name": "P", "kind": "Integer"})",
       R"([{"parameter": "P", "greater": 0}, {"parameter": "P", "less": 5}])",
       [](auto& a) { a.SetInteger("P", 4); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.parameter) + " " + c.condition);
    auto& a = Make(
        std::string(R"({"parameters": [)") + c.parameter +
        R"(], "states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B", "conditions": )" +
        c.condition + "}]}");
    c.set(a);
    h.Frames(1);
    EXPECT_EQ(a.currentState(), c.goes ? "B" : "A");
    h.scene().Destroy(*root);
  }
  EXPECT_EQ(ErrorCount(), 0u);
}

// An exit time lets a transition go once the state has played that far: a one-shot state at
// that point or any time after, a looping one only as a pass crosses it.
TEST_F(AnimatorTest, ExitTimeWaitsForThePointInTheClip) {
  auto& once = Make(R"({
    "states": [{"name": "Attack", "clip": "Swing"}, {"name": "Idle"}],
    "transitions": [{"from": "Attack", "to": "Idle", "exitTime": 0.75}],
    "clips": [{"name": "Swing", "length": 2}]
  })");
  h.Frames(5);  // 1.25 s of 2: past halfway, short of 0.75
  EXPECT_EQ(once.currentState(), "Attack");
  h.Frames(1);
  EXPECT_EQ(once.currentState(), "Idle");

  auto& looping = Make(R"({
    "parameters": [{"name": "Tired", "kind": "Bool"}],
    "states": [{"name": "Run", "clip": "Stride"}, {"name": "Rest"}],
    "transitions": [{"from": "Run", "to": "Rest", "exitTime": 0.5, "conditions": [{"parameter": "Tired"}]}],
    "clips": [{"name": "Stride", "length": 1, "loop": true}]
  })");
  h.Frames(3);  // 0.75: past this pass's exit point
  looping.SetBool("Tired", true);
  h.Frames(2);  // 1.25
  EXPECT_EQ(looping.currentState(), "Run");
  h.Frames(1);  // 1.5: the next pass reaches it
  EXPECT_EQ(looping.currentState(), "Rest");
}

// A cross-fade blends the leaving state's pose into the next one's over its duration; a
// property only the leaving state drove goes back to where it was.
TEST_F(AnimatorTest, ACrossFadeBlendsThePoses) {
  auto& a = Make(R"({
    "parameters": [{"name": "Go", "kind": "Trigger"}],
    "states": [{"name": "A", "clip": "Left"}, {"name": "B", "clip": "Right"}],
    "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Go"}], "duration": 1}],
    "clips": [
      {"name": "Left", "length": 1, "loop": true, "curves": [
        {"path": "Body", "property": "localPosition", "keys": [[0, -1, 0, 0]]},
        {"path": "Body", "property": "localScale", "keys": [[0, 2, 2, 2]]}]},
      {"name": "Right", "length": 1, "loop": true, "curves": [
        {"path": "Body", "property": "localPosition", "keys": [[0, 1, 0, 0]]},
        {"path": "", "property": "localEulerAngles", "keys": [[0, 0, 90, 0]]}]}]
  })");
  h.Frames(1);
  EXPECT_EQ(body->transform().localPosition().x, -1.0f);
  a.SetTrigger("Go");
  h.Frames(1);  // the fade starts
  EXPECT_TRUE(a.isInTransition());
  EXPECT_EQ(a.currentState(), "A");
  EXPECT_EQ(a.nextState(), "B");
  h.Frames(2);  // halfway
  EXPECT_NEAR(body->transform().localPosition().x, 0.0f, 1e-5f);
  EXPECT_NEAR(body->transform().localScale().x, 1.5f, 1e-5f);
  EXPECT_NEAR(root->transform().localEulerAngles().y, 45.0f, 1e-3f);
  h.Frames(2);
  EXPECT_FALSE(a.isInTransition());
  EXPECT_EQ(a.currentState(), "B");
  EXPECT_EQ(body->transform().localPosition().x, 1.0f);
  EXPECT_EQ(body->transform().localScale(), engine::Vec3(1));
  EXPECT_NEAR(root->transform().localEulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(AnimatorTest, PlayJumpsToAStateAtItsStart) {
  auto& a = Make(Player);
  h.Frames(3);
  a.Play("WalkB");
  EXPECT_EQ(a.currentState(), "WalkB");
  EXPECT_EQ(a.stateTime(), 0.0f);
  h.Frames(1);
  EXPECT_FLOAT_EQ(a.stateTime(), 0.25f);
  a.Play("Fly");  // unknown: reported, nothing else
  EXPECT_EQ(a.currentState(), "WalkB");
  EXPECT_EQ(ErrorCount(), 1u);
}

}  // namespace
