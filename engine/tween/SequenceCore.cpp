/*
 * Places tweens, callbacks and pauses on one timeline and plays them as a looping whole. Render
 * turns a time into a cycle and a position within it, plays through the cycle ends in between and
 * moves the playhead with MoveTimeline, which visits the entries in order and has Apply drive the
 * tweens. Callbacks may stop the sequence on the way, so a false result travels back up and ends
 * the walk at once.
 */
#include "engine/tween/SequenceCore.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

void SequenceCore::Insert(Entry entry) {
  auto at = std::upper_bound(entries_.begin(), entries_.end(), entry.start,
                             [](double start, const Entry& e) { return start < e.start; });
  entries_.insert(at, std::move(entry));
}

// With `at` 2, a delay of 0.5 and a total of 1, the entry starts at 2.5 and the sequence lasts at
// least 3.5.
void SequenceCore::Place(std::shared_ptr<TweenCore> tween, double at) {
  Entry e;
  e.start = at + tween->delay;
  e.span = tween->TotalDuration();
  tween->parent = this;
  e.tween = std::move(tween);
  lastStart = e.start;
  duration = std::max(duration, e.start + e.span);
  Insert(std::move(e));
}

void SequenceCore::PlaceCallback(std::function<void()> callback, double at) {
  Entry e;
  e.start = at;
  e.callback = std::move(callback);
  lastStart = at;
  duration = std::max(duration, at);
  Insert(std::move(e));
}

void SequenceCore::PlaceInterval(double seconds) {
  lastStart = duration;
  duration += seconds;
}

void SequenceCore::Render(double at) {
  std::int64_t cycle = 0;
  double local = duration;
  if (duration <= 0.0) {
    cycle = loops > 0 ? loops - 1 : 0;
  } else if (!endless() && at >= TotalDuration()) {
    cycle = loops - 1;
  } else {
    // With duration 2, time 3.5 is cycle 1 at 1.5, which a yoyo plays at 0.5.
    const double whole = std::floor(at / duration);
    cycle = static_cast<std::int64_t>(whole);
    local = std::clamp(at - whole * duration, 0.0, duration);
  }
  // A frame that spans many cycles plays the last ones only; whole pairs keep the direction.
  if (cycle - cycle_ > 3) cycle_ += (cycle - cycle_ - 2) / 2 * 2;
  while (cycle_ < cycle) {
    if (!MoveTimeline(Forward(cycle_) ? duration : 0.0, true)) return;
    ++cycle_;
    if (loopType == LoopType::Restart) {
      if (!MoveTimeline(0.0, false)) return;
      NewCycle(-1.0);
    } else {
      // The turning point belongs to both cycles: a callback there has just run, so it is marked
      // as fired and does not run twice.
      NewCycle(Forward(cycle_) ? 0.0 : duration);
    }
  }
  while (cycle_ > cycle) {
    if (!MoveTimeline(Forward(cycle_) ? 0.0 : duration, true)) return;
    --cycle_;
    if (loopType == LoopType::Restart) {
      if (!MoveTimeline(duration, false)) return;
      NewCycle(-1.0);
    } else {
      NewCycle(Forward(cycle_) ? duration : 0.0);
    }
  }
  MoveTimeline(Forward(cycle) ? local : duration - local, true);
}

void SequenceCore::RenderStart() {
  if (!MoveTimeline(0.0, false)) return;
  cycle_ = 0;
  NewCycle(-1.0);
}

void SequenceCore::NewCycle(double turn) {
  for (Entry& e : entries_) {
    if (!e.tween) e.fired = turn >= 0.0 && e.start == turn;
  }
}

bool SequenceCore::MoveTimeline(double to, bool fire) {
  const bool forward = to >= timeline_;
  timeline_ = to;
  const std::size_t n = entries_.size();
  if (forward) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!Visit(entries_[i], to, true, fire)) return false;
    }
  } else {
    // Backwards, later entries go first, so where two tweens write the same value the earlier one
    // has the last word.
    for (std::size_t i = n; i-- > 0;) {
      if (!Visit(entries_[i], to, false, fire)) return false;
    }
  }
  return true;
}

bool SequenceCore::Visit(Entry& e, double to, bool forward, bool fire) {
  if (!e.tween) {
    if (!fire || e.fired) return true;
    if (forward ? e.start > to : e.start < to) return true;
    e.fired = true;
    Call(e.callback, "Callback");
    return Live();
  }
  const bool reached = e.local >= 0.0;
  if (!reached && (!forward || to < e.start)) return true;
  const double local = std::clamp(to - e.start, 0.0, e.span);
  // A tween the playhead has left stays clamped at its end and is not written again, which leaves
  // its target free for other entries.
  if (reached && local == e.local) return true;
  return Apply(e, local, forward);
}

bool SequenceCore::Apply(Entry& e, double local, bool forward) {
  TweenCore& t = *e.tween;
  // An entry whose target died, or that broke, is passed over; the rest of the timeline plays.
  if (t.done() || !t.target.isAlive()) return Live();
  if (!t.started && !t.Begin()) return Live();
  const double before = e.local;
  e.local = local;
  t.position = local;
  if (!t.Guard("Write", [&] { t.Render(local); })) return Live();
  if (!Live()) return false;
  if (!t.target.isAlive()) return true;
  t.CallUpdate();
  if (!Live()) return false;
  // Completes only on crossing the end forwards. An entry not reached before has `before` at -1,
  // so even one with span 0 completes.
  if (forward && local >= e.span && before < e.span) {
    t.CallComplete();
    if (!Live()) return false;
  }
  return true;
}

void SequenceCore::Release() {
  for (Entry& e : entries_) {
    // The entries share ownership, so a tween held elsewhere would outlive the clear; each is
    // released explicitly first.
    if (e.tween) e.tween->Release();
  }
  entries_.clear();
  TweenCore::Release();
}

}  // namespace engine::detail
