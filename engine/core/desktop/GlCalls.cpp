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

#define ENGINE_GL_CALL(name)                         \
  namespace {                                        \
  constexpr char name##Symbol[] = "epoxy_" #name;    \
  }                                                  \
  decltype(epoxy_##name) epoxy_##name = /* NOLINT */ \
      &Forward<decltype(epoxy_##name)>::First<&epoxy_##name, name##Symbol>;

ENGINE_GL_CALL(glActiveTexture)
ENGINE_GL_CALL(glAttachShader)
ENGINE_GL_CALL(glBindBuffer)
ENGINE_GL_CALL(glBindFramebuffer)
ENGINE_GL_CALL(glBindRenderbuffer)
ENGINE_GL_CALL(glBindTexture)
ENGINE_GL_CALL(glBindVertexArray)
ENGINE_GL_CALL(glBlendFuncSeparate)
ENGINE_GL_CALL(glBlitFramebuffer)
ENGINE_GL_CALL(glBufferData)
ENGINE_GL_CALL(glBufferSubData)
ENGINE_GL_CALL(glCheckFramebufferStatus)
ENGINE_GL_CALL(glClear)
ENGINE_GL_CALL(glClearColor)
ENGINE_GL_CALL(glClearDepth)
ENGINE_GL_CALL(glCompileShader)
ENGINE_GL_CALL(glCreateProgram)
ENGINE_GL_CALL(glCreateShader)
ENGINE_GL_CALL(glCullFace)
ENGINE_GL_CALL(glDeleteBuffers)
ENGINE_GL_CALL(glDeleteFramebuffers)
ENGINE_GL_CALL(glDeleteProgram)
ENGINE_GL_CALL(glDeleteRenderbuffers)
ENGINE_GL_CALL(glDeleteShader)
ENGINE_GL_CALL(glDeleteTextures)
ENGINE_GL_CALL(glDeleteVertexArrays)
ENGINE_GL_CALL(glDepthFunc)
ENGINE_GL_CALL(glDepthMask)
ENGINE_GL_CALL(glDisable)
ENGINE_GL_CALL(glDrawArrays)
ENGINE_GL_CALL(glDrawElementsInstanced)
ENGINE_GL_CALL(glEnable)
ENGINE_GL_CALL(glEnableVertexAttribArray)
ENGINE_GL_CALL(glFinish)
ENGINE_GL_CALL(glFramebufferRenderbuffer)
ENGINE_GL_CALL(glFramebufferTexture2D)
ENGINE_GL_CALL(glFrontFace)
ENGINE_GL_CALL(glGenBuffers)
ENGINE_GL_CALL(glGenFramebuffers)
ENGINE_GL_CALL(glGenRenderbuffers)
ENGINE_GL_CALL(glGenTextures)
ENGINE_GL_CALL(glGenVertexArrays)
ENGINE_GL_CALL(glGenerateMipmap)
ENGINE_GL_CALL(glGetProgramInfoLog)
ENGINE_GL_CALL(glGetProgramiv)
ENGINE_GL_CALL(glGetShaderInfoLog)
ENGINE_GL_CALL(glGetShaderiv)
ENGINE_GL_CALL(glGetString)
ENGINE_GL_CALL(glGetUniformLocation)
ENGINE_GL_CALL(glLinkProgram)
ENGINE_GL_CALL(glPixelStorei)
ENGINE_GL_CALL(glReadPixels)
ENGINE_GL_CALL(glRenderbufferStorage)
ENGINE_GL_CALL(glShaderSource)
ENGINE_GL_CALL(glTexImage2D)
ENGINE_GL_CALL(glTexParameteri)
ENGINE_GL_CALL(glTexSubImage2D)
ENGINE_GL_CALL(glUniform1f)
ENGINE_GL_CALL(glUniform1i)
ENGINE_GL_CALL(glUniform2f)
ENGINE_GL_CALL(glUniform3f)
ENGINE_GL_CALL(glUniform4f)
ENGINE_GL_CALL(glUniformMatrix4fv)
ENGINE_GL_CALL(glUseProgram)
ENGINE_GL_CALL(glVertexAttribDivisor)
ENGINE_GL_CALL(glVertexAttribPointer)
ENGINE_GL_CALL(glViewport)

extern "C" int epoxy_gl_version(void) {
  static const auto fn = Function<int (*)(void)>("epoxy_gl_version");
  return fn();
}

extern "C" bool epoxy_is_desktop_gl(void) {
  static const auto fn = Function<bool (*)(void)>("epoxy_is_desktop_gl");
  return fn();
}
