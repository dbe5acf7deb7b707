#pragma once

// This frame's input: mouse buttons and the pointer, touches with their phase, and keys that
// went down. Components read it through `engine.GetModule<Input>()`.
//
// Feeding, once per frame before the engine runs the frame: BeginFrame(), then every event of
// the frame in the order it happened. The window's event translation, a replay and the tests
// all feed through the same calls, so the game cannot tell them apart:
//   - positions are game pixels (x right, y up, origin bottom left), already scaled from the window;
//   - mouse buttons: 0 primary, 1 secondary, 2 middle, 3 and 4 the side buttons;
//   - keys are named as NormaliseKeyName() answers (SDL's key names normalise to the same names);
//     key repeats of a held key are not presses and are not fed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Module.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Touch.h"
#include "engine/math/Math.h"

namespace engine {

// The canonical name of a key ("H", "7", "Space", "Escape", "Return", "Left", "Right", "Up",
// "Down"), matched without regard to case; nothing for a key the game has no name for.
std::optional<std::string> NormaliseKeyName(std::string_view name);

// Every canonical key name.
const std::vector<std::string>& KeyNames();

class Input : public Module {
 public:
  static constexpr int MouseButtonCount = 5;

  // Went down / went up in this frame; both show when a press and its release share a frame.
  // A button outside 0..MouseButtonCount-1 raises ArgumentOutOfRange.
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  // Held after this frame's events.
  bool GetMouseButton(int button) const;
  // Where the pointer was last seen (press, release or move).
  Vec2 mousePosition() const { return mousePosition_; }

  // Fingers of this frame in the order they first touched. A finger that lifts in the frame it
  // came down shows twice: once as began, then as ended.
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // Raises ArgumentOutOfRange for an index outside 0..touchCount()-1.
  const Touch& GetTouch(int index) const;

  // Whether the key went down in this frame. An unknown key name raises Error: a misspelt name
  // would otherwise never fire and never say why.
  bool GetKeyDown(std::string_view key) const;
  // Keys that went down in this frame, canonical names, in order of their first press.
  const std::vector<std::string>& keysDown() const { return keysDown_; }

  // Starts a frame: forgets this-frame events (downs, ups, keys, ended and cancelled touches);
  // a touch that began or moved and gets no event in the new frame is stationary.
  void BeginFrame();
  void PressMouse(int button, Vec2 position);
  void ReleaseMouse(int button, Vec2 position);
  void MoveMouse(Vec2 position);
  // Began, Moved, Stationary, Ended or Canceled for a finger. A finger reported moving, still or
  // lifting without having begun (it was down before the window saw it) joins the list as it is.
  void TouchEvent(int fingerId, TouchPhase phase, Vec2 position);
  // A key by any name NormaliseKeyName() knows; raises Error for another.
  void PressKey(std::string_view key);
  void Apply(const InputEvent& event);

  // The events fed since BeginFrame(), in order, which is what a recording writes. A stationary
  // report that changed nothing is left out.
  const std::vector<InputEvent>& frameEvents() const { return frameEvents_; }

 private:
  struct Button {
    bool down = false;
    bool up = false;
    bool held = false;
  };
  const Button& ButtonAt(int button) const;
  Button& ButtonAt(int button);
  Touch* ActiveTouch(int fingerId);

  Button buttons_[MouseButtonCount];
  Vec2 mousePosition_{0.0f, 0.0f};
  std::vector<Touch> touches_;
  std::vector<std::string> keysDown_;
  std::vector<InputEvent> frameEvents_;
};

}  // namespace engine
