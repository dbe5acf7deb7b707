#include "engine/core/Time.h"

#include <chrono>

namespace engine {

WallClock SystemWallClock() {
  return [] {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
  };
}

}  // namespace engine
