#pragma once

// The browser's window (web build only): the page's canvas with a WebGL 2 context, its drawing
// buffer kept at the canvas's size on the page in device pixels (sharp on high-density screens),
// and the translation of the page's touch, mouse and key events into the engine's input. Events
// arrive between frames; they are queued and fed in order at the start of the next frame, in game
// pixels, exactly as the desktop window feeds SDL's.

#include <string>
#include <vector>

#include "engine/input/Touch.h"

namespace engine {

class Input;
struct Screen;

class WebCanvas {
 public:
  // `selector` names the canvas ("#canvas"). Raises engine::Error when the browser gives no
  // WebGL 2 context.
  explicit WebCanvas(std::string selector);
  ~WebCanvas();
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  // Follows the canvas's size and place on the page (the page lays it out; a resize or a turn of
  // the phone changes it) and sizes the drawing buffer to match.
  void FitToPage();
  // Feeds the events queued since the last call into `input`.
  void DrainEvents(Input& input, const Screen& screen);
  // The WebGL context is lost (a phone short of memory drops it): nothing can be drawn until the
  // browser restores it. TakeRestored() answers once, after a restore, with the context current
  // again: what the GPU held must then be made again.
  bool contextLost() const { return lost_; }
  bool TakeRestored();
  void SetContextLost(bool lost);
  int drawableWidth() const { return drawableWidth_; }
  int drawableHeight() const { return drawableHeight_; }

  // What a page event becomes; public for the C callbacks that queue them.
  enum class Kind { MouseDown, MouseUp, MouseMove, Touch, Key };
  struct Pending {
    Kind kind = Kind::Key;
    int id = 0;  // mouse button, or finger
    TouchPhase phase = TouchPhase::Began;
    double clientX = 0, clientY = 0;  // CSS pixels from the page's top left
    double timestamp = 0;             // the event's, milliseconds on performance.now()'s clock
    std::string key;
  };
  void Queue(Pending event) { pending_.push_back(std::move(event)); }

 private:
  std::string selector_;
  int context_ = 0;
  double left_ = 0, top_ = 0, cssWidth_ = 1, cssHeight_ = 1;
  int askedWidth_ = 0, askedHeight_ = 0;        // the canvas's size in device pixels
  int drawableWidth_ = 1, drawableHeight_ = 1;  // the drawing buffer the browser granted
  bool lost_ = false;
  bool restored_ = false;
  std::vector<Pending> pending_;
};

// The key name the engine knows for a browser's KeyboardEvent.key, or empty.
std::string WebKeyName(const std::string& browserKey);

}  // namespace engine
