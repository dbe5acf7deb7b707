#include "engine/input/Replay.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using nlohmann::json;

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

std::string ShortestText(double v) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

// What each event kind may carry besides "t" and its own name.
struct Kind {
  const char* name;
  std::initializer_list<const char*> fields;
};
const Kind Kinds[] = {
    {"mouse", {"x", "y", "button"}}, {"touch", {"id", "x", "y"}}, {"key", {}}, {"swipe", {}}, {"end", {}},
};

bool KnownField(const std::string& field) {
  if (field == "t") return true;
  for (const Kind& k : Kinds) {
    if (field == k.name) return true;
    for (const char* f : k.fields) {
      if (field == f) return true;
    }
  }
  return false;
}

class LineReader {
 public:
  LineReader(const std::string& source, int line) : source_(source), line_(line) {}

  [[noreturn]] void Fail(const std::string& problem) const { throw ReplayError(source_, line_, problem); }

  json ParseObject(const std::string& text) const {
    std::vector<std::string> seen;
    std::optional<std::string> repeated;
    const json::parser_callback_t noteRepeats = [&](int depth, json::parse_event_t event, json& parsed) {
      if (depth == 1 && event == json::parse_event_t::key && !repeated) {
        const std::string name = parsed.get<std::string>();
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) repeated = name;
        seen.push_back(name);
      }
      return true;
    };
    json value;
    try {
      value = json::parse(text, noteRepeats);
    } catch (const json::exception& e) {
      Fail("not valid JSON: " + Plain(e.what()));
    }
    if (!value.is_object()) Fail("a line must be a JSON object, {\"t\": ..., ...}");
    if (repeated) Fail(Quoted(*repeated) + " given twice");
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
    if (std::fabs(v) > FLT_MAX) Fail(Quoted(field) + " is out of range");
    return static_cast<float>(v);
  }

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
    return message;
  }

  const std::string& source_;
  int line_;
};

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

enum class MouseAction { Down, Up, Move };

void ReadEvent(const LineReader& reader, const json& line, const Kind& kind, double t,
               std::vector<ReplayEvent>& events) {
  const int at = reader.line();
  const std::string_view name = kind.name;
  if (name == "mouse") {
    static const Named<MouseAction> actions[] = {
        {"down", MouseAction::Down}, {"up", MouseAction::Up}, {"move", MouseAction::Move}};
    const MouseAction action = Choose(reader, line, "mouse", actions);
    int button = 0;
    if (line.contains("button")) {
      if (action == MouseAction::Move) reader.Fail("\"button\" does not belong to a mouse move");
      button = reader.Whole(line, "button", 0, Input::MouseButtonCount - 1,
                            "a whole number from 0 to " + std::to_string(Input::MouseButtonCount - 1));
    }
    const Vec2 p{reader.Coordinate(line, "x"), reader.Coordinate(line, "y")};
    const InputEvent e = action == MouseAction::Down ? InputEvent::MouseDown(button, p)
                         : action == MouseAction::Up ? InputEvent::MouseUp(button, p)
                                                     : InputEvent::MouseMove(p);
    events.push_back({t, e, false, at});
  } else if (name == "touch") {
    static const Named<TouchPhase> phases[] = {{"began", TouchPhase::Began},
                                               {"moved", TouchPhase::Moved},
                                               {"stationary", TouchPhase::Stationary},
                                               {"ended", TouchPhase::Ended},
                                               {"cancelled", TouchPhase::Canceled}};
    const TouchPhase phase = Choose(reader, line, "touch", phases);
    const int id = reader.Whole(line, "id", INT_MIN, INT_MAX, "a whole number");
    const Vec2 p{reader.Coordinate(line, "x"), reader.Coordinate(line, "y")};
    events.push_back({t, InputEvent::TouchAt(id, phase, p), false, at});
  } else if (name == "key") {
    const auto& value = line.at("key");
    if (!value.is_string()) reader.Fail("\"key\" must be a key name such as \"H\"");
    const auto key = NormaliseKeyName(value.get<std::string>());
    if (!key) {
      reader.Fail("unknown key " + Quoted(value.get<std::string>()) +
                  " (keys are A to Z, 0 to 9, Space, Escape, Return, Left, Right, Up and Down)");
    }
    events.push_back({t, InputEvent::KeyDown(*key), false, at});
  } else {
    const float d = Replay::SwipeDistance;
    static const Named<Vec2> directions[] = {
        {"Up", {0.0f, d}}, {"Down", {0.0f, -d}}, {"Left", {-d, 0.0f}}, {"Right", {d, 0.0f}}};
    const Vec2 towards = Choose(reader, line, "swipe", directions);
    events.push_back({t, InputEvent::MouseDown(0, {0.0f, 0.0f}), true, at});
    events.push_back({t + Replay::SwipeDuration, InputEvent::MouseUp(0, towards), true, at});
  }
}

}  // namespace

ReplayError::ReplayError(std::string source, int line, std::string problem)
    : Error(source + ":" + std::to_string(line) + ": " + problem),
      source_(std::move(source)),
      line_(line),
      problem_(std::move(problem)) {}

Replay Replay::Load(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec))
    throw FileNotFound(path.string(), path.string() + ": no such replay file");
  if (std::filesystem::is_directory(path, ec))
    throw Error(path.string() + ": is a folder, not a replay file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(path.string() + ": cannot open the replay file");
  return Parse(in, path.string());
}

Replay Replay::Parse(std::istream& in, std::string sourceName) {
  Replay replay;
  replay.source_ = std::move(sourceName);
  std::string raw;
  int lineNumber = 0;
  std::optional<double> previousT;
  while (std::getline(in, raw)) {
    ++lineNumber;
    if (lineNumber == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
    const std::string text = Trimmed(raw);
    if (text.empty() || text[0] == '#') continue;

    const LineReader reader(replay.source_, lineNumber);
    const json line = reader.ParseObject(text);
    for (const auto& item : line.items()) {
      if (!KnownField(item.key())) reader.Fail("unknown field " + Quoted(item.key()));
    }

    const double t = reader.Number(line, "t");
    if (t < 0.0) reader.Fail("\"t\" must not be negative");
    if (previousT && t < *previousT) {
      reader.Fail("\"t\" is " + ShortestText(t) + ", earlier than the line before (" +
                  ShortestText(*previousT) + "); times must not go backwards");
    }
    previousT = t;

    const Kind* kind = nullptr;
    for (const Kind& k : Kinds) {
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
      if (!line.at("end").is_boolean() || !line.at("end").get<bool>()) reader.Fail("\"end\" must be true");
      if (replay.end_) reader.Fail("a replay has one \"end\" line");
      replay.end_ = t;
      continue;
    }
    if (replay.end_) reader.Fail("no event may follow the \"end\" line");
    ReadEvent(reader, line, *kind, t, replay.events_);
  }
  if (in.bad()) throw Error(replay.source_ + ": reading failed after line " + std::to_string(lineNumber));
  // A swipe's release lands after lines that follow it; equal times keep the file's order.
  std::stable_sort(replay.events_.begin(), replay.events_.end(),
                   [](const ReplayEvent& a, const ReplayEvent& b) { return a.t < b.t; });
  return replay;
}

void Replay::ApplyFrame(double frameTime, Vec2 screenSize, Input& input) {
  clock_ = frameTime;
  const Vec2 centre = screenSize * 0.5f;
  while (next_ < events_.size() && events_[next_].t <= frameTime + Tolerance) {
    const ReplayEvent& e = events_[next_++];
    if (!e.fromCentre) {
      input.Apply(e.event);
    } else {
      InputEvent placed = e.event;
      placed.position += centre;
      input.Apply(placed);
    }
  }
}

}  // namespace engine
