/*
 * Turns the events fed during a frame into state that can be queried: button flags, pointer
 * position, a touch list, keys that went down and finished strokes. BeginFrame clears what belongs
 * to one frame, while held buttons, the pointer position and the open strokes carry over. Mouse
 * and touch calls share BeginStroke and EndStroke, which pair a touch-down with its lift across
 * frames. Apply routes a stored event to the same feeding calls, and these record what they take
 * in frameEvents_, so a recorded frame can be fed back in order.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Errors.h"

namespace engine {

namespace {

const char* const NamedKeys[] = {"Space", "Escape", "Return", "Left", "Right", "Up", "Down"};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads b for as many characters as a has. The
  // unsigned char casts keep tolower defined for negative chars.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool Ends(TouchPhase phase) {
  return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

}  // namespace

std::optional<std::string> NormaliseKeyName(std::string_view name) {
  // A single character is settled here: "h" gives "H" and "7" stays, while a blank or punctuation
  // gives nothing, since the space bar is known only as "Space". An empty name falls through the
  // loop below and also gives nothing.
  if (name.size() == 1) {
    const auto c = static_cast<unsigned char>(name[0]);
    if (std::isalpha(c)) return std::string(1, static_cast<char>(std::toupper(c)));
    if (std::isdigit(c)) return std::string(1, static_cast<char>(c));
    return std::nullopt;
  }
  for (const char* named : NamedKeys) {
    if (SameIgnoringCase(name, named)) return std::string(named);
  }
  return std::nullopt;
}

const std::vector<std::string>& KeyNames() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid: 26 letters, 10 digits and the named keys.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (char c = 'A'; c <= 'Z'; ++c)
      all.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c)
      all.emplace_back(1, c);
    for (const char* named : NamedKeys)
      all.emplace_back(named);
    return all;
  }();
  return names;
}

const Input::Button& Input::ButtonAt(int button) const {
  if (button < 0 || button >= MouseButtonCount) throw ArgumentOutOfRange("button", button);
  return buttons_[button];
}

Input::Button& Input::ButtonAt(int button) {
  // Reuses the const overload's range check. Casting const away is sound because this overload
  // runs only on a non-const Input.
  return const_cast<Button&>(static_cast<const Input&>(*this).ButtonAt(button));
}

bool Input::GetMouseButtonDown(int button) const {
  return ButtonAt(button).down;
}
bool Input::GetMouseButtonUp(int button) const {
  return ButtonAt(button).up;
}
bool Input::GetMouseButton(int button) const {
  return ButtonAt(button).held;
}

const Touch& Input::GetTouch(int index) const {
  if (index < 0 || index >= touchCount()) throw ArgumentOutOfRange("index", index);
  return touches_[static_cast<std::size_t>(index)];
}

bool Input::GetKeyDown(std::string_view key) const {
  const auto name = NormaliseKeyName(key);
  if (!name) throw Error("unknown key name \"" + std::string(key) + "\"");
  // keysDown_ holds canonical names, so "space" has to become "Space" before the search can match.
  return std::find(keysDown_.begin(), keysDown_.end(), *name) != keysDown_.end();
}

void Input::BeginFrame() {
  // `held` is left alone: a button pressed in an earlier frame stays held until its release is
  // fed.
  for (Button& b : buttons_)
    b.down = b.up = false;
  keysDown_.clear();
  frameEvents_.clear();
  strokes_.clear();
  // Only a finger's latest entry survives, and only while it is still on the screen.
  std::vector<Touch> kept;
  for (std::size_t i = 0; i < touches_.size(); ++i) {
    const Touch& t = touches_[i];
    const bool superseded = std::any_of(touches_.begin() + static_cast<std::ptrdiff_t>(i) + 1, touches_.end(),
                                        [&](const Touch& later) { return later.fingerId == t.fingerId; });
    // A finger that came down and lifted in one frame has a began and an ended entry: the first is
    // superseded, the second has ended, and both go. One that lifted and came down again keeps its
    // later entry.
    if (superseded || Ends(t.phase)) continue;
    kept.push_back({t.fingerId, t.position, TouchPhase::Stationary});
  }
  touches_ = std::move(kept);
}

void Input::PressMouse(int button, Vec2 position, std::optional<double> time) {
  // Looked up first, so that a bad button index throws before any state has changed.
  Button& b = ButtonAt(button);
  const double at = time ? *time : Now();
  b.down = true;
  b.held = true;
  mousePosition_ = position;
  if (button == 0) BeginStroke(Stroke::MouseStroke, position, at);
  // Records `time` as it was given, not `at`: an event fed without a time is timed afresh when it
  // is fed again.
  frameEvents_.push_back(InputEvent::MouseDown(button, position, time));
}

void Input::ReleaseMouse(int button, Vec2 position, std::optional<double> time) {
  Button& b = ButtonAt(button);
  const double at = time ? *time : Now();
  b.up = true;
  b.held = false;
  mousePosition_ = position;
  // Without a matching press there is no open stroke and none is reported, though `up` still
  // shows.
  if (button == 0) EndStroke(Stroke::MouseStroke, position, at, true);
  frameEvents_.push_back(InputEvent::MouseUp(button, position, time));
}

void Input::MoveMouse(Vec2 position, std::optional<double> time) {
  mousePosition_ = position;
  frameEvents_.push_back(InputEvent::MouseMove(position, time));
}

void Input::BeginStroke(int fingerId, Vec2 at, double time) {
  // A second touch-down of a finger (its lift was lost) starts afresh.
  std::erase_if(open_, [&](const OpenStroke& s) { return s.fingerId == fingerId; });
  open_.push_back({fingerId, at, time});
}

void Input::EndStroke(int fingerId, Vec2 at, double time, bool lifted) {
  const auto it =
      std::find_if(open_.begin(), open_.end(), [&](const OpenStroke& s) { return s.fingerId == fingerId; });
  if (it == open_.end()) return;
  // Only a real lift reports a stroke; a cancelled one is just dropped. Down at 1.0 s and up at
  // 1.25 s gives a duration of 0.25 s. The entry is read here, before the erase invalidates `it`.
  if (lifted) strokes_.push_back({fingerId, it->from, at, it->startTime, time});
  open_.erase(it);
}

Touch* Input::ActiveTouch(int fingerId) {
  for (auto it = touches_.rbegin(); it != touches_.rend(); ++it) {
    // The latest entry decides: once it has ended the finger counts as gone, even if an older
    // entry in the list still says began. The pointer is into touches_ and holds only until that
    // vector next grows.
    if (it->fingerId == fingerId) return Ends(it->phase) ? nullptr : &*it;
  }
  return nullptr;
}

void Input::TouchEvent(int fingerId, TouchPhase phase, Vec2 position, std::optional<double> time) {
  const double at = time ? *time : Now();
  // Strokes are updated before the touch list and apart from it, so a move changes the finger's
  // entry but never where its stroke started.
  if (phase == TouchPhase::Began) BeginStroke(fingerId, position, at);
  if (Ends(phase)) EndStroke(fingerId, position, at, phase == TouchPhase::Ended);
  Touch* active = ActiveTouch(fingerId);
  if (active == nullptr) {
    // Also reached when a finger touches down again in the frame it lifted: it gets a new entry
    // and the ended one stays visible.
    touches_.push_back({fingerId, position, phase});
  } else {
    switch (phase) {
      case TouchPhase::Began:
        active->phase = TouchPhase::Began;
        active->position = position;
        break;
      case TouchPhase::Moved:
        // Within the frame it came down a finger still reports as having begun, where it is now.
        if (active->phase != TouchPhase::Began) active->phase = TouchPhase::Moved;
        active->position = position;
        break;
      case TouchPhase::Stationary:
        // Returns before the event is recorded, so a report that changes nothing leaves no trace
        // in frameEvents_.
        if (active->position == position) return;
        active->position = position;
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        // Keep the press visible when the lift comes in the same frame.
        if (active->phase == TouchPhase::Began) {
          // May reallocate touches_ and leave `active` dangling, so it must not be used after
          // this.
          touches_.push_back({fingerId, position, phase});
        } else {
          active->phase = phase;
          active->position = position;
        }
        break;
    }
  }
  frameEvents_.push_back(InputEvent::TouchAt(fingerId, phase, position, time));
}

void Input::PressKey(std::string_view key) {
  auto name = NormaliseKeyName(key);
  if (!name) throw Error("unknown key name \"" + std::string(key) + "\"");
  // A key pressed twice in a frame is listed once, but both presses are recorded as events. The
  // name is moved from last, after the search and the copy.
  if (std::find(keysDown_.begin(), keysDown_.end(), *name) == keysDown_.end()) keysDown_.push_back(*name);
  frameEvents_.push_back(InputEvent::KeyDown(std::move(*name)));
}

void Input::Apply(const InputEvent& event) {
  // The optional time is passed on as it is, so events that carry times rebuild strokes with the
  // same durations.
  switch (event.kind) {
    case InputEventKind::MouseDown:
      PressMouse(event.button, event.position, event.time);
      break;
    case InputEventKind::MouseUp:
      ReleaseMouse(event.button, event.position, event.time);
      break;
    case InputEventKind::MouseMove:
      MoveMouse(event.position, event.time);
      break;
    case InputEventKind::Touch:
      TouchEvent(event.fingerId, event.phase, event.position, event.time);
      break;
    case InputEventKind::Key:
      PressKey(event.key);
      break;
  }
}

}  // namespace engine
