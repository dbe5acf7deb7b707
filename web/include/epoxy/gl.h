#pragma once

// The web build's stand-in for libepoxy, first on its include path: WebGL 2 is OpenGL ES 3.0,
// whose functions Emscripten links directly, so there is nothing to load and the renderer takes
// its ES path (`#version 300 es` shaders).

#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() {
  return false;
}

inline int epoxy_gl_version() {
  return 30;
}

// Desktop OpenGL's double-precision form, which OpenGL ES spells with a float.
inline void glClearDepth(double depth) {
  glClearDepthf(static_cast<float>(depth));
}
