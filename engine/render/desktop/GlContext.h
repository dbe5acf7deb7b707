#pragma once

// A hidden window with an OpenGL 3.3 core context, for tests, benchmarks and runs without a
// display. It tries SDL's offscreen driver (EGL) first unless SDL_VIDEODRIVER names another, then
// SDL's default driver (X11, for example under Xvfb).

#include <memory>
#include <string>

namespace engine {

class OffscreenGlContext {
 public:
  // nullptr, with the reason in `whyNot`, when no context can be made. `name` is the hidden
  // window's title, as a debugger or the window system lists it.
  static std::unique_ptr<OffscreenGlContext> Create(std::string* whyNot = nullptr,
                                                    const std::string& name = "offscreen");
  ~OffscreenGlContext();
  OffscreenGlContext(const OffscreenGlContext&) = delete;
  OffscreenGlContext& operator=(const OffscreenGlContext&) = delete;

  void MakeCurrent();
  // The hidden window's drawable size in pixels: where Render's viewport shows the frame.
  int drawableWidth() const;
  int drawableHeight() const;
  // "4.5 (Core Profile) Mesa ..., llvmpipe ..."
  std::string Description() const;

 private:
  OffscreenGlContext() = default;
  void* window_ = nullptr;
  void* context_ = nullptr;
  bool ownsVideo_ = false;
};

}  // namespace engine
