// What a run does with the player's saves and its outputs when writing them fails, and when a
// second game is started on the same data folder.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "support/FailingStorage.h"
#include "support/Process.h"
#include "wiring/GameIdentity.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FailingCall;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// The app in this process, so that the storage layer's calls can be made to fail.
int RunHere(std::vector<std::string> args, std::string& err) {
  engine::GameDescription game;
  DescribeGame(game);
  args.insert(args.begin(), {"rollbridge", "--content", ROLLBRIDGE_CONTENT_DIR});
  std::vector<char*> argv;
  for (auto& a : args)
    argv.push_back(a.data());
  testing::internal::CaptureStderr();
  const int code = engine::RunApp(static_cast<int>(argv.size()), argv.data(), game);
  err = testing::internal::GetCapturedStderr();
  return code;
}

std::vector<std::string> ErrorPlaces(const nlohmann::json& report) {
  std::vector<std::string> where;
  for (const auto& e : report["errors"])
    where.push_back(e["where"].get<std::string>());
  return where;
}

// A save or an analytics line that still cannot be written when the game closes is an error of
// the run (so --strict exits 3), said on standard error; one that fails and then goes through at
// the close is not. The report never shows progress as saved when it is not.
TEST(Saves, AFailureThatRemainsAtExitIsAnErrorOfTheRun) {
  struct Case {
    const char* what;
    FailingCall::Call call;
    const char* file;
    int failures;  // -1: every time
    bool strict;
    int exitCode;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {.what = "every save fails",
       .call = FailingCall::Call::Rename,
       .file = "prefs.json",
       .failures = -1,
       .strict = true,
       .exitCode = 3,
       .errors = {"preferences"}},
      {.what = "every save fails, not strict",
       .call = FailingCall::Call::Rename,
       .file = "prefs.json",
       .failures = -1,
       .strict = false,
       .exitCode = 0,
       .errors = {"preferences"}},
      {.what = "saves fail, then the close saves",
       .call = FailingCall::Call::Rename,
       .file = "prefs.json",
       .failures = 2,
       .strict = true,
       .exitCode = 0,
       .errors = {}},
      {.what = "every analytics line fails",
       .call = FailingCall::Call::Write,
       .file = "analytics.jsonl",
       .failures = -1,
       .strict = true,
       .exitCode = 3,
       .errors = {"analytics"}},
      {.what = "an analytics line fails once",
       .call = FailingCall::Call::Fsync,
       .file = "analytics.jsonl",
       .failures = 1,
       .strict = true,
       .exitCode = 0,
       .errors = {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("saves");
    const std::string data = dir / "data";
    const std::string report = dir / "report.json";
    const std::string replay = dir / "start.replay";
    WriteFile(replay, "{\"t\": 0.5, \"swipe\": \"Up\"}\n");  // starts a level: an analytics line
    std::vector<std::string> args = {"--headless", "--seconds", "1",        "--replay", replay,
                                     "--data-dir", data,        "--report", report};
    if (c.strict) args.push_back("--strict");
    std::string err;
    int code = 0;
    {
      FailingCall failing(c.call, EIO, c.file);
      failing.limit = c.failures;
      code = RunHere(args, err);
      EXPECT_GT(failing.failures, 0);
    }
    EXPECT_EQ(code, c.exitCode) << err;
    const auto r = nlohmann::json::parse(ReadFile(report));
    EXPECT_EQ(ErrorPlaces(r), c.errors) << r["errors"].dump();
    for (const auto& where : c.errors) {
      EXPECT_NE(err.find("error in " + where + ": "), std::string::npos) << err;
      EXPECT_NE(err.find(std::strerror(EIO)), std::string::npos) << err;
    }
    const bool prefsSaved = std::find(c.errors.begin(), c.errors.end(), "preferences") == c.errors.end();
    if (prefsSaved) {
      EXPECT_EQ(nlohmann::json::parse(ReadFile(data + "/prefs.json")), r["prefs"]);
    } else {
      EXPECT_FALSE(fs::exists(data + "/prefs.json"));
    }
    const bool queued = std::find(c.errors.begin(), c.errors.end(), "analytics") == c.errors.end();
    EXPECT_EQ(ReadFile(data + "/analytics.jsonl").find("level_started") != std::string::npos, queued);
  }
}

// A report that the disk cannot take whole fails the run and leaves nothing under its name (an
// earlier report stays as it was), nor a temporary beside it.
TEST(Outputs, AReportCutShortLeavesNothingUnderItsName) {
  struct Case {
    const char* what;
    FailingCall::Call call;
    bool earlier;  // a report from an earlier run is there
  };
  const Case cases[] = {
      {.what = "the disk full", .call = FailingCall::Call::Write, .earlier = false},
      {.what = "the sync failing", .call = FailingCall::Call::Fsync, .earlier = true},
      {.what = "the rename failing", .call = FailingCall::Call::Rename, .earlier = true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("report");
    const std::string report = dir / "report.json";
    if (c.earlier) WriteFile(report, "earlier\n");
    std::string err;
    int code = 0;
    {
      FailingCall failing(c.call, ENOSPC, "report.json");
      code = RunHere({"--headless", "--seconds", "0.2", "--data-dir", dir / "data", "--report", report}, err);
    }
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("cannot write the report to " + report + ": " + std::strerror(ENOSPC)),
              std::string::npos)
        << err;
    if (c.earlier) {
      EXPECT_EQ(ReadFile(report), "earlier\n");
    } else {
      EXPECT_FALSE(fs::exists(report));
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected =
        c.earlier ? std::vector<std::string>{"data", "report.json"} : std::vector<std::string>{"data"};
    EXPECT_EQ(names, expected);
  }
}

// Two real games on one data folder: the second says so, plays from memory and writes nothing;
// once the first is gone (killed: the system drops its lock) the next game saves as usual.
TEST(Saves, ASecondGameOnTheSameFolderPlaysFromMemoryAndSavesNothing) {
  TempDir dir("lock");
  const std::string data = dir / "data";
  const std::string started = dir / "started";
  const std::string keys = dir / "keys.replay";
  WriteFile(keys, "{\"t\": 0, \"key\": \"Z\"}\n");
  ASSERT_EQ(::mkfifo(started.c_str(), 0644), 0);

  // The first game records into the pipe: its first event line comes after its start-up, when
  // it holds the lock and has counted its launch.
  testing_support::BackgroundProcess first({ROLLBRIDGE_EXE, "--headless", "--seconds", "100000", "--replay",
                                            keys, "--record", started, "--data-dir", data});
  const auto lines = testing_support::ReadLinesFromPipe(started, 2, 120.0);
  ASSERT_EQ(lines.size(), 2u) << "the first game did not start";
  const std::string prefsBefore = ReadFile(data + "/prefs.json");
  EXPECT_EQ(nlohmann::json::parse(prefsBefore)["launch_count"], 1);
  const auto filesBefore = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(data))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> namesBefore = filesBefore();

  const std::string report = dir / "second.json";
  const auto second = testing_support::RunProcess(
      {ROLLBRIDGE_EXE, "--headless", "--seconds", "1", "--data-dir", data, "--report", report, "--strict"});
  EXPECT_EQ(second.exitCode, 3) << second.err;
  const std::string says = "another game (process " + std::to_string(first.pid()) +
                           ") is using the data folder " + data +
                           "; this run plays from memory and saves nothing";
  EXPECT_NE(second.err.find("error in storage: " + says), std::string::npos) << second.err;
  const auto r = nlohmann::json::parse(ReadFile(report));
  ASSERT_EQ(r["errors"].size(), 1u) << r["errors"].dump();
  EXPECT_EQ(r["errors"][0]["message"], says);
  EXPECT_EQ(r["prefs"]["launch_count"], 2);  // counted in memory from what the first game stored
  EXPECT_EQ(ReadFile(data + "/prefs.json"), prefsBefore);
  EXPECT_EQ(filesBefore(), namesBefore);

  first.Kill();
  const auto third = testing_support::RunProcess(
      {ROLLBRIDGE_EXE, "--headless", "--seconds", "0.1", "--data-dir", data, "--strict"});
  EXPECT_EQ(third.exitCode, 0) << third.err;
  EXPECT_EQ(nlohmann::json::parse(ReadFile(data + "/prefs.json"))["launch_count"], 2);
}

// A lock file that is a link to another file: the game writes nothing through it and, holding no
// lock, plays from memory as a second game does.
TEST(Saves, ALockFileThatIsALinkIsRefusedAndTheRunSavesNothing) {
  TempDir dir("lock-link");
  const std::string data = dir / "data";
  fs::create_directories(data);
  WriteFile(dir / "important.txt", "IMPORTANT DATA");
  fs::create_symlink(dir / "important.txt", data + "/rollbridge.lock");
  const auto r = testing_support::RunProcess(
      {ROLLBRIDGE_EXE, "--headless", "--seconds", "0.5", "--data-dir", data, "--strict"});
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_NE(
      r.err.find("error in storage: the lock file " + data +
                 "/rollbridge.lock is a symbolic link, so the data folder cannot be locked; this run plays "
                 "from memory and saves nothing"),
      std::string::npos)
      << r.err;
  EXPECT_EQ(ReadFile(dir / "important.txt"), "IMPORTANT DATA");
  EXPECT_FALSE(fs::exists(data + "/prefs.json"));
}

}  // namespace
