#pragma once

// Analytics that keeps the events of the run in memory only (tests, headless runs).

#include "engine/storage/Analytics.h"

namespace engine {

class MemoryAnalytics : public Analytics {
 public:
  explicit MemoryAnalytics(WallClock wallClock = {}, std::string sessionId = "", std::ostream* log = nullptr)
      : Analytics(std::move(wallClock), std::move(sessionId), log) {}
};

}  // namespace engine
