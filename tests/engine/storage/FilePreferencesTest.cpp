/*
 * Tests the settings store, which holds whole numbers and texts in memory and saves them as one
 * JSON object in prefs.json. Most cases plant a file, a link or a fault, open a FilePreferences on
 * the folder, change values and then read the disk directly or through a second store. Changes are
 * saved at once until the first EndFrame(); from then on they wait for the end of the frame, for
 * Save() or for the store's closing. Whatever goes wrong on disk, the values in memory stay usable
 * and problems() says what happened. Files that cannot be used are moved aside under a name made
 * from the clock.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <sstream>

#include "TempFolder.h"
#include "engine/storage/FilePreferences.h"
#include "support/FailingStorage.h"

namespace {

namespace fs = std::filesystem;
using storage_test::FilesStartingWith;
using storage_test::ReadText;
using storage_test::TempFolder;
using storage_test::WriteText;

constexpr double NewYear = 1767225600.0;  // 2026-01-01T00:00:00Z
// Standing still, it makes the names of files kept aside predictable: they end in 20260101-000000.
const engine::WallClock FixedClock = [] { return NewYear; };

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A process id that no process has any more.
pid_t DeadPid() {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and the flushing of buffers copied from the parent, which would
  // otherwise print test output twice. The parent then waits for the child, since an unreaped one
  // would still hold its id and seem alive.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// Covers overwriting and deleting: "level" is set twice and the later 2 must win, and "gone" must
// not reach the file. The first store is closed before the second opens.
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
  // The default of 1 differs from the stored 2, so a store that had lost the key would be noticed.
  EXPECT_EQ(second.GetInt("level", 1), 2);
  EXPECT_TRUE(second.problems().empty());
  EXPECT_EQ(nlohmann::json::parse(ReadText(folder / "prefs.json")), expected);
  EXPECT_EQ(FilesStartingWith(folder, ""), std::vector<std::string>{"prefs.json"});  // no temporaries left
}

// A temporary carries the id of the process that made it. Those of a dead process go, as does one
// without a readable id and one with this process's own id, which can only be a leftover when the
// store is just starting. That of a live process may still be in use and stays, and so does
// notes.txt, which is no temporary.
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

// Each kind of unusable prefs.json is handled in the same way: the store starts empty, reports one
// problem, moves the file aside as it is and can save again. Only the reason given in the report
// differs.
TEST(FilePreferences, AnUnreadableFileIsKeptAsideReportedAndDefaultsUsed) {
  enum class Make { Contents, Folder, Pipe, LinkToZero };
  struct Case {
    const char* what;
    std::string contents;  // with Make::Contents
    Make make;
    const char* problem;
  };
  // Valid JSON with 1048576 letters of padding, so the text around them takes it just past 1 MiB
  // and nothing but its size can be the reason to refuse it.
  const std::string tooLarge = "{\"coin\": 5, \"pad\": \"" + std::string(std::size_t{1} << 20, 'x') + "\"}";
  const Case cases[] = {
      {.what = "cut short",
       .contents = "{\"coin\": 5,",
       .make = Make::Contents,
       .problem = "is not valid JSON (parse error at line 1, column 12"},
      {.what = "empty",
       .contents = "",
       .make = Make::Contents,
       .problem = "is not valid JSON (parse error at line 1, column 1"},
      {.what = "garbage on line 3",
       .contents = "{\n\"coin\": 5,\n\"level\" 2}",
       .make = Make::Contents,
       .problem = "parse error at line 3, column 9"},
      {.what = "bytes that are not UTF-8",
       .contents = "{\"player_name\": \"\xff\"}",
       .make = Make::Contents,
       .problem = "is not valid JSON"},
      {.what = "an array",
       .contents = "[1, 2]",
       .make = Make::Contents,
       .problem = "holds an array, not an object of settings"},
      {.what = "a text",
       .contents = "\"coin\"",
       .make = Make::Contents,
       .problem = "holds a text, not an object of settings"},
      {.what = "larger than 1 MiB",
       .contents = tooLarge,
       .make = Make::Contents,
       .problem = "is larger than 1 MiB"},
      {.what = "a folder", .contents = "", .make = Make::Folder, .problem = "is a folder, not a file"},
      // Neither may stall the game or fill its memory; the link goes aside, /dev/zero stays.
      {.what = "a named pipe", .contents = "", .make = Make::Pipe, .problem = "is not a regular file"},
      {.what = "a link to /dev/zero",
       .contents = "",
       .make = Make::LinkToZero,
       .problem = "is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.make == Make::LinkToZero && !fs::exists("/dev/zero")) continue;
    TempFolder t;
    const fs::path file = t.path() / "prefs.json";
    switch (c.make) {
      case Make::Contents:
        WriteText(file, c.contents);
        break;
      case Make::Folder:
        fs::create_directory(file);
        // A file inside shows later that the folder was moved whole and not emptied or made anew.
        WriteText(file / "inside", "kept");
        break;
      case Make::Pipe:
        ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
        break;
      case Make::LinkToZero:
        fs::create_symlink("/dev/zero", file);
        break;
    }
    // Declared before the store, which is given its address, so that it is still alive when the
    // store closes.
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
    switch (c.make) {
      case Make::Contents:
        EXPECT_EQ(ReadText(kept), c.contents);
        break;
      case Make::Folder:
        EXPECT_EQ(ReadText(kept / "inside"), "kept");
        break;
      case Make::Pipe:
        // symlink_status does not follow links and, unlike opening the pipe, cannot block.
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(kept)));
        break;
      case Make::LinkToZero:
        // Reads the link's own text: the link was moved, and the device it names is still in its
        // place.
        EXPECT_EQ(fs::read_symlink(kept), "/dev/zero");
        EXPECT_TRUE(fs::is_character_file("/dev/zero"));
        break;
    }

    // The next change must create an ordinary file under the old name. Checking it without
    // following links rules out a write that went through a link or into a pipe.
    prefs.SetInt("coin", 1);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_EQ(nlohmann::json::parse(ReadText(file)), (nlohmann::json{{"coin", 1}}));
    EXPECT_EQ(prefs.problems().size(), 1u);
  }
}

// The clock stands still, so all three runs want the same name for the file they put aside. The
// second and third must move on to the endings -1 and -2, or an earlier copy would be lost.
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
  // Five values are usable: 3.0 is whole and is read as 3, and -2147483648 and 2147483647 are the
  // very ends of the 32-bit range. Seven are not: 4294967296 is 2 to the power of 32 and would
  // become 0 if cut to 32 bits, 2.5 is no whole number, 1e300 is far out of range, and the other
  // four are neither numbers nor texts.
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
    // Matched by its beginning and in whatever order, since the message goes on after this part
    // and the order of the reports is not fixed here.
    EXPECT_TRUE(std::any_of(prefs.problems().begin(), prefs.problems().end(), [&](const std::string& p) {
      return p.rfind(expected, 0) == 0;
    })) << expected;
  }
  EXPECT_EQ(ReadText(file), original);  // untouched until the first write
  EXPECT_EQ(FilesStartingWith(t.path(), "prefs.json.corrupt"), std::vector<std::string>{});

  // The first of these writes would drop the seven unusable values for good, so the original is
  // put aside before it. The second must not make another copy; the single name expected below
  // proves that.
  prefs.SetInt("level", 2);
  prefs.SetInt("level", 3);
  const std::string kept = "prefs.json.corrupt-20260101-000000";
  EXPECT_EQ(FilesStartingWith(t.path(), "prefs.json.corrupt"), std::vector<std::string>{kept});
  EXPECT_EQ(ReadText(t.path() / kept), original);
  EXPECT_TRUE(Contains(prefs.problems().back(), "kept as " + (t.path() / kept).string()))
      << prefs.problems().back();
  // Seven bad values and one report of where the original went make eight.
  EXPECT_EQ(prefs.problems().size(), bad.size() + 1);
  EXPECT_EQ(engine::FilePreferences(t.path()).Snapshot(), prefs.Snapshot());
}

// Three changes fail to reach the disk but are reported once, so a player is not flooded with the
// same message. The latest values stay readable, and the file that stands in the way keeps its
// contents.
TEST(FilePreferences, AFolderThatCannotBeWrittenIsReportedOnceAndPlayGoesOnFromMemory) {
  struct Case {
    const char* what;
    fs::path (*folder)(const fs::path& regularFile);
  };
  // Lambdas without captures turn into the plain function pointers that Case holds. The first
  // makes the regular file itself the data folder, the second a folder below it, which cannot be
  // created.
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

// The folder goes missing after a good save and later returns with its old prefs.json. The store
// must remember that it owes the file "b" and "c", and write them together with "a", which was
// saved before.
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
  // The message names a temporary because a new version is first written beside prefs.json; with
  // the folder gone, that step already fails.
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

// The first EndFrame() does more than end a frame: it switches the store from saving at each
// change to saving once per frame. Between a change and the end of its frame the file still shows
// the old values.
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

namespace {

using testing_support::FailingCall;

// A write that fails at any of its steps (as on a full disk) loses nothing: the values stay in
// memory, the write is tried again at the next change and when the store closes, and a failure
// that remains is what Save() answers.
TEST(FilePreferences, AFailedWriteIsTriedAgainAtTheNextChangeAndWhenTheStoreCloses) {
  struct Case {
    const char* what;
    FailingCall::Call call;
    int error;
    const char* problem;
  };
  // One save in its three steps: write the new version to a temporary file, sync it, rename it
  // over prefs.json. Each is made to fail in turn, and whichever it is, the old file must stay
  // whole.
  const Case cases[] = {
      {.what = "write", .call = FailingCall::Call::Write, .error = ENOSPC, .problem = "cannot write"},
      {.what = "fsync", .call = FailingCall::Call::Fsync, .error = EIO, .problem = "cannot sync"},
      {.what = "rename",
       .call = FailingCall::Call::Rename,
       .error = EIO,
       .problem = "cannot rename the new version over"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder t;
    const fs::path file = t.path() / "prefs.json";
    // Parses the file anew at each call, so it shows what a restarted game would find and not what
    // the store holds in memory.
    const auto onDisk = [&] { return nlohmann::json::parse(ReadText(file)); };
    std::ostringstream log;
    engine::FilePreferences prefs(t.path(), FixedClock, &log);
    prefs.EndFrame();  // under the frame loop, as in the game

    FailingCall failing(c.call, c.error);
    prefs.SetInt("coin", 5);
    prefs.EndFrame();
    // Still the empty object saved before the failure was switched on, while memory already has
    // the 5.
    EXPECT_EQ(onDisk(), nlohmann::json::object());
    EXPECT_EQ(prefs.GetInt("coin", 0), 5);
    ASSERT_EQ(prefs.problems().size(), 1u);
    EXPECT_TRUE(Contains(prefs.problems()[0], c.problem)) << prefs.problems()[0];
    EXPECT_TRUE(Contains(prefs.problems()[0], std::strerror(c.error))) << prefs.problems()[0];
    // The count of failed calls so far. If the next EndFrame() tried to write again it would rise,
    // and a full disk would then cost a try in every frame.
    const int tries = failing.failures;
    prefs.EndFrame();  // a frame that changes nothing tries nothing
    EXPECT_EQ(failing.failures, tries);

    failing.failing = false;
    EXPECT_EQ(prefs.Save(), "");  // the game closing
    EXPECT_EQ(onDisk(), (nlohmann::json{{"coin", 5}}));

    // Second round: the disk holds 5 and memory 6. EndFrame() fails, then Save() tries again,
    // fails too and returns the reason, and the file keeps the 5.
    failing.failing = true;
    prefs.SetInt("coin", 6);
    prefs.EndFrame();
    const std::string unsaved = prefs.Save();
    EXPECT_EQ(unsaved.rfind("this run's settings are not all saved: ", 0), 0u) << unsaved;
    EXPECT_TRUE(Contains(unsaved, c.problem)) << unsaved;
    EXPECT_EQ(onDisk(), (nlohmann::json{{"coin", 5}}));
    EXPECT_EQ(prefs.problems().size(), 1u);  // reported once

    failing.failing = false;
    prefs.SetInt("level", 2);  // the next change carries the one that failed
    prefs.EndFrame();
    EXPECT_EQ(onDisk(), (nlohmann::json{{"coin", 6}, {"level", 2}}));
    EXPECT_EQ(prefs.Save(), "");
    // The failed tries made temporaries as well; none of them may remain.
    EXPECT_EQ(FilesStartingWith(t.path(), ""), std::vector<std::string>{"prefs.json"});
  }
}

// A prefs.json that is a link (a player keeping it in a folder of their own) is written through,
// atomically beside the file it names, and stays a link.
TEST(FilePreferences, ALinkedFileIsWrittenThroughAndStaysALink) {
  struct Case {
    const char* what;
    bool absolute;
    bool chain;   // a link to a link
    bool exists;  // the file named is there already
  };
  const Case cases[] = {
      {.what = "a relative link", .absolute = false, .chain = false, .exists = true},
      {.what = "an absolute link", .absolute = true, .chain = false, .exists = true},
      {.what = "a link to a link", .absolute = false, .chain = true, .exists = true},
      {.what = "a link to a file not made yet", .absolute = false, .chain = false, .exists = false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder t;
    const fs::path data = t.path() / "data";
    const fs::path mine = t.path() / "mine";
    fs::create_directories(data);
    fs::create_directories(mine);
    const fs::path real = mine / "real.json";
    if (c.exists) WriteText(real, "{\"coin\": 5}");
    // A relative target is resolved from the folder that holds the link, here data, so
    // ../mine/real.json leads to mine/real.json.
    fs::path named = c.absolute ? real : fs::path("../mine/real.json");
    if (c.chain) {
      // The middle link lies in mine, beside the real file, so its bare name is enough. The store
      // has to follow both links before it knows where to write.
      fs::create_symlink("real.json", mine / "middle.json");
      named = "../mine/middle.json";
    }
    fs::create_symlink(named, data / "prefs.json");
    {
      std::ostringstream log;
      engine::FilePreferences prefs(data, FixedClock, &log);
      // A link to a file that does not exist yet counts as no settings: the default 0 is returned
      // and no problem is reported.
      EXPECT_EQ(prefs.GetInt("coin", 0), c.exists ? 5 : 0);
      prefs.SetInt("coin", 6);
      EXPECT_TRUE(prefs.problems().empty()) << log.str();
    }
    EXPECT_TRUE(fs::is_symlink(data / "prefs.json"));
    // Renaming a new version over data/prefs.json would have replaced the link by a regular file.
    // Its text must also be unchanged, so a relative link stays relative.
    EXPECT_EQ(fs::read_symlink(data / "prefs.json"), named);
    EXPECT_EQ(nlohmann::json::parse(ReadText(real)), (nlohmann::json{{"coin", 6}}));
    EXPECT_EQ(engine::FilePreferences(data).GetInt("coin", 0), 6);
    EXPECT_EQ(FilesStartingWith(data, ""), std::vector<std::string>{"prefs.json"});
    // Temporaries belong beside the real file, because a rename works only within one file system;
    // neither folder may keep one.
    EXPECT_EQ(FilesStartingWith(mine, "real.json"), std::vector<std::string>{"real.json"});
  }

  // A damaged file behind the link goes aside beside it; the link stays and names a fresh file.
  TempFolder t;
  fs::create_directories(t.path() / "data");
  fs::create_directories(t.path() / "mine");
  // Unusable contents at the far end of the link. The real file must be moved aside in mine, not
  // the link in data, so that later saves still arrive where the player keeps the file.
  WriteText(t.path() / "mine" / "real.json", "{broken");
  fs::create_symlink("../mine/real.json", t.path() / "data" / "prefs.json");
  std::ostringstream log;
  engine::FilePreferences prefs(t.path() / "data", FixedClock, &log);
  ASSERT_EQ(prefs.problems().size(), 1u);
  EXPECT_TRUE(Contains(prefs.problems()[0], "real.json.corrupt-20260101-000000")) << prefs.problems()[0];
  EXPECT_EQ(ReadText(t.path() / "mine" / "real.json.corrupt-20260101-000000"), "{broken");
  EXPECT_TRUE(fs::is_symlink(t.path() / "data" / "prefs.json"));
  EXPECT_EQ(nlohmann::json::parse(ReadText(t.path() / "mine" / "real.json")), nlohmann::json::object());
}

// What a second game on a folder that another game holds sees: the stored values, and nothing it
// does reaches the folder.
TEST(FilePreferences, ReadOnlyReadsTheFileAndNeverTouchesTheFolder) {
  struct Case {
    const char* what;
    const char* contents;
    nlohmann::json values;
    std::size_t problems;
  };
  // The problem counts show that damage is still reported when nothing may be repaired: one report
  // for a file that cannot be parsed, and one for the single bad value, whose neighbour "coin" is
  // still read.
  const Case cases[] = {
      {.what = "a good file",
       .contents = "{\"coin\": 5, \"level\": 3}",
       .values = {{"coin", 5}, {"level", 3}},
       .problems = 0},
      {.what = "a damaged file",
       .contents = "{\"coin\": 5,",
       .values = nlohmann::json::object(),
       .problems = 1},
      {.what = "a partly bad file",
       .contents = "{\"coin\": 5, \"level\": [1]}",
       .values = {{"coin", 5}},
       .problems = 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder t;
    WriteText(t.path() / "prefs.json", c.contents);
    // A store that may write removes such a leftover at start, as tested above. Here it must
    // survive, which proves that the cleaning is skipped too.
    const std::string stale = "prefs.json.tmp-" + std::to_string(DeadPid()) + "-0";
    WriteText(t.path() / stale, "left by a kill");
    std::ostringstream log;
    {
      // Closed at the end of this block, so the checks after it also cover what the closing store
      // might have written. The changed "coin" lives in memory until then and is lost with it.
      engine::FilePreferences prefs(t.path(), FixedClock, &log, engine::FilePreferences::Access::ReadOnly);
      EXPECT_EQ(prefs.Snapshot(), c.values);
      EXPECT_EQ(prefs.problems().size(), c.problems) << log.str();
      EXPECT_FALSE(prefs.persisting());
      prefs.SetInt("coin", 99);
      prefs.EndFrame();
      EXPECT_EQ(prefs.GetInt("coin", 0), 99);
      EXPECT_EQ(prefs.Save(), "");  // the taken folder is reported once, by whoever found it taken
    }
    // Compared byte by byte with what was planted, so even a rewrite with equal values but other
    // spacing would be noticed.
    EXPECT_EQ(ReadText(t.path() / "prefs.json"), c.contents);
    EXPECT_EQ(FilesStartingWith(t.path(), ""), (std::vector<std::string>{"prefs.json", stale}));
  }
}

}  // namespace
