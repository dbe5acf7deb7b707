#pragma once

// Analytics that also queues each event as one JSON line in analytics.jsonl in the data folder,
// for an uploader to send. The queue is bounded: when an event would take it past maxBytes, the
// oldest lines are dropped until the newest fit within three quarters of the bound, and the file
// is rewritten atomically.
//
// A queue damaged by someone else (a line that is not a JSON object) is repaired at start: the
// original is kept aside under a new name and the queue keeps its whole lines. So is a queue that
// is not a regular file, or larger than twice the bound. Lines that could not be written wait in
// memory and go out with the next write that succeeds, or when the game closes.

#include <cstddef>
#include <deque>
#include <filesystem>

#include "engine/storage/Analytics.h"
#include "engine/storage/StorageFolder.h"

namespace engine {

class FileAnalytics : public Analytics {
 public:
  static constexpr const char* FileName = "analytics.jsonl";
  static constexpr std::size_t DefaultMaxBytes = std::size_t{1} << 20;

  // With `readOnly` (another game is using the folder) the events stay in memory and the file is
  // never touched.
  explicit FileAnalytics(std::filesystem::path folder, WallClock wallClock = {}, std::string sessionId = "",
                         std::size_t maxBytes = DefaultMaxBytes, std::ostream* log = nullptr,
                         bool readOnly = false);

  std::filesystem::path file() const { return folder_.File(FileName); }
  // False when events can only stay in memory this run.
  bool persisting() const { return persisting_; }
  // Lines that a failed write left waiting.
  std::size_t pendingLines() const { return pending_.size(); }
  std::string Save() override;

 protected:
  void Deliver(const nlohmann::json& event) override;

 private:
  void Load();
  void Flush();
  void WriteFailed(const std::string& error);

  StorageFolder folder_;
  std::size_t maxBytes_;
  std::deque<std::string> queued_;   // the file's lines, without their newlines
  std::size_t queuedBytes_ = 0;      // the file's size
  std::deque<std::string> pending_;  // lines not yet in the file
  bool persisting_ = true;
  bool readOnly_ = false;
  std::string whyNotPersisting_;
  std::string lastFailure_;
  bool rewriteNeeded_ = false;  // the file's end cannot take an append as it is
  bool writeFailureReported_ = false;
};

}  // namespace engine
