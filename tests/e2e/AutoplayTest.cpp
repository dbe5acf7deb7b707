// The game playing itself through the real boot scene and physics: every design won with all 30
// bonus walls, the progress store, the preferences and the analytics in step with what was played,
// and the executable's --autoplay run recorded and played back to the same end.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "autoplay/Autoplay.h"
#include "engine/storage/Analytics.h"
#include "game/PlayerPreferences.h"
#include "support/Process.h"
#include "support/RunScene.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunProcess;
using testing_support::TempDir;
namespace fs = std::filesystem;

TEST(Autoplay, WinsEveryDesignWithAllThirtyBonusWalls) {
  run_test::RunScene run;
  Autoplay autoplay(5);
  for (int frame = 0; frame < 60 * 60 * 5 && !autoplay.finished(); ++frame)
    run.Frame([&](engine::Input&) { autoplay.BeforeFrame(run.engine()); });
  ASSERT_TRUE(autoplay.finished());
  EXPECT_FALSE(autoplay.failed());
  EXPECT_EQ(run.ErrorsText(), "");

  const std::vector<AutoplayLevel>& played = autoplay.played();
  ASSERT_EQ(played.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    const AutoplayLevel& level = played[static_cast<std::size_t>(i)];
    SCOPED_TRACE("level " + std::to_string(i + 1));
    EXPECT_EQ(level.storedLevel, i + 1);
    EXPECT_EQ(level.design, i + 1);
    EXPECT_EQ(level.result, "won");
    EXPECT_EQ(level.bonusWalls, 30);
    EXPECT_EQ(level.coinsPaid, 78);
    // The real run went as the plan on the grid said, resting each time near a cell's centre.
    EXPECT_EQ(level.swipes, static_cast<int>(level.plan.swipes.size()));
    EXPECT_TRUE(level.notes.empty()) << level.notes.front();
    EXPECT_LE(level.maxRestOffset, 0.25f);
    EXPECT_GT(level.runSeconds, 0.0);
    EXPECT_GT(level.seconds, level.runSeconds);
  }

  // Progression: five wins, the sixth level (design 1 again) standing in the main menu.
  EXPECT_EQ(run.prefs().GetInt(PlayerPreferences::LEVEL, 0), 6);
  EXPECT_EQ(run.prefs().GetInt(PlayerPreferences::WIN_COUNT, 0), 5);
  EXPECT_EQ(run.prefs().GetInt(PlayerPreferences::LOSE_COUNT, 0), 0);
  EXPECT_EQ(run.prefs().GetInt(PlayerPreferences::COIN, 0), 5 * 78);
  EXPECT_EQ(run.levels().currentLevel(), 6);
  EXPECT_EQ(run.gameplay().GetBuiltLevel(), 1);
  EXPECT_EQ(run.gameplay().state, SceneState::MainMenu);
  EXPECT_EQ(run.ui().guiActiveState, UI::UIState::MainMenu);

  // Analytics: each level started and finished, complete, in order.
  const auto& events = run.events();
  ASSERT_EQ(events.size(), 10u);
  for (int i = 0; i < 5; ++i) {
    const nlohmann::json& start = events[static_cast<std::size_t>(2 * i)];
    const nlohmann::json& end = events[static_cast<std::size_t>(2 * i + 1)];
    EXPECT_EQ(start["event"], "level_started");
    EXPECT_EQ(start["levelNumber"], std::to_string(i + 1));
    EXPECT_EQ(end["event"], "level_finished");
    EXPECT_EQ(end["levelNumber"], std::to_string(i + 1));
    EXPECT_EQ(end["levelComplete"], true);
  }
}

// What `rollbridge --headless --autoplay` was built for, and its recording played back with no
// autoplay at all.
TEST(Autoplay, TheExecutablePlaysFiveLevelsAndItsRecordingReplaysTheSame) {
  TempDir dir("autoplay");
  const std::string report = dir / "report.json", replay = dir / "run.replay";
  const auto first = RunProcess({ROLLBRIDGE_EXE, "--headless", "--autoplay", "--levels", "5", "--data-dir",
                                 dir / "data", "--report", report, "--record", replay, "--strict"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const auto r = nlohmann::json::parse(ReadFile(report));
  EXPECT_EQ(r["prefs"]["level"], 6);
  EXPECT_EQ(r["prefs"]["coin"], 390);
  ASSERT_EQ(r["autoplay"]["played"].size(), 5u);
  for (const auto& level : r["autoplay"]["played"]) {
    EXPECT_EQ(level["result"], "won");
    EXPECT_EQ(level["bonusWalls"], 30);
    EXPECT_EQ(level["coinsPaid"], 78);
    for (const char* field : {"storedLevel", "design", "swipes", "seconds"})
      EXPECT_TRUE(level.contains(field));
  }
  EXPECT_EQ(r["autoplay"]["finished"], true);
  EXPECT_EQ(r["autoplay"]["playedDropped"], 0);
  EXPECT_EQ(r["analyticsDropped"], 0);
  for (const char* field : {"state", "length", "coins", "multiplier", "bonusStage", "player"})
    EXPECT_TRUE(r["run"].contains(field)) << field;
  EXPECT_EQ(r["run"]["state"], "MainMenu");
  EXPECT_EQ(r["run"]["player"]["direction"], "Idle");

  const std::string again = dir / "again.json";
  const auto second = RunProcess({ROLLBRIDGE_EXE, "--headless", "--replay", replay, "--data-dir",
                                  dir / "data2", "--report", again, "--strict"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const auto a = nlohmann::json::parse(ReadFile(again));
  EXPECT_FALSE(a.contains("autoplay"));
  EXPECT_EQ(a["prefs"], r["prefs"]);
  // The analytics of both: each level started and finished, in order (sessions differ by process).
  ASSERT_EQ(r["analytics"].size(), 10u);
  ASSERT_EQ(a["analytics"].size(), r["analytics"].size());
  for (std::size_t i = 0; i < 10; ++i) {
    const nlohmann::json& event = r["analytics"][i];
    EXPECT_EQ(event["event"], i % 2 == 0 ? "level_started" : "level_finished") << i;
    EXPECT_EQ(event["levelNumber"], std::to_string(i / 2 + 1)) << i;
    EXPECT_EQ(a["analytics"][i]["event"], event["event"]) << i;
    EXPECT_EQ(a["analytics"][i]["levelNumber"], event["levelNumber"]) << i;
    EXPECT_EQ(a["analytics"][i]["time"], event["time"]) << i;
  }
  EXPECT_EQ(a["run"], r["run"]);
  EXPECT_EQ(a["level"], r["level"]);
  EXPECT_DOUBLE_EQ(a["seconds"].get<double>(), r["seconds"].get<double>());
}

// A copy of the content with spikes tagged "Trap" on design 1's path: the level is lost where the
// character meets them, and the failure screen pays what was counted before, not what a dead
// character could still have rolled over.
TEST(Autoplay, ATrapOnDesignOnesPathLosesTheLevelAndPaysWhatWasCountedBeforeIt) {
  struct Case {
    const char* name;
    std::vector<float> at;  // the spikes' position: a cell of the path
    int bonusWalls;
    int coinsPaid;
  };
  const Case cases[] = {
      {.name = "just before the bonus run", .at = {64, 0.2f, 12}, .bonusWalls = 0, .coinsPaid = 0},
      // The tenth bonus wall: nine broken, 20 coins at x1.8.
      {.name = "in the bonus run", .at = {75, 0.2f, 12}, .bonusWalls = 9, .coinsPaid = 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir("trap");
    const std::string content = dir / "content";
    std::filesystem::copy(ROLLBRIDGE_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    const std::string level = content + "/Prefabs/Level/Level1.json";
    nlohmann::json t = nlohmann::json::parse(ReadFile(level));
    t["root"]["children"].push_back({{"name", "Spikes"},
                                     {"tag", "Trap"},
                                     {"position", c.at},
                                     {"components", {{{"type", "BoxCollider"}, {"size", {1.6, 0.4, 0.8}}}}}});
    testing_support::WriteFile(level, t.dump(2));

    const std::string report = dir / "report.json";
    const auto r = RunProcess({ROLLBRIDGE_EXE, "--headless", "--autoplay", "--content", content, "--data-dir",
                               dir / "data", "--report", report, "--strict"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(ReadFile(report));
    ASSERT_EQ(j["autoplay"]["played"].size(), 1u);
    const auto& played = j["autoplay"]["played"][0];
    EXPECT_EQ(played["result"], "lost");
    EXPECT_EQ(played["bonusWalls"], c.bonusWalls);
    EXPECT_EQ(played["coinsPaid"], c.coinsPaid);
    EXPECT_EQ(j["prefs"]["coin"], c.coinsPaid);
    EXPECT_EQ(j["level"]["stored"], 1);  // the same level again
    EXPECT_EQ(j["prefs"]["lose_count"], 1);
  }
}

// Over a long run the per-level lines and the analytics events kept for the report are the newest
// of them, as many as asked (none when there is no report): the rest are counted, not kept.
TEST(Autoplay, KeepsOnlyTheNewestLevelsAndEventsItIsAskedFor) {
  struct Case {
    std::size_t kept;
    std::vector<int> storedLevels;  // of the levels kept
  };
  const Case cases[] = {{.kept = 0, .storedLevels = {}},
                        {.kept = 2, .storedLevels = {4, 5}},
                        {.kept = 10, .storedLevels = {1, 2, 3, 4, 5}}};
  for (const auto& c : cases) {
    SCOPED_TRACE("kept " + std::to_string(c.kept));
    run_test::RunScene run;
    auto& analytics = run.engine().GetModule<engine::Analytics>();
    analytics.SetEventsKept(2 * c.kept);
    Autoplay autoplay(5);
    autoplay.SetLevelsKept(c.kept);
    for (int frame = 0; frame < 60 * 60 * 5 && !autoplay.finished(); ++frame)
      run.Frame([&](engine::Input&) { autoplay.BeforeFrame(run.engine()); });
    ASSERT_TRUE(autoplay.finished());
    EXPECT_EQ(autoplay.levelsPlayed(), 5);
    std::vector<int> stored;
    for (const auto& level : autoplay.played())
      stored.push_back(level.storedLevel);
    EXPECT_EQ(stored, c.storedLevels);
    const nlohmann::json report = autoplay.Report();
    EXPECT_EQ(report["played"].size(), c.storedLevels.size());
    EXPECT_EQ(report["playedDropped"], 5 - static_cast<int>(c.storedLevels.size()));
    EXPECT_EQ(analytics.eventCount(), 10u);
    EXPECT_EQ(analytics.events().size(), 2 * c.storedLevels.size());
    EXPECT_EQ(analytics.eventsDropped(), 10 - 2 * c.storedLevels.size());
    if (!analytics.events().empty()) {
      EXPECT_EQ(analytics.events().back()["levelNumber"], "5");
    }
    EXPECT_EQ(run.prefs().GetInt(PlayerPreferences::LEVEL, 0), 6);  // what is kept does not change the run
  }
}

// A scene whose managers are missing never brings a level: autoplay gives up after 30 s of game
// time, as for a level that never comes, and says what is missing.
TEST(Autoplay, GivesUpAfterThirtySecondsWhenTheScenesManagersAreMissing) {
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> edit;
    const char* missing;
  };
  const Case cases[] = {
      {.what = "an empty boot scene",
       .edit = [](nlohmann::json& scene) { scene["objects"] = nlohmann::json::array(); },
       .missing = "the scene has no GameplayManager on the object tagged \"SceneManager\", LevelManager on "
                  "the object "
                  "tagged "
                  "\"LevelManager\", GUIManager on the object tagged \"GUIManager\" after 30 s of game time"},
      {.what = "the SceneManager tag renamed",
       .edit =
           [](nlohmann::json& scene) {
             // The scene places its managers from templates; an entry's own tag overrides the template's.
             for (auto& o : scene["objects"]) {
               if (o.value("tag", "") == "SceneManager" ||
                   o.value("template", "") == "Prefabs/Scene/SceneManager")
                 o["tag"] = "Untagged";
             }
           },
       .missing =
           "the scene has no GameplayManager on the object tagged \"SceneManager\" after 30 s of game time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("autoplay-missing");
    const fs::path content = dir / "content";
    fs::copy(ROLLBRIDGE_CONTENT_DIR, content, fs::copy_options::recursive);
    nlohmann::json scene = nlohmann::json::parse(ReadFile(content / "Scenes/Main.json"));
    c.edit(scene);
    testing_support::WriteFile(content / "Scenes/Main.json", scene.dump());
    const std::string report = dir / "report.json";
    const auto r = RunProcess({ROLLBRIDGE_EXE, "--headless", "--autoplay", "--content", content, "--data-dir",
                               dir / "data", "--report", report});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(std::string("error in Autoplay: ") + c.missing), std::string::npos) << r.err;
    const auto j = nlohmann::json::parse(ReadFile(report));
    EXPECT_EQ(j["autoplay"]["failed"], true);
    EXPECT_EQ(j["autoplay"]["finished"], true);
    EXPECT_GT(j["seconds"].get<double>(), 30.0);
    EXPECT_LT(j["seconds"].get<double>(), 30.1);
  }
}

TEST(Autoplay, ItsOptionsAreChecked) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {.args = {"--headless", "--autoplay", "--levels", "0"}, .exitCode = 2, .message = "--levels"},
      {.args = {"--headless", "--autoplay", "--levels", "many"}, .exitCode = 2, .message = "--levels"},
      {.args = {"--headless", "--seconds", "1", "--levels", "3"},
       .exitCode = 2,
       .message = "--levels counts the levels of --autoplay"},
  };
  for (const Case& c : cases) {
    TempDir dir("autoplay-options");
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), ROLLBRIDGE_EXE);
    args.insert(args.end(), {"--data-dir", dir / "data"});
    const auto r = RunProcess(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.back();
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
