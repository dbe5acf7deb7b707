#pragma once

// Writes a run's input as a replay, frame by frame, in the format Replay reads. Each frame's
// lines are flushed when written, so a run that crashes keeps what it recorded; a write that
// fails (a full disk) removes the file it made, which could not be played back whole.
//
// Every line carries the frame's end time written so that it reads back as the same number,
// so the replayed events land in the same frame. Pointer moves are coalesced to the last one
// of a frame, and only kept when no press or release of the same frame comes after them.
// Stationary touches are derived by Input and not written, unless a report placed or moved a
// finger. Frames shorter than
// Replay::Tolerance cannot be told apart on reading: their events join the frame before.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"

namespace engine {

class ReplayRecorder {
 public:
  // Creates or replaces the file; raises Error naming it when it cannot be created. `title`, the
  // game's, begins the header line ("# <title> input recording: ..."), which readers skip.
  explicit ReplayRecorder(const std::filesystem::path& path, std::string_view title = {});
  // Writes to a stream the caller keeps alive; `name` appears in error messages.
  ReplayRecorder(std::ostream& out, std::string name, std::string_view title = {});
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // Writes the events `input` received this frame, stamped with `frameTime` (the real time at
  // the end of the frame, as given to Replay::ApplyFrame). Raises Error when the write fails or
  // when time goes backwards.
  void RecordFrame(double frameTime, const Input& input);

  std::size_t linesWritten() const { return lines_; }
  // Marks how long the recorded run lasted, so that playing it back runs as long.
  void Finish(double endTime);

  // One replay line for an event at time t.
  static std::string FormatLine(double t, const InputEvent& event);

 private:
  void WriteHeader(std::string_view title);
  // A write failed: removes the cut-off file it made and raises Error.
  [[noreturn]] void Failed();

  std::unique_ptr<std::ofstream> file_;
  std::ostream* out_;
  std::string name_;
  double lastTime_ = 0.0;
  std::size_t lines_ = 0;
};

}  // namespace engine
