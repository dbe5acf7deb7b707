/*
 * Checks how Input turns raw mouse, touch and key events into state that is read once a frame.
 * Where a test has a table of frames, each case gets a fresh Input, and each frame is a BeginFrame
 * followed by that frame's events. BeginFrame has to come first because it drops what belonged to
 * the frame before: button edges, ended touches, keys, strokes and the event list. Held buttons,
 * the mouse position and touches still down carry over. The stroke tests also hand Input a clock
 * of their own, so that times can be compared exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Printers.h"
#include "engine/core/Errors.h"
#include "engine/input/Input.h"

namespace {

using engine::Input;
using engine::InputEvent;
using engine::Stroke;
using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;

// Down and up are edges that last for the frame they happen in, while held is the state after the
// last event fed. A press and a release inside one frame therefore read as down and up both true
// with held false, so a fast click is not lost between two frames.
TEST(Input, PressAndReleaseInOneFrameBothShow) {
  struct Case {
    const char* name;
    std::vector<InputEvent> frame1;
    std::vector<InputEvent> frame2;
    bool down1, up1, held1;
    bool down2, up2, held2;
    Vec2 position2;
  };
  // Button 0 is the one read in all four cases, so the case that presses button 1 expects false
  // throughout, yet its position still counts: {10, 20}. An empty second frame keeps the position
  // from the first, here {300, 20}.
  const Case cases[] = {
      {.name = "press, release next frame",
       .frame1 = {InputEvent::MouseDown(0, {10, 20})},
       .frame2 = {InputEvent::MouseUp(0, {300, 20})},
       .down1 = true,
       .up1 = false,
       .held1 = true,
       .down2 = false,
       .up2 = true,
       .held2 = false,
       .position2 = {300, 20}},
      {.name = "press and release in one frame",
       .frame1 = {InputEvent::MouseDown(0, {10, 20}), InputEvent::MouseUp(0, {300, 20})},
       .frame2 = {},
       .down1 = true,
       .up1 = true,
       .held1 = false,
       .down2 = false,
       .up2 = false,
       .held2 = false,
       .position2 = {300, 20}},
      {.name = "held across a frame with no events",
       .frame1 = {InputEvent::MouseDown(0, {10, 20})},
       .frame2 = {InputEvent::MouseMove({50, 60})},
       .down1 = true,
       .up1 = false,
       .held1 = true,
       .down2 = false,
       .up2 = false,
       .held2 = true,
       .position2 = {50, 60}},
      {.name = "another button leaves the primary alone",
       .frame1 = {InputEvent::MouseDown(1, {10, 20})},
       .frame2 = {InputEvent::MouseUp(1, {10, 20})},
       .down1 = false,
       .up1 = false,
       .held1 = false,
       .down2 = false,
       .up2 = false,
       .held2 = false,
       .position2 = {10, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Input input;
    input.BeginFrame();
    for (const auto& e : c.frame1)
      input.Apply(e);
    EXPECT_EQ(input.GetMouseButtonDown(0), c.down1);
    EXPECT_EQ(input.GetMouseButtonUp(0), c.up1);
    EXPECT_EQ(input.GetMouseButton(0), c.held1);
    input.BeginFrame();
    for (const auto& e : c.frame2)
      input.Apply(e);
    EXPECT_EQ(input.GetMouseButtonDown(0), c.down2);
    EXPECT_EQ(input.GetMouseButtonUp(0), c.up2);
    EXPECT_EQ(input.GetMouseButton(0), c.held2);
    EXPECT_EQ(input.mousePosition(), c.position2);
  }
}

// Without an event in a frame, a touch falls back to Stationary at its last position, and it
// leaves the list in the frame after Ended or Canceled. Began outranks a Moved in the same frame,
// though the position is the newer one: Began at {5, 5} and then Moved to {7, 5} reads as Began at
// {7, 5}.
TEST(Input, TouchPhasesAcrossFrames) {
  using P = TouchPhase;
  struct Case {
    const char* name;
    // One inner list per frame, fed in order; an empty one is a frame in which only BeginFrame
    // runs.
    std::vector<std::vector<InputEvent>> frames;
    std::vector<Touch> last;  // the touch list of the last frame
  };
  // A finger that begins and ends in one frame fills two entries with the same id, so that neither
  // phase is lost. A lift followed by a new touch-down in one frame leaves the finger down: after
  // Ended at {6, 5} and Began at {40, 40}, the next frame shows one Stationary touch at {40, 40}.
  const Case cases[] = {
      {.name = "a touch that began and gets no event is stationary",
       .frames = {{InputEvent::TouchAt(0, P::Began, {5, 5})}, {}},
       .last = {{0, {5, 5}, P::Stationary}}},
      {.name = "a moved touch with no further event is stationary",
       .frames = {{InputEvent::TouchAt(0, P::Began, {5, 5})}, {InputEvent::TouchAt(0, P::Moved, {9, 5})}, {}},
       .last = {{0, {9, 5}, P::Stationary}}},
      {.name = "moving reports the new position",
       .frames = {{InputEvent::TouchAt(0, P::Began, {5, 5})}, {InputEvent::TouchAt(0, P::Moved, {9, 5})}},
       .last = {{0, {9, 5}, P::Moved}}},
      {.name = "a move in the frame it began still reads as began",
       .frames = {{InputEvent::TouchAt(0, P::Began, {5, 5}), InputEvent::TouchAt(0, P::Moved, {7, 5})}},
       .last = {{0, {7, 5}, P::Began}}},
      {.name = "an ended touch shows for its frame, then is gone",
       .frames = {{InputEvent::TouchAt(0, P::Began, {5, 5})}, {InputEvent::TouchAt(0, P::Ended, {250, 5})}},
       .last = {{0, {250, 5}, P::Ended}}},
      {.name = "ended touches are forgotten next frame",
       .frames = {{InputEvent::TouchAt(0, P::Began, {5, 5})},
                  {InputEvent::TouchAt(0, P::Canceled, {5, 5})},
                  {}},
       .last = {}},
      {.name = "began and ended in one frame show as two entries",
       .frames = {{InputEvent::TouchAt(3, P::Began, {5, 5}), InputEvent::TouchAt(3, P::Ended, {250, 5})}},
       .last = {{3, {5, 5}, P::Began}, {3, {250, 5}, P::Ended}}},
      {.name = "and leave nothing behind",
       .frames = {{InputEvent::TouchAt(3, P::Began, {5, 5}), InputEvent::TouchAt(3, P::Ended, {250, 5})}, {}},
       .last = {}},
      {.name = "a finger lifted and put down again in one frame stays down",
       .frames = {{InputEvent::TouchAt(0, P::Began, {5, 5})},
                  {InputEvent::TouchAt(0, P::Ended, {6, 5}), InputEvent::TouchAt(0, P::Began, {40, 40})},
                  {}},
       .last = {{0, {40, 40}, P::Stationary}}},
      {.name = "two fingers keep the order they came down in",
       .frames = {{InputEvent::TouchAt(1, P::Began, {1, 1})},
                  {InputEvent::TouchAt(2, P::Began, {2, 2}), InputEvent::TouchAt(1, P::Moved, {3, 3})}},
       .last = {{1, {3, 3}, P::Moved}, {2, {2, 2}, P::Began}}},
      {.name = "a finger first seen moving joins as moved",
       .frames = {{InputEvent::TouchAt(7, P::Moved, {8, 8})}},
       .last = {{7, {8, 8}, P::Moved}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Input input;
    for (const auto& frame : c.frames) {
      input.BeginFrame();
      for (const auto& e : frame)
        input.Apply(e);
    }
    EXPECT_EQ(input.touches(), c.last);
    // Stops the test on a mismatch, since the loop below uses touchCount as the bound for indexing
    // the expected list.
    ASSERT_EQ(input.touchCount(), static_cast<int>(c.last.size()));
    for (int i = 0; i < input.touchCount(); ++i)
      EXPECT_EQ(input.GetTouch(i), c.last[static_cast<std::size_t>(i)]);
  }
}

// keysDown holds the stored spelling of each key, once, in the order of first press: h, Space, H
// gives H, Space. Lookups follow the same spelling rule, so h and H find the same key.
TEST(Input, KeysShowInTheFrameTheyWentDown) {
  Input input;
  input.BeginFrame();
  input.PressKey("h");
  input.PressKey("Space");
  input.PressKey("H");
  EXPECT_TRUE(input.GetKeyDown("H"));
  EXPECT_TRUE(input.GetKeyDown("h"));
  EXPECT_TRUE(input.GetKeyDown("space"));
  EXPECT_FALSE(input.GetKeyDown("U"));
  EXPECT_EQ(input.keysDown(), (std::vector<std::string>{"H", "Space"}));
  input.BeginFrame();
  EXPECT_FALSE(input.GetKeyDown("H"));
  EXPECT_TRUE(input.keysDown().empty());
}

// Matching ignores letter case but needs the whole name: ESCAPE gives Escape, while Spacebar is
// refused although it starts with Space. A refusal here is an empty optional, not an exception;
// PressKey and GetKeyDown are the ones that throw.
TEST(Input, KeyNamesNormalise) {
  struct Case {
    const char* given;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {.given = "H", .name = "H"},
      {.given = "u", .name = "U"},
      {.given = "7", .name = "7"},
      {.given = "Space", .name = "Space"},
      {.given = "ESCAPE", .name = "Escape"},
      {.given = "return", .name = "Return"},
      {.given = "Left", .name = "Left"},
      {.given = "down", .name = "Down"},
      {.given = "", .name = std::nullopt},
      {.given = "F13", .name = std::nullopt},
      {.given = "Keypad 7", .name = std::nullopt},
      {.given = "!", .name = std::nullopt},
      {.given = "Spacebar", .name = std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(engine::NormaliseKeyName(c.given), c.name) << c.given;
  // Names in the list must map to themselves, or a key recorded under its stored name could not be
  // fed back unchanged.
  for (const auto& name : engine::KeyNames())
    EXPECT_EQ(engine::NormaliseKeyName(name), name);
  // 26 letters, 10 digits and 7 named keys, 43 in all; adding a key means changing this sum.
  EXPECT_EQ(engine::KeyNames().size(), 26u + 10u + 7u);
}

TEST(Input, BadArgumentsAreRefused) {
  Input input;
  input.BeginFrame();
  // This single touch sets both baselines: index 1 is then one past the end of the touch list, and
  // the event list must still hold just one entry after all the refused calls.
  input.TouchEvent(0, TouchPhase::Began, {1, 1});
  EXPECT_THROW((void)input.GetMouseButtonDown(-1), engine::ArgumentOutOfRange);
  EXPECT_THROW((void)input.GetMouseButton(Input::MouseButtonCount), engine::ArgumentOutOfRange);
  EXPECT_THROW(input.PressMouse(9, {0, 0}), engine::ArgumentOutOfRange);
  EXPECT_THROW((void)input.GetTouch(1), engine::ArgumentOutOfRange);
  EXPECT_THROW((void)input.GetTouch(-1), engine::ArgumentOutOfRange);
  try {
    (void)input.GetKeyDown("Hh");
    ADD_FAILURE() << "an unknown key name was accepted";
  } catch (const engine::Error& e) {
    EXPECT_STREQ(e.what(), "unknown key name \"Hh\"");
  }
  EXPECT_THROW(input.PressKey("F13"), engine::Error);
  EXPECT_TRUE(input.keysDown().empty());
  EXPECT_EQ(input.frameEvents().size(), 1u);  // the refused calls changed nothing
}

// frameEvents records changes, not calls. A Stationary event for a finger already resting at that
// spot adds nothing, but the same phase for an unseen finger brings in a new touch and is listed.
// Keys appear under their stored name, so u comes back as U.
TEST(Input, FrameEventsListWhatChangedSinceBeginFrame) {
  Input input;
  input.BeginFrame();
  input.TouchEvent(0, TouchPhase::Began, {1, 1});
  input.BeginFrame();
  input.TouchEvent(0, TouchPhase::Stationary, {1, 1});  // changes nothing
  input.TouchEvent(1, TouchPhase::Stationary, {4, 4});  // a finger not seen before
  input.MoveMouse({2, 3});
  input.PressKey("u");
  const std::vector<InputEvent> expected = {InputEvent::TouchAt(1, TouchPhase::Stationary, {4, 4}),
                                            InputEvent::MouseMove({2, 3}), InputEvent::KeyDown("U")};
  EXPECT_EQ(input.frameEvents(), expected);
  input.BeginFrame();
  EXPECT_TRUE(input.frameEvents().empty());
}

// A 300-pixel flick down the screen over 125 ms (down at 560, a move to 260, the lift there), fed
// by touch and by mouse, its events split over frames three ways, at three frame rates: the
// stroke runs from where it came down to where it lifted and lasts as long as its events say.
TEST(Input, AStrokeRunsFromTouchDownToLiftWhateverTheFrames) {
  enum class By { Touch, Mouse };
  enum class Split { OneFrame, DownAndMoveThenLift, EachItsOwnFrame };
  const struct {
    By by;
    Split split;
    int framesPerSecond;
  } cases[] = {
      {By::Touch, Split::OneFrame, 60},
      {By::Touch, Split::DownAndMoveThenLift, 60},
      {By::Touch, Split::EachItsOwnFrame, 60},
      {By::Touch, Split::OneFrame, 30},
      {By::Touch, Split::DownAndMoveThenLift, 30},
      {By::Touch, Split::EachItsOwnFrame, 30},
      {By::Touch, Split::OneFrame, 10},
      {By::Touch, Split::DownAndMoveThenLift, 10},
      {By::Touch, Split::EachItsOwnFrame, 10},
      {By::Mouse, Split::OneFrame, 60},
      {By::Mouse, Split::DownAndMoveThenLift, 30},
      {By::Mouse, Split::EachItsOwnFrame, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.by == By::Touch ? "touch" : "mouse") + ", split " +
                 std::to_string(static_cast<int>(c.split)) + ", " + std::to_string(c.framesPerSecond) +
                 " fps");
    // 2.0, 2.0625 and 2.125 are all exact in binary, so the difference is exactly 0.125 and can be
    // compared with EXPECT_EQ.
    const double start = 2.0;
    const std::vector<InputEvent> flick =
        c.by == By::Touch
            ? std::vector<InputEvent>{InputEvent::TouchAt(4, TouchPhase::Began, {360, 560}, start),
                                      InputEvent::TouchAt(4, TouchPhase::Moved, {360, 260}, start + 0.0625),
                                      InputEvent::TouchAt(4, TouchPhase::Ended, {360, 260}, start + 0.125)}
            : std::vector<InputEvent>{InputEvent::MouseDown(0, {360, 560}, start),
                                      InputEvent::MouseMove({360, 260}, start + 0.0625),
                                      InputEvent::MouseUp(0, {360, 260}, start + 0.125)};
    const std::vector<std::vector<InputEvent>> frames =
        c.split == Split::OneFrame ? std::vector<std::vector<InputEvent>>{flick}
        : c.split == Split::DownAndMoveThenLift
            ? std::vector<std::vector<InputEvent>>{{flick[0], flick[1]}, {flick[2]}}
            : std::vector<std::vector<InputEvent>>{{flick[0]}, {flick[1]}, {flick[2]}};
    // The frames' own clock, which the timed events must not follow.
    double frameStart = start;
    // The clock is read through a reference to frameStart, which must therefore outlive the Input.
    Input input([&] { return frameStart; });
    std::vector<Stroke> seen;
    for (std::size_t f = 0; f < frames.size(); ++f) {
      input.BeginFrame();
      for (const InputEvent& e : frames[f])
        input.Apply(e);
      if (f + 1 < frames.size()) {
        EXPECT_TRUE(input.strokes().empty()) << "frame " << f;
      }
      seen.insert(seen.end(), input.strokes().begin(), input.strokes().end());
      // At 10 fps with one event per frame the clock reads 2.0, 2.1 and 2.2, so a stroke timed by
      // it would last 0.2 instead of 0.125.
      frameStart += 1.0 / c.framesPerSecond;
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].fingerId, c.by == By::Touch ? 4 : Stroke::MouseStroke);
    EXPECT_EQ(seen[0].from, Vec2(360, 560));
    EXPECT_EQ(seen[0].to, Vec2(360, 260));
    EXPECT_EQ(seen[0].duration(), 0.125);
    input.BeginFrame();
    EXPECT_TRUE(input.strokes().empty());
  }
}

// What ends a stroke and what does not; events without times of their own are timed by the clock
// when they are fed.
TEST(Input, StrokesEndOnlyOnALiftAfterATouchDown) {
  using P = TouchPhase;
  struct Case {
    const char* name;
    std::vector<std::vector<InputEvent>> frames;  // the clock reads 10, 11, 12, ... in them
    std::vector<Stroke> last;                     // the strokes of the last frame
  };
  // In the first case the touch begins while the clock reads 10, an empty frame passes at 11, and
  // the lift at 12 gives a stroke from 10.0 to 12.0. In the last case the second Began replaces
  // the first, so the stroke starts at {50, 50} and 11.0. Strokes are listed by lift, so finger 2
  // comes before finger 1.
  const Case cases[] = {
      {"untimed events: the frames' clock",
       {{InputEvent::TouchAt(0, P::Began, {1, 1})}, {}, {InputEvent::TouchAt(0, P::Ended, {1, 300})}},
       {{0, {1, 1}, {1, 300}, 10.0, 12.0}}},
      {"a cancelled touch is no stroke",
       {{InputEvent::TouchAt(0, P::Began, {1, 1})}, {InputEvent::TouchAt(0, P::Canceled, {1, 300})}},
       {}},
      {"a lift whose touch-down came before the window saw it",
       {{InputEvent::TouchAt(0, P::Moved, {1, 1})}, {InputEvent::TouchAt(0, P::Ended, {1, 300})}},
       {}},
      {"a release without its press, and other buttons",
       {{InputEvent::MouseDown(1, {1, 1})},
        {InputEvent::MouseUp(1, {1, 300}), InputEvent::MouseUp(0, {1, 300})}},
       {}},
      {"two fingers, each its own stroke, in the order they lift",
       {{InputEvent::TouchAt(1, P::Began, {1, 1}), InputEvent::TouchAt(2, P::Began, {500, 500})},
        {InputEvent::TouchAt(2, P::Ended, {200, 500}), InputEvent::TouchAt(1, P::Ended, {1, 300})}},
       {{2, {500, 500}, {200, 500}, 10.0, 11.0}, {1, {1, 1}, {1, 300}, 10.0, 11.0}}},
      {"a second touch-down of a finger whose lift was lost starts afresh",
       {{InputEvent::TouchAt(0, P::Began, {1, 1})},
        {InputEvent::TouchAt(0, P::Began, {50, 50})},
        {InputEvent::TouchAt(0, P::Ended, {50, 400})}},
       {{0, {50, 50}, {50, 400}, 11.0, 12.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double now = 10.0;
    Input input([&] { return now; });
    for (const auto& frame : c.frames) {
      input.BeginFrame();
      for (const auto& e : frame)
        input.Apply(e);
      // Advanced after the frame's events, so that they all share one time and the first frame
      // reads 10.
      now += 1.0;
    }
    EXPECT_EQ(input.strokes(), c.last);
  }
}

}  // namespace
