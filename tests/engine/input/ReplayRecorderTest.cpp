/*
 * Checks that what ReplayRecorder writes is enough to repeat a run. The central test feeds random
 * input to a live Input, records each frame and takes a Snapshot of the state; the recorded text
 * is then parsed as a Replay and played into a second Input with the same frame times, and each
 * Snapshot must match. The other tests pin what this rests on: times that survive the trip through
 * text, the exact line format, and lines that reach the file while the recorder is still open.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Printers.h"
#include "engine/core/Errors.h"
#include "engine/input/Input.h"
#include "engine/input/Replay.h"
#include "engine/input/ReplayRecorder.h"

namespace {

using engine::Input;
using engine::InputEvent;
using engine::Replay;
using engine::ReplayRecorder;
using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;

// Everything a component can read from Input in one frame.
struct Snapshot {
  std::vector<bool> down, up, held;
  Vec2 mouse;
  std::vector<Touch> touches;
  std::vector<std::string> keys;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

void PrintTo(const Snapshot& s, std::ostream* os) {
  for (int b = 0; b < Input::MouseButtonCount; ++b) {
    *os << "button " << b << (s.down[b] ? " down" : "") << (s.up[b] ? " up" : "")
        << (s.held[b] ? " held" : "") << "; ";
  }
  *os << "mouse (" << s.mouse.x << ", " << s.mouse.y << "); touches";
  for (const Touch& t : s.touches)
    *os << " " << testing::PrintToString(t);
  *os << "; keys";
  for (const auto& k : s.keys)
    *os << " " << k;
}

Snapshot Take(const Input& input) {
  Snapshot s;
  for (int b = 0; b < Input::MouseButtonCount; ++b) {
    s.down.push_back(input.GetMouseButtonDown(b));
    s.up.push_back(input.GetMouseButtonUp(b));
    s.held.push_back(input.GetMouseButton(b));
  }
  s.mouse = input.mousePosition();
  s.touches = input.touches();
  s.keys = input.keysDown();
  return s;
}

// A frame's worth of plausible input, with the awkward cases mixed in: press and release in
// one frame, fingers lifting in the frame they came down, moves that a press then overrides.
void FeedRandomFrame(std::mt19937& rng, Input& input) {
  std::uniform_real_distribution<float> x(0.0f, 720.0f), y(0.0f, 1560.0f);
  std::uniform_int_distribution<int> count(0, 4), kind(0, 9), button(0, 2), finger(0, 2);
  const auto& keys = engine::KeyNames();
  std::uniform_int_distribution<std::size_t> key(0, keys.size() - 1);
  // The first draw is 0 one time in five, and only then does a second draw choose 0 to 4 events,
  // so about 16% of frames carry something.
  const int n = count(rng) == 0 ? count(rng) : 0;  // most frames carry nothing
  for (int i = 0; i < n; ++i) {
    const Vec2 at{x(rng), y(rng)};
    // Of the ten kinds, 0 and 1 are mouse buttons, 2 and 3 moves, 4 a key, and the remaining five
    // touches.
    switch (kind(rng)) {
      case 0:
      case 1: {
        const int b = button(rng);
        // The held state picks press or release, so the feed never releases a button that is up.
        if (input.GetMouseButton(b)) {
          input.ReleaseMouse(b, at);
        } else {
          input.PressMouse(b, at);
        }
        break;
      }
      case 2:
      case 3:
        input.MoveMouse(at);
        break;
      case 4:
        input.PressKey(keys[key(rng)]);
        break;
      default: {
        const int id = finger(rng);
        bool down = false;
        // Runs through the whole list because a finger that began and ended in this frame has two
        // entries, and the later one tells whether it is down now.
        for (const Touch& t : input.touches()) {
          if (t.fingerId == id) down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        }
        // Moved stands twice and so is drawn two times in five; the modulus below must equal the
        // array's length.
        static const TouchPhase whileDown[] = {TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Stationary,
                                               TouchPhase::Ended, TouchPhase::Canceled};
        input.TouchEvent(id, down ? whileDown[rng() % 5] : TouchPhase::Began, at);
        break;
      }
    }
  }
}

TEST(ReplayRecorder, ARecordedRunReplaysFrameForFrame) {
  for (const double frameTime : {1.0 / 60.0, 1.0 / 144.0, 1.0 / 30.0, 0.1}) {
    SCOPED_TRACE("frame time " + std::to_string(frameTime));
    // A fixed seed repeats the same feed for each frame time.
    std::mt19937 rng(7);
    std::ostringstream file;
    ReplayRecorder recorder(file, "run.replay");
    Input live;
    std::vector<Snapshot> recorded;
    double now = 0.0;
    for (int f = 0; f < 3000; ++f) {
      now += frameTime;
      live.BeginFrame();
      FeedRandomFrame(rng, live);
      // Must come before the next BeginFrame, which drops the events of this frame.
      recorder.RecordFrame(now, live);
      recorded.push_back(Take(live));
    }
    // Guards against an almost empty recording, which would let the comparison below pass without
    // showing much.
    ASSERT_GT(recorder.linesWritten(), 500u);

    std::istringstream in(file.str());
    Replay replay = Replay::Parse(in, "run.replay");
    Input replayed;
    // Adds up the same steps in the same order as the recording did, so each time is the same
    // double; f * frameTime would round differently.
    now = 0.0;
    for (std::size_t f = 0; f < recorded.size(); ++f) {
      now += frameTime;
      replayed.BeginFrame();
      replay.ApplyFrame(now, {720, 1560}, replayed);
      ASSERT_EQ(Take(replayed), recorded[f]) << "frame " << f + 1;
    }
    EXPECT_TRUE(replay.finished());
  }
}

TEST(ReplayRecorder, TimesReadBackAsTheSameNumber) {
  std::ostringstream file;
  ReplayRecorder recorder(file, "times");
  Input input;
  std::vector<double> times;
  double now = 0.0;
  for (int f = 0; f < 20000; ++f) {
    // Repeated addition gives times with no short decimal form, so writing too few digits would
    // show up as an inequality below.
    now += 1.0 / 60.0;
    input.BeginFrame();
    input.PressKey("H");
    recorder.RecordFrame(now, input);
    times.push_back(now);
  }
  std::istringstream in(file.str());
  const auto events = Replay::Parse(in, "times").events();
  ASSERT_EQ(events.size(), times.size());
  for (std::size_t i = 0; i < times.size(); ++i)
    ASSERT_EQ(events[i].t, times[i]) << i;
}

TEST(ReplayRecorder, LinesAreInTheReplayFormat) {
  struct Case {
    InputEvent event;
    const char* line;
  };
  // Button 0 is the default and is left out, while button 2 is written. The coordinate 1e-3f
  // appears as 0.001, not as the long decimal expansion of that float.
  const Case cases[] = {
      {.event = InputEvent::MouseDown(0, {360, 900}),
       .line = R"({"t": 0.5, "mouse": "down", "x": 360, "y": 900})"},
      {.event = InputEvent::MouseUp(2, {0.25f, 1e-3f}),
       .line = R"({"t": 0.5, "mouse": "up", "button": 2, "x": 0.25, "y": 0.001})"},
      {.event = InputEvent::MouseMove({1, 2}), .line = R"({"t": 0.5, "mouse": "move", "x": 1, "y": 2})"},
      {.event = InputEvent::TouchAt(1, TouchPhase::Canceled, {3, 4}),
       .line = R"({"t": 0.5, "touch": "cancelled", "id": 1, "x": 3, "y": 4})"},
      {.event = InputEvent::KeyDown("Space"), .line = R"({"t": 0.5, "key": "Space"})"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReplayRecorder::FormatLine(0.5, c.event), c.line);
}

TEST(ReplayRecorder, WritesThroughToTheFileAsItGoes) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const auto dir =
      std::filesystem::temp_directory_path() / ("rollbridge_record_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "run.replay";
  ReplayRecorder recorder(path);
  Input input;
  input.BeginFrame();
  input.PressMouse(0, {10, 20});
  input.TouchEvent(0, TouchPhase::Began, {5, 5});
  recorder.RecordFrame(0.5, input);
  input.BeginFrame();  // the touch is stationary now: nothing to write
  recorder.RecordFrame(0.6, input);

  // Read while the recorder is still open, as after a crash.
  std::ifstream in(path);
  const Replay replay = Replay::Parse(in, path.string());
  ASSERT_EQ(replay.events().size(), 2u);
  EXPECT_EQ(replay.events()[0].event, InputEvent::MouseDown(0, {10, 20}));
  EXPECT_EQ(replay.events()[1].event, InputEvent::TouchAt(0, TouchPhase::Began, {5, 5}));
  EXPECT_EQ(recorder.linesWritten(), 2u);

  // The end mark makes a playback last as long as the recorded run.
  recorder.Finish(2.5);
  std::ifstream again(path);
  const Replay whole = Replay::Parse(again, path.string());
  EXPECT_EQ(whole.endTime(), 2.5);
  // The end mark counts as a line: two events and the mark make three.
  EXPECT_EQ(recorder.linesWritten(), 3u);

  EXPECT_THROW(recorder.RecordFrame(0.4, input), engine::Error);
  try {
    ReplayRecorder nowhere(dir / "missing" / "run.replay");
    ADD_FAILURE() << "created a file in a missing folder";
  } catch (const engine::Error& e) {
    EXPECT_NE(std::string(e.what()).find((dir / "missing" / "run.replay").string()), std::string::npos)
        << e.what();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
