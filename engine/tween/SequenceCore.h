#pragma once

// A timeline of tweens and callbacks that plays as one tween.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace engine::detail {

class SequenceCore final : public TweenCore {
 public:
  using TweenCore::TweenCore;

  // Places a tween (checked by the caller) so that it runs from `at` plus its own delay.
  void Place(std::shared_ptr<TweenCore> tween, double at);
  void PlaceCallback(std::function<void()> callback, double at);
  void PlaceInterval(double seconds);
  // Where the entry added last starts running (after its delay): where a joined entry goes.
  double lastStart = 0.0;

  void Render(double at) override;
  void RenderStart() override;
  void Rebase(std::int64_t cycles) override { cycle_ -= cycles; }
  void Release() override;
  // Whether the sequence can still be built on.
  bool Editable() const { return !advanced && parent == nullptr && !done(); }

 private:
  struct Entry {
    std::shared_ptr<TweenCore> tween;  // empty for a callback
    std::function<void()> callback;
    double start = 0.0;
    double span = 0.0;
    double local = -1.0;  // where the entry was last put; < 0: not reached yet
    bool fired = false;   // callbacks: ran in this cycle
  };

  bool Forward(std::int64_t cycle) const { return loopType == LoopType::Restart || (cycle & 1) == 0; }
  void Insert(Entry entry);
  // Moves the playhead to `to` within one cycle; callbacks run only when `fire` is set.
  // False when the sequence stopped on the way.
  bool MoveTimeline(double to, bool fire);
  // A new cycle: callbacks may run again, except those at the point where a yoyo turns.
  void NewCycle(double turn);
  bool Visit(Entry& e, double to, bool forward, bool fire);
  bool Apply(Entry& e, double local, bool forward);

  std::vector<Entry> entries_;  // by start time, then in the order added
  std::int64_t cycle_ = 0;
  double timeline_ = 0.0;
};

}  // namespace engine::detail
