#include "engine/storage/FileAnalytics.h"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

std::string Join(const std::deque<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

std::size_t BytesOf(const std::deque<std::string>& lines) {
  std::size_t bytes = 0;
  for (const auto& line : lines)
    bytes += line.size() + 1;
  return bytes;
}

// Why a queue line is unusable, or empty when it is a JSON object.
std::string LineProblem(const std::string& line) {
  try {
    const nlohmann::json j = nlohmann::json::parse(line);
    return j.is_object() ? std::string() : std::string("not a JSON object");
  } catch (const nlohmann::json::parse_error&) {
    return "not valid JSON";
  }
}

}  // namespace

FileAnalytics::FileAnalytics(std::filesystem::path folder, WallClock wallClock, std::string sessionId,
                             std::size_t maxBytes, std::ostream* log, bool readOnly)
    : Analytics(wallClock, std::move(sessionId), log),
      folder_(std::move(folder), std::move(wallClock)),
      maxBytes_(maxBytes),
      readOnly_(readOnly) {
  if (readOnly_) {
    persisting_ = false;
    return;
  }
  if (std::string error = folder_.Create(); !error.empty()) {
    persisting_ = false;
    whyNotPersisting_ = error;
    Report(error + "; this run's events stay in memory");
    return;
  }
  folder_.RemoveStaleTemporaries(FileName);
  Load();
}

void FileAnalytics::Load() {
  std::string text;
  StorageFolder::ReadResult result;
  // A queue written by this code never passes its bound; twice the bound leaves room for one
  // written with a larger bound, and keeps a link to a device out of memory.
  const std::string readError =
      folder_.Read(FileName, std::max<std::uint64_t>(2 * maxBytes_, 1 << 20), text, result);
  if (result == StorageFolder::ReadResult::Missing) return;

  std::size_t damaged = 0;
  std::string firstProblem;
  if (result == StorageFolder::ReadResult::Read) {
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = text.find('\n', start);
      const bool torn = end == std::string::npos;
      if (torn) end = text.size();
      std::string line = text.substr(start, end - start);
      start = end + 1;
      ++lineNumber;
      if (line.empty()) {
        rewriteNeeded_ = true;
        continue;
      }
      std::string problem = LineProblem(line);
      if (problem.empty()) {
        // A whole last line without its newline (edited by hand) would take the next append.
        if (torn) rewriteNeeded_ = true;
        queued_.push_back(std::move(line));
        continue;
      }
      if (firstProblem.empty()) {
        firstProblem = "line " + std::to_string(lineNumber) + " is " + problem +
                       (torn ? " (cut short without its newline)" : "");
      }
      ++damaged;
    }
    queuedBytes_ = text.size();
    if (damaged == 0) return;
  }

  // The original goes aside whole before anything of it is dropped.
  std::filesystem::path keptAs;
  if (std::string error = folder_.KeepAside(FileName, result == StorageFolder::ReadResult::Read, keptAs);
      !error.empty()) {
    persisting_ = false;
    whyNotPersisting_ = "the damaged " + file().string() + " could not be kept aside (" + error + ")";
    Report((readError.empty() ? file().string() + ": " + firstProblem : readError) +
           "; it could not be kept aside (" + error +
           "), so it is left as it is and this run's events stay in memory");
    queued_.clear();
    return;
  }
  if (result == StorageFolder::ReadResult::Read) {
    Report(file().string() + ": " + firstProblem + "; " + std::to_string(damaged) +
           " damaged line(s) left out of the queue, the original kept aside as " + keptAs.string());
  } else {
    Report(readError + "; kept aside as " + keptAs.string() + "; the queue starts empty");
  }
  rewriteNeeded_ = true;
  queuedBytes_ = BytesOf(queued_);
  Flush();
}

void FileAnalytics::Deliver(const nlohmann::json& event) {
  if (!persisting_) return;
  std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (line.size() + 1 > maxBytes_) {
    Report("an event of " + std::to_string(line.size() + 1) + " bytes is larger than the whole queue (" +
           std::to_string(maxBytes_) + " bytes); it stays in memory only");
    return;
  }
  pending_.push_back(std::move(line));
  // Waiting lines obey the bound too; the oldest give way.
  while (BytesOf(pending_) > maxBytes_)
    pending_.pop_front();
  Flush();
}

void FileAnalytics::Flush() {
  const std::size_t pendingBytes = BytesOf(pending_);
  if (!rewriteNeeded_ && queuedBytes_ + pendingBytes <= maxBytes_) {
    if (pending_.empty()) return;
    if (std::string error = folder_.Append(FileName, Join(pending_)); !error.empty()) {
      // The append may have left part of a line behind; only a rewrite is sure to mend that.
      rewriteNeeded_ = true;
      WriteFailed(error);
      return;
    }
    queuedBytes_ += pendingBytes;
    for (auto& line : pending_)
      queued_.push_back(std::move(line));
    pending_.clear();
    return;
  }

  std::deque<std::string> lines = queued_;
  std::size_t bytes = BytesOf(queued_);
  for (const auto& line : pending_) {
    lines.push_back(line);
    bytes += line.size() + 1;
  }
  if (bytes > maxBytes_) {
    // Trimmed well below the bound, so that a full queue is not rewritten whole for every event.
    // No single line passes the bound (Deliver sees to that), so the newest always stays.
    const std::size_t trimTo = maxBytes_ / 4 * 3;
    while (bytes > trimTo && lines.size() > 1) {
      bytes -= lines.front().size() + 1;
      lines.pop_front();
    }
  }
  if (std::string error = folder_.Replace(FileName, Join(lines)); !error.empty()) {
    WriteFailed(error);
    return;
  }
  queued_ = std::move(lines);
  queuedBytes_ = bytes;
  pending_.clear();
  rewriteNeeded_ = false;
}

std::string FileAnalytics::Save() {
  if (readOnly_) return {};  // reported when the folder was found taken
  if (!persisting_) {
    return eventCount() == 0 ? std::string()
                             : "this run's " + std::to_string(eventCount()) +
                                   " event(s) were not queued: " + whyNotPersisting_;
  }
  if (!pending_.empty() || rewriteNeeded_) Flush();
  if (!pending_.empty()) {
    return std::to_string(pending_.size()) + " event(s) of this run are not queued: " + lastFailure_;
  }
  return {};
}

void FileAnalytics::WriteFailed(const std::string& error) {
  lastFailure_ = error;
  if (writeFailureReported_) return;
  writeFailureReported_ = true;
  Report(error + "; events stay in memory and are queued with the next write that succeeds");
}

}  // namespace engine
