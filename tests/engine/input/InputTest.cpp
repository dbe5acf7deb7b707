#include <gtest/gtest.h>

#include <vector>

#include "Printers.h"
#include "engine/core/Errors.h"
#include "engine/input/Input.h"

namespace {

using engine::Input;
using engine::InputEvent;
using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;

TEST(Input, PressAndReleaseInOneFrameBothShow) {
  struct Case {
    const char* name;
    std::vector<InputEvent> frame1;
    std::vector<InputEvent> frame2;
    bool down1, up1, held1;
    bool down2, up2, held2;
    Vec2 position2;
  };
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

TEST(Input, TouchPhasesAcrossFrames) {
  using P = TouchPhase;
  struct Case {
    const char* name;
    std::vector<std::vector<InputEvent>> frames;
    std::vector<Touch> last;  // the touch list of the last frame
  };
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
    ASSERT_EQ(input.touchCount(), static_cast<int>(c.last.size()));
    for (int i = 0; i < input.touchCount(); ++i)
      EXPECT_EQ(input.GetTouch(i), c.last[static_cast<std::size_t>(i)]);
  }
}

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
  for (const auto& name : engine::KeyNames())
    EXPECT_EQ(engine::NormaliseKeyName(name), name);
  EXPECT_EQ(engine::KeyNames().size(), 26u + 10u + 7u);
}

TEST(Input, BadArgumentsAreRefused) {
  Input input;
  input.BeginFrame();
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

}  // namespace
