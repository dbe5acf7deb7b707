#pragma once

// The clocks of a run. Game time is real time times the time scale; real time ignores the
// scale; the wall clock is replaceable so that headless runs are deterministic.

#include <cstdint>
#include <functional>

namespace engine {

struct Time {
  float deltaTime = 0.0f;          // game time of this frame
  float unscaledDeltaTime = 0.0f;  // real time of this frame
  float timeScale = 1.0f;
  float fixedDeltaTime = 0.02f;     // the physics step
  float maximumDeltaTime = 0.333f;  // a frame never counts for more than this
  double time = 0.0;                // game time since start
  double unscaledTime = 0.0;        // real time since start
  std::uint64_t frameCount = 0;
  std::uint64_t physicsStepCount = 0;
};

// Seconds since the Unix epoch: the date of what is written down (analytics, session ids).
using WallClock = std::function<double()>;
WallClock SystemWallClock();

// Seconds of wall-clock time since a fixed moment near the run's start: what durations are
// measured with. A date near 1.8e9 s steps by 2.4e-7 s in double, so the difference of two dates
// is not the time between them to the precision a threshold needs (a gesture of exactly 0.3 s
// could measure 0.30000019 s, depending on when it started); a reading that starts near zero is.
using ElapsedClock = std::function<double()>;
// The system's steady clock, counted from the call.
ElapsedClock SystemElapsedClock();

}  // namespace engine
