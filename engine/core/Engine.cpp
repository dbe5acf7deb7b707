/*
 * Sets up and tears down a run and drives its frames. Frame turns real time into capped, scaled
 * game time, spends it in fixed physics steps, then runs the scene's hooks, timers and modules.
 * Engines link back through previous_, so that ending the current one makes its predecessor
 * current again.
 */
#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace engine {

namespace {
Engine* currentEngine = nullptr;
std::uint64_t lastSerial = 0;
}  // namespace

Engine::Engine(EngineOptions options) : random_(options.seed), timers_(*this) {
  if (options.wallClock) {
    SetWallClock(std::move(options.wallClock), std::move(options.elapsedClock));
  } else {
    wallClock_ = SystemWallClock();
    elapsedClock_ = options.elapsedClock ? std::move(options.elapsedClock) : SystemElapsedClock();
  }
  previous_ = currentEngine;
  currentEngine = this;
  serial_ = ++lastSerial;
  scene_ = std::make_unique<Scene>(*this);
}

Engine::~Engine() {
  // The scene goes first, while the modules its components talk to still exist.
  scene_->DestroyAll();
  scene_->FlushDestroyed();
  scene_.reset();
  while (!modules_.empty()) {
    found_.clear();  // a module going may still look up the ones before it
    modules_.pop_back();
  }
  found_.clear();
  if (currentEngine == this) currentEngine = previous_;
}

void Engine::SetWallClock(WallClock clock, ElapsedClock elapsed) {
  wallClock_ = std::move(clock);
  if (elapsed) {
    elapsedClock_ = std::move(elapsed);
    return;
  }
  const double start = wallClock_();
  // Capturing this is sound because an engine can be neither copied nor moved.
  elapsedClock_ = [this, start] { return wallClock_() - start; };
}

void Engine::UseSimulatedClock(double epoch) {
  wallClock_ = [this, epoch] { return epoch + time_.unscaledTime; };
  elapsedClock_ = [this] { return time_.unscaledTime; };
}

Engine* Engine::Current() {
  return currentEngine;
}

Engine& Engine::Get() {
  if (currentEngine == nullptr) throw Error("no engine is running");
  return *currentEngine;
}

void Engine::Frame(double realDelta) {
  if (realDelta < 0.0) realDelta = 0.0;
  time_.unscaledDeltaTime = static_cast<float>(realDelta);
  time_.unscaledTime += realDelta;
  // The cap comes before the scale, so a long stall slows the game rather than causing a burst of
  // physics steps. With a cap of 0.1 and a scale of 0.5, a 2-second frame adds 0.05 to game time
  // but 2 to unscaledTime.
  const float capped = std::min(static_cast<float>(realDelta), time_.maximumDeltaTime);
  time_.deltaTime = capped * time_.timeScale;
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  physicsAccumulator_ += time_.deltaTime;
  const double step = time_.fixedDeltaTime;
  // What is left carries over: 0.05 gathered at a step of 0.02 runs two steps and keeps 0.01. The
  // tolerance admits a step that rounding left just short, and a step of zero would loop forever
  // without the first test.
  while (step > 0.0 && physicsAccumulator_ + 1e-7 >= step) {
    physicsAccumulator_ -= step;
    PhysicsStep();
  }

  scene_->RunStarts();
  scene_->RunTicks();
  timers_.Advance();
  // Indexing with a fresh size each round lets a module add another during its update; iterators
  // would be invalidated.
  for (std::size_t i = 0; i < modules_.size(); ++i)
    modules_[i]->Update();
  scene_->RunLateTicks();
  for (std::size_t i = 0; i < modules_.size(); ++i)
    modules_[i]->LateUpdate();
  for (std::size_t i = 0; i < modules_.size(); ++i)
    modules_[i]->EndFrame();
  scene_->FlushDestroyed();
}

void Engine::PhysicsStep() {
  ++time_.physicsStepCount;
  scene_->RunPhysicsSteps();
  for (std::size_t i = 0; i < modules_.size(); ++i)
    modules_[i]->PhysicsStep(time_.fixedDeltaTime);
}

void Engine::SaveModules() {
  for (const auto& module : modules_) {
    if (std::string unsaved = module->Save(); !unsaved.empty())
      Report(nullptr, module->storageName(), unsaved);
  }
}

// Without a component, hook is the whole location, which is how SaveModules passes a storage name.
void Engine::Report(const Component* c, const char* hook, const std::string& message) {
  std::string where;
  if (c != nullptr) {
    where = (c->hasOwner() ? c->object().name() : std::string("?")) + "/" + c->typeName() + "." + hook;
  } else {
    where = hook;
  }
  errors_.Report(where, message);
}

}  // namespace engine
