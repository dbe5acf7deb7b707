/*
 * Makes an OpenGL 3.3 core context on a hidden SDL window and takes it down again. Create settles
 * which video driver SDL runs on, TryContext makes the window and context, and the resulting
 * object holds both until its destructor releases them. Whether this object also has to shut SDL's
 * video down is kept in ownsVideo_, so a program that already had it running keeps it. Description
 * asks OpenGL itself and so needs the context current.
 */
#include "engine/render/desktop/GlContext.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

namespace engine {

namespace {

// The attributes come before the window because SDL chooses the window's pixel format from them. A
// failure leaves no window behind, so the caller can try again under another driver.
bool TryContext(const std::string& name, SDL_Window*& window, SDL_GLContext& context, std::string& error) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  window = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window == nullptr) {
    error = SDL_GetError();
    return false;
  }
  context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    error = SDL_GetError();
    SDL_DestroyWindow(window);
    window = nullptr;
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<OffscreenGlContext> OffscreenGlContext::Create(std::string* whyNot, const std::string& name) {
  std::unique_ptr<OffscreenGlContext> c(new OffscreenGlContext());
  std::string error;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  const bool videoWasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  bool ok = false;
  // SDL's driver is fixed once video is up, so there is a single attempt here and no fallback.
  if (videoWasUp) {
    ok = TryContext(name, window, context, error);
  } else {
    const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!driverChosen) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        ok = TryContext(name, window, context, error);
        // Without this the next SDL_InitSubSystem would only count one more user and stay on the
        // offscreen driver.
        if (!ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
      } else {
        error = SDL_GetError();
      }
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
    }
    if (!ok) {
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        ok = TryContext(name, window, context, error);
        if (!ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
      } else {
        error = SDL_GetError();
      }
    }
    c->ownsVideo_ = ok;
  }
  if (!ok) {
    if (whyNot) *whyNot = "no OpenGL 3.3 core context: " + error;
    return nullptr;
  }
  c->window_ = window;
  c->context_ = context;
  return c;
}

OffscreenGlContext::~OffscreenGlContext() {
  // The context goes before its window, and both before the video subsystem they live in.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void OffscreenGlContext::MakeCurrent() {
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

int OffscreenGlContext::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return w;
}

int OffscreenGlContext::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return h;
}

std::string OffscreenGlContext::Description() const {
  // glGetString gives null when no context is current, which shows as "?".
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string(version ? version : "?") + ", " + (renderer ? renderer : "?");
}

}  // namespace engine
