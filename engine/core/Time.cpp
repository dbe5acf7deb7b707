/*
 * Hands out the two system clocks as callables; the elapsed one carries its own start moment, so
 * separate clocks count from separate moments.
 */
#include "engine/core/Time.h"

#include <chrono>

namespace engine {

WallClock SystemWallClock() {
  return [] {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
  };
}

ElapsedClock SystemElapsedClock() {
  using namespace std::chrono;
  const steady_clock::time_point start = steady_clock::now();
  return [start] { return duration<double>(steady_clock::now() - start).count(); };
}

}  // namespace engine
