#pragma once

// The state of one tween, shared between the Tweens module that runs it and the handles that
// configure it. Game code uses Tween and Sequence; other modules may read this to build helpers.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Target.h"
#include "engine/tween/TweenId.h"

namespace engine {

class Tweens;

enum class LoopType {
  Restart,  // each cycle starts again from the start value
  Yoyo,     // cycles alternate forwards and backwards
};

namespace detail {

class SequenceCore;

class TweenCore {
 public:
  enum class Phase { Waiting, Running, Done };

  explicit TweenCore(Tweens* tweens) : owner(tweens) {}
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;
  virtual ~TweenCore() = default;

  // What every frame reads comes first, so that a tween's step touches few cache lines.
  Phase phase = Phase::Waiting;
  bool started = false;     // start values are known
  bool advanced = false;    // an update or a control operation has touched it
  bool completing = false;  // guards against completing twice from inside its own callbacks
  bool realTime = false;
  Ease ease = DefaultEase;
  LoopType loopType = LoopType::Restart;
  int loops = 1;          // -1: endless
  double duration = 0.0;  // one cycle
  double delay = 0.0;
  double delayElapsed = 0.0;
  double position = 0.0;           // seconds played since the delay, over all cycles
  SequenceCore* parent = nullptr;  // the sequence that plays this one, if any
  Target target;

  // Names and callbacks, made when first set.
  struct Extras {
    TweenId id;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;  // after every write of the property
    std::function<void()> onKill;
  };
  std::unique_ptr<Extras> extras;
  Tweens* owner;  // nullptr once the module is gone

  Extras& EditExtras() {
    if (!extras) extras = std::make_unique<Extras>();
    return *extras;
  }
  const TweenId& id() const;
  void CallUpdate() {
    if (extras && extras->onUpdate) Call(extras->onUpdate, "OnUpdate");
  }
  void CallComplete() {
    if (extras && extras->onComplete) Call(extras->onComplete, "OnComplete");
  }
  void CallKill() {
    if (extras && extras->onKill) Call(extras->onKill, "OnKill");
  }

  bool done() const { return phase == Phase::Done; }
  bool endless() const { return loops < 0 && duration > 0.0; }
  // Seconds from the start to the end over every cycle (infinite for an endless tween).
  double TotalDuration() const {
    if (duration <= 0.0) return 0.0;
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return duration * loops;
  }
  // Neither finished nor stopped, and its target lives.
  bool Live() const { return phase != Phase::Done && target.isAlive(); }

  // A top-level tween's step of the frame.
  void Advance(double dt);
  // Jumps to the end, running the update and completion callbacks. False when there was
  // nothing to complete (finished already, endless, inside a sequence).
  bool Complete();
  // Removes it where it stands; its kill callback runs.
  bool Kill();
  // Removes it without any callback (its target died).
  void Drop() { phase = Phase::Done; }
  // Back to the start values, delay included; it keeps running from there.
  bool Rewind();

  // Captures the start values and marks it running; false when that failed.
  bool Begin();
  // Puts the property where it stands `at` seconds in, over all cycles, within [0, TotalDuration()].
  virtual void Render(double at) = 0;
  // Puts the property back at the start, cheaply (a sequence need not replay its cycles).
  virtual void RenderStart() { Render(0.0); }
  // The number of whole cycles was lowered by `cycles` to keep an endless position small.
  virtual void Rebase(std::int64_t /*cycles*/) {}
  // Lets go of the closures once nothing can call them any more.
  virtual void Release();

  // Progress within the current cycle at `at`, forwards or backwards for yoyo cycles, before easing.
  float CycleProgress(double at) const {
    std::int64_t cycle = 0;
    double t = 1.0;
    if (duration <= 0.0) {
      cycle = loops > 0 ? loops - 1 : 0;
    } else if (at < duration) {
      t = at > 0.0 ? at / duration : 0.0;
    } else if (!endless() && at >= TotalDuration()) {
      cycle = loops - 1;
    } else {
      // Positions are never negative, so truncation is the floor (and far cheaper than std::floor).
      const double cycles = at / duration;
      cycle = static_cast<std::int64_t>(cycles);
      t = std::min(cycles - static_cast<double>(cycle), 1.0);
    }
    if (loopType == LoopType::Yoyo && (cycle & 1) != 0) t = 1.0 - t;
    return static_cast<float>(t);
  }
  float EasedProgress(double at) const {
    const float t = CycleProgress(at);
    return ease == Ease::Linear ? t : EaseValue(ease, t);
  }
  // Runs a callback, containing what it throws. False when it threw.
  bool Call(const std::function<void()>& fn, const char* what);
  // Runs a property write or read, containing what it throws; a tween that cannot write stops.
  template <class F>
  bool Guard(const char* what, F&& fn) {
    try {
      fn();
      return true;
    } catch (const std::exception& e) {
      ReportError(what, e.what());
    } catch (...) {
      ReportError(what, "unknown exception");
    }
    Kill();
    return false;
  }
  void ReportError(const char* what, const std::string& message);

 protected:
  virtual void Capture() {}

 private:
  void Finish();
  // Writes the current position and runs the update callback; completes at the end.
  void Step();
};

// A tween of a value through a getter and a setter.
template <class T>
class ValueTween final : public TweenCore {
 public:
  using TweenCore::TweenCore;

  std::function<void(T)> setter;
  T start{};
  T end{};
  bool hasStart = false;
  std::function<T()> getter;  // read once, at the start; may be empty when the start is given

  void Render(double at) override { setter(Interpolate(start, end, EasedProgress(at))); }
  void Release() override {
    getter = nullptr;
    setter = nullptr;
    TweenCore::Release();
  }
  static T Interpolate(const T& a, const T& b, float t);

 protected:
  void Capture() override {
    if (!hasStart) start = getter();
    hasStart = true;
  }
};

template <class T>
T ValueTween<T>::Interpolate(const T& a, const T& b, float t) {
  if constexpr (std::is_same_v<T, Quat>) {
    return Slerp(a, b, t);
  } else if constexpr (std::is_same_v<T, Color>) {
    return Lerp(a, b, t);
  } else {
    return a + (b - a) * t;
  }
}

// A whole-number count written as text.
class CounterTween final : public TweenCore {
 public:
  using TweenCore::TweenCore;

  std::function<void(const std::string&)> setText;
  std::int64_t from = 0;
  std::int64_t to = 0;
  bool grouped = false;

  void Render(double at) override;
  void Release() override {
    setText = nullptr;
    TweenCore::Release();
  }
  // The number shown at eased progress t: truncated towards the start, so the end shows only at the end.
  static std::int64_t ValueAt(std::int64_t from, std::int64_t to, float t);
};

}  // namespace detail
}  // namespace engine
