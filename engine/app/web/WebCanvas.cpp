// The browser's window; compiled by the web build only (the desktop sees an empty file).
#ifdef __EMSCRIPTEN__

#include "engine/app/web/WebCanvas.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "engine/core/Errors.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"

// The canvas's place on the page in CSS pixels (left, top, width, height), then the device pixel ratio.
// NOLINTBEGIN: Emscripten's macro for a JavaScript function.
EM_JS(double, PageCanvasRect, (const char* selector, int which), {
  const c = document.querySelector(UTF8ToString(selector));
  if (!c) return which == 4 ? 1 : 0;
  const r = c.getBoundingClientRect();
  return [ r.left, r.top, r.width, r.height, window.devicePixelRatio || 1 ][which];
});
// NOLINTEND

namespace engine {

namespace {

double CanvasRect(const char* selector, int which) {
  return PageCanvasRect(selector, which);
}

// DOM buttons are 0 primary, 1 middle, 2 secondary; the engine's 1 is the secondary one.
int EngineButton(unsigned short domButton) {
  switch (domButton) {
    case 1:
      return 2;
    case 2:
      return 1;
    default:
      return std::min<int>(domButton, Input::MouseButtonCount - 1);
  }
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  auto* canvas = static_cast<WebCanvas*>(user);
  WebCanvas::Pending p;
  p.kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? WebCanvas::Kind::MouseDown
           : type == EMSCRIPTEN_EVENT_MOUSEUP ? WebCanvas::Kind::MouseUp
                                              : WebCanvas::Kind::MouseMove;
  p.id = EngineButton(e->button);
  p.clientX = static_cast<double>(e->clientX);
  p.clientY = static_cast<double>(e->clientY);
  p.timestamp = e->timestamp;
  canvas->Queue(std::move(p));
  // Presses on the canvas are the game's (no text selection, no drag); moves and releases are
  // watched on the whole window so that a drag ending off the canvas still ends.
  return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  auto* canvas = static_cast<WebCanvas*>(user);
  const TouchPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART    ? TouchPhase::Began
                           : type == EMSCRIPTEN_EVENT_TOUCHEND    ? TouchPhase::Ended
                           : type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? TouchPhase::Canceled
                                                                  : TouchPhase::Moved;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    WebCanvas::Pending p;
    p.kind = WebCanvas::Kind::Touch;
    p.id = static_cast<int>(t.identifier);
    p.phase = phase;
    p.clientX = static_cast<double>(t.clientX);
    p.clientY = static_cast<double>(t.clientY);
    p.timestamp = e->timestamp;
    canvas->Queue(std::move(p));
  }
  // Taken from the page: no scrolling, no pinch zoom, no mouse events made up from the touch.
  return EM_TRUE;
}

EM_BOOL OnKey(int /*type*/, const EmscriptenKeyboardEvent* e, void* user) {
  if (e->repeat) return EM_FALSE;
  std::string name = WebKeyName(e->key);
  if (name.empty() || e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE;  // the browser's shortcuts
  WebCanvas::Pending p;
  p.kind = WebCanvas::Kind::Key;
  p.key = std::move(name);
  static_cast<WebCanvas*>(user)->Queue(std::move(p));
  return EM_TRUE;
}

EM_BOOL OnContextLost(int /*type*/, const void* /*reserved*/, void* user) {
  static_cast<WebCanvas*>(user)->SetContextLost(true);
  return EM_TRUE;  // asks the browser to restore it
}

EM_BOOL OnContextRestored(int /*type*/, const void* /*reserved*/, void* user) {
  static_cast<WebCanvas*>(user)->SetContextLost(false);
  return EM_TRUE;
}

}  // namespace

std::string WebKeyName(const std::string& browserKey) {
  if (browserKey == " " || browserKey == "Spacebar") return "Space";
  if (browserKey == "Enter") return "Return";
  if (browserKey == "Escape" || browserKey == "Esc") return "Escape";
  if (browserKey == "ArrowLeft") return "Left";
  if (browserKey == "ArrowRight") return "Right";
  if (browserKey == "ArrowUp") return "Up";
  if (browserKey == "ArrowDown") return "Down";
  if (browserKey.size() == 1) {
    if (auto name = NormaliseKeyName(browserKey)) return *name;
  }
  return {};
}

WebCanvas::WebCanvas(std::string selector) : selector_(std::move(selector)) {
  EmscriptenWebGLContextAttributes a;
  emscripten_webgl_init_context_attributes(&a);
  a.majorVersion = 2;
  a.minorVersion = 0;
  // The game draws into a target of its own and blits it here: the page's buffer needs no depth,
  // and must not be multisampled (a blit into a multisampled buffer is an error in WebGL 2).
  a.alpha = EM_FALSE;
  a.depth = EM_FALSE;
  a.stencil = EM_FALSE;
  a.antialias = EM_FALSE;
  a.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  context_ = static_cast<int>(emscripten_webgl_create_context(selector_.c_str(), &a));
  if (context_ <= 0) throw Error("this browser gives no WebGL 2 context on " + selector_);
  emscripten_webgl_make_context_current(context_);

  const char* c = selector_.c_str();
  emscripten_set_mousedown_callback(c, this, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_touchstart_callback(c, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(c, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(c, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(c, this, EM_TRUE, OnTouch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_webglcontextlost_callback(c, this, EM_TRUE, OnContextLost);
  emscripten_set_webglcontextrestored_callback(c, this, EM_TRUE, OnContextRestored);
  FitToPage();
}

WebCanvas::~WebCanvas() {
  emscripten_html5_remove_all_event_listeners();
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebCanvas::SetContextLost(bool lost) {
  if (!lost && lost_) restored_ = true;
  lost_ = lost;
}

bool WebCanvas::TakeRestored() {
  if (!restored_) return false;
  restored_ = false;
  emscripten_webgl_make_context_current(context_);
  return true;
}

void WebCanvas::FitToPage() {
  const char* c = selector_.c_str();
  left_ = CanvasRect(c, 0);
  top_ = CanvasRect(c, 1);
  cssWidth_ = std::max(1.0, CanvasRect(c, 2));
  cssHeight_ = std::max(1.0, CanvasRect(c, 3));
  const double ratio = CanvasRect(c, 4);
  const int w = std::max(1, static_cast<int>(std::lround(cssWidth_ * ratio)));
  const int h = std::max(1, static_cast<int>(std::lround(cssHeight_ * ratio)));
  if (w != askedWidth_ || h != askedHeight_) {
    emscripten_set_canvas_element_size(c, w, h);
    askedWidth_ = w;
    askedHeight_ = h;
    // A browser may grant less than asked (it caps a buffer's size): what is drawn goes to that.
    int gw = 0, gh = 0;
    emscripten_webgl_get_drawing_buffer_size(context_, &gw, &gh);
    drawableWidth_ = gw > 0 ? gw : w;
    drawableHeight_ = gh > 0 ? gh : h;
  }
}

void WebCanvas::DrainEvents(Input& input, const Screen& screen) {
  // When each event happened on the input's clock: as long ago as the browser stamped it, so that a
  // swipe lasts as long as the finger took, not as long as the frames that carried it.
  const double now = input.Now();
  const double pageNow = emscripten_get_now();
  const auto when = [&](const Pending& p) { return now - std::max(0.0, pageNow - p.timestamp) / 1000.0; };
  // The canvas shows the whole game screen (the page keeps its shape): scale, and turn y upwards.
  const auto toGame = [&](const Pending& p) {
    const double x = (p.clientX - left_) * screen.width / cssWidth_;
    const double y = (cssHeight_ - (p.clientY - top_)) * screen.height / cssHeight_;
    return Vec2(static_cast<float>(x), static_cast<float>(y));
  };
  for (const Pending& p : pending_) {
    switch (p.kind) {
      case Kind::MouseDown:
        input.PressMouse(p.id, toGame(p), when(p));
        break;
      case Kind::MouseUp:
        input.ReleaseMouse(p.id, toGame(p), when(p));
        break;
      case Kind::MouseMove:
        input.MoveMouse(toGame(p), when(p));
        break;
      case Kind::Touch:
        input.TouchEvent(p.id, p.phase, toGame(p), when(p));
        break;
      case Kind::Key:
        input.PressKey(p.key);
        break;
    }
  }
  pending_.clear();
}

}  // namespace engine

#endif  // __EMSCRIPTEN__
