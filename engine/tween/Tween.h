#pragma once

// Handles to running tweens. A handle is cheap to copy and safe to keep: once its tween has
// finished or been stopped, its operations do nothing and isActive() answers false.
//
// Settings chain: tweens.LocalScale(t, 0.8f, 0.25f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
// They may be changed until the tween first runs (its first update after creation).

#include <functional>
#include <memory>

#include "engine/core/Errors.h"
#include "engine/tween/TweenCore.h"

namespace engine {

template <class Self>
class TweenControls {
 public:
  TweenControls() = default;
  explicit TweenControls(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  bool valid() const { return core_ != nullptr; }
  // Neither finished nor stopped (it may still be waiting for its delay).
  bool isActive() const { return core_ && !core_->done() && core_->target.isAlive(); }
  // Past its delay and running.
  bool isPlaying() const { return isActive() && core_->started; }
  // Seconds of one cycle, or of every cycle (infinite when endless); the delay is not counted.
  float Duration(bool includeLoops = false) const {
    if (!core_) return 0.0f;
    return static_cast<float>(includeLoops ? core_->TotalDuration() : core_->duration);
  }
  // Seconds played since the delay, over all cycles.
  float Elapsed() const { return core_ ? static_cast<float>(core_->position) : 0.0f; }
  TweenId id() const { return core_ ? core_->id() : TweenId(); }

  Self& SetEase(Ease ease) {
    Edit().ease = ease;
    return self();
  }
  // Negative delays count as none.
  Self& SetDelay(float seconds) {
    EditTiming().delay = seconds > 0.0f ? seconds : 0.0;
    return self();
  }
  // `loops` cycles in all, or -1 for endless; 0 and values below -1 are refused.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    if (loops == 0 || loops < -1) throw ArgumentOutOfRange("loops", loops);
    detail::TweenCore& c = EditTiming();
    c.loops = loops;
    c.loopType = type;
    return self();
  }
  Self& SetId(TweenId id) {
    Edit().EditExtras().id = std::move(id);
    return self();
  }
  Self& SetTarget(Target target) {
    Edit().target = target;
    return self();
  }
  // Advance by the real-time delta, ignoring the time scale.
  Self& SetRealTime(bool realTime = true) {
    Edit().realTime = realTime;
    return self();
  }
  Self& OnComplete(std::function<void()> callback) {
    Edit().EditExtras().onComplete = std::move(callback);
    return self();
  }
  // After every write of the property.
  Self& OnUpdate(std::function<void()> callback) {
    Edit().EditExtras().onUpdate = std::move(callback);
    return self();
  }
  // When it ends for any reason but the death of its target: completed or stopped.
  Self& OnKill(std::function<void()> callback) {
    Edit().EditExtras().onKill = std::move(callback);
    return self();
  }

  // Control. A tween inside a sequence is controlled through its sequence: these do nothing on it.
  // Each answers whether it changed anything.
  bool Complete() { return core_ && core_->Complete(); }
  bool Kill() { return core_ && core_->parent == nullptr && core_->Kill(); }
  // Back to the start values, delay included, and on from there.
  bool Restart() { return core_ && core_->Rewind(); }
  // Back to the start values, then stopped.
  bool RewindAndKill() {
    if (!core_ || !core_->Rewind()) return false;
    core_->Kill();
    return true;
  }

  const std::shared_ptr<detail::TweenCore>& core() const { return core_; }

 protected:
  detail::TweenCore& Edit() const {
    if (!core_) throw Error("the tween handle is empty");
    return *core_;
  }
  detail::TweenCore& EditTiming() const {
    detail::TweenCore& c = Edit();
    if (c.parent != nullptr)
      throw Error("a tween inside a sequence keeps the timing it had when it was added");
    return c;
  }
  Self& self() { return static_cast<Self&>(*this); }

  std::shared_ptr<detail::TweenCore> core_;
};

class Tween : public TweenControls<Tween> {
 public:
  using TweenControls::TweenControls;

  // Makes it a "from" tween: the property is set to `value` at once and tweens back to the value
  // it has now. Refused once the tween runs, for a tween of another kind of value, and for a tween
  // without a getter.
  Tween& From(float value);
  Tween& From(Vec2 value);
  Tween& From(Vec3 value);
  Tween& From(Color value);
  Tween& From(Quat value);
  // The same, starting from the end value the tween was made with.
  Tween& From();
};

}  // namespace engine
