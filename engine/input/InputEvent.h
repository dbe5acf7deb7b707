#pragma once

// One raw input event: what the window's event translation, a replay or a test feeds into Input,
// and what a recording writes out.

#include <string>

#include "engine/input/Touch.h"
#include "engine/math/Math.h"

namespace engine {

enum class InputEventKind { MouseDown, MouseUp, MouseMove, Touch, Key };

struct InputEvent {
  InputEventKind kind = InputEventKind::Key;
  int button = 0;                        // mouse down and up
  int fingerId = 0;                      // touch
  TouchPhase phase = TouchPhase::Began;  // touch
  Vec2 position{0.0f, 0.0f};             // mouse and touch, game pixels
  std::string key;                       // key, by its normalised name

  static InputEvent MouseDown(int button, Vec2 position) {
    return {InputEventKind::MouseDown, button, 0, TouchPhase::Began, position, {}};
  }
  static InputEvent MouseUp(int button, Vec2 position) {
    return {InputEventKind::MouseUp, button, 0, TouchPhase::Began, position, {}};
  }
  static InputEvent MouseMove(Vec2 position) {
    return {InputEventKind::MouseMove, 0, 0, TouchPhase::Began, position, {}};
  }
  static InputEvent TouchAt(int fingerId, TouchPhase phase, Vec2 position) {
    return {InputEventKind::Touch, 0, fingerId, phase, position, {}};
  }
  static InputEvent KeyDown(std::string key) {
    return {InputEventKind::Key, 0, 0, TouchPhase::Began, {0.0f, 0.0f}, std::move(key)};
  }

  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

}  // namespace engine
