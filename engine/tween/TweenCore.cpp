/*
 * Runs the life of one tween: it waits out the delay, captures the start, writes the property and
 * ends by completion, kill or a silent drop. Advance and Complete set the position and leave the
 * write, the callbacks and the ending to Step. Property access and callbacks run inside Guard or
 * Call, which catch what they throw; either may stop the tween or destroy its target, so both are
 * checked again afterwards.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/NumberText.h"
#include "engine/tween/Tweens.h"

namespace engine::detail {

void TweenCore::Step() {
  if (!Guard("Write", [&] { Render(position); })) return;
  if (done()) return;
  const bool hasUpdate = extras && extras->onUpdate;
  const bool ending = !endless() && position >= TotalDuration();
  if (!hasUpdate && !ending) return;  // a target that died while writing is noticed next frame
  // No callback runs for a target that the write (or the update callback) destroyed.
  if (!target.isAlive()) {
    Drop();
    return;
  }
  if (hasUpdate) {
    CallUpdate();
    if (done()) return;
    if (!target.isAlive()) {
      Drop();
      return;
    }
  }
  if (ending) Finish();
}

void TweenCore::Advance(double dt) {
  advanced = true;
  if (delayElapsed < delay) {
    delayElapsed += dt;
    if (delayElapsed < delay) return;
    // Time beyond the delay is played in the same frame: with a delay of 0.5, 0.4 already waited
    // and a dt of 0.25, the tween moves on by 0.15.
    dt = delayElapsed - delay;
    delayElapsed = delay;
  }
  if (!started && !Begin()) return;
  position += dt;
  if (endless()) {
    // Keep the position small so that hours of an endless loop lose no precision; whole
    // pairs of cycles keep a yoyo's direction.
    const double pair = 2.0 * duration;
    if (position >= 2.0 * pair) {
      // One pair is always left in place. With a duration of 1, position 4.5 gives pairs = 1, so
      // it drops to 2.5 and Rebase is told of 2 cycles.
      const auto pairs = static_cast<std::int64_t>(position / pair) - 1;
      position -= static_cast<double>(pairs) * pair;
      Rebase(2 * pairs);
    }
  } else {
    position = std::min(position, TotalDuration());
  }
  Step();
}

bool TweenCore::Begin() {
  phase = Phase::Running;
  started = true;
  return Guard("Start", [&] { Capture(); });
}

void TweenCore::Finish() {
  // Set before the callbacks, so that a Complete, Kill or Rewind called from them finds the tween
  // done and does nothing.
  phase = Phase::Done;
  CallComplete();
  CallKill();
}

bool TweenCore::Complete() {
  if (done() || completing || endless() || parent != nullptr) return false;
  if (!target.isAlive()) {
    Drop();
    return false;
  }
  // Step may run OnUpdate before the phase is Done; this makes a Complete called from there return
  // false instead of recursing.
  completing = true;
  advanced = true;
  delayElapsed = delay;
  if (!started && !Begin()) return true;
  position = TotalDuration();
  Step();
  return true;
}

bool TweenCore::Kill() {
  if (done()) return false;
  phase = Phase::Done;
  CallKill();
  return true;
}

bool TweenCore::Rewind() {
  if (done() || parent != nullptr) return false;
  if (!target.isAlive()) {
    Drop();
    return false;
  }
  advanced = true;
  delayElapsed = 0.0;
  position = 0.0;
  // Before Begin there is no captured start to write, so only the clocks are reset.
  if (started) {
    if (!Guard("Write", [&] { RenderStart(); })) return true;
    if (done()) return true;
    if (!target.isAlive()) {
      Drop();
      return true;
    }
    CallUpdate();
  }
  return true;
}

// A callback may hold a handle to its own tween; clearing the closures breaks that ownership
// cycle. Without an owner, ReportError stays silent.
void TweenCore::Release() {
  if (extras) {
    extras->onComplete = nullptr;
    extras->onUpdate = nullptr;
    extras->onKill = nullptr;
  }
  owner = nullptr;
}

const TweenId& TweenCore::id() const {
  static const TweenId none;
  return extras ? extras->id : none;
}

bool TweenCore::Call(const std::function<void()>& fn, const char* what) {
  if (!fn) return true;
  // A copy, so that a callback may replace itself without destroying the code that runs.
  const std::function<void()> call = fn;
  try {
    call();
    return true;
  } catch (const std::exception& e) {
    ReportError(what, e.what());
  } catch (...) {
    ReportError(what, "unknown exception");
  }
  return false;
}

// An id of "fade" gives "Tween(fade).OnUpdate" as the hook; an object target without a component
// puts its name and a slash in front.
void TweenCore::ReportError(const char* what, const std::string& message) {
  if (owner == nullptr) return;
  Engine& engine = owner->engine();
  std::string hook = "Tween";
  if (!id().empty()) hook += "(" + id().ToString() + ")";
  hook += ".";
  hook += what;
  if (Component* c = target.component()) {
    engine.Report(c, hook.c_str(), message);
  } else if (Object* o = target.object()) {
    engine.errors().Report(o->name() + "/" + hook, message);
  } else {
    engine.errors().Report(hook, message);
  }
}

std::int64_t CounterTween::ValueAt(std::int64_t from, std::int64_t to, float t) {
  // Truncation works in both directions: 0 to 10 at 0.99 shows 9, and 10 to 0 at 0.55 steps by -5
  // and shows 5.
  const double step = static_cast<double>(to - from) * static_cast<double>(t);
  return from + static_cast<std::int64_t>(std::trunc(step));
}

void CounterTween::Render(double at) {
  const std::int64_t v = ValueAt(from, to, EasedProgress(at));
  setText(grouped ? FormatGrouped(v) : std::to_string(v));
}

}  // namespace engine::detail
