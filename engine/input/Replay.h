#pragma once

// A replay: timed input events read from a file of JSON lines, fed into Input frame by frame.
//
//   {"t": 0.5, "mouse": "down", "x": 360, "y": 900}
//   {"t": 0.6, "mouse": "up", "x": 660, "y": 900}
//   {"t": 1.0, "touch": "began", "id": 0, "x": 100, "y": 200}
//   {"t": 2.0, "key": "H"}
//   {"t": 3.0, "swipe": "Up"}
//   {"t": 9.5, "end": true}      the run this replay came from lasted until 9.5 s
//
// `t` is seconds of real time since the run began. An event applies in the first frame whose
// end time reaches it, within Tolerance, so that 0.5 lands in frame 30 at 60 frames a second
// however the frame times add up. docs/replays.md describes every line kind.
//
// A replay holds at most MaxSeconds of input, from a file of at most MaxFileBytes in lines of at most
// MaxLineBytes; its events are
// held in EntryBytes each (a swipe's press and release as one), never more than about twice the
// file's size.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/math/Math.h"

namespace engine {

// A line of a replay that cannot be used; the message is "source:line: problem".
class ReplayError : public Error {
 public:
  ReplayError(std::string source, int line, std::string problem);
  const std::string& source() const { return source_; }
  int line() const { return line_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string source_;
  int line_;
  std::string problem_;
};

struct ReplayEvent {
  double t = 0.0;
  InputEvent event;
  // The position is an offset from the screen's centre (swipes), known only when applied.
  bool fromCentre = false;
  int line = 0;
};

class Replay {
 public:
  static constexpr double Tolerance = 1e-6;
  static constexpr float SwipeDistance = 300.0f;
  static constexpr double SwipeDuration = 0.1;
  // The longest run a replay may drive: a day. A later time is refused with its line.
  static constexpr double MaxSeconds = 86400.0;
  // The largest replay file read; a larger one is refused before it is read.
  static constexpr std::uint64_t MaxFileBytes = std::uint64_t{256} << 20;
  // The longest line read, and the most fields a line may have ("t", the event, and x, y and a
  // button or an id): a line past either is refused with its number as soon as it is seen, so
  // that one huge line never takes more than a small multiple of the limit in memory, nor time
  // that grows faster than its length.
  static constexpr std::size_t MaxLineBytes = std::size_t{1} << 20;
  static constexpr std::size_t MaxFieldsPerLine = 5;
  // The most events one frame takes in (a recorded frame holds a handful); those past it follow
  // in the next frames, in order, so that a file of millions at one time never floods a frame.
  static constexpr std::size_t MaxEventsPerFrame = 10000;

  // Raises FileNotFound for a missing file, ReplayError for a bad line, Error when unreadable,
  // not a regular file, or larger than MaxFileBytes.
  static Replay Load(const std::filesystem::path& path);
  static Replay Parse(std::istream& in, std::string sourceName);

  // Feeds every event due by `frameTime` (real time at the end of the frame about to run:
  // Time::unscaledTime plus the frame's delta) into `input`, in order, up to MaxEventsPerFrame.
  // Call after Input::BeginFrame(). `screenSize` is the game's resolution, for swipes.
  void ApplyFrame(double frameTime, Vec2 screenSize, Input& input);
  // Every event has been applied, and the run has reached the replay's end mark if it has one.
  bool finished() const {
    return next_ >= entries_.size() && releases_.empty() && (!end_ || clock_ + Tolerance >= *end_);
  }
  // The time of the last event (0 for an empty replay).
  double endTime() const { return end_ && *end_ > lastTime_ ? *end_ : lastTime_; }
  // Events in the order they apply, a swipe as its press and its release; made afresh by each call.
  std::vector<ReplayEvent> events() const;
  // What the events take in memory.
  std::size_t heldBytes() const { return entries_.capacity() * sizeof(Entry); }
  const std::string& source() const { return source_; }
  void Rewind() {
    next_ = 0;
    clock_ = 0.0;
    releases_.clear();
  }

 private:
  class Reader;
  enum class Kind : std::uint8_t { MouseDown, MouseUp, MouseMove, Touch, Key, Swipe };
  // One line's event, small: a key by its place in KeyNames(), a swipe by its release's offset.
  struct Entry {
    double t;
    Vec2 position;      // mouse and touch; a swipe's release offset from the centre
    std::int32_t code;  // the mouse button, the finger, or the key
    std::uint32_t line;
    Kind kind;
    std::uint8_t phase;  // a TouchPhase
  };
  struct Release {
    double t;
    Vec2 offset;
  };

  static InputEvent EventOf(const Entry& e);

  std::string source_;
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
  std::deque<Release> releases_;  // of swipes pressed, in time order
  std::optional<double> end_;     // from an "end" line
  double lastTime_ = 0.0;         // of the last event, swipe releases included
  double clock_ = 0.0;            // the frame time last applied

 public:
  static constexpr std::size_t EntryBytes = sizeof(Entry);
};

}  // namespace engine
