#pragma once

// Deferred work of the engine's frame: named scheduled calls (once or repeating, game time),
// delayed destruction, and resumable routines. Each belongs to a component or object and dies
// with it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {

class Engine;
class Component;
class Object;

class Timers {
 public:
  explicit Timers(Engine& engine) : engine_(engine) {}

  // Calls the operation registered under `name` on `owner` after `delay` seconds of game time.
  void Invoke(Component& owner, std::string name, float delay);
  // The same with an explicit call; the name still identifies it for cancelling.
  void Invoke(Component& owner, std::string name, float delay, std::function<void()> call);
  // First after `delay`, then every `interval` seconds (at most once a frame for an interval of 0 or less).
  void InvokeRepeating(Component& owner, std::string name, float delay, float interval);
  void InvokeRepeating(Component& owner, std::string name, float delay, float interval,
                       std::function<void()> call);
  void Cancel(const Component& owner, std::string_view name);
  void CancelAll(const Component& owner);
  bool IsInvoking(const Component& owner, std::string_view name) const;

  void DestroyAfter(Object& object, float delay);

  // Runs the routine to its first wait now, then resumes it as its waits come due.
  void StartRoutine(Component& owner, Routine routine);
  void StopRoutines(const Component& owner);
  std::size_t runningRoutines() const { return routines_.size(); }

  // Step of the frame: fires what is due.
  void Advance();

 private:
  struct Call {
    Handle<Component> owner;
    const Component* ownerPtr;
    std::string name;
    std::function<void()> call;  // empty: invoke the operation by name
    double due;
    float interval;  // < 0: once
    std::uint64_t order;
    bool cancelled = false;
  };
  struct Doom {
    Handle<Object> object;
    double due;
  };
  struct Running {
    Handle<Component> owner;
    const Component* ownerPtr;
    Routine routine;
    double due;
    bool realTime;
  };
  void Schedule(Component& owner, std::string name, float delay, float interval, std::function<void()> call);
  void Fire(Call& call);
  bool ResumeOrFinish(Running& r);

  Engine& engine_;
  std::vector<Call> calls_;
  std::vector<Doom> dooms_;
  std::vector<Running> routines_;
  std::uint64_t order_ = 0;
};

}  // namespace engine
