#pragma once

// A timeline of tweens and callbacks that plays as one tween (loops, delay, id, target and
// callbacks of its own). Built before it first runs:
//
//   append          after everything placed so far (plus the entry's own delay)
//   join            where the entry added last starts running (plus the entry's own delay)
//   insert          at a given time (plus the entry's own delay)
//   append interval a pause at the end
//   callbacks       run when the playhead passes their time
//
// Each entry takes its start value when it first runs; a restart loop rewinds the entries to
// those values at each new cycle. A tween placed in a sequence leaves the running list: it is
// played, stopped and completed through the sequence only.

#include <functional>

#include "engine/tween/SequenceCore.h"
#include "engine/tween/Tween.h"

namespace engine {

class Sequence : public TweenControls<Sequence> {
 public:
  using TweenControls::TweenControls;

  Sequence& Append(const Tween& tween);
  Sequence& Join(const Tween& tween);
  Sequence& Insert(float at, const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float at, std::function<void()> callback);

  // A sequence can itself be placed in another.
  operator Tween() const { return Tween(core_); }  // NOLINT: converts implicitly

 private:
  detail::SequenceCore& Build() const;
  void Check(const Tween& tween) const;
};

}  // namespace engine
