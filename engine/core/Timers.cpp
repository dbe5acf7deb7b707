/*
 * Keeps three lists of deferred work (named calls, delayed destructions and routines) and runs
 * what is due in Advance, in that order. An owner destroyed by an earlier stage therefore gets no
 * routine resumed in the same frame. Due times are absolute, on the game clock except for routines
 * waiting in real time. Running an entry can schedule more work and move the vectors' storage, so
 * Advance finds its entries again by number or index and removes finished ones only after each
 * stage's loop.
 */
#include "engine/core/Timers.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

namespace {
// Due times are compared with a little slack so that sums of frame deltas that should reach a
// delay exactly (0.25 + 0.25 + 0.25 + 0.25) are not lost to rounding.
constexpr double Slack = 1e-6;
}  // namespace

void Timers::Invoke(Component& owner, std::string name, float delay) {
  Schedule(owner, std::move(name), delay, -1.0f, {});
}

void Timers::Invoke(Component& owner, std::string name, float delay, std::function<void()> call) {
  Schedule(owner, std::move(name), delay, -1.0f, std::move(call));
}

void Timers::InvokeRepeating(Component& owner, std::string name, float delay, float interval) {
  // Clamped because Schedule takes a negative interval to mean a single call.
  Schedule(owner, std::move(name), delay, std::max(interval, 0.0f), {});
}

void Timers::InvokeRepeating(Component& owner, std::string name, float delay, float interval,
                             std::function<void()> call) {
  Schedule(owner, std::move(name), delay, std::max(interval, 0.0f), std::move(call));
}

void Timers::Schedule(Component& owner, std::string name, float delay, float interval,
                      std::function<void()> call) {
  // The handle tells whether the owner still lives, while the raw pointer serves only for
  // comparing identity. order_ gives each call a unique number, which settles ties and finds the
  // entry again during Advance.
  calls_.push_back(Call{Handle<Component>(&owner), &owner, std::move(name), std::move(call),
                        engine_.time().time + std::max(delay, 0.0f), interval, order_++});
}

void Timers::Cancel(const Component& owner, std::string_view name) {
  for (auto& c : calls_) {
    // Only marked, not erased: a firing call may cancel others while Advance still relies on their
    // indices.
    if (c.ownerPtr == &owner && c.name == name) c.cancelled = true;
  }
}

void Timers::CancelAll(const Component& owner) {
  for (auto& c : calls_) {
    if (c.ownerPtr == &owner) c.cancelled = true;
  }
}

bool Timers::IsInvoking(const Component& owner, std::string_view name) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
    return !c.cancelled && c.ownerPtr == &owner && c.name == name && c.owner.isAlive();
  });
}

void Timers::DestroyAfter(Object& object, float delay) {
  dooms_.push_back(Doom{Handle<Object>(&object), engine_.time().time + std::max(delay, 0.0f)});
}

void Timers::StartRoutine(Component& owner, Routine routine) {
  if (!routine.valid()) return;
  // Held in a local while the first part runs, so the routine may start others that grow
  // routines_. One that finishes without waiting is never stored.
  Running r{Handle<Component>(&owner), &owner, std::move(routine), 0.0, false};
  if (ResumeOrFinish(r)) routines_.push_back(std::move(r));
}

void Timers::StopRoutines(const Component& owner) {
  std::erase_if(routines_, [&](const Running& r) { return r.ownerPtr == &owner; });
}

// Resumes a routine and records when it wants to run next; false once it has finished.
bool Timers::ResumeOrFinish(Running& r) {
  Component* owner = r.owner.Get();
  if (owner == nullptr) return false;
  // An exception is rethrown by Resume inside Contain. By then the coroutine stands at its final
  // suspend point, so done() is true below and the routine is dropped.
  engine_.Contain(owner, "routine", [&] { r.routine.Resume(); });
  if (r.routine.done()) return false;
  const auto& p = r.routine.promise();
  const Time& t = engine_.time();
  switch (p.wait) {
    case Routine::promise_type::Wait::Frame:
      r.realTime = false;
      r.due = -1.0;  // next Advance
      break;
    case Routine::promise_type::Wait::GameSeconds:
      r.realTime = false;
      // Counted from the current clock, not from the previous due time, so lateness adds up: a 0.5
      // s wait begun at 2.51 ends at 3.01 even if that resume was due at 2.5.
      r.due = t.time + p.seconds;
      break;
    case Routine::promise_type::Wait::RealSeconds:
      r.realTime = true;
      r.due = t.unscaledTime + p.seconds;
      break;
  }
  return true;
}

void Timers::Fire(Call& call) {
  Component* owner = call.owner.Get();
  if (owner == nullptr) {
    call.cancelled = true;
    return;
  }
  const char* hook = call.name.c_str();
  if (call.call) {
    engine_.Contain(owner, hook, call.call);
  } else {
    engine_.Contain(owner, hook, [&] { owner->type().Invoke(*owner, call.name); });
  }
}

void Timers::Advance() {
  const double now = engine_.time().time;

  // Scheduled calls, earliest first; calls scheduled while firing wait for the next frame.
  if (!calls_.empty()) {
    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < calls_.size(); ++i) {
      if (!calls_[i].cancelled && calls_[i].due <= now + Slack) due.push_back(i);
    }
    // Calls with equal due times fire in the order they were scheduled.
    std::sort(due.begin(), due.end(), [&](std::size_t a, std::size_t b) {
      return calls_[a].due != calls_[b].due ? calls_[a].due < calls_[b].due
                                            : calls_[a].order < calls_[b].order;
    });
    std::vector<std::uint64_t> orders;
    orders.reserve(due.size());
    for (std::size_t i : due)
      orders.push_back(calls_[i].order);
    for (std::uint64_t order : orders) {
      // Look the entry up again: a call that fired may have scheduled more and moved the vector.
      auto it = std::find_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.order == order; });
      // A call cancelled by one that fired earlier in this pass does not fire.
      if (it == calls_.end() || it->cancelled) continue;
      const std::size_t index = static_cast<std::size_t>(it - calls_.begin());
      Fire(calls_[index]);
      // Taken anew after Fire, which may have moved the storage. The index still holds, since
      // entries are only appended until the erase below.
      Call& c = calls_[index];
      if (c.interval < 0.0f) {
        c.cancelled = true;
      } else if (c.interval == 0.0f) {
        // With now at 1.0 the next due time is 1.000002, beyond the 1.000001 accepted at that
        // moment, so a paused game clock does not fire it again.
        c.due = now + 2 * Slack;  // every frame in which game time moves
      } else {
        // At most one firing a frame; a call that fell behind goes on from now.
        c.due += c.interval;
        // With an interval of 0.5 and a due time of 1.0, firing at 1.02 keeps the rhythm and sets
        // 1.5. Firing at 3.0 would leave 1.5 in the past, so the next is 3.5 and the missed ones
        // are dropped.
        if (c.due <= now + Slack) c.due = now + c.interval;
      }
    }
    std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
  }

  if (!dooms_.empty()) {
    // Collected first, because Destroy runs hooks that may add to dooms_ while it is being
    // filtered.
    std::vector<Handle<Object>> doomed;
    std::erase_if(dooms_, [&](const Doom& d) {
      if (!d.object.isAlive()) return true;
      if (d.due <= now + Slack) {
        doomed.push_back(d.object);
        return true;
      }
      return false;
    });
    for (auto& h : doomed) {
      // Destroying an earlier entry may have taken this object with it, for example as its child.
      if (Object* o = h.Get()) {
        if (Scene* s = o->scene()) s->Destroy(*o);
      }
    }
  }

  if (!routines_.empty()) {
    const double realNow = engine_.time().unscaledTime;
    // Routines started while resuming others run from the next frame.
    const std::size_t n = routines_.size();
    std::vector<bool> finished(n, false);
    for (std::size_t i = 0; i < n; ++i) {
      Running& r = routines_[i];
      if (!r.owner.isAlive()) {
        finished[i] = true;
        continue;
      }
      // At a time scale of zero, waits in game time stand still while those in real time still
      // come due.
      const double clock = r.realTime ? realNow : now;
      if (r.due <= clock + Slack) {
        // Moved out while it runs, because a routine that starts another may make routines_
        // reallocate and leave `r` dangling.
        Running moved = std::move(r);
        finished[i] = !ResumeOrFinish(moved);
        routines_[i] = std::move(moved);
      }
    }
    std::size_t k = 0;
    // Matches entries to `finished` by position. Those from n onward were started during this pass
    // and are kept.
    std::erase_if(routines_, [&](const Running&) {
      const bool drop = k < n && finished[k];
      ++k;
      return drop;
    });
  }
}

}  // namespace engine
