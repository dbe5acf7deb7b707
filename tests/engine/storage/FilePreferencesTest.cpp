#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <sstream>

#include "TempFolder.h"
#include "engine/storage/FilePreferences.h"

namespace {

namespace fs = std::filesystem;
using storage_test::FilesStartingWith;
using storage_test::ReadText;
using storage_test::TempFolder;
using storage_test::WriteText;

constexpr double NewYear = 1767225600.0;  // 2026-01-01T00:00:00Z
const engine::WallClock FixedClock = [] { return NewYear; };

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A process id that no process has any more.
pid_t DeadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(FilePreferences, ASecondStoreReadsWhatTheFirstWrote) {
  TempFolder t;
  const fs::path folder = t.path() / "deep" / "er" / "rollbridge";  // made with its parents
  {
    engine::FilePreferences first(folder);
    first.SetInt("coin", 142);
    first.SetString("player_name", "Ann");
    first.SetInt("level", 1);
    first.SetInt("level", 2);
    first.SetInt("gone", 3);
    first.DeleteKey("gone");
    EXPECT_TRUE(first.persisting());
    EXPECT_TRUE(first.problems().empty());
  }
  const nlohmann::json expected = {{"coin", 142}, {"level", 2}, {"player_name", "Ann"}};
  engine::FilePreferences second(folder);
  EXPECT_EQ(second.Snapshot(), expected);
  EXPECT_EQ(second.GetInt("level", 1), 2);
  EXPECT_TRUE(second.problems().empty());
  EXPECT_EQ(nlohmann::json::parse(ReadText(folder / "prefs.json")), expected);
  EXPECT_EQ(FilesStartingWith(folder, ""), std::vector<std::string>{"prefs.json"});  // no temporaries left
}

TEST(FilePreferences, TemporariesOfProcessesThatAreGoneAreRemovedAtStart) {
  TempFolder t;
  const std::string dead = "prefs.json.tmp-" + std::to_string(DeadPid()) + "-0";
  const std::string mine = "prefs.json.tmp-" + std::to_string(::getpid()) + "-7";
  const std::string running = "prefs.json.tmp-" + std::to_string(::getppid()) + "-1";  // another live process
  for (const auto& name :
       {dead, mine, running, std::string("prefs.json.tmp-junk"), std::string("notes.txt")}) {
    WriteText(t.path() / name, "{\"coin\": 9");
  }
  WriteText(t.path() / "prefs.json", "{\"coin\": 5}");
  engine::FilePreferences prefs(t.path());
  EXPECT_EQ(prefs.GetInt("coin", 0), 5);
  EXPECT_TRUE(prefs.problems().empty());
  EXPECT_EQ(FilesStartingWith(t.path(), ""), (std::vector<std::string>{"notes.txt", "prefs.json", running}));
}

TEST(FilePreferences, AnUnreadableFileIsKeptAsideReportedAndDefaultsUsed) {
  struct Case {
    const char* what;
    std::string contents;  // empty with asFolder: prefs.json is a folder
    bool asFolder;
    const char* problem;
  };
  const Case cases[] = {
      {"cut short", "{\"coin\": 5,", false, "is not valid JSON (parse error at line 1, column 12"},
      {"empty", "", false, "is not valid JSON (parse error at line 1, column 1"},
      {"garbage on line 3", "{\n\"coin\": 5,\n\"level\" 2}", false, "parse error at line 3, column 9"},
      {"bytes that are not UTF-8", "{\"player_name\": \"\xff\"}", false, "is not valid JSON"},
      {"an array", "[1, 2]", false, "holds an array, not an object of settings"},
      {"a text", "\"coin\"", false, "holds a text, not an object of settings"},
      {"a folder", "", true, "cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder t;
    const fs::path file = t.path() / "prefs.json";
    if (c.asFolder) {
      fs::create_directory(file);
      WriteText(file / "inside", "kept");
    } else {
      WriteText(file, c.contents);
    }
    std::ostringstream log;
    engine::FilePreferences prefs(t.path(), FixedClock, &log);

    const fs::path kept = t.path() / "prefs.json.corrupt-20260101-000000";
    ASSERT_EQ(prefs.problems().size(), 1u);
    const std::string& problem = prefs.problems()[0];
    EXPECT_EQ(problem.rfind("preferences: ", 0), 0u) << problem;
    EXPECT_TRUE(Contains(problem, file.string())) << problem;
    EXPECT_TRUE(Contains(problem, c.problem)) << problem;
    EXPECT_TRUE(Contains(problem, "kept aside as " + kept.string() + "; starting from defaults")) << problem;
    EXPECT_EQ(log.str(), problem + "\n");
    EXPECT_EQ(prefs.Snapshot(), nlohmann::json::object());
    EXPECT_EQ(prefs.GetInt("coin", 0), 0);
    EXPECT_TRUE(prefs.persisting());
    if (c.asFolder) {
      EXPECT_EQ(ReadText(kept / "inside"), "kept");
    } else {
      EXPECT_EQ(ReadText(kept), c.contents);
    }

    prefs.SetInt("coin", 1);
    EXPECT_EQ(nlohmann::json::parse(ReadText(file)), (nlohmann::json{{"coin", 1}}));
    EXPECT_EQ(prefs.problems().size(), 1u);
  }
}

TEST(FilePreferences, KeptAsideFilesNeverOverwriteEarlierOnes) {
  TempFolder t;
  for (int run = 0; run < 3; ++run) {
    WriteText(t.path() / "prefs.json", "broken " + std::to_string(run));
    std::ostringstream log;
    engine::FilePreferences prefs(t.path(), FixedClock, &log);
    EXPECT_EQ(prefs.problems().size(), 1u);
  }
  const std::string base = "prefs.json.corrupt-20260101-000000";
  // Each run replaced the broken file by a fresh one of defaults.
  EXPECT_EQ(FilesStartingWith(t.path(), "prefs.json"),
            (std::vector<std::string>{"prefs.json", base, base + "-1", base + "-2"}));
  EXPECT_EQ(nlohmann::json::parse(ReadText(t.path() / "prefs.json")), nlohmann::json::object());
  EXPECT_EQ(ReadText(t.path() / base), "broken 0");
  EXPECT_EQ(ReadText(t.path() / (base + "-1")), "broken 1");
  EXPECT_EQ(ReadText(t.path() / (base + "-2")), "broken 2");
}

TEST(FilePreferences, APartlyBadFileKeepsItsUsableValuesAndTheOriginal) {
  TempFolder t;
  const fs::path file = t.path() / "prefs.json";
  const std::string original = R"({"coin": 5, "player_name": "Ann", "whole": 3.0, "low": -2147483648,
    "unsigned": 2147483647, "big": 4294967296, "fraction": 2.5, "huge": 1e300, "list": [1],
    "object": {"a": 1}, "nothing": null, "flag": true})";
  WriteText(file, original);
  std::ostringstream log;
  engine::FilePreferences prefs(t.path(), FixedClock, &log);

  EXPECT_EQ(prefs.Snapshot(),
            (nlohmann::json{
                {"coin", 5}, {"player_name", "Ann"}, {"whole", 3}, {"low", INT_MIN}, {"unsigned", INT_MAX}}));
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"big", "the number 4294967296"}, {"fraction", "the number 2.5"},
      {"huge", "the number 1e+300"},    {"list", "an array"},
      {"object", "an object"},          {"nothing", "null"},
      {"flag", "the boolean true"}};
  ASSERT_EQ(prefs.problems().size(), bad.size());
  for (const auto& [key, kind] : bad) {
    const std::string expected =
        "preferences: " + file.string() + ": \"" + key + "\" holds " + kind + ", not a 32-bit whole number";
    EXPECT_TRUE(std::any_of(prefs.problems().begin(), prefs.problems().end(), [&](const std::string& p) {
      return p.rfind(expected, 0) == 0;
    })) << expected;
  }
  EXPECT_EQ(ReadText(file), original);  // untouched until the first write
  EXPECT_EQ(FilesStartingWith(t.path(), "prefs.json.corrupt"), std::vector<std::string>{});

  prefs.SetInt("level", 2);
  prefs.SetInt("level", 3);
  const std::string kept = "prefs.json.corrupt-20260101-000000";
  EXPECT_EQ(FilesStartingWith(t.path(), "prefs.json.corrupt"), std::vector<std::string>{kept});
  EXPECT_EQ(ReadText(t.path() / kept), original);
  EXPECT_TRUE(Contains(prefs.problems().back(), "kept as " + (t.path() / kept).string()))
      << prefs.problems().back();
  EXPECT_EQ(prefs.problems().size(), bad.size() + 1);
  EXPECT_EQ(engine::FilePreferences(t.path()).Snapshot(), prefs.Snapshot());
}

TEST(FilePreferences, AFolderThatCannotBeWrittenIsReportedOnceAndPlayGoesOnFromMemory) {
  struct Case {
    const char* what;
    fs::path (*folder)(const fs::path& regularFile);
  };
  const Case cases[] = {
      {"the folder is a file", [](const fs::path& f) { return f; }},
      {"the folder would be under a file", [](const fs::path& f) { return f / "rollbridge"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder t;
    const fs::path regular = t.path() / "file";
    WriteText(regular, "not a folder");
    std::ostringstream log;
    engine::FilePreferences prefs(c.folder(regular), {}, &log);
    prefs.SetInt("coin", 10);
    prefs.SetString("player_name", "Bo");
    prefs.SetInt("coin", 11);
    EXPECT_FALSE(prefs.persisting());
    EXPECT_EQ(prefs.GetInt("coin", 0), 11);
    EXPECT_EQ(prefs.GetString("player_name"), "Bo");
    ASSERT_EQ(prefs.problems().size(), 1u);
    EXPECT_EQ(prefs.problems()[0].rfind("preferences: ", 0), 0u);
    EXPECT_TRUE(Contains(prefs.problems()[0], c.folder(regular).string())) << prefs.problems()[0];
    EXPECT_TRUE(Contains(prefs.problems()[0], "stay in memory")) << prefs.problems()[0];
    EXPECT_EQ(log.str(), prefs.problems()[0] + "\n");
    EXPECT_EQ(ReadText(regular), "not a folder");
  }
}

TEST(FilePreferences, WritesThatFailMidRunAreReportedOnceAndCaughtUpWhenTheFolderReturns) {
  TempFolder t;
  const fs::path folder = t.path() / "data";
  std::ostringstream log;
  engine::FilePreferences prefs(folder, {}, &log);
  prefs.SetInt("a", 1);

  fs::rename(folder, t.path() / "away");
  WriteText(folder, "in the way");
  prefs.SetInt("b", 2);
  prefs.SetString("c", "three");
  EXPECT_EQ(prefs.GetInt("b", 0), 2);
  EXPECT_EQ(prefs.GetString("c"), "three");
  ASSERT_EQ(prefs.problems().size(), 1u);
  EXPECT_TRUE(Contains(prefs.problems()[0], "prefs.json.tmp-")) << prefs.problems()[0];
  EXPECT_TRUE(Contains(prefs.problems()[0], "stay in memory")) << prefs.problems()[0];

  fs::remove(folder);
  fs::rename(t.path() / "away", folder);
  prefs.SetInt("b", 2);  // the same value, yet the store still owes the file its changes
  EXPECT_EQ(engine::FilePreferences(folder).Snapshot(), (nlohmann::json{{"a", 1}, {"b", 2}, {"c", "three"}}));
  EXPECT_EQ(prefs.problems().size(), 1u);
}

}  // namespace

namespace {

TEST(FilePreferences, UnderTheFrameLoopAFramesChangesAreSavedTogether) {
  TempFolder t;
  const fs::path file = t.path() / "prefs.json";
  {
    std::ostringstream log;
    engine::FilePreferences prefs(t.path(), FixedClock, &log);
    prefs.SetInt("coin", 1);  // outside a frame loop: saved at once
    EXPECT_EQ(nlohmann::json::parse(ReadText(file))["coin"], 1);
    prefs.EndFrame();  // the engine's frames begin
    prefs.SetInt("coin", 20);
    prefs.SetInt("level", 2);
    EXPECT_EQ(nlohmann::json::parse(ReadText(file))["coin"], 1);  // not before the frame ends
    prefs.EndFrame();
    EXPECT_EQ(nlohmann::json::parse(ReadText(file)), (nlohmann::json{{"coin", 20}, {"level", 2}}));
    prefs.SetString("player_name", "Ann");
  }
  // Closing saves what the last frame changed.
  EXPECT_EQ(nlohmann::json::parse(ReadText(file))["player_name"], "Ann");
}

}  // namespace
