/*
 * Checks that a controller is validated before it is used, whether it is read from JSON or built
 * in code. The JSON tests wrap a controller in an object entry and pass it to
 * Content::BuildObject, first whole and then with one value replaced per case, comparing the full
 * text of the ContentError. The last test gives a controller straight to SetController, which
 * throws a ControllerError naming the faulty entry. The animation components are registered before
 * content is built, so that the type "Animator" is known.
 */
#include <gtest/gtest.h>

#include "AnimatorFixture.h"
#include "engine/animation/AnimationComponents.h"
#include "engine/resources/Content.h"

namespace {

using animation_test::AnimatorTest;

// A controller that is whole; each case below spoils one entry of it.
nlohmann::json Whole() {
  // The case table addresses entries by index, so their order matters: transition 0 leaves Any on
  // the Trigger, and transition 1 tests the Integer. Reordering or removing entries would make the
  // cases spoil something else.
  return nlohmann::json::parse(R"({
    "type": "Animator",
    "parameters": [{"name": "Go", "kind": "Trigger"}, {"name": "Level", "kind": "Integer", "default": 1}],
    "defaultState": "Idle",
    "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Walk", "clip": "Idle", "speed": 2}],
    "transitions": [{"from": "Any", "to": "Walk", "conditions": [{"parameter": "Go"}], "duration": 0.1},
                    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Level", "greater": 2}]}],
    "clips": [{"name": "Idle", "length": 1, "loop": true,
               "curves": [{"path": "Body", "property": "localPosition", "keys": [[0, 0, 0, 0], [1, 0, 1, 0]]}],
               "events": [{"time": 0.5, "function": "HandHit"}]}]
  })");
}

TEST(AnimatorContent, AWholeControllerIsRead) {
  engine::RegisterAnimationComponents();
  engine::Content content(ROLLBRIDGE_CONTENT_DIR);
  // The inner braces around Whole() make "components" an array of one, which is why error paths
  // contain /components/0.
  const nlohmann::json entry = {{"name", "Player"}, {"components", {Whole()}}};
  auto object = content.BuildObject(entry, "player.json", "/root");
  const auto* a = object->GetComponent<engine::Animator>();
  ASSERT_NE(a, nullptr);
  const engine::AnimatorController& c = *a->controller();
  EXPECT_EQ(c.states.size(), 2u);
  EXPECT_EQ(c.transitions[1].conditions[0].mode, engine::ConditionMode::Greater);
  EXPECT_EQ(c.clips[0].events[0].function, "HandHit");
  // The default state is already current after loading, before a single frame has run.
  EXPECT_EQ(a->currentState(), "Idle");
}

TEST(AnimatorContent, BadEntriesAreRefusedWithFileAndPath) {
  struct Case {
    const char* pointer;  // where to put the bad value (a JSON pointer into the whole controller)
    const char* value;
    const char* message;
  };
  // The path in a message is not always the pointer that was changed: a condition lacking a
  // comparison is reported at its "parameter", and one with two comparisons at "less". Naming the
  // second parameter "Go" also leaves transition 1 asking for a "Level" that is gone, so that case
  // also fixes that the duplicate is reported first. Key times must strictly rise, so a second key
  // at 0 is refused, and emptying the conditions of transition 1 fails because it has no exit time
  // either.
  const Case cases[] = {
      {"/parameters/0/kind", R"("Toggle")",
       R"(/parameters/0/kind: expected one of "Trigger", "Bool", "Integer", "Float", found "Toggle")"},
      {"/parameters/1/name", R"("Go")", R"(/parameters/1/name: a second parameter named "Go")"},
      {"/parameters/1/default", "1.5", "/parameters/1/default: expected a whole number, found a number"},
      {"/parameters/0/default", "true", "/parameters/0/default: a Trigger has no default: it starts unset"},
      {"/defaultState", R"("Run")", R"(/defaultState: no state named "Run")"},
      {"/states/1/clip", R"("Walk")", R"(/states/1/clip: no clip named "Walk")"},
      {"/states/1/speed", "-1", "/states/1/speed: expected a speed of 0 or more"},
      {"/transitions/0/to", R"("Jump")", R"(/transitions/0/to: no state named "Jump")"},
      {"/transitions/1/from", R"("Jump")", R"(/transitions/1/from: no state named "Jump")"},
      {"/transitions/0/conditions/0/parameter", R"("Went")",
       R"(/transitions/0/conditions/0/parameter: no parameter named "Went")"},
      {"/transitions/1/conditions/0", R"({"parameter": "Level"})",
       R"(/transitions/1/conditions/0/parameter: an Integer needs "equals", "greater" or "less")"},
      {"/transitions/1/conditions/0", R"({"parameter": "Go", "equals": 1})",
       "/transitions/1/conditions/0/equals: a Trigger is only tested for being set"},
      {"/transitions/1/conditions/0", R"({"parameter": "Level", "less": 1, "greater": 0})",
       R"(/transitions/1/conditions/0/less: expected one of "equals", "greater" and "less", not several)"},
      {"/transitions/1/conditions", "[]",
       "/transitions/1/conditions: a transition needs conditions or an exit time"},
      {"/transitions/0/duration", "-0.1", "/transitions/0/duration: expected a duration of 0 or more"},
      {"/transitions/0/delay", "1", "/transitions/0/delay: unknown field"},
      {"/clips/0/length", "0", "/clips/0/length: expected a length above 0"},
      {"/clips/0/curves/0/property", R"("position")",
       R"(/clips/0/curves/0/property: expected one of "localPosition", "localEulerAngles", "localScale", found "position")"},
      {"/clips/0/curves/0/keys/1", "[1, 0, 1]", "/clips/0/curves/0/keys/1: expected [time, x, y, z]"},
      {"/clips/0/curves/0/keys/1", "[0, 0, 1, 0]",
       "/clips/0/curves/0/keys/1: expected a time after the key before"},
      {"/clips/0/curves/0/keys/1", "[2, 0, 1, 0]",
       "/clips/0/curves/0/keys/1: expected a time from 0 to the clip's length"},
      {"/clips/0/events/0/time", "1.5",
       "/clips/0/events/0/time: expected a time from 0 to the clip's length"},
      {"/clips/0/events/0/function", R"("")",
       "/clips/0/events/0/function: missing: an event names the operation it calls"},
  };
  engine::RegisterAnimationComponents();
  engine::Content content(ROLLBRIDGE_CONTENT_DIR);
  for (const Case& c : cases) {
    // A new copy for each case keeps the faults from adding up, so the error can only come from
    // the value set here.
    nlohmann::json controller = Whole();
    // Indexing with a JSON pointer creates a missing member, which is how "delay" and the
    // Trigger's "default" get added rather than replaced.
    controller[nlohmann::json::json_pointer(c.pointer)] = nlohmann::json::parse(c.value);
    const nlohmann::json entry = {{"name", "Player"}, {"components", {controller}}};
    try {
      content.BuildObject(entry, "player.json", "/root");
      // Reached only if nothing was thrown. The failure is not fatal, so the remaining cases still
      // run.
      ADD_FAILURE() << "accepted " << c.pointer << " = " << c.value;
    } catch (const engine::ContentError& e) {
      // The whole text is compared, so the file name, the path from /root and the wording are all
      // part of what is tested.
      EXPECT_EQ(std::string(e.what()), std::string("player.json: /root/components/0") + c.message);
    }
  }
}

// Controllers built in code are checked the same way.
TEST_F(AnimatorTest, ACodeBuiltControllerIsCheckedWhenSet) {
  // An empty controller is accepted here; the states come later through SetController.
  auto& a = Make(R"({})");
  engine::AnimatorController c;
  c.states.emplace_back().name = "Idle";
  engine::AnimatorTransition& t = c.transitions.emplace_back();
  t.to = "Walk";
  // With an exit time the transition needs no conditions, so the unknown target is the only fault
  // left to report.
  t.hasExitTime = true;
  try {
    a.SetController(c);
    ADD_FAILURE() << "accepted";
  } catch (const engine::ControllerError& e) {
    // There is no file behind this controller, so the place is given relative to the controller,
    // without a leading slash.
    EXPECT_EQ(e.where(), "transitions/0/to");
    EXPECT_EQ(std::string(e.what()), "animator controller: transitions/0/to: no state named \"Walk\"");
  }
  // Adding the state that the transition names mends the same controller, which is then accepted
  // by an animator that refused it a moment ago.
  c.states.emplace_back().name = "Walk";
  a.SetController(c);
  // Four frames of 0.25 s add up to exactly that second, so reaching the exit point is enough and
  // it need not be passed.
  h.Frames(4);  // exit time 1 with no clip: a state without a clip lasts a second
  EXPECT_EQ(a.currentState(), "Walk");
}

}  // namespace
