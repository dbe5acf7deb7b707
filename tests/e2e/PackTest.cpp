// The executable playing a pack: the autoplay wins its designs, the pack's progress goes on from
// run to run (and through a kill) in its own file while the main game's prefs.json stays byte for
// byte as it was, its events name the pack, and a pack that cannot be read stops the run first.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::RunProcess;
using testing_support::TempDir;
using testing_support::WriteFile;

const std::string MainPrefs =
    "{\n  \"coin\": 100,\n  \"launch_count\": 3,\n  \"level\": 7,\n  \"player_name\": \"Ann\",\n  "
    "\"win_count\": 6\n}\n";

std::vector<nlohmann::json> Lines(const std::string& file) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(ReadFile(file));
  for (std::string line; std::getline(in, line);)
    lines.push_back(nlohmann::json::parse(line));
  return lines;
}

nlohmann::json Autoplay(const std::string& data, const std::string& report, std::vector<std::string> extra) {
  std::vector<std::string> args = {ROLLBRIDGE_EXE, "--headless", "--autoplay", "--data-dir",
                                   data,           "--report",   report,       "--strict"};
  args.insert(args.end(), extra.begin(), extra.end());
  const auto run = RunProcess(args);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return nlohmann::json::parse(ReadFile(report));
}

TEST(PackRun, ThePacksProgressGoesOnFromRunToRunAndTheMainGameStaysAsItWas) {
  TempDir dir("pack-run");
  const std::string data = dir / "data";
  fs::create_directory(data);
  WriteFile(data + "/prefs.json", MainPrefs);
  const std::string packFile = data + "/packs/Tutorial/prefs.json";

  // Two of the Tutorial's three designs, won as the planner promised.
  const nlohmann::json first = Autoplay(data, dir / "first.json", {"--levels", "2", "--pack", "Tutorial"});
  ASSERT_EQ(first["autoplay"]["played"].size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const nlohmann::json& level = first["autoplay"]["played"][static_cast<std::size_t>(i)];
    SCOPED_TRACE("design " + std::to_string(i + 1));
    EXPECT_EQ(level["design"], i + 1);
    EXPECT_EQ(level["storedLevel"], i + 1);
    EXPECT_EQ(level["result"], "won");
    EXPECT_EQ(level["bonusWalls"], 30);
    EXPECT_EQ(level["coinsPaid"], 78);
    EXPECT_EQ(level["notes"], nlohmann::json::array());
  }
  EXPECT_EQ(first["pack"]["name"], "Tutorial");
  EXPECT_EQ(first["pack"]["designs"], 3);
  EXPECT_EQ(first["pack"]["design"], 3);
  EXPECT_EQ(first["pack"]["file"], "03-detour.design");
  EXPECT_EQ(first["level"]["stored"], 3);
  const nlohmann::json afterTwo = {{"coin", 156}, {"launch_count", 1}, {"level", 3}, {"win_count", 2}};
  EXPECT_EQ(first["pack"]["prefs"], afterTwo);
  EXPECT_EQ(nlohmann::json::parse(ReadFile(packFile)), afterTwo);
  EXPECT_EQ(ReadFile(data + "/prefs.json"), MainPrefs);
  EXPECT_EQ(first["prefs"], nlohmann::json::parse(MainPrefs));

  // Its events say which pack and which design they come from.
  const std::vector<nlohmann::json> events = Lines(data + "/analytics.jsonl");
  ASSERT_EQ(events.size(), 4u);
  const char* files[] = {"01-first-roll.design", "02-turns.design"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(events[i]["event"], i % 2 == 0 ? "level_started" : "level_finished");
    EXPECT_EQ(events[i]["levelNumber"], std::to_string(i / 2 + 1));
    EXPECT_EQ(events[i]["properties"], nlohmann::json({{"pack", "Tutorial"}, {"design", files[i / 2]}}));
  }

  // A new run, naming the pack by its folder, goes on with the third design.
  const std::string folder = fs::path(ROLLBRIDGE_EXE).parent_path() / "content" / "Levels" / "Tutorial";
  const nlohmann::json second = Autoplay(data, dir / "second.json", {"--pack", folder});
  ASSERT_EQ(second["autoplay"]["played"].size(), 1u);
  EXPECT_EQ(second["autoplay"]["played"][0]["design"], 3);
  EXPECT_EQ(second["autoplay"]["played"][0]["coinsPaid"], 78);
  EXPECT_EQ(second["analytics"][0]["levelNumber"], "3");
  EXPECT_EQ(second["pack"]["prefs"]["level"], 4);
  EXPECT_EQ(second["pack"]["prefs"]["coin"], 234);
  EXPECT_EQ(second["pack"]["prefs"]["launch_count"], 2);
  EXPECT_EQ(ReadFile(data + "/prefs.json"), MainPrefs);

  // The main game plays on from its own stored level 7 (design 2) and leaves the pack's alone;
  // its events are what they always were.
  const std::string packAfter = ReadFile(packFile);
  const nlohmann::json main = Autoplay(data, dir / "main.json", {});
  EXPECT_EQ(main["autoplay"]["played"][0]["storedLevel"], 7);
  EXPECT_EQ(main["autoplay"]["played"][0]["design"], 2);
  EXPECT_EQ(main.count("pack"), 0u);
  EXPECT_EQ(main["prefs"]["level"], 8);
  EXPECT_EQ(main["prefs"]["coin"], 178);
  EXPECT_EQ(main["prefs"]["launch_count"], 4);
  EXPECT_EQ(ReadFile(packFile), packAfter);
  const std::vector<nlohmann::json> all = Lines(data + "/analytics.jsonl");
  ASSERT_EQ(all.size(), 8u);
  EXPECT_EQ(all[6].count("properties"), 0u) << all[6].dump();
  EXPECT_EQ(all[7]["properties"], nlohmann::json::object());
}

TEST(PackRun, AKilledRunLeavesThePacksProgressWholeAndTheNextRunGoesOnFromIt) {
  TempDir dir("pack-kill");
  const std::string data = dir / "data";
  fs::create_directory(data);
  WriteFile(data + "/prefs.json", MainPrefs);
  const std::string recording = dir / "recording";
  ASSERT_EQ(::mkfifo(recording.c_str(), 0644), 0);

  // The recording's lines come as the run plays: once the first press of design 2 is read, the
  // win of design 1 is stored. The run dies wherever it has got to then: at its next recorded line,
  // which the closed pipe refuses (SIGPIPE), or at the kill.
  testing_support::BackgroundProcess run({ROLLBRIDGE_EXE, "--headless", "--autoplay", "--levels", "100000",
                                          "--pack", "Tutorial", "--record", recording, "--data-dir", data});
  // The header, design 1's swipe (press, release) and result button (press, release), design 2's press.
  ASSERT_EQ(testing_support::ReadLinesFromPipe(recording, 6, 120.0).size(), 6u) << "the run did not play";
  run.Kill();

  const std::string packFile = data + "/packs/Tutorial/prefs.json";
  const nlohmann::json kept = nlohmann::json::parse(ReadFile(packFile));
  const int level = kept["level"].get<int>();
  EXPECT_GE(level, 2);
  EXPECT_EQ(kept["win_count"], level - 1);
  EXPECT_EQ(kept["coin"], 78 * (level - 1));
  EXPECT_EQ(ReadFile(data + "/prefs.json"), MainPrefs);

  const nlohmann::json next = Autoplay(data, dir / "next.json", {"--pack", "Tutorial"});
  EXPECT_EQ(next["analytics"][0]["levelNumber"], std::to_string(level));
  EXPECT_EQ(next["autoplay"]["played"][0]["design"], (level - 1) % 3 + 1);
  EXPECT_EQ(next["pack"]["prefs"]["level"], level + 1);
  // Nothing of a write the kill cut short is left beside the file.
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(data + "/packs/Tutorial"))
    files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"prefs.json"});
  EXPECT_EQ(ReadFile(data + "/prefs.json"), MainPrefs);
}

// A second game on a folder that a game playing the pack holds reads the pack's progress, plays from
// memory and writes nothing of it, as it does with the main game's.
TEST(PackRun, ASecondGameOnTheFolderLeavesThePacksProgressAlone) {
  TempDir dir("pack-lock");
  const std::string data = dir / "data";
  const std::string started = dir / "started";
  const std::string keys = dir / "keys.replay";
  WriteFile(keys, "{\"t\": 0, \"key\": \"Z\"}\n");
  ASSERT_EQ(::mkfifo(started.c_str(), 0644), 0);
  testing_support::BackgroundProcess first({ROLLBRIDGE_EXE, "--headless", "--seconds", "100000", "--replay",
                                            keys, "--record", started, "--data-dir", data, "--pack",
                                            "Tutorial"});
  ASSERT_EQ(testing_support::ReadLinesFromPipe(started, 2, 120.0).size(), 2u)
      << "the first game did not start";
  const std::string packFile = data + "/packs/Tutorial/prefs.json";
  const std::string packBefore = ReadFile(packFile);
  EXPECT_EQ(nlohmann::json::parse(packBefore)["launch_count"], 1);

  const std::string report = dir / "second.json";
  const auto second = RunProcess({ROLLBRIDGE_EXE, "--headless", "--seconds", "1", "--data-dir", data,
                                  "--pack", "Tutorial", "--report", report, "--strict"});
  EXPECT_EQ(second.exitCode, 3) << second.err;
  const auto r = nlohmann::json::parse(ReadFile(report));
  EXPECT_EQ(r["pack"]["prefs"]["launch_count"], 2);  // counted in memory from what the first stored
  EXPECT_EQ(ReadFile(packFile), packBefore);
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(data + "/packs/Tutorial"))
    files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"prefs.json"});
}

TEST(PackRun, APackThatCannotBeReadStopsTheRunBeforeAnythingIsPlayed) {
  TempDir dir("pack-bad");
  const std::string empty = dir / "Empty";
  fs::create_directory(empty);
  const std::string broken = dir / "Broken";
  fs::create_directory(broken);
  WriteFile(broken + "/1.design", "title: One\nSox\n");
  WriteFile(broken + "/2.design", "title: Two\nSox\no!x\n");
  const std::string content = fs::path(ROLLBRIDGE_EXE).parent_path() / "content";
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string says;
  } cases[] = {
      {{"--pack", "Nope"},
       1,
       "rollbridge: no pack \"Nope\": neither " + content + "/Levels/Nope nor a folder \"Nope\" is there\n"},
      {{"--pack", empty}, 1, "rollbridge: " + empty + ": no design files (*.design) in the pack\n"},
      {{"--pack", broken},
       1,
       "rollbridge: " + broken +
           "/2.design:3:2: unknown cell character \"!\" (the legend: '.' empty, 'S' start, 'o' material, "
           "'~' gap, '1' '2' '3' walls, 'x' bonus wall)\n"},
      {{"--pack="}, 2, "rollbridge: --pack expects the name or folder of a pack, got ''\n"},
      {{"--pack", "Tutorial", "--pack", "Tutorial"},
       2,
       "rollbridge: --pack is given twice; give each option once\n"},
      {{"--pack", "Tutorial", "--scene", "Rivals"},
       2,
       "rollbridge: --pack plays in the game's own scene; leave out --scene Rivals\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    TempDir data("pack-bad-data");
    std::vector<std::string> args = {ROLLBRIDGE_EXE, "--headless", "--autoplay", "--data-dir", data.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = RunProcess(args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, c.says);
    EXPECT_FALSE(fs::exists(data / "packs"));
    EXPECT_FALSE(fs::exists(data / "analytics.jsonl") && !ReadFile(data / "analytics.jsonl").empty());
  }
}

}  // namespace
