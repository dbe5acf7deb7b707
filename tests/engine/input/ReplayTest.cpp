/*
 * Checks the text format a Replay is read from and the frame in which each of its events reaches
 * Input. Text goes through ParseText or Load into a list of timed events, and ApplyFrame feeds
 * those whose time has come into an Input whose BeginFrame was just called. Play runs that loop
 * and collects each frame's events, so that tests can say where an event fell. The refusal tests
 * check an error's source, line number and problem. Further tests cover limits: long lines, many
 * fields, memory, events per frame, and the kind and size of file that Load takes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Printers.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/input/Replay.h"
#include "support/Harness.h"
#include "support/Process.h"

namespace {

using engine::Input;
using engine::InputEvent;
using engine::Replay;
using engine::ReplayError;
using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;

// Width and height in pixels; the centre, where a swipe starts, is {360, 780}.
const Vec2 Screen{720, 1560};

Replay ParseText(const std::string& text, const std::string& name = "run.replay") {
  std::istringstream in(text);
  return Replay::Parse(in, name);
}

// Applies a replay frame by frame the way the headless runner does; returns each frame's events.
std::vector<std::vector<InputEvent>> Play(Replay& replay, int frames, double frameTime,
                                          Vec2 screen = Screen) {
  Input input;
  std::vector<std::vector<InputEvent>> seen;
  double now = 0.0;
  for (int i = 0; i < frames; ++i) {
    // Time moves on before the events are applied, so the first frame ends at one frameTime and an
    // event at t = 0 falls into it.
    now += frameTime;
    input.BeginFrame();
    replay.ApplyFrame(now, screen, input);
    seen.push_back(input.frameEvents());
  }
  return seen;
}

TEST(Replay, EachLineKindFeedsItsEvent) {
  struct Case {
    const char* line;
    InputEvent event;
  };
  // Each event is at t = 0 and so lands in the first frame. The table also fixes the loose parts
  // of the format: a missing button means 0, an id of 1.0 counts as the whole number 1, \"t\" need
  // not come first, and key names ignore letter case.
  const Case cases[] = {
      {.line = R"({"t": 0, "mouse": "down", "x": 360, "y": 900})",
       .event = InputEvent::MouseDown(0, {360, 900})},
      {.line = R"({"t": 0, "mouse": "up", "x": 660.5, "y": -2})",
       .event = InputEvent::MouseUp(0, {660.5f, -2})},
      {.line = R"({"t": 0, "mouse": "down", "button": 1, "x": 1, "y": 2})",
       .event = InputEvent::MouseDown(1, {1, 2})},
      {.line = R"({"t": 0, "mouse": "move", "x": 3, "y": 4})", .event = InputEvent::MouseMove({3, 4})},
      {.line = R"({"t": 0, "touch": "began", "id": 0, "x": 5, "y": 6})",
       .event = InputEvent::TouchAt(0, TouchPhase::Began, {5, 6})},
      {.line = R"({"t": 0, "touch": "moved", "id": 2, "x": 5, "y": 6})",
       .event = InputEvent::TouchAt(2, TouchPhase::Moved, {5, 6})},
      {.line = R"({"t": 0, "touch": "stationary", "id": 1, "x": 5, "y": 6})",
       .event = InputEvent::TouchAt(1, TouchPhase::Stationary, {5, 6})},
      {.line = R"({"t": 0, "touch": "ended", "id": 1.0, "x": 5, "y": 6})",
       .event = InputEvent::TouchAt(1, TouchPhase::Ended, {5, 6})},
      {.line = R"({"t": 0, "touch": "cancelled", "id": 4, "x": 5, "y": 6})",
       .event = InputEvent::TouchAt(4, TouchPhase::Canceled, {5, 6})},
      {.line = R"({"t": 0, "key": "H"})", .event = InputEvent::KeyDown("H")},
      {.line = R"({"key": "escape", "t": 0})", .event = InputEvent::KeyDown("Escape")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Replay replay = ParseText(c.line);
    const auto frames = Play(replay, 1, 1.0 / 60.0);
    EXPECT_EQ(frames[0], std::vector<InputEvent>{c.event});
    EXPECT_TRUE(replay.finished());
  }
}

TEST(Replay, BlankAndCommentLinesAreSkipped) {
  // The text opens with a UTF-8 byte order mark, which must not stop the first line from counting
  // as a comment. Lines may end in CRLF or in LF alone, mixed within one file.
  Replay replay = ParseText(
      "\xEF\xBB\xBF# a swipe test\n\n   \n  # indented comment\r\n{\"t\": 1, \"key\": \"U\"}\r\n\n");
  ASSERT_EQ(replay.events().size(), 1u);
  EXPECT_EQ(replay.events()[0].line, 5);
  EXPECT_EQ(replay.events()[0].event, InputEvent::KeyDown("U"));
  EXPECT_DOUBLE_EQ(replay.endTime(), 1.0);

  Replay empty = ParseText("# nothing\n");
  EXPECT_TRUE(empty.finished());
  EXPECT_EQ(empty.endTime(), 0.0);
}

TEST(Replay, BadLinesAreRefusedWithFileLineAndReason) {
  struct Case {
    const char* line;
    // The start of the expected problem; text after it, such as the JSON parser's own words, is
    // not compared.
    const char* problem;
  };
  // Several values sit just past a limit. 86400.5 is half a second over a day; 1e39 is a valid
  // double but beyond the largest float, about 3.4e38; 3000000000 does not fit a 32-bit int, which
  // ends at 2147483647; the last line has six fields where five are allowed. 1e999 overflows even
  // a double, so the parser itself refuses it, whereas 18446744073709551616 is parsed and then
  // fails the time limit.
  const Case cases[] = {
      {.line = R"({"t": 0.5, "mouse": "down", "x": 1)", .problem = "not valid JSON: "},
      {.line = R"([0.5, "mouse"])", .problem = "a line must be a JSON object"},
      {.line = R"({"t": 1, "key": "H", "t": 2})", .problem = "\"t\" given twice"},
      {.line = R"({"t": 1, "key": "H", "colour": 2})", .problem = "unknown field \"colour\""},
      {.line = R"({"key": "H"})", .problem = "missing \"t\""},
      {.line = R"({"t": "0.5", "key": "H"})", .problem = "\"t\" must be a number"},
      {.line = R"({"t": true, "key": "H"})", .problem = "\"t\" must be a number"},
      {.line = R"({"t": -0.1, "key": "H"})", .problem = "\"t\" must not be negative"},
      {.line = R"({"t": 86400.5, "key": "H"})",
       .problem = "\"t\" is 86400.5, past the longest a replay may run (86400 s, a day)"},
      {.line = R"({"t": 1e300, "end": true})",
       .problem = "\"t\" is 1e+300, past the longest a replay may run"},
      {.line = R"({"t": 18446744073709551616, "key": "H"})",
       .problem = "\"t\" is 18446744073709551616, past the longest"},
      {.line = R"({"t": 1e999, "key": "H"})", .problem = "not valid JSON: "},
      {.line = R"({"t": 1})",
       .problem = "no event: expected one of \"mouse\", \"touch\", \"key\", \"swipe\" or \"end\""},
      {.line = R"({"t": 1, "end": false})", .problem = "\"end\" must be true"},
      {.line = R"({"t": 1, "key": "H", "swipe": "Up"})",
       .problem = "one event per line: both \"key\" and \"swipe\" given"},
      {.line = R"({"t": 1, "mouse": "click", "x": 1, "y": 1})",
       .problem = "\"mouse\" must be \"down\", \"up\" or \"move\""},
      {.line = R"({"t": 1, "mouse": 0, "x": 1, "y": 1})",
       .problem = "\"mouse\" must be \"down\", \"up\" or \"move\""},
      {.line = R"({"t": 1, "mouse": "down", "y": 1})", .problem = "missing \"x\""},
      {.line = R"({"t": 1, "mouse": "down", "x": null, "y": 1})", .problem = "\"x\" must be a number"},
      {.line = R"({"t": 1, "mouse": "down", "x": 1, "y": 1e39})", .problem = "\"y\" is out of range"},
      {.line = R"({"t": 1, "mouse": "down", "x": 1, "y": 1, "id": 0})",
       .problem = "\"id\" does not belong to a \"mouse\" line"},
      {.line = R"({"t": 1, "mouse": "down", "button": 5, "x": 1, "y": 1})",
       .problem = "\"button\" must be a whole number from 0 to 4"},
      {.line = R"({"t": 1, "mouse": "move", "button": 0, "x": 1, "y": 1})",
       .problem = "\"button\" does not belong to a mouse move"},
      {.line = R"({"t": 1, "touch": "begin", "id": 0, "x": 1, "y": 1})",
       .problem = "\"touch\" must be \"began\", \"moved\", \"stationary\", \"ended\" or \"cancelled\""},
      {.line = R"({"t": 1, "touch": "began", "x": 1, "y": 1})", .problem = "missing \"id\""},
      {.line = R"({"t": 1, "touch": "began", "id": 0.5, "x": 1, "y": 1})",
       .problem = "\"id\" must be a whole number"},
      {.line = R"({"t": 1, "touch": "began", "id": 3000000000, "x": 1, "y": 1})",
       .problem = "\"id\" must be a whole number"},
      {.line = R"({"t": 1, "key": 7})", .problem = "\"key\" must be a key name such as \"H\""},
      {.line = R"({"t": 1, "key": "F13"})", .problem = "unknown key \"F13\" (keys are A to Z, 0 to 9"},
      {.line = R"({"t": 1, "key": "H", "x": 3})", .problem = "\"x\" does not belong to a \"key\" line"},
      {.line = R"({"t": 1, "swipe": "up"})",
       .problem = "\"swipe\" must be \"Up\", \"Down\", \"Left\" or \"Right\""},
      {.line = R"({"t": 1, "mouse": "down", "x": [1], "y": 1})",
       .problem = "\"x\" holds an array; a replay line's values are numbers, strings and true"},
      {.line = R"({"t": 1, "key": {"name": "H"}})",
       .problem = "\"key\" holds an object; a replay line's values are"},
      {.line = R"({"t": 1, "mouse": "down", "x": 1, "y": 1, "button": 0, "z": 0})",
       .problem = "more than 5 fields"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // A comment and a good line come first, which puts the bad line at 3 and shows that the number
    // counts lines of the file, not events.
    const std::string text = std::string("# header\n{\"t\": 0, \"key\": \"H\"}\n") + c.line + "\n";
    try {
      (void)ParseText(text);
      ADD_FAILURE() << "accepted";
    } catch (const ReplayError& e) {
      EXPECT_EQ(e.source(), "run.replay");
      EXPECT_EQ(e.line(), 3);
      EXPECT_EQ(e.problem().rfind(c.problem, 0), 0u) << e.problem();
      EXPECT_EQ(std::string(e.what()).rfind(std::string("run.replay:3: ") + c.problem, 0), 0u) << e.what();
    }
  }
}

// Equal times are allowed: the second line repeats 0.5 and passes, and the third, at 0.4, is the
// one refused.
TEST(Replay, TimesMustNotGoBackwards) {
  try {
    (void)ParseText(
        "{\"t\": 0.5, \"key\": \"H\"}\n{\"t\": 0.5, \"key\": \"U\"}\n{\"t\": 0.4, \"key\": \"U\"}\n");
    ADD_FAILURE() << "accepted";
  } catch (const ReplayError& e) {
    EXPECT_STREQ(
        e.what(),
        "run.replay:3: \"t\" is 0.4, earlier than the line before (0.5); times must not go backwards");
  }
  // A swipe's release may fall after later lines; they apply in time order.
  Replay replay = ParseText("{\"t\": 1, \"swipe\": \"Up\"}\n{\"t\": 1.05, \"key\": \"H\"}\n");
  // The swipe becomes a press at 1 and a release at 1.1, so the key at 1.05 sorts in between, and
  // the end time comes from the release, not from the last line.
  ASSERT_EQ(replay.events().size(), 3u);
  EXPECT_EQ(replay.events()[1].event, InputEvent::KeyDown("H"));
  EXPECT_DOUBLE_EQ(replay.endTime(), 1.1);
}

TEST(Replay, SwipesStartAtTheCentreAndRunThreeHundredPixels) {
  struct Case {
    const char* direction;
    Vec2 screen;
    Vec2 from, to;
  };
  // y grows upward: Up goes from 780 to 1080 and Down from 780 to 480. The start follows the
  // screen given to ApplyFrame, so a height of 1280 puts it at 640, while the length stays 300.
  const Case cases[] = {
      {.direction = "Up", .screen = {720, 1560}, .from = {360, 780}, .to = {360, 1080}},
      {.direction = "Down", .screen = {720, 1560}, .from = {360, 780}, .to = {360, 480}},
      {.direction = "Left", .screen = {720, 1560}, .from = {360, 780}, .to = {60, 780}},
      {.direction = "Right", .screen = {720, 1560}, .from = {360, 780}, .to = {660, 780}},
      {.direction = "Up", .screen = {720, 1280}, .from = {360, 640}, .to = {360, 940}},
      {.direction = "Right", .screen = {720, 1280}, .from = {360, 640}, .to = {660, 640}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.direction) + " on " + std::to_string(int(c.screen.y)));
    Replay replay = ParseText(std::string("{\"t\": 0.5, \"swipe\": \"") + c.direction + "\"}\n");
    const auto frames = Play(replay, 40, 1.0 / 60.0, c.screen);
    // Pressed in frame 30 (t = 0.5), released 0.1 s later in frame 36.
    for (int f = 0; f < 40; ++f) {
      if (f + 1 == 30) {
        EXPECT_EQ(frames[f], std::vector<InputEvent>{InputEvent::MouseDown(0, c.from)});
      } else if (f + 1 == 36) {
        EXPECT_EQ(frames[f], std::vector<InputEvent>{InputEvent::MouseUp(0, c.to)});
      } else {
        EXPECT_TRUE(frames[f].empty()) << "frame " << f + 1;
      }
    }
    EXPECT_TRUE(replay.finished());
  }
}

// An event belongs to the first frame whose end time reaches its t. At 60 frames a second, 0.51 is
// 30.6 frames in and falls into frame 31, and 0.52 is 31.2 frames in and falls into frame 32.
// Times right on a frame's end, such as 0.5 in frame 30, must not slip to the next one, although
// thirty rounded additions of 1/60 need not give exactly 0.5.
TEST(Replay, EventsApplyInTheFirstFrameThatReachesThem) {
  struct Case {
    double t;
    double frameTime;
    int frame;  // 1-based
  };
  const Case cases[] = {
      {.t = 0.0, .frameTime = 1.0 / 60.0, .frame = 1},
      {.t = 0.5, .frameTime = 1.0 / 60.0, .frame = 30},
      {.t = 1.0, .frameTime = 1.0 / 60.0, .frame = 60},
      {.t = 0.51, .frameTime = 1.0 / 60.0, .frame = 31},
      {.t = 0.5166, .frameTime = 1.0 / 60.0, .frame = 31},
      {.t = 0.52, .frameTime = 1.0 / 60.0, .frame = 32},
      {.t = 0.5, .frameTime = 0.1, .frame = 5},
      {.t = 0.45, .frameTime = 0.1, .frame = 5},
      {.t = 10.0, .frameTime = 1.0 / 30.0, .frame = 300},
      {.t = 0.5, .frameTime = 0.3, .frame = 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("t " + std::to_string(c.t) + " frame time " + std::to_string(c.frameTime));
    std::ostringstream text;
    // 17 significant digits let a double survive the trip through text; the stream's default of 6
    // would not.
    text.precision(17);
    text << "{\"t\": " << c.t << ", \"key\": \"H\"}\n";
    Replay replay = ParseText(text.str());
    const auto frames = Play(replay, c.frame + 2, c.frameTime);
    for (int f = 0; f < c.frame + 2; ++f)
      EXPECT_EQ(frames[f].size(), f + 1 == c.frame ? 1u : 0u) << "frame " << f + 1;
  }
}

// What a component sees when a headless run plays a replay through the engine's own clock.
struct SwipeWatcher : engine::Component {
  std::vector<std::uint64_t> downs, ups, keys;
  void OnTick() override {
    const auto& input = engine().GetModule<Input>();
    const auto frame = engine().time().frameCount;
    if (input.GetMouseButtonDown(0)) downs.push_back(frame);
    if (input.GetMouseButtonUp(0)) ups.push_back(frame);
    if (input.GetKeyDown("H")) keys.push_back(frame);
  }
};

// Joins a replay, the Input module and the engine's clock. Within a frame the order is BeginFrame,
// ApplyFrame, then Frame, because the component reads Input during its tick and must find this
// frame's events there.
TEST(Replay, ComponentsSeeEventsInTheirFrameOfAHeadlessRun) {
  testing_support::Harness h;
  auto& input = h.engine().EmplaceModule<Input>();
  auto& watcher = h.scene().CreateObject("Watcher").AddComponent<SwipeWatcher>();
  Replay replay =
      ParseText("{\"t\": 0, \"key\": \"H\"}\n{\"t\": 0.5, \"swipe\": \"Up\"}\n{\"t\": 1, \"key\": \"h\"}\n");
  while (!replay.finished()) {
    // unscaledTime still holds the end of the previous frame, so one frame time is added to get
    // the end of the frame about to run, the same rule that Play follows.
    const double frameEnd = h.engine().time().unscaledTime + h.frameTime();
    input.BeginFrame();
    replay.ApplyFrame(frameEnd, Screen, input);
    h.Frame(h.frameTime());
  }
  EXPECT_EQ(watcher.keys, (std::vector<std::uint64_t>{1, 60}));
  EXPECT_EQ(watcher.downs, std::vector<std::uint64_t>{30});
  EXPECT_EQ(watcher.ups, std::vector<std::uint64_t>{36});
}

// All three times fall inside the first frame of 1/60 s, about 0.0167 s. The touch begins before
// it ends only if the file's order is kept, and Input then shows both phases as two entries.
TEST(Replay, SeveralEventsOfOneFrameKeepTheirOrder) {
  Replay replay = ParseText(
      "{\"t\": 0.001, \"touch\": \"began\", \"id\": 0, \"x\": 10, \"y\": 10}\n"
      "{\"t\": 0.002, \"touch\": \"ended\", \"id\": 0, \"x\": 300, \"y\": 10}\n"
      "{\"t\": 0.01, \"key\": \"U\"}\n");
  Input input;
  input.BeginFrame();
  replay.ApplyFrame(1.0 / 60.0, Screen, input);
  EXPECT_EQ(input.touches(),
            (std::vector<Touch>{{0, {10, 10}, TouchPhase::Began}, {0, {300, 10}, TouchPhase::Ended}}));
  EXPECT_TRUE(input.GetKeyDown("U"));
  EXPECT_TRUE(replay.finished());
  // Sets a finished replay back, so that its parsed events are due again.
  replay.Rewind();
  EXPECT_FALSE(replay.finished());
}

TEST(Replay, LoadReadsAFileAndNamesItInErrors) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("rollbridge_replay_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto good = dir / "good.replay";
  const auto bad = dir / "bad.replay";
  // Each stream is a temporary that closes at the end of its statement, so the text is written out
  // before Load opens the file.
  std::ofstream(good) << "{\"t\": 0.5, \"mouse\": \"down\", \"x\": 360, \"y\": 900}\n";
  std::ofstream(bad) << "{\"t\": 0.5, \"mouse\": \"press\", \"x\": 360, \"y\": 900}\n";

  const Replay replay = Replay::Load(good);
  EXPECT_EQ(replay.events().size(), 1u);
  EXPECT_EQ(replay.source(), good.string());
  try {
    (void)Replay::Load(bad);
    ADD_FAILURE() << "accepted";
  } catch (const ReplayError& e) {
    EXPECT_EQ(std::string(e.what()), bad.string() + ":1: \"mouse\" must be \"down\", \"up\" or \"move\"");
  }
  try {
    (void)Replay::Load(dir / "missing.replay");
    ADD_FAILURE() << "accepted";
  } catch (const engine::FileNotFound& e) {
    EXPECT_EQ(e.path(), (dir / "missing.replay").string());
  }
  EXPECT_THROW((void)Replay::Load(dir), engine::Error);
  std::filesystem::remove_all(dir);
}

// A bad value is shown short and whole: a few dozen characters at most, control characters escaped,
// so that a huge or binary line never floods the terminal or cuts the message short.
TEST(Replay, RefusalsQuoteAFewDozenCharactersOfABadValueEscaped) {
  // Far more than may be quoted; the expected messages keep 40 of these letters and give the full
  // length in bytes.
  const std::string longName(100000, 'a');
  struct Case {
    const char* what;
    std::string line;
    std::string problem;  // the whole problem, or its start with a trailing '*'
  };
  // The quote is cut between characters, not inside one. In the fourth case 39 single-byte letters
  // are followed by two 2-byte ones, 43 bytes in all; a cut at 40 would fall inside the first of
  // these, so the quote stops at 39.
  const Case cases[] = {
      {.what = "a long field name",
       .line = "{\"t\": 1, \"" + longName + "\": 1}",
       .problem = "unknown field \"" + std::string(40, 'a') + "...\" (100000 bytes)"},
      {.what = "a key name holding a NUL",
       .line = R"({"t": 1, "key": "A\u0000B"})",
       .problem = "unknown key \"A\\u0000B\" (keys are*"},
      {.what = "a field name holding a newline",
       .line = R"({"t": 1, "a\nb": 1})",
       .problem = "unknown field \"a\\nb\""},
      {.what = "a key name cut inside a character",
       .line = R"({"t": 1, "key": ")" + std::string(39, 'k') + "\xC3\xA9\xC3\xA9\"}",
       .problem = "unknown key \"" + std::string(39, 'k') + "...\" (43 bytes)*"},
      {.what = "a long broken string",
       .line = "{\"t\": 1, \"key\": \"" + longName + "\x01\"}",
       .problem = "not valid JSON: *"},
      // The parser repeats the byte it stopped at: escaped, as a value from the file is.
      {.what = "a byte that is not UTF-8",
       .line = "{\"t\": 1, \"key\": \"A\xff\"}",
       .problem = "not valid JSON: column 19: syntax error while parsing value - invalid string: ill-formed "
                  "UTF-8 byte; "
                  "last "
                  "read: '\"A\\xff'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      (void)ParseText(c.line + "\n");
      ADD_FAILURE() << "accepted";
    } catch (const ReplayError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.size(), std::strlen(e.what())) << "the message holds a NUL";
      EXPECT_LT(what.size(), 300u) << what.substr(0, 400);
      // The star is a mark of this table, not part of the message: it is taken off and the rest is
      // compared as a prefix.
      if (c.problem.back() == '*') {
        EXPECT_EQ(e.problem().rfind(c.problem.substr(0, c.problem.size() - 1), 0), 0u) << e.problem();
      } else {
        EXPECT_EQ(e.problem(), c.problem);
      }
      // The cast matters: char may be signed, and bytes of 0x80 and above would then be negative
      // and count as control characters.
      for (const char ch : what)
        EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20) << what;
      // dump throws on a string that is not valid UTF-8, so this also shows that no character was
      // cut in half.
      EXPECT_NO_THROW((void)nlohmann::json(what).dump()) << "not valid UTF-8";
    }
  }
}

// A huge line is refused as soon as it is seen, with its number: one longer than 1 MiB before it
// is held whole, one with more fields than an event has or a nested value at that field, so that
// neither its time nor its memory grows faster than the line.
TEST(Replay, AHugeLineIsRefusedAtOnceWithItsNumber) {
  // The names are all different and all unknown to the format, but the problem expected is the
  // count.
  std::string manyFields = "{\"t\": 0";
  for (int i = 0; i < 50000; ++i)
    manyFields += ", \"f" + std::to_string(i) + "\": 0";
  manyFields += "}";
  struct Case {
    const char* what;
    std::string line;
    std::string problem;
  };
  // The nested arrays are never closed, so refusing them at the first bracket also comes before
  // the parser could find the JSON broken. The 2 MiB line is well-formed; its length alone is the
  // reason.
  const Case cases[] = {
      {.what = "50,000 fields",
       .line = manyFields,
       .problem = "more than 5 fields (the most an event line has: \"t\", the event and its x, "
                  "y and button or id)"},
      {.what = "arrays nested 500,000 deep",
       .line = "{\"t\": 0, \"key\": " + std::string(500000, '[') + "}",
       .problem = "\"key\" holds an array; a replay line's values are numbers, strings and true"},
      {.what = "a line of 2 MiB",
       .line = "{\"t\": 0, \"key\": \"" + std::string(std::size_t{2} << 20, 'a') + "\"}",
       .problem = "the line is longer than 1 MiB (the most a replay line may be)"},
  };
  testing_support::TempDir dir("replay_huge");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = "{\"t\": 0, \"key\": \"H\"}\n" + c.line + "\n{\"t\": 1, \"key\": \"H\"}\n";
    const std::string file = dir / "huge.replay";
    testing_support::WriteFile(file, text);
    for (const bool fromFile : {true, false}) {
      try {
        (void)(fromFile ? Replay::Load(file) : ParseText(text, file));
        ADD_FAILURE() << "accepted";
      } catch (const ReplayError& e) {
        EXPECT_EQ(std::string(e.what()), file + ":2: " + c.problem) << (fromFile ? "Load" : "Parse");
      }
    }
  }
}

// A replay's events take at most about twice the file's bytes, however short its lines.
TEST(Replay, EventsAreHeldInAboutTwiceTheFileAtMost) {
  struct Case {
    const char* what;
    std::string line;
    std::size_t eventsPerLine;
  };
  // The shortest lines set the tightest bound. With its newline the swipe line is 21 bytes, so
  // twice the file leaves 42 bytes for its two events, 21 each; the key line is 18 bytes and
  // leaves 36 for one.
  const Case cases[] = {
      {.what = "the shortest key lines", .line = R"({"t":0,"key":"A"})", .eventsPerLine = 1},
      {.what = "swipes", .line = R"({"t":0,"swipe":"Up"})", .eventsPerLine = 2},
      {.what = "recorded presses",
       .line = R"({"t": 0.016666666666666666, "mouse": "down", "x": 360, "y": 900})",
       .eventsPerLine = 1},
      {.what = "touches", .line = R"({"t":1,"touch":"moved","id":0,"x":1,"y":2})", .eventsPerLine = 1},
  };
  const auto dir =
      std::filesystem::temp_directory_path() / ("rollbridge_replay_size_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = dir / "many.replay";
    {
      // The inner scope closes the file before its size is taken and before Load reads it.
      std::ofstream out(file, std::ios::binary);
      for (int i = 0; i < 20000; ++i)
        out << c.line << "\n";
    }
    const Replay replay = Replay::Load(file);
    EXPECT_EQ(replay.events().size(), 20000 * c.eventsPerLine);
    EXPECT_LE(replay.heldBytes(), 2 * std::filesystem::file_size(file));
  }
  std::filesystem::remove_all(dir);
}

// Millions of events at one time never flood a frame: each frame takes at most 10,000 of them, the
// rest follow in the next frames, in the file's order.
TEST(Replay, AFrameTakesAtMostTenThousandEvents) {
  std::string text;
  // Counted from 0, even lines are A and odd ones B, so the line at index 10,000, which opens the
  // second frame, is an A.
  for (int i = 0; i < 25000; ++i)
    text += std::string("{\"t\": 0, \"key\": \"") + (i % 2 == 0 ? "A" : "B") + "\"}\n";
  text += "{\"t\": 0, \"swipe\": \"Up\"}\n";
  Replay replay = ParseText(text);
  const auto frames = Play(replay, 12, 1.0 / 60.0);
  // 25,000 keys and the swipe's press make 25,001 events due at 0, split into 10,000, 10,000 and
  // 5,001. The release is due at 0.1 s, the end of the sixth frame, index 5.
  const std::vector<std::size_t> sizes = {10000, 10000, 5001, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  for (std::size_t f = 0; f < frames.size(); ++f)
    EXPECT_EQ(frames[f].size(), sizes[f]) << "frame " << f + 1;
  EXPECT_EQ(frames[1].front(), InputEvent::KeyDown("A"));  // the 10,001st line
  EXPECT_EQ(frames[2].back(), InputEvent::MouseDown(0, {360, 780}));
  EXPECT_EQ(frames[5].front(), InputEvent::MouseUp(0, {360, 1080}));  // 0.1 s after the line
  EXPECT_TRUE(replay.finished());
}

// What Load takes: a regular file of at most 256 MiB. A pipe never hangs it, a device never
// fills the memory.
TEST(Replay, LoadTakesOnlyARegularFileOfAtMostTheLimit) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("rollbridge_replay_kinds_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Case {
    const char* what;
    std::string name;
    const char* problem;
  };
  // A vector rather than a fixed array, because the /dev/zero case is added only where that device
  // exists.
  std::vector<Case> cases = {
      {.what = "a named pipe", .name = "pipe.replay", .problem = "the replay file is not a regular file"},
      {.what = "a folder", .name = "folder.replay", .problem = "the replay file is a folder, not a file"},
      {.what = "one byte past the limit",
       .name = "huge.replay",
       .problem = "the replay file is larger than 256 MiB (the most a replay may be)"},
  };
  // Opening a pipe for reading normally waits for a writer, and none comes here, so Load has to
  // refuse it without blocking.
  ASSERT_EQ(::mkfifo((dir / "pipe.replay").c_str(), 0644), 0);
  std::filesystem::create_directory(dir / "folder.replay");
  {
    // Creates the file empty; resizing then gives it a length one byte over the limit without
    // writing 256 MiB.
    std::ofstream(dir / "huge.replay") << "";
    std::filesystem::resize_file(dir / "huge.replay", Replay::MaxFileBytes + 1);  // sparse: nothing written
  }
  if (std::filesystem::exists("/dev/zero")) {
    std::filesystem::create_symlink("/dev/zero", dir / "zero.replay");
    cases.push_back({"a link to /dev/zero", "zero.replay", "the replay file is not a regular file"});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = dir / c.name;
    try {
      (void)Replay::Load(path);
      ADD_FAILURE() << "accepted";
    } catch (const ReplayError& e) {
      // A ReplayError counts as a failure: these refusals concern the file as a whole, so the
      // expected text has the path and the problem with no line number.
      ADD_FAILURE() << e.what();
    } catch (const engine::Error& e) {
      EXPECT_EQ(std::string(e.what()), path.string() + ": " + c.problem);
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// An end line feeds no input but moves the replay's end: the last event is at 0.5 while endTime is
// 2. A run that loops until finished therefore goes on for as long as the end line says.
TEST(ReplayEnd, TheEndLineHoldsTheRunUntilItsTime) {
  engine::Replay replay = ParseText("{\"t\": 0.5, \"key\": \"H\"}\n{\"t\": 2, \"end\": true}\n");
  EXPECT_DOUBLE_EQ(replay.endTime(), 2.0);
  engine::Input input;
  input.BeginFrame();
  replay.ApplyFrame(1.0, {720, 1560}, input);
  EXPECT_TRUE(input.GetKeyDown("H"));
  EXPECT_FALSE(replay.finished());  // every event is in, but the run lasted until 2 s
  input.BeginFrame();
  replay.ApplyFrame(2.0, {720, 1560}, input);
  EXPECT_TRUE(replay.finished());

  try {
    (void)ParseText("{\"t\": 1, \"end\": true}\n{\"t\": 2, \"key\": \"H\"}\n");
    ADD_FAILURE() << "accepted an event after the end";
  } catch (const engine::ReplayError& e) {
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(e.problem(), "no event may follow the \"end\" line");
  }
}

}  // namespace
