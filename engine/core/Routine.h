#pragma once

// Resumable routines: a coroutine that waits a number of frames, seconds of game time, or
// seconds of real time (unaffected by the time scale). Started and resumed by the engine's timers.
//
//   engine::Routine Rebuild() { co_await engine::WaitRealSeconds{0.2f}; Build(); }

#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

class Routine {
 public:
  struct promise_type {
    enum class Wait { Frame, GameSeconds, RealSeconds };
    Wait wait = Wait::Frame;
    double seconds = 0.0;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  promise_type& promise() const { return handle_.promise(); }
  // Runs to the next wait; rethrows what the routine threw.
  void Resume() {
    handle_.resume();
    if (handle_.promise().error) std::rethrow_exception(std::exchange(handle_.promise().error, nullptr));
  }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

template <Routine::promise_type::Wait Kind>
struct RoutineWait {
  double seconds = 0.0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Kind;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

using WaitSeconds = RoutineWait<Routine::promise_type::Wait::GameSeconds>;
using WaitRealSeconds = RoutineWait<Routine::promise_type::Wait::RealSeconds>;
using NextFrame = RoutineWait<Routine::promise_type::Wait::Frame>;

}  // namespace engine
