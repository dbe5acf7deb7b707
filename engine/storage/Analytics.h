#pragma once

// The level-started and level-finished events that a publisher's analytics would receive.
// Register one with the engine; the game finds it with engine.GetModule<Analytics>().
//
// Each event is a JSON object:
//   {"event": "level_started" | "level_finished", "time": "2026-01-01T00:00:00.000Z",
//    "session": "<id>", "levelNumber": "6"}
// and a finished event adds "levelComplete", "score" and "properties". A started event carries
// "properties" only when it is given some. Problems are printed on
// standard error (lines starting "analytics:") and kept in problems(); the game never sees them.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Module.h"
#include "engine/core/Time.h"

namespace engine {

class Analytics : public Module {
 public:
  virtual void LevelStarted(const std::string& levelNumber, const nlohmann::json& properties = nullptr);
  virtual void LevelFinished(bool levelComplete, double score, const std::string& levelNumber,
                             const nlohmann::json& properties = nlohmann::json::object());

  // The events of this run, in order: the newest of them, as many as SetEventsKept allows.
  const std::vector<nlohmann::json>& events() const { return events_; }
  // How many of the newest events events() keeps (all unless told; none when nothing will read
  // them), so that a long run's memory stays flat. What is queued or sent is not affected.
  void SetEventsKept(std::size_t most);
  // Events of this run in all, and those events() let go.
  std::size_t eventCount() const { return count_; }
  std::size_t eventsDropped() const { return count_ - events_.size(); }
  const std::vector<std::string>& problems() const { return problems_; }
  // Writes what is still waiting. Returns why some of this run's events are not queued, or an
  // empty text when all are (or when the events are kept in memory by design).
  virtual std::string Save() { return {}; }
  const std::string& sessionId() const { return sessionId_; }

 protected:
  // An empty wall clock is the system clock; an empty session id is made from the clock and the
  // process id. log: where report lines go; nullptr for standard error.
  Analytics(WallClock wallClock, std::string sessionId, std::ostream* log);
  // Each event once it is kept in memory.
  virtual void Deliver(const nlohmann::json& /*event*/) {}
  // Prints "analytics: <message>" and keeps it.
  void Report(const std::string& message);

 private:
  nlohmann::json NewEvent(const char* name, const std::string& levelNumber) const;
  void Record(nlohmann::json event);

  WallClock wallClock_;
  std::string sessionId_;
  std::ostream* log_;
  std::vector<nlohmann::json> events_;
  std::size_t kept_ = static_cast<std::size_t>(-1);
  std::size_t count_ = 0;
  std::vector<std::string> problems_;
};

}  // namespace engine
