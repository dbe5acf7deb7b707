/*
 * Steps an engine by hand, moving the simulated wall clock before each engine frame, so code that
 * asks for the time during a frame reads the moment that frame ends.
 */
#include "support/Harness.h"

namespace testing_support {

Harness::Harness(std::uint64_t seed, double frameTime) : frameTime_(frameTime) {
  engine::EngineOptions options;
  options.seed = seed;
  options.wallClock = [this] { return wallClock_; };
  engine_ = std::make_unique<engine::Engine>(std::move(options));
}

void Harness::Frame(double realDelta) {
  wallClock_ += realDelta;
  engine_->Frame(realDelta);
}

void Harness::Frames(int n) {
  for (int i = 0; i < n; ++i)
    Frame(frameTime_);
}

void Harness::RunFor(double seconds) {
  // The added half keeps a quotient such as 59.9999 from truncating to 59.
  const int n = static_cast<int>(seconds / frameTime_ + 0.5);
  Frames(n);
}

std::string Harness::ErrorsText() {
  std::string all;
  for (const auto& e : engine_->errors().entries())
    all += e.where + ": " + e.message + "\n";
  return all;
}

}  // namespace testing_support
