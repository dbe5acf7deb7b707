// The character's animation requests turned into controller parameters: a trigger once per change.

#include <gtest/gtest.h>

#include <string>

#include "character/CharAnimator.h"
#include "engine/animation/Animator.h"
#include "support/Harness.h"
#include "support/RunScene.h"

namespace {

// Builds a controller with one state for each of the three triggers, so that the current state
// shows which trigger was consumed. Run and Gear lead to no transition and serve only to read back
// what was written to them.
engine::AnimatorController Controller() {
  engine::AnimatorController c;
  for (const char* trigger : {"Jumping", "Walking", "WalkingF"})
    c.parameters.push_back({trigger, engine::ParameterKind::Trigger, 0.0});
  c.parameters.push_back({"Run", engine::ParameterKind::Bool, 0.0});
  c.parameters.push_back({"Gear", engine::ParameterKind::Integer, 0.0});
  for (const char* name : {"Idle", "Forward", "Backward"}) {
    engine::AnimatorState state;
    state.name = name;
    c.states.push_back(state);
  }
  c.defaultState = "Idle";
  // Trigger, then the state it leads to. The names do not match: "Jumping" leads to Idle.
  const std::pair<const char*, const char*> edges[] = {
      {"Jumping", "Idle"}, {"WalkingF", "Forward"}, {"Walking", "Backward"}};
  for (const auto& [trigger, to] : edges) {
    engine::AnimatorTransition t;
    t.to = to;
    engine::AnimatorCondition condition;
    condition.parameter = trigger;
    t.conditions.push_back(condition);
    c.transitions.push_back(t);
  }
  return c;
}

// Keeps the engine animator and the component under test on separate objects and does not connect
// them. Each test calls SetUp itself, which lets one of them try requests without a controller.
class CharAnimatorTest : public ::testing::Test {
 protected:
  // Must stay the first member: members are initialised in the order of declaration, and both
  // initialisers below create objects in its scene.
  testing_support::Harness h;
  engine::Animator& controller = MakeController();
  CharAnimator& animator = h.scene().CreateObject("Player").AddComponent<CharAnimator>();

  engine::Animator& MakeController() {
    auto& a = h.scene().CreateObject("Model").AddComponent<engine::Animator>();
    a.SetController(Controller());
    return a;
  }
};

// A model whose isState is false stands for a trigger, which is fired once and not held like a
// value.
TEST_F(CharAnimatorTest, SetUpRegistersTheThreeTriggers) {
  animator.SetUp(&controller);
  const auto& models = animator.animations();
  ASSERT_EQ(models.size(), 3u);
  EXPECT_EQ(models.at(CharAnimation::Idle).animName(), "Jumping");
  EXPECT_EQ(models.at(CharAnimation::MoveBackward).animName(), "Walking");
  EXPECT_EQ(models.at(CharAnimation::MoveForward).animName(), "WalkingF");
  for (const auto& [which, model] : models)
    EXPECT_FALSE(model.isState());
}

// The movement asks every physics step; the controller hears of a change once.
TEST_F(CharAnimatorTest, FiftyRequestsForTheSameAnimationFireItsTriggerOnce) {
  animator.SetUp(&controller);
  animator.SetAnimation(CharAnimation::MoveForward, -1, true);
  // Still pending, because no frame has passed in which a transition could consume it.
  EXPECT_TRUE(controller.GetTrigger("WalkingF"));
  h.Frames(1);
  EXPECT_EQ(controller.currentState(), "Forward");
  EXPECT_FALSE(controller.GetTrigger("WalkingF"));  // the transition consumed it
  // Counts from 1 because the request above was the first of the fifty. A trigger fired again
  // would show as set right after the request, before the frame could consume it.
  for (int i = 1; i < 50; ++i) {
    animator.SetAnimation(CharAnimation::MoveForward, -1, true);
    EXPECT_FALSE(controller.GetTrigger("WalkingF")) << "request " << i;
    h.Frames(1);
  }
  EXPECT_EQ(controller.currentState(), "Forward");
}

// Triggers stay set until a transition consumes them. Without the reset, an old one could later
// pull the controller back into a state that is no longer wanted.
TEST_F(CharAnimatorTest, EachChangeResetsTheTriggerBeforeAndSetsTheNewOne) {
  animator.SetUp(&controller);
  // The component begins at Idle, whose trigger is "Jumping", so the first change has to clear
  // this one.
  controller.SetTrigger("Jumping");  // pending from before
  struct Step {
    CharAnimation request;
    const char* set;
    const char* reset;
  };
  const Step steps[] = {{CharAnimation::MoveForward, "WalkingF", "Jumping"},
                        {CharAnimation::MoveBackward, "Walking", "WalkingF"},
                        {CharAnimation::Idle, "Jumping", "Walking"}};
  for (const Step& s : steps) {
    animator.SetAnimation(s.request, -1, true);  // no frame between: nothing consumed the last one
    EXPECT_TRUE(controller.GetTrigger(s.set)) << s.set;
    EXPECT_FALSE(controller.GetTrigger(s.reset)) << s.reset;
    EXPECT_EQ(animator.currentCharAnimation(), s.request);
  }
}

// The current animation must not move ahead of the controller: if it did, the same request made
// after a later SetUp would look like a repeat and fire nothing.
TEST_F(CharAnimatorTest, WithoutAControllerRequestsChangeNothing) {
  animator.SetAnimation(CharAnimation::MoveForward, -1, true);
  EXPECT_EQ(animator.currentCharAnimation(), CharAnimation::Idle);
  animator.SetUp(nullptr);
  animator.SetAnimation(CharAnimation::MoveBackward, -1, true);
  EXPECT_EQ(animator.currentCharAnimation(), CharAnimation::Idle);
}

TEST_F(CharAnimatorTest, StateParametersTakeTheLevelOrTheActiveFlag) {
  animator.SetUp(&controller);
  // Registering under a key already in use replaces the trigger model that SetUp put there.
  animator.RegisterAnimation(CharAnimation::MoveForward, AnimationModel("Gear", true));
  animator.RegisterAnimation(CharAnimation::MoveBackward, AnimationModel("Run", true));
  // The integer parameter takes the level, 3; the boolean below takes the active flag and ignores
  // the level of -1.
  animator.SetAnimation(CharAnimation::MoveForward, 3, true);
  EXPECT_EQ(controller.GetInteger("Gear"), 3);
  EXPECT_EQ(animator.currentCharAnimation(), CharAnimation::MoveForward);
  // From a state parameter to another nothing is reset, and a repeat is applied again.
  animator.SetAnimation(CharAnimation::MoveBackward, -1, true);
  EXPECT_TRUE(controller.GetBool("Run"));
  animator.SetAnimation(CharAnimation::MoveBackward, -1, false);
  EXPECT_FALSE(controller.GetBool("Run"));
  // Still 3 after two requests for the other parameter, so leaving a state parameter does not
  // clear it.
  EXPECT_EQ(controller.GetInteger("Gear"), 3);
}

// The player's own controller walks forward while collecting, backward while spending, and idles
// when it stands.
TEST(PlayerAnimation, FollowsTheRun) {
  run_test::RunScene run;
  // Up runs along column 1 from row 1. Four collectibles raise the length from 1 to 5 and three
  // gaps lower it to 2, so the character never waits before a gap; it collects once more and rests
  // before the wall in row 10.
  run.Build(run_test::Grid({"444", "414", "424", "424", "424", "424", "434", "434", "434", "424", "444"}));
  engine::Animator* controller = run.animator().animator();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->currentState(), "Idle");
  // Gives up after 120 frames, so a state that is never reached fails the test and does not hang
  // it. The ASSERT leaves only the lambda.
  const auto until = [&](CharState state) {
    for (int i = 0; i < 120 && run.movement().state() != state; ++i)
      run.Frame();
    ASSERT_EQ(run.movement().state(), state);
    run.Frames(8);  // past the cross-fade
  };
  run.Swipe(Direction::Up);
  until(CharState::Collecting);
  EXPECT_EQ(controller->currentState(), "WalkForward");
  until(CharState::Consuming);
  EXPECT_EQ(controller->currentState(), "WalkBackward");
  // The last collectible follows the gaps, so the idle state is checked only once the character
  // has come to rest and the cross-fade is over.
  run.UntilRest();
  run.Frames(8);
  EXPECT_EQ(controller->currentState(), "Idle");
  EXPECT_EQ(run.ErrorsText(), "");
}

}  // namespace
