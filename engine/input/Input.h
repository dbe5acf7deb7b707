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
//     key repeats of a held key are not presses and are not fed;
//   - a press, move or touch may carry the time it happened, in seconds on the input's clock
//     (the engine's elapsed wall clock): a window knows when each of its events came, which is
//     not when the frame that takes them in starts. One that carries none is timed when it is fed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Module.h"
#include "engine/core/Time.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Touch.h"
#include "engine/math/Math.h"

namespace engine {

// The canonical name of a key ("H", "7", "Space", "Escape", "Return", "Left", "Right", "Up",
// "Down"), matched without regard to case; nothing for a key the game has no name for.
std::optional<std::string> NormaliseKeyName(std::string_view name);

// Every canonical key name.
const std::vector<std::string>& KeyNames();

// A press of the primary mouse button or a finger's touch, from where and when it came down to
// where and when it lifted: what a swipe is measured on, whatever happened to the pointer between
// and however many frames it spanned.
struct Stroke {
  int fingerId = MouseStroke;  // the finger, or MouseStroke for the primary mouse button
  Vec2 from{0.0f, 0.0f};
  Vec2 to{0.0f, 0.0f};
  double startTime = 0.0;  // seconds on the input's clock
  double endTime = 0.0;
  double duration() const { return endTime - startTime; }
  static constexpr int MouseStroke = -1;
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

class Input : public Module {
 public:
  static constexpr int MouseButtonCount = 5;

  // `clock` times the events that carry no time of their own; without one they all count as
  // happening at 0, so that strokes built from them last no time at all.
  explicit Input(ElapsedClock clock = {}) : clock_(std::move(clock)) {}
  // The input clock's reading now: what a window measures its events' ages back from.
  double Now() const { return clock_ ? clock_() : 0.0; }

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

  // The strokes that ended in this frame (a lift, a release of the primary button), in the order
  // they ended. A cancelled touch ends none; a lift whose touch-down was never seen ends none.
  const std::vector<Stroke>& strokes() const { return strokes_; }

  // Whether the key went down in this frame. An unknown key name raises Error: a misspelt name
  // would otherwise never fire and never say why.
  bool GetKeyDown(std::string_view key) const;
  // Keys that went down in this frame, canonical names, in order of their first press.
  const std::vector<std::string>& keysDown() const { return keysDown_; }

  // Starts a frame: forgets this-frame events (downs, ups, keys, ended and cancelled touches);
  // a touch that began or moved and gets no event in the new frame is stationary.
  void BeginFrame();
  void PressMouse(int button, Vec2 position, std::optional<double> time = {});
  void ReleaseMouse(int button, Vec2 position, std::optional<double> time = {});
  void MoveMouse(Vec2 position, std::optional<double> time = {});
  // Began, Moved, Stationary, Ended or Canceled for a finger. A finger reported moving, still or
  // lifting without having begun (it was down before the window saw it) joins the list as it is.
  void TouchEvent(int fingerId, TouchPhase phase, Vec2 position, std::optional<double> time = {});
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
  // A stroke of `fingerId` begins, ends (into strokes_) or is dropped.
  void BeginStroke(int fingerId, Vec2 at, double time);
  void EndStroke(int fingerId, Vec2 at, double time, bool lifted);

  struct OpenStroke {
    int fingerId;
    Vec2 from;
    double startTime;
  };

  ElapsedClock clock_;

  Button buttons_[MouseButtonCount];
  Vec2 mousePosition_{0.0f, 0.0f};
  std::vector<Touch> touches_;
  std::vector<std::string> keysDown_;
  std::vector<InputEvent> frameEvents_;
  std::vector<OpenStroke> open_;  // pointers down, across frames
  std::vector<Stroke> strokes_;
};

}  // namespace engine
