#pragma once

// Drives an engine headless with a fixed frame time and a wall clock that follows simulated time.

#include <memory>
#include <string>

#include "engine/core/Engine.h"

namespace testing_support {

class Harness {
 public:
  explicit Harness(std::uint64_t seed = 1, double frameTime = 1.0 / 60.0);
  engine::Engine& engine() { return *engine_; }
  engine::Scene& scene() { return engine_->scene(); }
  // Runs n frames of the fixed frame time.
  void Frames(int n);
  // Runs one frame of the given real-time length.
  void Frame(double realDelta);
  // Runs frames until at least `seconds` of real time have passed.
  void RunFor(double seconds);
  double frameTime() const { return frameTime_; }
  // Every error the engine has reported, one a line as "where: message", for a test's failure text.
  std::string ErrorsText();

 private:
  double frameTime_;
  double wallClock_ = 1767225600.0;  // 2026-01-01, so that dates are stable
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
