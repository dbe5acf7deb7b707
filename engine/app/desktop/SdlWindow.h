#pragma once

// The desktop window: an SDL2 window with an OpenGL 3.3 core context, showing the emulated
// phone screen scaled to fit the desktop, and the translation of SDL's input into the engine's.

#include <memory>
#include <string>

#include "engine/math/Math.h"

struct SDL_Window;

namespace engine {

class Input;
struct Screen;

class SdlWindow {
 public:
  // Opens the window; raises engine::Error with SDL's reason when there is no display.
  SdlWindow(const std::string& title, int deviceWidth, int deviceHeight);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Feeds this frame's events into `input` in game pixels; false when the window was closed.
  bool PumpEvents(Input& input, const Screen& screen);
  void SetSwapInterval(int interval);
  void Present();
  int drawableWidth() const;
  int drawableHeight() const;

 private:
  Vec2 ToGamePixels(float windowX, float windowY, const Screen& screen) const;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace engine
