// SDL2's functions as the engine calls them, opened on the first call (SharedLibrary.h). A
// function the engine starts to use is added here; the link names any that is missing.

#include <SDL.h>

#include <string>

#include "engine/core/desktop/SharedLibrary.h"

namespace {

engine::SharedLibrary& Sdl() {
  static auto* const library = new engine::SharedLibrary("libSDL2-2.0.so.0");  // lives to the end
  return *library;
}

}  // namespace

// `fallback` is what the call answers when the library cannot be had: SDL's own failure values.
#define ENGINE_SDL_CALL(ret, name, params, args, fallback) \
  ENGINE_FORWARD_CALL(Sdl(), SDLCALL, ret, name, params, args, fallback)

ENGINE_SDL_CALL(int, SDL_Init, (Uint32 flags), (flags), -1)
ENGINE_SDL_CALL(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
ENGINE_SDL_CALL(Uint32, SDL_WasInit, (Uint32 flags), (flags), 0)
ENGINE_SDL_CALL(void, SDL_QuitSubSystem, (Uint32 flags), (flags), void())
ENGINE_SDL_CALL(void, SDL_Quit, (void), (), void())
ENGINE_SDL_CALL(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)
ENGINE_SDL_CALL(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
                (title, x, y, w, h, flags), nullptr)
ENGINE_SDL_CALL(void, SDL_DestroyWindow, (SDL_Window * window), (window), void())
ENGINE_SDL_CALL(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h), void())
ENGINE_SDL_CALL(Uint32, SDL_GetWindowID, (SDL_Window * window), (window), 0)
ENGINE_SDL_CALL(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect), -1)
ENGINE_SDL_CALL(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value), -1)
ENGINE_SDL_CALL(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window), nullptr)
ENGINE_SDL_CALL(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context), void())
ENGINE_SDL_CALL(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context), -1)
ENGINE_SDL_CALL(SDL_Window*, SDL_GL_GetCurrentWindow, (void), (), nullptr)
ENGINE_SDL_CALL(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h), void())
ENGINE_SDL_CALL(int, SDL_GL_SetSwapInterval, (int interval), (interval), -1)
ENGINE_SDL_CALL(void, SDL_GL_SwapWindow, (SDL_Window * window), (window), void())
ENGINE_SDL_CALL(void, SDL_PumpEvents, (void), (), void())
ENGINE_SDL_CALL(int, SDL_PollEvent, (SDL_Event * event), (event), 0)
ENGINE_SDL_CALL(int, SDL_PushEvent, (SDL_Event * event), (event), -1)
ENGINE_SDL_CALL(void, SDL_FlushEvents, (Uint32 minType, Uint32 maxType), (minType, maxType), void())
ENGINE_SDL_CALL(const char*, SDL_GetKeyName, (SDL_Keycode key), (key), "")
ENGINE_SDL_CALL(Uint32, SDL_GetTicks, (void), (), 0)

// Without the library, its error is why it could not be opened.
extern "C" const char* SDLCALL SDL_GetError(void) {
  using Fn = const char*(SDLCALL*)(void);
  static const Fn fn = Sdl().Function<Fn>("SDL_GetError");
  if (fn != nullptr) return fn();
  static std::string why;
  why = Sdl().why();
  return why.c_str();
}
