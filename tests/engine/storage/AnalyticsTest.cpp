/*
 * Tests the event log: the UTC texts that stamp it, the events held in memory, and the queue file
 * with one JSON object per line that FileAnalytics keeps beside them. A test gives the store a
 * clock, reports level events and compares the file, read back through QueueOf, with events().
 * Memory is the full record of a run, while the file may lag behind, be trimmed or be refused,
 * which problems(), pendingLines() and Save() tell. The constructor already inspects and repairs
 * the queue, so whatever a test plants must stand there first.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <sstream>

#include "TempFolder.h"
#include "engine/storage/FileAnalytics.h"
#include "engine/storage/MemoryAnalytics.h"
#include "engine/storage/UtcTime.h"
#include "support/FailingStorage.h"

namespace {

namespace fs = std::filesystem;
using storage_test::FilesStartingWith;
using storage_test::Lines;
using storage_test::ReadText;
using storage_test::TempFolder;
using storage_test::WriteText;

constexpr double NewYear = 1767225600.0;  // 2026-01-01T00:00:00Z

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The file's lines, each parsed; fails the test on a line that is not a JSON object.
std::vector<nlohmann::json> QueueOf(const fs::path& file) {
  std::vector<nlohmann::json> events;
  const std::string text = ReadText(file);
  // back() on an empty string is undefined, so emptiness is asked first. An empty queue is
  // accepted; otherwise a missing final newline means that the last append was torn.
  EXPECT_TRUE(text.empty() || text.back() == '\n') << "the last line is not whole";
  for (const auto& line : Lines(text)) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    EXPECT_TRUE(j.is_object()) << line;
    events.push_back(j);
  }
  return events;
}

// Milliseconds are cut, not rounded, and a time outside 1970 to 9999 or one that is no number is
// pulled to an end of that range. Both forms must clamp alike.
TEST(UtcTime, WritesIsoAndCompactFormsAndClampsWildClocks) {
  struct Case {
    double seconds;
    const char* iso;
    const char* compact;
  };
  // Worked values: 1709164800 is midnight of 2024-02-29, and 3661.9996 s more is 1 h 1 min 1.9996
  // s, which gives 01:01:01.999. 978307199 is one second before 2001 begins, so it falls on day
  // 366 of a leap year.
  const Case cases[] = {
      {.seconds = 0.0, .iso = "1970-01-01T00:00:00.000Z", .compact = "19700101-000000"},
      {.seconds = NewYear + 0.25, .iso = "2026-01-01T00:00:00.250Z", .compact = "20260101-000000"},
      {.seconds = 1709164800.0 + 3661.9996,
       .iso = "2024-02-29T01:01:01.999Z",
       .compact = "20240229-010101"},  // leap day; never rounds up
      {.seconds = 978307199.0, .iso = "2000-12-31T23:59:59.000Z", .compact = "20001231-235959"},
      {.seconds = -5.0, .iso = "1970-01-01T00:00:00.000Z", .compact = "19700101-000000"},
      {.seconds = std::nan(""), .iso = "1970-01-01T00:00:00.000Z", .compact = "19700101-000000"},
      {.seconds = 1e20, .iso = "9999-12-31T23:59:59.999Z", .compact = "99991231-235959"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::IsoUtc(c.seconds), c.iso) << c.seconds;
    EXPECT_EQ(engine::CompactUtc(c.seconds), c.compact) << c.seconds;
  }
}

// Vectors compare element by element, so the events must stand in the order of the calls. The
// clock moves between them: 61.5 s after midnight is 00:01:01.500 and 2 s more is 00:01:03.500,
// which the last two events share.
TEST(Analytics, EventsCarryTheirFieldsInOrder) {
  double now = NewYear;
  engine::MemoryAnalytics analytics([&] { return now; }, "session-1");
  analytics.LevelStarted("6");
  now += 61.5;
  analytics.LevelFinished(true, 1.0, "6");
  now += 2.0;
  analytics.LevelFinished(false, 0.0, "7", {{"reason", "trap"}});
  analytics.LevelStarted("8", {{"pack", "Tutorial"}});

  const std::vector<nlohmann::json> expected = {
      {{"event", "level_started"},
       {"time", "2026-01-01T00:00:00.000Z"},
       {"session", "session-1"},
       {"levelNumber", "6"}},
      {{"event", "level_finished"},
       {"time", "2026-01-01T00:01:01.500Z"},
       {"session", "session-1"},
       {"levelNumber", "6"},
       {"levelComplete", true},
       {"score", 1.0},
       {"properties", nlohmann::json::object()}},
      {{"event", "level_finished"},
       {"time", "2026-01-01T00:01:03.500Z"},
       {"session", "session-1"},
       {"levelNumber", "7"},
       {"levelComplete", false},
       {"score", 0.0},
       {"properties", {{"reason", "trap"}}}},
      // A started event has properties only when it is given some.
      {{"event", "level_started"},
       {"time", "2026-01-01T00:01:03.500Z"},
       {"session", "session-1"},
       {"levelNumber", "8"},
       {"properties", {{"pack", "Tutorial"}}}},
  };
  EXPECT_EQ(analytics.events(), expected);
  EXPECT_EQ(analytics.events()[0].count("properties"), 0u);
  // The json library holds 1 and 1.0 equal, so the comparison above would also pass for a score
  // stored as an integer; the type is asked for on its own.
  EXPECT_TRUE(analytics.events()[1]["score"].is_number_float());
  EXPECT_TRUE(analytics.problems().empty());
}

// 3723 s is 1 h 2 min 3 s, hence 010203 in the id. The process id after it tells apart two
// processes started within the same second.
TEST(Analytics, WithoutASessionIdOneIsMadeFromTheClockAndTheProcess) {
  engine::MemoryAnalytics analytics([] { return NewYear + 3723.0; });
  EXPECT_EQ(analytics.sessionId(), "20260101-010203-" + std::to_string(::getpid()));
  analytics.LevelStarted("1");
  EXPECT_EQ(analytics.events()[0]["session"], analytics.sessionId());
}

// The folder does not exist at first. Two stores are opened on it in turn, and the second must add
// to the queue and not begin it anew: two events each make four lines.
TEST(FileAnalytics, AppendsOneLinePerEventAfterThoseOfEarlierRuns) {
  TempFolder t;
  const fs::path folder = t.path() / "new" / "rollbridge";
  std::vector<nlohmann::json> all;
  for (const char* session : {"first", "second"}) {
    engine::FileAnalytics analytics(
        folder, [] { return NewYear; }, session);
    analytics.LevelStarted("1");
    // The text holds a real newline, which would split the line if it were not escaped, and the
    // byte 0xFF, which cannot occur in UTF-8.
    analytics.LevelFinished(false, 0.0, "1", {{"text", "line\nbreak \xff"}});
    EXPECT_TRUE(analytics.problems().empty());
    EXPECT_TRUE(analytics.persisting());
    all.insert(all.end(), analytics.events().begin(), analytics.events().end());
  }
  // Bytes that are not UTF-8 are written as U+FFFD so that the line stays JSON.
  for (auto& e : all) {
    if (e.contains("properties")) e["properties"]["text"] = "line\nbreak \xEF\xBF\xBD";
  }
  EXPECT_EQ(QueueOf(folder / "analytics.jsonl"), all);
  EXPECT_EQ(Lines(ReadText(folder / "analytics.jsonl")).size(), 4u);  // one line each, newlines escaped
  EXPECT_EQ(FilesStartingWith(folder, ""), std::vector<std::string>{"analytics.jsonl"});
}

// A started event takes about 90 bytes here, so a bound of 1000 has room for some ten lines out of
// the 80 events of a run, and trimming happens again and again.
TEST(FileAnalytics, TheSizeBoundKeepsTheNewestWholeLines) {
  TempFolder t;
  constexpr std::size_t Bound = 1000;
  const fs::path file = t.path() / "analytics.jsonl";
  std::size_t largest = 0;
  for (int run = 0; run < 2; ++run) {  // the second run trims what the first left
    engine::FileAnalytics analytics(
        t.path(), [] { return NewYear; }, "s" + std::to_string(run), Bound);
    for (int level = 1; level <= 40; ++level) {
      analytics.LevelStarted(std::to_string(level));
      analytics.LevelFinished(level % 2 == 0, 1.0, std::to_string(level));
      largest = std::max(largest, fs::file_size(file));
    }
    EXPECT_EQ(analytics.events().size(), 80u);  // all of them stay in memory
    EXPECT_TRUE(analytics.problems().empty());

    const auto queue = QueueOf(file);
    ASSERT_FALSE(queue.empty());
    // A run of the newest events, ending with the last one.
    const auto& events = analytics.events();
    ASSERT_LE(queue.size(), events.size());
    // The queue must equal the tail of this run's events. In the second run that also proves that
    // the first run's lines, being older, went first.
    EXPECT_TRUE(std::equal(queue.begin(), queue.end(), events.end() - static_cast<long>(queue.size())));
    // Trimming keeps at least three quarters of the bound: one line more would pass that.
    const std::string oneMore = events[events.size() - queue.size() - 1].dump() + "\n";
    // 1000 / 4 * 3 is 750: the kept bytes plus this line must exceed it, or trimming threw away
    // more than it had to.
    EXPECT_GT(fs::file_size(file) + oneMore.size(), Bound / 4 * 3);
  }
  EXPECT_LE(largest, Bound);
  EXPECT_EQ(FilesStartingWith(t.path(), ""), std::vector<std::string>{"analytics.jsonl"});
}

// The bound is 300 bytes and the blob alone has 400, so dropping older lines could not make room.
// The line already queued must not be sacrificed for an event that cannot fit.
TEST(FileAnalytics, AnEventLargerThanTheWholeQueueStaysInMemory) {
  TempFolder t;
  std::ostringstream log;
  engine::FileAnalytics analytics(
      t.path(), [] { return NewYear; }, "s", 300, &log);
  analytics.LevelStarted("1");
  const std::string before = ReadText(t.path() / "analytics.jsonl");
  analytics.LevelFinished(true, 1.0, "1", {{"blob", std::string(400, 'x')}});
  EXPECT_EQ(ReadText(t.path() / "analytics.jsonl"), before);
  EXPECT_EQ(analytics.events().size(), 2u);
  ASSERT_EQ(analytics.problems().size(), 1u);
  EXPECT_TRUE(Contains(analytics.problems()[0], "analytics: an event of ")) << analytics.problems()[0];
  EXPECT_EQ(log.str(), analytics.problems()[0] + "\n");
}

TEST(FileAnalytics, ADamagedQueueIsKeptAsideAndRepairedAtStart) {
  TempFolder t;
  const fs::path file = t.path() / "analytics.jsonl";
  const std::string good1 = R"({"event":"level_started","levelNumber":"1"})";
  const std::string good2 = R"({"event":"level_started","levelNumber":"2"})";
  const std::string original = good1 + "\nnot json\n[1,2]\n" + good2 + "\n" + R"({"event":"level_fin)";
  WriteText(file, original);
  std::ostringstream log;
  engine::FileAnalytics analytics(
      t.path(), [] { return NewYear; }, "s", engine::FileAnalytics::DefaultMaxBytes, &log);
  const fs::path kept = t.path() / "analytics.jsonl.corrupt-20260101-000000";
  ASSERT_EQ(analytics.problems().size(), 1u);
  const std::string& problem = analytics.problems()[0];
  EXPECT_EQ(problem.rfind("analytics: " + file.string() + ": line 2 is not valid JSON", 0), 0u) << problem;
  EXPECT_TRUE(Contains(problem, "3 damaged line(s)")) << problem;
  EXPECT_TRUE(Contains(problem, kept.string())) << problem;
  EXPECT_EQ(ReadText(kept), original);
  EXPECT_EQ(ReadText(file), good1 + "\n" + good2 + "\n");

  analytics.LevelStarted("3");
  const auto queue = QueueOf(file);
  // The two repaired lines come from an earlier run and are absent from events(), hence index 2 in
  // the file against index 0 in memory.
  ASSERT_EQ(queue.size(), 3u);
  EXPECT_EQ(queue[2], analytics.events()[0]);
}

// A regular file stands where a parent folder is needed. That stops root too, which missing
// permissions would not. Both events fail to reach the disk, yet the problem is reported once.
TEST(FileAnalytics, AFolderThatCannotBeWrittenKeepsTheEventsInMemory) {
  TempFolder t;
  WriteText(t.path() / "file", "x");
  std::ostringstream log;
  engine::FileAnalytics analytics(t.path() / "file" / "rollbridge", {}, "s",
                                  engine::FileAnalytics::DefaultMaxBytes, &log);
  analytics.LevelStarted("1");
  analytics.LevelFinished(true, 1.0, "1");
  EXPECT_FALSE(analytics.persisting());
  EXPECT_EQ(analytics.events().size(), 2u);
  ASSERT_EQ(analytics.problems().size(), 1u);
  EXPECT_EQ(analytics.problems()[0].rfind("analytics: ", 0), 0u);
  EXPECT_TRUE(Contains(analytics.problems()[0], "stay in memory")) << analytics.problems()[0];
  EXPECT_EQ(log.str(), analytics.problems()[0] + "\n");
}

// Swapping the folder for a regular file makes writes fail in the middle of a run, and swapping it
// back lets them succeed. Two events wait meanwhile; the third takes them along, oldest first, so
// the file matches events() again.
TEST(FileAnalytics, LinesThatFailToBeWrittenGoOutWithTheNextWriteThatSucceeds) {
  TempFolder t;
  const fs::path folder = t.path() / "data";
  std::ostringstream log;
  engine::FileAnalytics analytics(
      folder, [] { return NewYear; }, "s", engine::FileAnalytics::DefaultMaxBytes, &log);
  analytics.LevelStarted("1");

  fs::rename(folder, t.path() / "away");
  WriteText(folder, "in the way");
  analytics.LevelFinished(true, 1.0, "1");
  analytics.LevelStarted("2");
  EXPECT_EQ(analytics.pendingLines(), 2u);
  ASSERT_EQ(analytics.problems().size(), 1u);
  EXPECT_TRUE(Contains(analytics.problems()[0], "events stay in memory")) << analytics.problems()[0];

  fs::remove(folder);
  fs::rename(t.path() / "away", folder);
  analytics.LevelFinished(false, 0.0, "2");
  EXPECT_EQ(analytics.pendingLines(), 0u);
  EXPECT_EQ(QueueOf(folder / "analytics.jsonl"), analytics.events());
  EXPECT_EQ(analytics.problems().size(), 1u);
}

}  // namespace

namespace {

using testing_support::FailingCall;

// An append that fails (as on a full disk) keeps its line waiting; the game closing tries it
// again, and what still cannot be written is what Save() answers.
TEST(FileAnalytics, AFailedAppendIsTriedAgainWhenTheGameCloses) {
  struct Case {
    const char* what;
    FailingCall::Call call;
    int error;
  };
  const Case cases[] = {
      {.what = "write", .call = FailingCall::Call::Write, .error = ENOSPC},
      {.what = "fsync", .call = FailingCall::Call::Fsync, .error = EIO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder t;
    const fs::path file = t.path() / "analytics.jsonl";
    std::ostringstream log;
    engine::FileAnalytics analytics(
        t.path(), [] { return NewYear; }, "s", engine::FileAnalytics::DefaultMaxBytes, &log);
    analytics.LevelStarted("1");

    // Set up after the first event, so that one whole line is already in the file and must
    // survive. While the failing flag is set, the chosen call fails with the given error.
    FailingCall failing(c.call, c.error);
    analytics.LevelFinished(true, 1.0, "1");
    EXPECT_EQ(analytics.pendingLines(), 1u);
    EXPECT_EQ(QueueOf(file).size(), 1u);  // the torn line was cut back
    // Save() tries the waiting line once more and, as that fails too, answers with the count and
    // the system's reason. The empty answer further down means that the retry went through.
    const std::string unsaved = analytics.Save();
    EXPECT_EQ(unsaved.rfind("1 event(s) of this run are not queued: ", 0), 0u) << unsaved;
    EXPECT_TRUE(Contains(unsaved, std::strerror(c.error))) << unsaved;

    failing.failing = false;
    EXPECT_EQ(analytics.Save(), "");
    EXPECT_EQ(analytics.pendingLines(), 0u);
    EXPECT_EQ(QueueOf(file), analytics.events());
    EXPECT_EQ(analytics.problems().size(), 1u);
  }
}

// A queue that is not a regular file, or far past the bound, never stalls the game or fills its
// memory: it is kept aside and the queue starts empty.
TEST(FileAnalytics, AQueueThatIsNotARegularFileOrTooLargeIsKeptAside) {
  enum class Make { Pipe, TooLarge };
  const struct {
    const char* what;
    Make make;
    const char* problem;
  } cases[] = {{"a named pipe", Make::Pipe, "is not a regular file"},
               {"twice the bound and more", Make::TooLarge, "is larger than 2 MiB"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder t;
    const fs::path file = t.path() / "analytics.jsonl";
    if (c.make == Make::Pipe) {
      // Opening a pipe for reading normally blocks until a writer comes, and none will here, so a
      // store that simply opened it would hang this test.
      ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    } else {
      std::string lines;
      // Adds valid lines until the text is past 2 MiB (2097152 bytes), so its size is the sole
      // reason to refuse it.
      while (lines.size() <= (std::size_t{2} << 20))
        lines += R"({"event":"level_started","levelNumber":"1"})"
                 "\n";
      WriteText(file, lines);
    }
    std::ostringstream log;
    engine::FileAnalytics analytics(
        t.path(), [] { return NewYear; }, "s", engine::FileAnalytics::DefaultMaxBytes, &log);
    ASSERT_EQ(analytics.problems().size(), 1u);
    EXPECT_TRUE(Contains(analytics.problems()[0], c.problem)) << analytics.problems()[0];
    EXPECT_TRUE(Contains(analytics.problems()[0], "kept aside as")) << analytics.problems()[0];
    EXPECT_EQ(FilesStartingWith(t.path(), "analytics.jsonl.corrupt-").size(), 1u);
    analytics.LevelStarted("1");
    EXPECT_EQ(QueueOf(file), analytics.events());
  }
}

// The last constructor argument, true, makes the store leave the disk alone. Events that stay
// unwritten are then no failure: Save() answers with an empty text and no problem is listed,
// although persisting() is false.
TEST(FileAnalytics, ReadOnlyKeepsTheEventsInMemoryAndLeavesTheQueueAlone) {
  TempFolder t;
  const std::string earlier = R"({"event":"level_started","levelNumber":"7"})"
                              "\n";
  WriteText(t.path() / "analytics.jsonl", earlier);
  std::ostringstream log;
  engine::FileAnalytics analytics(
      t.path(), [] { return NewYear; }, "s", engine::FileAnalytics::DefaultMaxBytes, &log, true);
  analytics.LevelStarted("1");
  analytics.LevelFinished(false, 0.0, "1");
  EXPECT_EQ(analytics.events().size(), 2u);
  EXPECT_FALSE(analytics.persisting());
  EXPECT_EQ(analytics.Save(), "");
  EXPECT_TRUE(analytics.problems().empty());
  EXPECT_EQ(ReadText(t.path() / "analytics.jsonl"), earlier);
  EXPECT_EQ(FilesStartingWith(t.path(), ""), std::vector<std::string>{"analytics.jsonl"});
}

}  // namespace
