/*
 * Turns the input events of each frame into JSON lines on a stream, with times that never run
 * backwards. Both constructors end in WriteHeader, so a stream that cannot be written fails before
 * the first frame. RecordFrame filters a frame's events, formats each through FormatLine and
 * flushes them together; Finish adds the closing line. Each of these checks the stream after its
 * flush and leaves through Failed, which throws. out_ is the stream in use either way, while file_
 * is set only when the recorder opened the file itself.
 */
#include "engine/input/ReplayRecorder.h"

#include <algorithm>

#include <cerrno>
#include <charconv>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/Errors.h"

namespace engine {

namespace {

// Shortest text that reads back as the same number.
template <class T>
std::string Exact(T v) {
  // The shortest form of a double needs at most 24 characters, so the conversion always fits and
  // its error code need not be looked at.
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

const char* PhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      return "began";
    case TouchPhase::Moved:
      return "moved";
    case TouchPhase::Stationary:
      return "stationary";
    case TouchPhase::Ended:
      return "ended";
    case TouchPhase::Canceled:
      return "cancelled";
  }
  return "began";
}

std::string Position(Vec2 p) {
  return ", \"x\": " + Exact(p.x) + ", \"y\": " + Exact(p.y);
}

}  // namespace

ReplayRecorder::ReplayRecorder(const std::filesystem::path& path, std::string_view title)
    : file_(std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc)),
      out_(file_.get()),
      name_(path.string()) {
  if (!*file_) throw Error(name_ + ": cannot create the replay file: " + std::strerror(errno));
  WriteHeader(title);
}

ReplayRecorder::ReplayRecorder(std::ostream& out, std::string name, std::string_view title)
    : out_(&out), name_(std::move(name)) {
  WriteHeader(title);
}

void ReplayRecorder::WriteHeader(std::string_view title) {
  *out_ << "# " << title << (title.empty() ? "" : " ")
        << "input recording: one event per line, t in seconds of real time\n"
        << std::flush;
  if (!*out_) Failed();
}

void ReplayRecorder::Failed() {
  std::string what = name_ + ": cannot write the replay file (disk full?)";
  if (file_) {
    // What was written cannot be played back whole: no cut-off recording stays under the name
    // (a device or a pipe written into is left alone).
    file_->close();
    // With an error_code both calls return false on failure instead of throwing, so the Error
    // below is raised whether or not the file could be removed.
    std::error_code ec;
    if (std::filesystem::is_regular_file(name_, ec) && std::filesystem::remove(name_, ec))
      what += "; the part written is removed";
  }
  throw Error(what);
}

std::string ReplayRecorder::FormatLine(double t, const InputEvent& e) {
  std::string line = "{\"t\": " + Exact(t);
  switch (e.kind) {
    case InputEventKind::MouseDown:
    case InputEventKind::MouseUp:
      line += e.kind == InputEventKind::MouseDown ? ", \"mouse\": \"down\"" : ", \"mouse\": \"up\"";
      // Left out for button 0, so a mouse line without "button" stands for that one.
      if (e.button != 0) line += ", \"button\": " + std::to_string(e.button);
      line += Position(e.position);
      break;
    case InputEventKind::MouseMove:
      line += ", \"mouse\": \"move\"" + Position(e.position);
      break;
    case InputEventKind::Touch:
      line += std::string(", \"touch\": \"") + PhaseName(e.phase) +
              "\", \"id\": " + std::to_string(e.fingerId) + Position(e.position);
      break;
    case InputEventKind::Key:
      // dump() adds the quotes and escapes what JSON requires, so a key named by a quote or a
      // backslash still gives a valid line.
      line += ", \"key\": " + nlohmann::json(e.key).dump();
      break;
  }
  return line + "}";
}

void ReplayRecorder::RecordFrame(double frameTime, const Input& input) {
  // Equal times pass. As lastTime_ starts at 0, a negative first time is refused too.
  if (frameTime < lastTime_) {
    throw Error(name_ + ": frame time " + Exact(frameTime) + " is before the last one recorded (" +
                Exact(lastTime_) + ")");
  }
  lastTime_ = frameTime;
  const auto& events = input.frameEvents();
  std::size_t written = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const InputEvent& e = events[i];
    if (e.kind == InputEventKind::MouseMove) {
      bool later = false;
      // Only later mouse events count, since each carries its own position; touches and keys do
      // not. The events move, down, move, move are written as down and the last move.
      for (std::size_t j = i + 1; j < events.size() && !later; ++j) {
        const auto k = events[j].kind;
        later =
            k == InputEventKind::MouseMove || k == InputEventKind::MouseDown || k == InputEventKind::MouseUp;
      }
      if (later) continue;
    }
    *out_ << FormatLine(frameTime, e) << '\n';
    ++written;
  }
  if (written == 0) return;
  out_->flush();
  if (!*out_) Failed();
  lines_ += written;
}

// An end time before the last recorded frame is raised to that frame's time, even if the frame
// wrote no line.
void ReplayRecorder::Finish(double endTime) {
  *out_ << "{\"t\": " << Exact(std::max(endTime, lastTime_)) << ", \"end\": true}\n";
  out_->flush();
  if (!*out_) Failed();
  ++lines_;
}

}  // namespace engine
