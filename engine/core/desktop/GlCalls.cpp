// libepoxy's OpenGL entry points as the engine calls them, opened on the first call
// (SharedLibrary.h). epoxy's header turns each glX call into a call through the pointer
// epoxy_glX; the program holds its own pointers of those names, which start at a forwarder: the
// first call finds epoxy's pointer, calls through it (epoxy then finds the GL function of the
// current context and keeps it there), and from then on the program's pointer is epoxy's, so a
// frame's GL calls cost what they cost before. A function the renderer starts to use is added to
// the list below; the link names any that is missing.

#include <epoxy/gl.h>

#include <type_traits>

#include "engine/core/Errors.h"
#include "engine/core/desktop/SharedLibrary.h"

namespace {

engine::SharedLibrary& Epoxy() {
  static auto* const library = new engine::SharedLibrary("libepoxy.so.0");  // lives to the end
  return *library;
}

[[noreturn]] void Missing() {
  // Only a GL context made through SDL comes here, and SDL is there: epoxy alone is missing.
  throw engine::Error("OpenGL calls need " + Epoxy().why());
}

// One of epoxy's own functions.
template <class F>
F Function(const char* name) {
  const F found = Epoxy().Function<F>(name);
  if (found == nullptr) Missing();
  return found;
}

template <class F>
struct Forward;

template <class R, class... A>
struct Forward<R (*)(A...)> {
  using Fn = R (*)(A...);
  template <Fn* Ours, const char* Name>
  static R First(A... args) {
    auto* theirs = static_cast<Fn*>(Epoxy().Find(Name));  // epoxy's pointer, not the function
    if (theirs == nullptr) Missing();
    if constexpr (std::is_void_v<R>) {
      (*theirs)(args...);
      *Ours = *theirs;
    } else {
      R result = (*theirs)(args...);
      *Ours = *theirs;
      return result;
    }
  }
};

}  // namespace

#define ROLLBRIDGE_GL(name)                          \
  namespace {                                        \
  constexpr char name##Symbol[] = "epoxy_" #name;    \
  }                                                  \
  decltype(epoxy_##name) epoxy_##name = /* NOLINT */ \
      &Forward<decltype(epoxy_##name)>::First<&epoxy_##name, name##Symbol>;

ROLLBRIDGE_GL(glActiveTexture)
ROLLBRIDGE_GL(glAttachShader)
ROLLBRIDGE_GL(glBindBuffer)
ROLLBRIDGE_GL(glBindFramebuffer)
ROLLBRIDGE_GL(glBindRenderbuffer)
ROLLBRIDGE_GL(glBindTexture)
ROLLBRIDGE_GL(glBindVertexArray)
ROLLBRIDGE_GL(glBlendFuncSeparate)
ROLLBRIDGE_GL(glBlitFramebuffer)
ROLLBRIDGE_GL(glBufferData)
ROLLBRIDGE_GL(glBufferSubData)
ROLLBRIDGE_GL(glCheckFramebufferStatus)
ROLLBRIDGE_GL(glClear)
ROLLBRIDGE_GL(glClearColor)
ROLLBRIDGE_GL(glClearDepth)
ROLLBRIDGE_GL(glCompileShader)
ROLLBRIDGE_GL(glCreateProgram)
ROLLBRIDGE_GL(glCreateShader)
ROLLBRIDGE_GL(glCullFace)
ROLLBRIDGE_GL(glDeleteBuffers)
ROLLBRIDGE_GL(glDeleteFramebuffers)
ROLLBRIDGE_GL(glDeleteProgram)
ROLLBRIDGE_GL(glDeleteRenderbuffers)
ROLLBRIDGE_GL(glDeleteShader)
ROLLBRIDGE_GL(glDeleteTextures)
ROLLBRIDGE_GL(glDeleteVertexArrays)
ROLLBRIDGE_GL(glDepthFunc)
ROLLBRIDGE_GL(glDepthMask)
ROLLBRIDGE_GL(glDisable)
ROLLBRIDGE_GL(glDrawArrays)
ROLLBRIDGE_GL(glDrawElementsInstanced)
ROLLBRIDGE_GL(glEnable)
ROLLBRIDGE_GL(glEnableVertexAttribArray)
ROLLBRIDGE_GL(glFinish)
ROLLBRIDGE_GL(glFramebufferRenderbuffer)
ROLLBRIDGE_GL(glFramebufferTexture2D)
ROLLBRIDGE_GL(glFrontFace)
ROLLBRIDGE_GL(glGenBuffers)
ROLLBRIDGE_GL(glGenFramebuffers)
ROLLBRIDGE_GL(glGenRenderbuffers)
ROLLBRIDGE_GL(glGenTextures)
ROLLBRIDGE_GL(glGenVertexArrays)
ROLLBRIDGE_GL(glGenerateMipmap)
ROLLBRIDGE_GL(glGetProgramInfoLog)
ROLLBRIDGE_GL(glGetProgramiv)
ROLLBRIDGE_GL(glGetShaderInfoLog)
ROLLBRIDGE_GL(glGetShaderiv)
ROLLBRIDGE_GL(glGetString)
ROLLBRIDGE_GL(glGetUniformLocation)
ROLLBRIDGE_GL(glLinkProgram)
ROLLBRIDGE_GL(glPixelStorei)
ROLLBRIDGE_GL(glReadPixels)
ROLLBRIDGE_GL(glRenderbufferStorage)
ROLLBRIDGE_GL(glShaderSource)
ROLLBRIDGE_GL(glTexImage2D)
ROLLBRIDGE_GL(glTexParameteri)
ROLLBRIDGE_GL(glTexSubImage2D)
ROLLBRIDGE_GL(glUniform1f)
ROLLBRIDGE_GL(glUniform1i)
ROLLBRIDGE_GL(glUniform2f)
ROLLBRIDGE_GL(glUniform3f)
ROLLBRIDGE_GL(glUniform4f)
ROLLBRIDGE_GL(glUniformMatrix4fv)
ROLLBRIDGE_GL(glUseProgram)
ROLLBRIDGE_GL(glVertexAttribDivisor)
ROLLBRIDGE_GL(glVertexAttribPointer)
ROLLBRIDGE_GL(glViewport)

extern "C" int epoxy_gl_version(void) {
  static const auto fn = Function<int (*)(void)>("epoxy_gl_version");
  return fn();
}

extern "C" bool epoxy_is_desktop_gl(void) {
  static const auto fn = Function<bool (*)(void)>("epoxy_is_desktop_gl");
  return fn();
}
