/*
 * Turns replay text into a list of compact entries, then plays that list into Input one frame at a
 * time. Load reads a file in blocks and Parse reads a stream. Both hand lines to Replay::Reader,
 * which uses LineReader to check the JSON and raise errors that name the source and line. Reading
 * keeps the entries in time order, and playback relies on that. ApplyFrame moves next_ through the
 * entries while releases_ holds the swipes still waiting to be let go, and events() performs the
 * same merge without touching the playback position.
 */
#include "engine/input/Replay.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/RegularFile.h"

namespace engine {

namespace {

using nlohmann::json;

// Field names are the format's own; values come from the file and are shown short and escaped.
std::string Quoted(std::string_view s) {
  return QuoteValue(s);
}

// Without a precision, to_chars writes the fewest digits that read back as the same double, so an
// error message shows 0.1 as 0.1. It adds no terminating zero, so the string's end comes from
// result.ptr.
std::string ShortestText(double v) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

// What each event kind may carry besides "t" and its own name.
struct LineKind {
  const char* name;
  std::initializer_list<const char*> fields;
};
// This table drives the field checks and the search for a line's event. A kind added here also
// needs its own branch in Reader::Read, whose last branch treats whatever is left as a swipe;
// "end" is dealt with before Read is called.
const LineKind LineKinds[] = {
    {"mouse", {"x", "y", "button"}}, {"touch", {"id", "x", "y"}}, {"key", {}}, {"swipe", {}}, {"end", {}},
};

// Accepts a field that belongs to some kind, whichever kind the line is. An "id" on a mouse line
// passes here and is refused later with a message saying it does not belong.
bool KnownField(const std::string& field) {
  if (field == "t") return true;
  for (const LineKind& k : LineKinds) {
    if (field == k.name) return true;
    for (const char* f : k.fields) {
      if (field == f) return true;
    }
  }
  return false;
}

// Ties the checks to one line, so that a failure carries its place. It keeps a reference to the
// source name, which must outlive it; Reader::Line makes one for each line it parses, from the
// replay's own source_.
class LineReader {
 public:
  static constexpr const char* NotAnObject = "a line must be a JSON object, {\"t\": ..., ...}";

  LineReader(const std::string& source, int line) : source_(source), line_(line) {}

  [[noreturn]] void Fail(const std::string& problem) const { throw ReplayError(source_, line_, problem); }

  // The callback sees each key before its value, so the last entry of `seen` names the field being
  // read. Fail throws out of the callback, which ends the parse there.
  json ParseObject(const std::string& text) const {
    std::vector<std::string> seen;
    // Checked as the parser goes, so that a line is refused at its first wrong field, before
    // the rest of it is built: values are numbers, strings and true, and an event has few fields.
    const json::parser_callback_t check = [&](int depth, json::parse_event_t event, json& parsed) {
      if (event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) {
        if (depth == 0 && event == json::parse_event_t::array_start) Fail(NotAnObject);
        // The line's own object starts at depth 0, so a start at depth 1 or more is a nested
        // value, as in {"t": [1]}. The test for an empty `seen` keeps back() from being called on
        // an empty vector.
        if (depth >= 1) {
          Fail((seen.empty() ? std::string("a value") : Quoted(seen.back())) + " holds " +
               (event == json::parse_event_t::array_start ? "an array" : "an object") +
               "; a replay line's values are numbers, strings and true");
        }
      }
      if (depth == 1 && event == json::parse_event_t::key) {
        const std::string name = parsed.get<std::string>();
        // The parser would quietly keep the last of two equal keys, reading {"t": 1, "t": 2} as 2.
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) Fail(Quoted(name) + " given twice");
        seen.push_back(name);
        // Stopping at the sixth name also keeps the search through `seen` short, however many
        // fields a line holds.
        if (seen.size() > Replay::MaxFieldsPerLine) {
          Fail("more than " + std::to_string(Replay::MaxFieldsPerLine) +
               " fields (the most an event line has: \"t\", the event and its x, y and button or id)");
        }
      }
      return true;
    };
    json value;
    try {
      value = json::parse(text, check);
    } catch (const json::exception& e) {
      Fail("not valid JSON: " + Plain(e.what()));
    }
    // A bare value such as 5 or "x" starts neither an object nor an array, so the callback lets it
    // through and it is caught here.
    if (!value.is_object()) Fail(NotAnObject);
    return value;
  }

  double Number(const json& line, const char* field) const {
    const auto it = line.find(field);
    if (it == line.end()) Fail("missing " + Quoted(field));
    if (!it->is_number()) Fail(Quoted(field) + " must be a number");
    return it->get<double>();
  }

  float Coordinate(const json& line, const char* field) const {
    const double v = Number(line, field);
    // Converting a double beyond float's range is undefined, so the check comes before the cast:
    // 1e39 is refused here.
    if (std::fabs(v) > FLT_MAX) Fail(Quoted(field) + " is out of range");
    return static_cast<float>(v);
  }

  // Works on the value as a double, so 1.0 counts as the whole number 1 while 1.5 is refused. `lo`
  // and `hi` must lie within int, since they are what makes the final cast valid: with INT_MAX as
  // `hi`, 2147483648 fails.
  int Whole(const json& line, const char* field, long long lo, long long hi,
            const std::string& expected) const {
    const auto it = line.find(field);
    if (it == line.end()) Fail("missing " + Quoted(field));
    if (!it->is_number()) Fail(Quoted(field) + " must be " + expected);
    const double v = it->get<double>();
    if (v != std::floor(v) || v < static_cast<double>(lo) || v > static_cast<double>(hi)) {
      Fail(Quoted(field) + " must be " + expected);
    }
    return static_cast<int>(v);
  }

  int line() const { return line_; }

 private:
  // nlohmann's messages carry an id and a position within the line; keep what was wrong.
  static std::string Plain(std::string message) {
    const auto bracket = message.find("] ");
    if (message.rfind("[json.exception.", 0) == 0 && bracket != std::string::npos)
      message.erase(0, bracket + 2);
    if (message.rfind("parse error at line 1, ", 0) == 0) message.erase(0, 23);
    // The parser repeats the token it stopped at, which may be a whole line long.
    return ShortenMessage(message);
  }

  const std::string& source_;
  int line_;
};

// Removing "\r" as well lets files with CRLF line ends read the same; a line of nothing but blanks
// comes back empty.
std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

template <class T>
struct Named {
  const char* name;
  T value;
};

// Matches a string field against a fixed list, exactly and by case, so "up" is not "Up". A value
// that is not a string falls through to the same error, which lists the choices with commas and a
// final "or". The field must be present, as it is for a kind that Reader::Line has found.
template <class T, std::size_t N>
T Choose(const LineReader& reader, const json& line, const char* field, const Named<T> (&choices)[N]) {
  std::string expected;
  for (std::size_t i = 0; i < N; ++i) {
    expected += (i == 0 ? "" : i + 1 == N ? " or " : ", ") + Quoted(choices[i].name);
  }
  const auto& value = line.at(field);
  if (value.is_string()) {
    for (const auto& c : choices) {
      if (value.get<std::string>() == c.name) return c.value;
    }
  }
  reader.Fail(Quoted(field) + " must be " + expected);
}

}  // namespace

// The base class is initialised before the members, so the message is built from `source` and
// `problem` before they are moved from.
ReplayError::ReplayError(std::string source, int line, std::string problem)
    : Error(ShownName(source) + ":" + std::to_string(line) + ": " + problem),
      source_(std::move(source)),
      line_(line),
      problem_(std::move(problem)) {}

// Reads a replay line by line into the replay's entries.
class Replay::Reader {
 public:
  explicit Reader(Replay& replay) : replay_(replay) {}

  // Counts blank and comment lines too, so that reported numbers match the file. An entry is
  // stored only after the line's checks have passed, and the first bad line ends the reading by
  // exception.
  void Line(std::string raw) {
    ++lineNumber_;
    // Load refuses a long line before it gets here; for Parse this is where the limit applies.
    if (raw.size() > MaxLineBytes) RefuseLongLine(lineNumber_);
    // A byte order mark would otherwise stand before the first character and hide a "#" that opens
    // the file.
    if (lineNumber_ == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
    const std::string text = Trimmed(raw);
    if (text.empty() || text[0] == '#') return;

    const LineReader reader(replay_.source_, lineNumber_);
    const json line = reader.ParseObject(text);
    // Done before "t" is looked up, so that {"time": 1, "key": "A"} is told of its unknown field
    // rather than of a missing "t".
    for (const auto& item : line.items()) {
      if (!KnownField(item.key())) reader.Fail("unknown field " + Quoted(item.key()));
    }

    const double t = reader.Number(line, "t");
    if (t < 0.0) reader.Fail("\"t\" must not be negative");
    if (t > MaxSeconds) {
      reader.Fail("\"t\" is " + ShortestText(t) + ", past the longest a replay may run (" +
                  ShortestText(MaxSeconds) + " s, a day)");
    }
    // Equal times are allowed and keep their file order. ApplyFrame stops at the first entry that
    // is not yet due, so an earlier time after a later one would be held back.
    if (previousT_ && t < *previousT_) {
      reader.Fail("\"t\" is " + ShortestText(t) + ", earlier than the line before (" +
                  ShortestText(*previousT_) + "); times must not go backwards");
    }
    previousT_ = t;

    const LineKind* kind = nullptr;
    for (const LineKind& k : LineKinds) {
      if (!line.contains(k.name)) continue;
      if (kind != nullptr)
        reader.Fail(std::string("one event per line: both ") + Quoted(kind->name) + " and " + Quoted(k.name) +
                    " given");
      kind = &k;
    }
    if (kind == nullptr)
      reader.Fail("no event: expected one of \"mouse\", \"touch\", \"key\", \"swipe\" or \"end\"");
    for (const auto& item : line.items()) {
      const std::string& field = item.key();
      if (field == "t" || field == kind->name) continue;
      const bool belongs =
          std::any_of(kind->fields.begin(), kind->fields.end(), [&](const char* f) { return field == f; });
      if (!belongs) reader.Fail(Quoted(field) + " does not belong to a " + Quoted(kind->name) + " line");
    }

    if (std::string_view(kind->name) == "end") {
      // Neither false nor 1 will do. The second "end" is tested before the rule on later events,
      // so it gets its own message; comments and blank lines may still follow, as they returned
      // earlier.
      if (!line.at("end").is_boolean() || !line.at("end").get<bool>()) reader.Fail("\"end\" must be true");
      if (replay_.end_) reader.Fail("a replay has one \"end\" line");
      replay_.end_ = t;
      return;
    }
    if (replay_.end_) reader.Fail("no event may follow the \"end\" line");
    replay_.entries_.push_back(Read(reader, line, *kind, t));
    const Entry& e = replay_.entries_.back();
    // The maximum matters when a line falls inside a swipe: after a swipe at 1.0, released at 1.1,
    // a key at 1.05 must not pull the last time back to 1.05.
    replay_.lastTime_ = std::max(replay_.lastTime_, e.kind == Replay::Kind::Swipe ? t + SwipeDuration : t);
  }

  int lineNumber() const { return lineNumber_; }

  // Takes the number as an argument because Load refuses a line before Line has counted it, and so
  // passes lineNumber() + 1.
  [[noreturn]] void RefuseLongLine(int line) const {
    throw ReplayError(replay_.source_, line,
                      "the line is longer than " + RegularFile::SizeText(MaxLineBytes) +
                          " (the most a replay line may be)");
  }

 private:
  enum class MouseAction { Down, Up, Move };

  // Relies on Line having found exactly one event and no foreign fields. Fields a kind does not
  // use keep the defaults set here, so a mouse press without "button" is button 0.
  Entry Read(const LineReader& reader, const json& line, const LineKind& kind, double t) const {
    Entry e{t, {0.0f, 0.0f}, 0, static_cast<std::uint32_t>(reader.line()), Replay::Kind::Key, 0};
    const std::string_view name = kind.name;
    if (name == "mouse") {
      static const Named<MouseAction> actions[] = {
          {"down", MouseAction::Down}, {"up", MouseAction::Up}, {"move", MouseAction::Move}};
      const MouseAction action = Choose(reader, line, "mouse", actions);
      if (line.contains("button")) {
        // The table allows "button" on any mouse line, so a move has to be refused separately.
        if (action == MouseAction::Move) reader.Fail("\"button\" does not belong to a mouse move");
        e.code = reader.Whole(line, "button", 0, Input::MouseButtonCount - 1,
                              "a whole number from 0 to " + std::to_string(Input::MouseButtonCount - 1));
      }
      e.position = {reader.Coordinate(line, "x"), reader.Coordinate(line, "y")};
      e.kind = action == MouseAction::Down ? Replay::Kind::MouseDown
               : action == MouseAction::Up ? Replay::Kind::MouseUp
                                           : Replay::Kind::MouseMove;
    } else if (name == "touch") {
      static const Named<TouchPhase> phases[] = {{"began", TouchPhase::Began},
                                                 {"moved", TouchPhase::Moved},
                                                 {"stationary", TouchPhase::Stationary},
                                                 {"ended", TouchPhase::Ended},
                                                 {"cancelled", TouchPhase::Canceled}};
      e.phase = static_cast<std::uint8_t>(Choose(reader, line, "touch", phases));
      e.code = reader.Whole(line, "id", INT_MIN, INT_MAX, "a whole number");
      e.position = {reader.Coordinate(line, "x"), reader.Coordinate(line, "y")};
      e.kind = Replay::Kind::Touch;
    } else if (name == "key") {
      const auto& value = line.at("key");
      if (!value.is_string()) reader.Fail("\"key\" must be a key name such as \"H\"");
      const auto key = NormaliseKeyName(value.get<std::string>());
      if (!key) {
        reader.Fail("unknown key " + Quoted(value.get<std::string>()) +
                    " (keys are A to Z, 0 to 9, Space, Escape, Return, Left, Right, Up and Down)");
      }
      const auto& names = KeyNames();
      // Stores the key's index, which EventOf turns back into a name. This needs every name
      // NormaliseKeyName returns to be in KeyNames(), in an order that stays fixed while the
      // replay is in use.
      e.code = static_cast<std::int32_t>(std::find(names.begin(), names.end(), *key) - names.begin());
      e.kind = Replay::Kind::Key;
    } else {
      // Only the release's offset from the centre is kept, with y pointing up: on a 720 by 1280
      // screen, "Up" presses at (360, 640) and releases at (360, 940).
      const float d = SwipeDistance;
      static const Named<Vec2> directions[] = {
          {"Up", {0.0f, d}}, {"Down", {0.0f, -d}}, {"Left", {-d, 0.0f}}, {"Right", {d, 0.0f}}};
      e.position = Choose(reader, line, "swipe", directions);
      e.kind = Replay::Kind::Swipe;
    }
    return e;
  }

  Replay& replay_;
  int lineNumber_ = 0;
  std::optional<double> previousT_;
};

// Reads blocks of 64 KiB and carries an unfinished line over in `line`, so a line may span blocks.
// The source name is set before reading starts, since errors quote it.
Replay Replay::Load(const std::filesystem::path& path) {
  RegularFile file(path, MaxFileBytes);
  switch (file.status()) {
    case RegularFile::Status::Open:
      break;
    case RegularFile::Status::Missing:
      throw FileNotFound(path.string(), ShownName(path.string()) + ": no such replay file");
    case RegularFile::Status::TooLarge:
      throw Error(ShownName(path.string()) + ": the replay file " + file.problem() +
                  " (the most a replay may be)");
    default:
      throw Error(ShownName(path.string()) + ": the replay file " + file.problem());
  }
  Replay replay;
  replay.source_ = path.string();
  // The shortest line that makes an event, {"t":0,"key":"A"}, takes 17 bytes: room for every
  // event at once, so that the list never grows by copying.
  replay.entries_.reserve(static_cast<std::size_t>(file.size() / 17 + 1));
  Reader reader(replay);
  std::string line;
  std::string buffer(std::size_t{1} << 16, '\0');
  for (;;) {
    const std::ptrdiff_t n = file.Read(buffer.data(), buffer.size());
    if (n < 0) {
      throw Error(ShownName(path.string()) + ": the replay file " + file.problem() + " (after line " +
                  std::to_string(reader.lineNumber()) + ")");
    }
    if (n == 0) break;
    std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));
    for (std::size_t end; (end = chunk.find('\n')) != std::string_view::npos;) {
      if (line.size() + end > MaxLineBytes) reader.RefuseLongLine(reader.lineNumber() + 1);
      line.append(chunk.substr(0, end));
      // The moved-from string holds an unspecified value, so it is cleared before the next line is
      // gathered.
      reader.Line(std::move(line));
      line.clear();
      chunk.remove_prefix(end + 1);
    }
    // Refused as soon as it is too long: a line is never held whole past the limit.
    if (line.size() + chunk.size() > MaxLineBytes) reader.RefuseLongLine(reader.lineNumber() + 1);
    line.append(chunk);
  }
  // A last line without a newline is still read; a file that ends in a newline leaves nothing
  // here.
  if (!line.empty()) reader.Line(std::move(line));
  return replay;
}

Replay Replay::Parse(std::istream& in, std::string sourceName) {
  Replay replay;
  replay.source_ = std::move(sourceName);
  Reader reader(replay);
  std::string raw;
  while (std::getline(in, raw))
    reader.Line(std::move(raw));
  // Reaching the end also stops the loop but does not set bad(), so only a broken stream raises
  // this error.
  if (in.bad())
    throw Error(replay.source_ + ": reading failed after line " + std::to_string(reader.lineNumber()));
  return replay;
}

// The events carry no time, so they count as happening when fed. A swipe gives its press as offset
// (0, 0) from the centre, for events(); ApplyFrame handles swipes itself, as it knows the screen
// size.
InputEvent Replay::EventOf(const Entry& e) {
  switch (e.kind) {
    case Kind::MouseDown:
      return InputEvent::MouseDown(e.code, e.position);
    case Kind::MouseUp:
      return InputEvent::MouseUp(e.code, e.position);
    case Kind::MouseMove:
      return InputEvent::MouseMove(e.position);
    case Kind::Touch:
      return InputEvent::TouchAt(e.code, static_cast<TouchPhase>(e.phase), e.position);
    case Kind::Key:
      return InputEvent::KeyDown(KeyNames()[static_cast<std::size_t>(e.code)]);
    case Kind::Swipe:
      return InputEvent::MouseDown(0, {0.0f, 0.0f});
  }
  return {};
}

// Lines come in time order, and each swipe's release follows its press by the same time, so the
// releases are in time order too: the two lists merge as they play. A release goes before a line
// of the same time, whose line comes later in the file.
void Replay::ApplyFrame(double frameTime, Vec2 screenSize, Input& input) {
  // Set before any return, so that finished() can see the end mark reached in frames that have no
  // events.
  clock_ = frameTime;
  const Vec2 centre = screenSize * 0.5f;
  // Presses and releases both count towards the limit. Whatever is left stays in next_ and
  // releases_ for the next call.
  for (std::size_t applied = 0; applied < MaxEventsPerFrame; ++applied) {
    const bool release =
        !releases_.empty() && (next_ >= entries_.size() || releases_.front().t <= entries_[next_].t);
    if (release) {
      // The release is the earlier of the two candidates, so if it is not due, nothing else is.
      if (releases_.front().t > frameTime + Tolerance) return;
      input.Apply(InputEvent::MouseUp(0, centre + releases_.front().offset));
      releases_.pop_front();
      continue;
    }
    if (next_ >= entries_.size() || entries_[next_].t > frameTime + Tolerance) return;
    const Entry& e = entries_[next_++];
    if (e.kind == Kind::Swipe) {
      input.Apply(InputEvent::MouseDown(0, centre));
      // Timed from the press's own time, not the frame's. A long frame can therefore take both:
      // with a press at 1.0 and a frame ending at 1.2, the release at 1.1 follows in the same
      // call.
      releases_.push_back({e.t + SwipeDuration, e.position});
    } else {
      input.Apply(EventOf(e));
    }
  }
}

// Uses its own queue and leaves next_ and releases_ alone, so it can be called during playback. An
// "Up" swipe at 3.0 gives a press at 3.0 with offset (0, 0) and a release at 3.1 with offset (0,
// 300), both marked fromCentre and with the same line number.
std::vector<ReplayEvent> Replay::events() const {
  std::vector<ReplayEvent> all;
  std::deque<ReplayEvent> releases;
  for (const Entry& e : entries_) {
    while (!releases.empty() && releases.front().t <= e.t) {
      all.push_back(std::move(releases.front()));
      releases.pop_front();
    }
    const int line = static_cast<int>(e.line);
    all.push_back({e.t, EventOf(e), e.kind == Kind::Swipe, line});
    if (e.kind == Kind::Swipe)
      releases.push_back({e.t + SwipeDuration, InputEvent::MouseUp(0, e.position), true, line});
  }
  // Releases due after the last line have no later entry to push them out, so they are added here,
  // already in time order.
  all.insert(all.end(), releases.begin(), releases.end());
  return all;
}

// Load reserves one entry for every 17 bytes of file, so 32 bytes an entry keeps the list to about
// 1.9 times the file's size; a larger Entry would break the bound the header states.
static_assert(Replay::EntryBytes <= 32, "a replay's events stay small");

}  // namespace engine
