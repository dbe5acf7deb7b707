// The interface through the real executable: the main menu settles a third of a second after
// start with the stored coins on the counter, and the H key switches it to the in-game state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Process.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunProcess;
using testing_support::TempDir;
using testing_support::WriteFile;

nlohmann::json RunGame(TempDir& dir, std::vector<std::string> args) {
  const std::string report = dir / "report.json";
  args.insert(args.begin(), ROLLBRIDGE_EXE);
  for (const char* a : {"--headless", "--strict", "--report"})
    args.push_back(a);
  args.push_back(report);
  args.push_back("--data-dir");
  args.push_back(dir / "data");
  const auto r = RunProcess(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return nlohmann::json::parse(ReadFile(report));
}

TEST(Ui, TheMainMenuSettlesAtAThirdOfASecondWithTheStoredCoinsOnTheCounter) {
  const struct {
    const char* seconds;
    const char* state;
    const char* counter;
  } cases[] = {
      {"0.3", "Preload", "4321"},  // shown at 0.1 s, but the level path is still fading in
      {"1", "MainMenu", "4321"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    TempDir dir("ui");
    WriteFile(dir / "data/prefs.json", R"({"coin": 4321, "level": 7})");
    const nlohmann::json j = RunGame(dir, {"--seconds", c.seconds});
    EXPECT_TRUE(j["errors"].empty()) << j["errors"].dump();
    EXPECT_EQ(j["ui"]["guiActiveState"], c.state);
    EXPECT_EQ(j["ui"]["coinCounter"], c.counter);
    if (std::string(c.state) == "MainMenu") {
      EXPECT_NEAR(j["ui"]["guiActiveStateChangedAt"].get<double>(), 0.35, 0.02);
    }
  }
}

TEST(Ui, TheHKeyOnTheMainMenuSwitchesToTheInGameStateWithoutARun) {
  TempDir dir("ui-h");
  WriteFile(dir / "data/prefs.json", R"({"coin": 12})");
  const std::string replay = dir / "h.replay";
  WriteFile(replay, "{\"t\": 1.0, \"key\": \"H\"}\n{\"t\": 2.5, \"end\": true}\n");
  const nlohmann::json j = RunGame(dir, {"--replay", replay});
  EXPECT_TRUE(j["errors"].empty()) << j["errors"].dump();
  EXPECT_EQ(j["ui"]["guiActiveState"], "InGame");
  EXPECT_NEAR(j["ui"]["guiActiveStateChangedAt"].get<double>(), 1.8, 0.04);
  EXPECT_EQ(j["ui"]["coinCounter"], "0");              // the in-game counter counts the run's coins
  EXPECT_EQ(j["analytics"], nlohmann::json::array());  // no run was started
}

}  // namespace
