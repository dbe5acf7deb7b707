/*
 * Opens an SDL window with an OpenGL 3.3 core context, scaled to show the whole emulated phone
 * screen, and passes its events to Input. The constructor fixes the window's size in `width_` and
 * `height_`, which ToGamePixels later uses to turn event positions into game pixels. In a frame,
 * PumpEvents comes before drawing and Present after it. The object starts SDL and shuts it down,
 * so GL objects must be gone before it is destroyed.
 */
#include "engine/app/desktop/SdlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Errors.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"

namespace engine {

SdlWindow::SdlWindow(const std::string& title, int deviceWidth, int deviceHeight) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw Error(std::string("no display available (") + SDL_GetError() + ")");
  }
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  // A portrait phone screen, as large as fits comfortably on the desktop.
  SDL_Rect usable{0, 0, 1280, 1024};
  SDL_GetDisplayUsableBounds(0, &usable);
  // The tighter side decides: in 1280x1024, a 1080x2340 device gets min(921.6 / 2340, 1152 /
  // 1080), about 0.394, and a window of 425x922. The cap below keeps small devices from being
  // enlarged.
  const float fit = std::min(0.9f * static_cast<float>(usable.h) / static_cast<float>(deviceHeight),
                             0.9f * static_cast<float>(usable.w) / static_cast<float>(deviceWidth));
  const float scale = std::min(fit, 1.0f);
  width_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(deviceWidth) * scale)));
  height_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(deviceHeight) * scale)));

  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    // The reason is copied before the clean-up calls, which may change SDL's error text. A
    // constructor that throws gets no destructor call, so each failure undoes the earlier steps
    // itself.
    const std::string reason = SDL_GetError();
    SDL_Quit();
    throw Error("cannot open a window (" + reason + ")");
  }
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr) {
    const std::string reason = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_Quit();
    throw Error("cannot create an OpenGL 3.3 context (" + reason + ")");
  }
  SDL_GL_MakeCurrent(window_, context_);
  // The swap interval belongs to the current context, so this must follow SDL_GL_MakeCurrent.
  SetSwapInterval(0);
}

SdlWindow::~SdlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void SdlWindow::SetSwapInterval(int interval) {
  SDL_GL_SetSwapInterval(interval);
}

// In real pixels, which on a high-density display can exceed `width_`; rendering uses this size,
// while mouse events come in window units.
int SdlWindow::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int SdlWindow::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void SdlWindow::Present() {
  SDL_GL_SwapWindow(window_);
}

// For a 425x922 window on a 1080x2340 screen, the top left (0, 0) becomes (0, 2340) and y = 922
// becomes 0.
Vec2 SdlWindow::ToGamePixels(float windowX, float windowY, const Screen& screen) const {
  // The window shows the whole game screen: scale, and turn y upwards.
  const float x = windowX * static_cast<float>(screen.width) / static_cast<float>(width_);
  const float y = (static_cast<float>(height_) - windowY) * static_cast<float>(screen.height) /
                  static_cast<float>(height_);
  return {x, y};
}

bool SdlWindow::PumpEvents(Input& input, const Screen& screen) {
  bool open = true;
  // When each event happened on the input's clock, from SDL's stamp (milliseconds since SDL
  // started): a swipe lasts as long as the finger took, not as long as the frames that carried it.
  const double now = input.Now();
  const Uint32 ticks = SDL_GetTicks();
  const auto when = [&](Uint32 stamp) {
    // An event arriving during the loop can be stamped later than `ticks`; the min makes its age 0
    // instead of letting the unsigned difference wrap. With ticks 5000 and stamp 4984, the event
    // lies 0.016 s before `now`.
    return now - static_cast<double>(ticks - std::min(ticks, stamp)) / 1000.0;
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // The loop still drains the queue, and the caller learns of the closing from the return
        // value.
        open = false;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as touches
        const int button =
            e.button.button == SDL_BUTTON_LEFT ? 0 : (e.button.button == SDL_BUTTON_RIGHT ? 1 : 2);
        const Vec2 p = ToGamePixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y), screen);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          input.PressMouse(button, p, when(e.button.timestamp));
        } else {
          input.ReleaseMouse(button, p, when(e.button.timestamp));
        }
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        input.MoveMouse(ToGamePixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), screen),
                        when(e.motion.timestamp));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // SDL gives finger positions as fractions of the window, so they are scaled to window
        // units first.
        const Vec2 p = ToGamePixels(e.tfinger.x * static_cast<float>(width_),
                                    e.tfinger.y * static_cast<float>(height_), screen);
        const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                 : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
        input.TouchEvent(static_cast<int>(e.tfinger.fingerId), phase, p, when(e.tfinger.timestamp));
        break;
      }
      case SDL_KEYDOWN:
        // A held key counts as one press, and a key without a normalised name is dropped.
        if (e.key.repeat == 0) {
          if (auto name = NormaliseKeyName(SDL_GetKeyName(e.key.keysym.sym))) input.PressKey(*name);
        }
        break;
      default:
        break;
    }
  }
  return open;
}

}  // namespace engine
