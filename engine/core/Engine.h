#pragma once

// The runtime of one run: the scene, the clocks, the random generator, timers, contained
// errors, the screen, and the modules that take part in the frame.
//
// One frame, in order: input (filled by the app before the call), fixed physics steps (hooks,
// then modules), second creation phases and frame ticks, timers and routines, module updates
// (tweens), late hooks, module late updates, then freeing what was destroyed.

#include <exception>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/ErrorLog.h"
#include "engine/core/Errors.h"
#include "engine/core/Module.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Timers.h"

namespace engine {

struct EngineOptions {
  std::uint64_t seed = 1;
  WallClock wallClock;  // empty: the system clock
  // Empty: the steady clock with the system's wall clock; with a replaced wall clock, that
  // clock's own readings since the engine was made.
  ElapsedClock elapsedClock;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // The engine of this run (the last one made that still exists).
  static Engine* Current();
  static Engine& Get();
  // Tells engines apart over a process's life (each engine of a test run is a launch of its own).
  std::uint64_t serial() const { return serial_; }

  Scene& scene() { return *scene_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Timers& timers() { return timers_; }
  ErrorLog& errors() { return errors_; }
  Screen& screen() { return screen_; }
  // The date: seconds since the Unix epoch.
  double WallClockNow() const { return wallClock_(); }
  // Wall-clock seconds since the run began, for measuring how long something took.
  double WallClockElapsed() const { return elapsedClock_(); }
  // Without an elapsed clock, elapsed time is the new wall clock's readings since this call.
  void SetWallClock(WallClock clock, ElapsedClock elapsed = {});
  // The clock of a headless run: the date is `epoch` plus the real time run so far, and the
  // elapsed time that real time itself, so that two runs of the same input write the same dates
  // and measure equal frame counts as equal durations wherever they start.
  void UseSimulatedClock(double epoch);

  template <class M>
  M& AddModule(std::unique_ptr<M> module) {
    M& ref = *module;
    modules_.push_back(std::move(module));
    found_.clear();
    return ref;
  }
  template <class M, class... Args>
  M& EmplaceModule(Args&&... args) {
    return AddModule(std::make_unique<M>(std::forward<Args>(args)...));
  }
  template <class M>
  M* FindModule() const {
    // Components ask for modules every frame, and a failed dynamic_cast compares type names; the
    // answer for each type is kept until the list of modules changes.
    const std::type_info* key = &typeid(M);
    for (const auto& [type, module] : found_) {
      if (type == key) return static_cast<M*>(module);
    }
    M* hit = nullptr;
    for (const auto& m : modules_) {
      if ((hit = dynamic_cast<M*>(m.get())) != nullptr) break;
    }
    found_.emplace_back(key, static_cast<void*>(hit));
    return hit;
  }
  template <class M>
  M& GetModule() const {
    if (M* m = FindModule<M>()) return *m;
    throw Error("engine module missing: " + DemangledName(typeid(M)));
  }

  // Every module's last save as the run ends, in the order they were added; what one could not
  // write is reported as an error of the run under its storageName().
  void SaveModules();

  // Advances one frame by `realDelta` seconds of real time.
  void Frame(double realDelta);
  // One fixed physics step (the frame calls this as often as game time asks).
  void PhysicsStep();

  // Runs fn; an exception it throws is reported once with the component named, and swallowed.
  template <class F>
  bool Contain(const Component* c, const char* hook, F&& fn) {
    try {
      fn();
      return true;
    } catch (const std::exception& e) {
      Report(c, hook, e.what());
    } catch (...) {
      Report(c, hook, "unknown exception");
    }
    return false;
  }
  void Report(const Component* c, const char* hook, const std::string& message);

 private:
  Time time_;
  Random random_;
  WallClock wallClock_;
  ElapsedClock elapsedClock_;
  ErrorLog errors_;
  Screen screen_;
  Timers timers_;
  std::vector<std::unique_ptr<Module>> modules_;
  mutable std::vector<std::pair<const std::type_info*, void*>> found_;  // FindModule's answers
  std::unique_ptr<Scene> scene_;
  double physicsAccumulator_ = 0.0;
  Engine* previous_ = nullptr;
  std::uint64_t serial_ = 0;
};

}  // namespace engine
