// The real executable, as a player or a script starts it.

#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/resources/Assets.h"
#include "support/Process.h"

namespace {

using testing_support::ProcessOptions;
using testing_support::ProcessResult;
using testing_support::ReadFile;
using testing_support::RunProcess;
using testing_support::TempDir;
using testing_support::WriteFile;
namespace fs = std::filesystem;

// Takes the options alone and puts the executable's path in front of them. The list is a copy, so
// a test's table of cases stays as it was. The tests read three exit codes from the result: 0 for
// a run that went through, 1 for one that failed, 2 for a command line that was refused.
ProcessResult RunGame(std::vector<std::string> args, const ProcessOptions& options = {}) {
  args.insert(args.begin(), ROLLBRIDGE_EXE);
  return RunProcess(args, options);
}

// Under the sanitizers: the X, D-Bus and GL libraries that a window or an OpenGL context loads keep
// allocations of their own to the end, from code unloaded by then, which no suppression can name.
// Leak checking stays on for every run without OpenGL.
ProcessOptions DisplayLibrariesAllowedToLeak() {
  ProcessOptions o;
  // This turns off leak detection and nothing else: with abort_on_error=1 a memory error still
  // aborts the process, so the tests that expect exit code 0 still fail on one.
  o.setEnv = {{"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"}};
  return o;
}

// Looks for each option anywhere in the help text, so its wording and order may change freely, but
// an option that drops out of it fails here by name.
TEST(CommandLine, HelpListsTheOptions) {
  const auto r = RunGame({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  for (const char* option :
       {"--headless", "--seconds", "--replay", "--record", "--report", "--data-dir", "--content", "--scene",
        "--watch", "--seed", "--device", "--safe-area", "--strict"}) {
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
}

// The game hands its names to the app: they reach the help text, the folder of the saves with its
// lock and the replay header, and stored files stay where and as they were.
TEST(CommandLine, TheGamesOwnNamesReachTheHelpTheSavesAndTheReplayHeader) {
  const auto help = RunGame({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // The text up to the first blank line is compared whole: the usage line carries the
  // description's program name, and the line below it is the summary, word for word. With no blank
  // line the whole text would be compared, and the test would fail.
  EXPECT_EQ(help.out.substr(0, help.out.find("\n\n")),
            "Usage: rollbridge [options]\n"
            "Rollbridge: swipe to roll, gather material, bridge the gaps, break the bonus walls.");
  // The default folder is printed with the variable's name rather than its value, so this text is
  // the same on every machine.
  EXPECT_NE(help.out.find("(default: $XDG_DATA_HOME/rollbridge or ~/.local/share/rollbridge)"),
            std::string::npos)
      << help.out;

  TempDir dir("named");
  ProcessOptions home;
  // The run below gets no --data-dir, so it has to work out its own default folder. Pointing
  // XDG_DATA_HOME at the temporary folder tests that and keeps the run away from the real saves of
  // whoever runs the tests.
  home.setEnv = {{"XDG_DATA_HOME", dir.path()}};
  const std::string replay = dir / "run.replay";
  const auto run = RunGame({"--headless", "--seconds", "0.5", "--record", replay}, home);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The data folder's name, "rollbridge", is joined to XDG_DATA_HOME. Changing it in the game's
  // description would leave players' existing saves behind in the old folder.
  EXPECT_TRUE(fs::is_regular_file(dir / "rollbridge/prefs.json"));
  EXPECT_TRUE(fs::is_regular_file(dir / "rollbridge/rollbridge.lock"));
  const std::string recorded = ReadFile(replay);
  // The header is the recording's first line, cut at the first newline. It carries the title with
  // its capital letter, not the program's name.
  EXPECT_EQ(recorded.substr(0, recorded.find('\n')),
            "# Rollbridge input recording: one event per line, t in seconds of real time");
}

// Each command line here has one mistake, and the message has to name the option at fault. The
// messages are strings rather than literals because the last one is put together from its parts.
TEST(CommandLine, BadValuesAreRefusedWithExitCode2) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The odd numbers are ones that strtod would accept whole or in part: hexadecimal, a leading
  // space, a plus sign, "nan", or a digit with a space after it. They hold the parser to plain
  // decimal text with nothing around it. In the last case the value is 4 bytes of escape sequence
  // and 100000 nines, hence 100004 bytes; the message shows its first 40 characters, which are
  // those 4 and 36 nines.
  const Case cases[] = {
      {.args = {"--headless", "--seconds", "abc"},
       .message = "--seconds expects a positive number of seconds, got 'abc'"},
      {.args = {"--headless", "--seconds", "-1"},
       .message = "--seconds expects a positive number of seconds, got '-1'"},
      {.args = {"--headless", "--seconds"}, .message = "--seconds needs a value"},
      {.args = {"--device", "1080"},
       .message = "--device expects WIDTHxHEIGHT such as 1080x2340, got '1080'"},
      {.args = {"--device", "1080x2340", "--safe-area", "0,0,2000,100"},
       .message = "--safe-area must lie within the device's 1080x2340 pixels"},
      {.args = {"--seed", "x1"}, .message = "--seed expects a whole number"},
      {.args = {"--headless", "--seconds", "1", "--scene"}, .message = "--scene needs a value"},
      {.args = {"--scene="}, .message = "--scene expects the name of a scene, such as Main"},
      {.args = {"--watch=yes"}, .message = "--watch takes no value"},
      {.args = {"--fly"}, .message = "unknown option '--fly' (see --help)"},
      // An option missing its value does not take the next option as one.
      {.args = {"--headless", "--report", "--seconds", "1"},
       .message = "--report needs a value, not the option '--seconds'"},
      {.args = {"--headless", "--seconds", "1", "--data-dir", "--strict"},
       .message = "--data-dir needs a value, not the option"},
      {.args = {"--headless", "--seconds", "1", "--replay", ""},
       .message = "--replay expects a file name, got ''"},
      {.args = {"--headless", "--seconds", "1", "--record="},
       .message = "--record expects a file name, got ''"},
      {.args = {"--headless", "--seconds", "1", "--report", ""},
       .message = "--report expects a file name, got ''"},
      {.args = {"--headless", "--seconds", "1", "--screenshot", ""},
       .message = "--screenshot expects a file name, got ''"},
      {.args = {"--headless", "--seconds", "0x10"},
       .message = "--seconds expects a positive number of seconds, got '0x10'"},
      {.args = {"--headless", "--seconds", " 1"},
       .message = "--seconds expects a positive number of seconds, got ' 1'"},
      {.args = {"--headless", "--seconds", "1 "},
       .message = "--seconds expects a positive number of seconds, got '1 '"},
      {.args = {"--headless", "--seconds", "+1"},
       .message = "--seconds expects a positive number of seconds, got '+1'"},
      {.args = {"--headless", "--seconds", "nan"},
       .message = "--seconds expects a positive number of seconds, got 'nan'"},
      {.args = {"--seed", " 1"}, .message = "--seed expects a whole number from 0 to"},
      {.args = {"--seed", "0x1"}, .message = "--seed expects a whole number from 0 to"},
      {.args = {"--screenshot", "s.png", "--at", "0x1"},
       .message = "--at expects a time in seconds, got '0x1'"},
      {.args = {"--headless"},
       .message = "--headless needs --seconds, --replay or a mode that plays by itself"},
      // Given twice, one value would be dropped without a word.
      {.args = {"--headless", "--seconds", "1", "--seconds", "2"},
       .message = "--seconds is given twice; give each option once"},
      {.args = {"--headless", "--headless", "--seconds", "1"},
       .message = "--headless is given twice; give each option once"},
      {.args = {"--headless", "--seconds", "1", "--report=a.json", "--report", "b.json"},
       .message = "--report is given twice; give each option once"},
      {.args = {"--headless", "--autoplay", "--autoplay"},
       .message = "--autoplay is given twice; give each option once"},
      // An odd value is quoted short and escaped.
      {.args = {"--headless", "--seconds", "\x1b[2J" + std::string(100000, '9')},
       .message = "--seconds expects a positive number of seconds, got \"\\u001b[2J" + std::string(36, '9') +
                  "...\" (100004 bytes)"},
  };
  for (const auto& c : cases) {
    const auto r = RunGame(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    // A search, not a comparison, so a case may give just the start of a message, as those for
    // --seed do when they stop before the upper limit.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// An output asked for that cannot be written whole is a failed run (exit code 1) with a message,
// and nothing under its name; a missing folder is never made, and is said before the run starts.
TEST(CommandLine, AnOutputThatCannotBeWrittenWholeExitsWithCode1) {
  TempDir dir("outputs");
  // This folder is not created here, and the loop checks after each case that the run has not
  // created it either.
  const std::string missing = dir / "missing";
  struct Case {
    std::vector<std::string> args;
    std::string message;
    // Set for the case that gets as far as drawing, which loads OpenGL and so needs leak checking
    // off. The screenshot into a missing folder leaves it false, since that run is refused before
    // anything is drawn.
    bool gl;  // draws a screenshot
  };
  // A vector rather than an array, because the cases for the full device are added below where the
  // system has one.
  std::vector<Case> cases = {
      {.args = {"--report", missing + "/r.json"},
       .message =
           "cannot write the report to " + missing + "/r.json: the folder " + missing + " does not exist",
       .gl = false},
      {.args = {"--screenshot", missing + "/dir/s.png"},
       .message = "cannot write the screenshot to " + missing + "/dir/s.png: the folder " + missing +
                  "/dir does not exist",
       .gl = false},
      {.args = {"--record", missing + "/r.replay"},
       .message = "cannot write the recording to " + missing + "/r.replay: the folder " + missing +
                  " does not exist",
       .gl = false},
      {.args = {"--report", dir.path()},
       .message = "cannot write the report to " + dir.path() + ": it is a folder",
       .gl = false},
  };
  // Linux's /dev/full can be opened, but each write to it fails as on a full disk. It therefore
  // tests a failure during writing, which the missing folders cannot reach. Where the device does
  // not exist, the folder cases still run.
  if (fs::exists("/dev/full")) {
    cases.push_back(
        {{"--report", "/dev/full"}, "cannot write the report to /dev/full: No space left on device", false});
    // The recording's message starts with the file's name and guesses at the cause, while the
    // report's and the screenshot's end with the system's own reason.
    cases.push_back(
        {{"--record", "/dev/full"}, "/dev/full: cannot write the replay file (disk full?)", false});
    cases.push_back({{"--screenshot", "/dev/full"},
                     "cannot write the screenshot to /dev/full: No space left on device",
                     true});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // The options common to all cases come first and the case's own follow. The saves go to a
    // folder that can be written, so the output under test is the one thing that can fail.
    std::vector<std::string> args = {"--headless", "--seconds", "0.2", "--data-dir", dir / "data"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = RunGame(args, c.gl ? DisplayLibrariesAllowedToLeak() : ProcessOptions{});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Checked inside the loop, as a folder made by one case would let a later one find it and pass
    // or fail for the wrong reason.
    EXPECT_FALSE(fs::exists(missing));
  }
}

// An output that would replace the saves, the replay being played or another output is refused
// before the run (exit code 2), and nothing is written.
TEST(CommandLine, AnOutputThatWouldReplaceAnotherFileIsRefusedBeforeTheRun) {
  TempDir dir("clash");
  const std::string data = dir / "data";
  fs::create_directories(data);
  // These bytes are compared after each refused run, so a save that was rewritten, emptied or
  // replaced shows up as a difference.
  WriteFile(data + "/prefs.json", "{\n  \"coin\": 7\n}\n");
  WriteFile(dir / "run.replay", "{\"t\": 0, \"key\": \"H\"}\n");
  // The link points to a file that does not exist yet. The two names can therefore be matched only
  // by following the link, not by asking the system whether two existing files are the same.
  fs::create_symlink(dir / "one.json", dir / "link.json");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The whole data folder is closed to outputs, not just the files already in it: run.replay does
  // not exist there and is refused all the same. Two outputs that clash are reported under the
  // later one's name as it was typed, so the link's name appears and not its target's.
  const Case cases[] = {
      {.args = {"--report", data + "/prefs.json"},
       .message = "--report names " + data + "/prefs.json, a file of the data folder " + data +
                  ", where the saves live: write the report elsewhere"},
      {.args = {"--record", data + "/run.replay"},
       .message = "--record names " + data + "/run.replay, a file of the data folder " + data +
                  ", where the saves live: write the recording elsewhere"},
      {.args = {"--report", dir / "one.json", "--record", dir / "one.json"},
       .message = "--report and --record name the same file, " + dir / "one.json" +
                  ": each output needs a file of its own"},
      {.args = {"--report", dir / "one.json", "--screenshot", dir / "link.json"},
       .message = "--report and --screenshot name the same file, " + dir / "link.json" +
                  ": each output needs a file of its own"},
      {.args = {"--replay", dir / "run.replay", "--record", dir / "run.replay"},
       .message = "--record names " + dir / "run.replay" + ", the replay this run plays (--replay)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"--headless", "--seconds", "0.1", "--data-dir", data};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = RunGame(args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    // Standard error is compared whole: the refusal is one line after the program's name, with no
    // other output before or after it.
    EXPECT_EQ(r.err, "rollbridge: " + c.message + "\n");
    EXPECT_EQ(ReadFile(data + "/prefs.json"), "{\n  \"coin\": 7\n}\n");
    EXPECT_EQ(ReadFile(dir / "run.replay"), "{\"t\": 0, \"key\": \"H\"}\n");
    // This covers the link too, since writing through link.json would have created one.json.
    EXPECT_FALSE(fs::exists(dir / "one.json"));
  }
  // Devices are written into, never replaced: two outputs may share one.
  const auto r = RunGame({"--headless", "--seconds", "0.1", "--data-dir", data, "--report", "/dev/null",
                          "--record", "/dev/null"});
  // Both outputs name the same path here, which the loop above saw refused for an ordinary file.
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

// A name the system cannot take (a part longer than 255 bytes) is a message and exit code 1 for
// every option that names a file or a folder, never an abort; a long name is quoted short.
TEST(CommandLine, ANameTooLongForTheSystemIsAMessageNotAnAbort) {
  TempDir dir("long");
  // Linux allows 255 bytes for one part of a path, so 256 is the shortest name that fails. The
  // long part is a folder with "/x" below it, so the failure comes while the path is being
  // followed, before its last part is reached.
  const std::string tooLong = dir / (std::string(256, 'n') + "/x");
  // The message shows the first 40 characters and then the full length. That length depends on
  // where the temporary folder lies, so it is computed: if the path up to the long part took 20
  // bytes, it would be 20 + 256 + 2 = 278.
  const std::string quoted =
      "\"" + tooLong.substr(0, 40) + "...\" (" + std::to_string(tooLong.size()) + " bytes)";
  struct Case {
    const char* option;
    std::string message;
  };
  // A scene's name is looked up below "Scenes/", which adds 7 to the length and takes 7 of the 40
  // characters shown. Its message is the usual one for a scene that is not found, without the
  // system's reason that the other options give.
  const Case cases[] = {
      {.option = "--content",
       .message = "the content folder " + quoted + " cannot be used: File name too long"},
      {.option = "--data-dir",
       .message = "the data folder " + quoted + " cannot be used: File name too long"},
      {.option = "--replay", .message = quoted + ": the replay file cannot be opened: File name too long"},
      {.option = "--record",
       .message =
           "cannot write the recording to " + quoted + ": the name cannot be used: File name too long"},
      {.option = "--report",
       .message = "cannot write the report to " + quoted + ": the name cannot be used: File name too long"},
      {.option = "--screenshot",
       .message =
           "cannot write the screenshot to " + quoted + ": the name cannot be used: File name too long"},
      {.option = "--scene",
       .message = "\"" + ("Scenes/" + tooLong).substr(0, 40) + "...\" (" +
                  std::to_string(tooLong.size() + 7) +
                  " bytes)...no file found - please check the configuration"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    std::vector<std::string> args = {"--headless", "--seconds", "0.1", c.option, tooLong};
    // Every case keeps its saves in the temporary folder, but when --data-dir is itself under test
    // a second one would be refused as given twice, with exit code 2 instead of 1.
    if (std::string(c.option) != "--data-dir") args.insert(args.end(), {"--data-dir", dir / "data"});
    const auto r = RunGame(args);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // An exact comparison, so a stack trace, an abort message or a second line of any kind would
    // fail the case.
    EXPECT_EQ(r.err, "rollbridge: " + c.message + "\n");
  }
}

// A scene name of any bytes is refused without flooding the terminal: a few dozen characters of
// it, escaped, on one line; and no name reaches outside the scenes folder.
TEST(CommandLine, AnOddSceneNameIsQuotedShortAndEscaped) {
  TempDir dir("odd-scene");
  struct Case {
    const char* what;
    std::string name;
    std::string shown;
  };
  // "Scenes/" counts towards what is quoted: 7 + 33 makes the 40 characters shown, and 7 + 100000
  // the 100007 bytes. Control characters come out as JSON-style escapes, and the byte 0xff, which
  // is not valid UTF-8, as \xff. The last name holds nothing odd, so it is shown without quotes;
  // as a plain path it would lead back to the real Main scene, and so its refusal shows that the
  // name itself is checked.
  const Case cases[] = {
      {.what = "100 KB",
       .name = std::string(100000, 's'),
       .shown = "\"Scenes/" + std::string(33, 's') + "...\" (100007 bytes)"},
      {.what = "escape sequences and newlines",
       .name = "\x1b]0;owned\x07\nMain\r\xff",
       .shown = "\"Scenes/\\u001b]0;owned\\u0007\\nMain\\r\\xff\""},
      {.what = "outside the scenes folder", .name = "../Scenes/Main", .shown = "Scenes/../Scenes/Main"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = RunGame({"--headless", "--seconds", "0.1", "--scene", c.name, "--data-dir", dir / "data"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // The one newline expected is the message's own at the end; a raw newline from the scene's
    // name would break the comparison.
    EXPECT_EQ(r.err, "rollbridge: " + c.shown + "...no file found - please check the configuration\n");
  }
}

TEST(CommandLine, AHeadlessRunWritesItsReportAndData) {
  TempDir dir("cli");
  const std::string data = dir / "data";
  const std::string report = dir / "report.json";
  const auto r =
      RunGame({"--headless", "--seconds", "1", "--data-dir", data, "--report", report, "--strict"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto j = nlohmann::json::parse(ReadFile(report));
  // A tolerance rather than equality, because a length added up from steps of a sixtieth of a
  // second need not come to exactly 1.
  EXPECT_NEAR(j["seconds"].get<double>(), 1.0, 1e-6);
  // A headless run advances by 60 frames for each second asked for, however fast the machine is,
  // so the count can be exact.
  EXPECT_EQ(j["frames"].get<int>(), 60);
  EXPECT_TRUE(j["errors"].empty());
  EXPECT_TRUE(j["prefs"].is_object());
  // The preferences are saved even though nobody played during this second.
  EXPECT_TRUE(fs::exists(fs::path(data) / "prefs.json"));
}

TEST(CommandLine, ACorruptPreferencesFileIsKeptAsideAndTheRunGoesOn) {
  TempDir dir("corrupt");
  const std::string data = dir / "data";
  // The JSON is cut off in the middle, as text no parser can accept, so the run has to start
  // without these preferences.
  WriteFile(data + "/prefs.json", "{ this is not json");
  const auto r = RunGame({"--headless", "--seconds", "0.5", "--data-dir", data});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The run succeeds, but the player is still told on standard error that the preferences had a
  // problem.
  EXPECT_NE(r.err.find("preferences:"), std::string::npos) << r.err;
  int keptAside = 0;
  for (const auto& e : fs::directory_iterator(data)) {
    const std::string name = e.path().filename().string();
    // Searching backwards from position 0 can match at the very start alone, so this asks whether
    // the name begins with the prefix. Whatever follows the prefix is left open.
    if (name.rfind("prefs.json.corrupt", 0) == 0) {
      ++keptAside;
      EXPECT_EQ(ReadFile(e.path().string()), "{ this is not json");
    }
  }
  // Exactly one copy, with the old bytes unchanged: none would mean that the player's file was
  // lost, and two that it was set aside twice in one run.
  EXPECT_EQ(keptAside, 1);
}

TEST(CommandLine, BrokenContentStopsWithTheFileAndPlaceNamed) {
  TempDir dir("content");
  // The content folder holds this one file, and its single mistake is the field "colour". The
  // place in the message is a JSON pointer: objects, then the first entry, 0, then the field.
  WriteFile(dir / "content/Scenes/Main.json",
            R"({"kind": "scene", "objects": [{"name": "A", "colour": 1}]})");
  const auto r =
      RunGame({"--headless", "--seconds", "1", "--content", dir / "content", "--data-dir", dir / "data"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Scenes/Main.json: /objects/0/colour: unknown field"), std::string::npos) << r.err;
}

// Runs with the game's normal content, so the scene's name is the only thing wrong. The message
// gives the name as it was looked up, below "Scenes/".
TEST(CommandLine, AnUnknownSceneStopsWithItsNameAndExitCode1) {
  TempDir dir("scene");
  const auto r = RunGame({"--headless", "--seconds", "1", "--scene", "Nowhere", "--data-dir", dir / "data"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Scenes/Nowhere...no file found"), std::string::npos) << r.err;
}

// The notch-free part of the screen given on the command line is where the interface goes.
TEST(CommandLine, TheSafeAreaOnTheCommandLineFramesTheInterface) {
  struct Case {
    std::vector<std::string> args;
    // The expected lower and upper edges, as fractions of the screen's height.
    float minY, maxY;
  };
  // Without options the interface gets the whole height, 0 to 1. In the second case the area
  // starts at 80 and is 2200 high on a screen of 2400, so it runs from 80 / 2400 = 0.033 to (80 +
  // 2200) / 2400 = 0.95.
  for (const Case& c : {Case{.args = {}, .minY = 0.0f, .maxY = 1.0f},
                        Case{.args = {"--device", "1080x2400", "--safe-area", "0,80,1080,2200"},
                        .minY = 80.0f / 2400,
                        .maxY = 2280.0f / 2400}}) {
    TempDir dir("safearea");
    std::vector<std::string> args = {"--headless", "--seconds",        "0.5", "--data-dir", dir / "data",
                                     "--report",   dir / "report.json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = RunGame(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto safe = nlohmann::json::parse(ReadFile(dir / "report.json"))["ui"]["safeArea"];
    ASSERT_TRUE(safe.is_object()) << safe.dump();
    // Across, both cases span the full width from 0 to 1, since the given area is as wide as the
    // device, 1080 of 1080.
    EXPECT_NEAR(safe["anchorMin"][0].get<float>(), 0.0f, 1e-4f);
    EXPECT_NEAR(safe["anchorMin"][1].get<float>(), c.minY, 1e-4f);
    EXPECT_NEAR(safe["anchorMax"][0].get<float>(), 1.0f, 1e-4f);
    EXPECT_NEAR(safe["anchorMax"][1].get<float>(), c.maxY, 1e-4f);
  }
}

TEST(CommandLine, WithoutADisplayTheWindowModeSaysSo) {
  ProcessOptions o;
  o.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  // Naming the x11 driver keeps SDL from choosing another that could do without a display. With
  // DISPLAY unset, x11 has nothing to connect to and opening the window has to fail.
  o.setEnv = {{"SDL_VIDEODRIVER", "x11"}};
  TempDir dir("nodisplay");
  const auto r = RunGame({"--seconds", "1", "--data-dir", dir / "data"}, o);
  EXPECT_EQ(r.exitCode, 1);
  // The message has to point to the mode that works without a display.
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST(CommandLine, TheWindowOpensUnderAVirtualDisplay) {
  // A machine without the virtual display skips this test instead of failing it.
  if (!fs::exists("/usr/bin/xvfb-run"))
    GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh installs it)";
  TempDir dir("window");
  const std::string report = dir / "report.json";
  const ProcessOptions o = DisplayLibrariesAllowedToLeak();
  // Started through RunProcess, because here the executable is an argument of xvfb-run and not the
  // command itself. The option -a picks a free display number, so that tests running side by side
  // do not collide, and -s passes on the size and colour depth of the screen.
  const auto r = RunProcess({"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", ROLLBRIDGE_EXE, "--seconds",
                             "1", "--data-dir", dir / "data", "--report", report, "--strict"},
                            o);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto j = nlohmann::json::parse(ReadFile(report));
  // Just a lower bound, unlike the headless run's: a windowed run may end a little after the
  // second it was given.
  EXPECT_GE(j["seconds"].get<double>(), 1.0);
}

// The window's, OpenGL's and sound's libraries are opened when first wanted: a headless run maps
// none of them, and one that draws a screenshot opens the window's and OpenGL's (the loader says
// which files it maps under LD_DEBUG).
TEST(CommandLine, OnlyWhatARunUsesIsLoaded) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    // Whether the libraries of the window and of OpenGL are expected among those loaded.
    bool window, gl;
  };
  const std::vector<Case> cases = {
      {"a headless run", {"--headless", "--seconds", "0.1"}, false, false},
      {"a headless screenshot", {"--headless", "--seconds", "0.1", "--screenshot", "shot.png"}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir("libraries");
    ProcessOptions o = DisplayLibrariesAllowedToLeak();
    // Makes glibc's loader write a line with "file=" and the name to standard error for each
    // library it opens, whether at the start or later through dlopen. It is added to the
    // sanitizer's setting instead of replacing it.
    o.setEnv["LD_DEBUG"] = "files";
    std::vector<std::string> args = c.args;
    // The table's bare file name stands for a path in this case's temporary folder, which does not
    // exist until the loop runs. Left as it is, the picture would land in the working directory.
    if (args.back() == "shot.png") args.back() = dir / "shot.png";
    args.insert(args.end(), {"--data-dir", dir / "data"});
    const auto r = RunGame(args, o);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto maps = [&](const char* file) {
      return r.err.find(std::string("file=") + file) != std::string::npos;
    };
    // Compared for equality, so a library that is missing when needed fails as well as one loaded
    // without need.
    EXPECT_EQ(maps("libSDL2-2.0.so.0"), c.window);
    EXPECT_EQ(maps("libX11.so.6"), c.window);
    EXPECT_EQ(maps("libepoxy.so.0"), c.gl);
    EXPECT_FALSE(maps("libopenal.so.1"));  // a headless run plays no sound
  }
}

// The C++ runtime, stb, Bullet and Recast/Detour are linked into the executable, so that a start
// spends nothing on mapping and binding them; Bullet and Recast/Detour only where their sources
// could be built (the Makefile's configure falls back to Debian's shared libraries).
TEST(CommandLine, AHeadlessRunMapsNoLibraryTheExecutableCarries) {
  // In such a build the libraries are expected to be mapped, so the checks below would fail with
  // nothing wrong.
  if (!ROLLBRIDGE_STATIC_RUNTIME)
    GTEST_SKIP()
        << "this build (the sanitizers') links Debian's shared C++ runtime, Bullet and Recast/Detour";
  TempDir dir("carried");
  ProcessOptions o;
  o.setEnv["LD_DEBUG"] = "files";
  const auto r = RunGame({"--headless", "--seconds", "0.1", "--data-dir", dir / "data"}, o);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The names searched for carry no version, so any version of a library counts as mapped.
  const auto maps = [&](const std::string& prefix) {
    return r.err.find("file=" + prefix) != std::string::npos;
  };
  // The C library is loaded in any case, so its line shows that the list was really written.
  // Without this check an empty list would pass all the tests for absence below.
  ASSERT_TRUE(maps("libc.so.6")) << "the loader's list of files is missing: " << r.err;
  for (const char* lib : {"libstdc++", "libgcc_s", "libstb"})
    EXPECT_FALSE(maps(lib)) << lib;
  // The checks above have already run by now, and a failure among them still fails the test:
  // skipping here leaves out just the libraries that follow.
  if (!ROLLBRIDGE_STATIC_LIBRARIES)
    GTEST_SKIP()
        << "Bullet and Recast/Detour are Debian's shared libraries in this build (their sources could not "
           "be built; build/<preset>/native-deps.cmake.log says why), so only the C++ runtime and stb "
           "were checked";
  for (const char* lib : {"libBullet", "libLinearMath", "libRecast", "libDetour"})
    EXPECT_FALSE(maps(lib)) << lib;
}

TEST(CommandLine, AHeadlessRunTakesAScreenshot) {
  TempDir dir("shot");
  const std::string shot = dir / "shot.png";
  // The picture is taken at 0.25 s, halfway through a run of 0.5 s, so the run has to go on after
  // it and still end with exit code 0.
  const auto r = RunGame({"--headless", "--seconds", "0.5", "--screenshot", shot, "--at", "0.25", "--device",
                          "1080x1920", "--data-dir", dir / "data"},
                         DisplayLibrariesAllowedToLeak());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const engine::Sprite png = engine::DecodePng(engine::ReadFileBytes(shot), shot);
  // At the game's own resolution: 720 wide with the device's aspect.
  EXPECT_EQ(png.width, 720);
  // The height follows from the device's shape: 720 * 1920 / 1080 = 1280.
  EXPECT_EQ(png.height, 1280);
}

}  // namespace
