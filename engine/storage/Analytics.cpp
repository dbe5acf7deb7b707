/*
 * Builds a JSON event for each level start or finish, stamped with the time and session id, and
 * passes it to Record, which counts it, hands it to Deliver and then keeps it in memory up to a
 * bound. Problems take a separate path through Report.
 */
#include "engine/storage/Analytics.h"

#include <unistd.h>

#include <iostream>

#include "engine/core/Errors.h"

#include "engine/storage/UtcTime.h"

namespace engine {

Analytics::Analytics(WallClock wallClock, std::string sessionId, std::ostream* log)
    : wallClock_(wallClock ? std::move(wallClock) : SystemWallClock()),
      sessionId_(std::move(sessionId)),
      log_(log) {
  // The process id tells apart two runs whose clocks give the same text.
  if (sessionId_.empty()) sessionId_ = CompactUtc(wallClock_()) + "-" + std::to_string(::getpid());
}

void Analytics::LevelStarted(const std::string& levelNumber, const nlohmann::json& properties) {
  nlohmann::json event = NewEvent("level_started", levelNumber);
  // Null leaves the key out, whereas LevelFinished stores whatever it is given.
  if (!properties.is_null()) event["properties"] = properties;
  Record(std::move(event));
}

void Analytics::LevelFinished(bool levelComplete, double score, const std::string& levelNumber,
                              const nlohmann::json& properties) {
  nlohmann::json event = NewEvent("level_finished", levelNumber);
  event["levelComplete"] = levelComplete;
  event["score"] = score;
  event["properties"] = properties;
  Record(std::move(event));
}

void Analytics::Report(const std::string& message) {
  // Paths and parser messages in it may hold any bytes: what is printed and kept is valid UTF-8.
  problems_.push_back("analytics: " + EscapeText(message));
  std::ostream& out = log_ ? *log_ : std::cerr;
  out << problems_.back() << std::endl;
}

nlohmann::json Analytics::NewEvent(const char* name, const std::string& levelNumber) const {
  return {
      {"event", name}, {"time", IsoUtc(wallClock_())}, {"session", sessionId_}, {"levelNumber", levelNumber}};
}

void Analytics::SetEventsKept(std::size_t most) {
  kept_ = most;
  // With five events held and a bound of 2, the first three go; count_ stays, so eventsDropped()
  // rises by 3.
  if (events_.size() > kept_)
    events_.erase(events_.begin(), events_.end() - static_cast<std::ptrdiff_t>(kept_));
}

void Analytics::Record(nlohmann::json event) {
  ++count_;
  // Runs ahead of the bound and the move below, so Deliver sees the event even when none are kept.
  Deliver(event);
  // At 0 the next test would be true for an empty vector, and erasing from that is undefined.
  if (kept_ == 0) return;
  if (events_.size() >= kept_) events_.erase(events_.begin());
  events_.push_back(std::move(event));
}

}  // namespace engine
