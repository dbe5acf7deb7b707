#pragma once

// A system library opened the first time one of its functions is called. The desktop's window,
// OpenGL and sound libraries (SDL2 and the forty libraries it maps, libepoxy, OpenAL Soft) are
// reached through the forwarders beside this file instead of being linked, so that a headless run,
// which opens no window, no GL context and no sound device, maps none of them and starts in a few
// milliseconds. Each forwarder finds its function on its first call; when the library or the
// function is missing it answers as the library does when it fails (an error code, nullptr), and
// the caller reports it as it would any failure to start a window or a device.

#include <mutex>
#include <string>

namespace engine {

class SharedLibrary {
 public:
  explicit SharedLibrary(const char* file) : file_(file) {}
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // The address of `symbol`, the library opened first if need be; nullptr when the library cannot
  // be opened or lacks it (`why` says which).
  void* Find(const char* symbol);
  const char* file() const { return file_; }
  // Why the last Find failed: "libSDL2-2.0.so.0 cannot be opened: ...".
  std::string why() const;

  // A function of the library as the type the caller declares it with.
  template <class F>
  F Function(const char* symbol) {
    return reinterpret_cast<F>(Find(symbol));
  }

 private:
  const char* file_;
  mutable std::mutex mutex_;
  void* handle_ = nullptr;
  bool tried_ = false;
  std::string why_;
};

}  // namespace engine

// Defines the C function `name` of the system library `library` (an expression giving its
// SharedLibrary) as a forwarder: its first call finds the library's own, which every call then
// makes; `fallback` is what it answers when the library or the function cannot be had. `conv` is
// the library's calling-convention macro.
// NOLINTBEGIN(bugprone-macro-parentheses): `params` and `args` are parenthesised lists
#define ENGINE_FORWARD_CALL(library, conv, ret, name, params, args, fallback) \
  extern "C" ret conv name params {                                           \
    using Fn = ret(conv*) params;                                             \
    static const Fn fn = (library).Function<Fn>(#name);                       \
    if (fn == nullptr) return fallback;                                       \
    return fn args;                                                           \
  }
// NOLINTEND(bugprone-macro-parentheses)
