#pragma once

// One raw input event: what the window's event translation, a replay or a test feeds into Input,
// and what a recording writes out.

#include <optional>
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
  // When it happened, in seconds on Input's clock, where the platform says so; without it the
  // event counts as happening when it is fed.
  std::optional<double> time;

  static InputEvent MouseDown(int button, Vec2 position, std::optional<double> time = {}) {
    return {InputEventKind::MouseDown, button, 0, TouchPhase::Began, position, {}, time};
  }
  static InputEvent MouseUp(int button, Vec2 position, std::optional<double> time = {}) {
    return {InputEventKind::MouseUp, button, 0, TouchPhase::Began, position, {}, time};
  }
  static InputEvent MouseMove(Vec2 position, std::optional<double> time = {}) {
    return {InputEventKind::MouseMove, 0, 0, TouchPhase::Began, position, {}, time};
  }
  static InputEvent TouchAt(int fingerId, TouchPhase phase, Vec2 position, std::optional<double> time = {}) {
    return {InputEventKind::Touch, 0, fingerId, phase, position, {}, time};
  }
  static InputEvent KeyDown(std::string key) {
    return {InputEventKind::Key, 0, 0, TouchPhase::Began, {0.0f, 0.0f}, std::move(key), {}};
  }

  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

}  // namespace engine
