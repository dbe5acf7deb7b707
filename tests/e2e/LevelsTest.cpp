// Start-up, the first level and the progress store, through the real executable.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Process.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunProcess;
using testing_support::TempDir;
namespace fs = std::filesystem;

// Puts the executable's path in front of the arguments and runs it, handing back the exit code and
// error text that the tests check. The list is taken by value, so a caller can use its own again.
testing_support::ProcessResult RunGame(std::vector<std::string> args) {
  args.insert(args.begin(), ROLLBRIDGE_EXE);
  return RunProcess(args);
}

// Both launches share one data directory, so the second has to find the count the first one
// stored: 1, then 2. Each launch writes a report of its own name, so the second cannot pass on the
// first one's report.
TEST(Levels, AFreshInstallBuildsLevelOneAndCountsEachLaunch) {
  TempDir dir("levels");
  const std::string data = dir / "data";
  for (int launch = 1; launch <= 2; ++launch) {
    SCOPED_TRACE("launch " + std::to_string(launch));
    const std::string report = dir / ("report" + std::to_string(launch) + ".json");
    const auto r =
        RunGame({"--headless", "--seconds", "1", "--data-dir", data, "--report", report, "--strict"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(ReadFile(report));
    EXPECT_TRUE(j["errors"].empty()) << j["errors"].dump();
    EXPECT_EQ(j["launchCount"], launch);
    EXPECT_EQ(j["prefs"]["launch_count"], launch);
    EXPECT_EQ(j["level"]["stored"], 1);
    EXPECT_EQ(j["level"]["current"], 1);
    EXPECT_EQ(j["level"]["real"], 1);
    // Each inner pair starts with a string, so nlohmann::json builds an object here, not an array.
    // The whole object is compared: a missing or an additional cell code fails as well as a wrong
    // count.
    const nlohmann::json placed = {{"1", 1},   {"2", 68},  {"3", 33}, {"4", 52},
                                   {"5", 127}, {"6", 336}, {"7", 30}};
    EXPECT_EQ(j["level"]["placedPerCellCode"], placed);
    EXPECT_EQ(j["level"]["groundTiles"], 69);
    EXPECT_EQ(j["analytics"], nlohmann::json::array());  // no run was started
  }
}

TEST(Levels, AStoredLevelPlaysItsDesign) {
  TempDir dir("stored");
  const std::string data = dir / "data";
  testing_support::WriteFile(data + "/prefs.json", R"({"level": 9})");
  const std::string report = dir / "report.json";
  const auto r =
      RunGame({"--headless", "--seconds", "0.5", "--data-dir", data, "--report", report, "--strict"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto j = nlohmann::json::parse(ReadFile(report));
  // The stored number and the design played differ: 9 stays stored while design 4 is built. Its
  // 122 cells of code 2 tell it from design 1, which has 68.
  EXPECT_EQ(j["level"]["stored"], 9);
  EXPECT_EQ(j["level"]["real"], 4);
  EXPECT_EQ(j["level"]["placedPerCellCode"]["2"], 122);
}

TEST(Levels, AMissingTemplateStopsStartUpWithTheFileNamed) {
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"Prefabs/SceneObjects/Ground.json",
       "Prefabs/SceneObjects/Ground...no file found - please check the configuration"},
      {"Prefabs/Level/Level1.json", "Prefabs/Level/Level1...no file found - please check the configuration"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // A new directory and content copy for each case keep the deletion away from the build's
    // content and from the other case.
    TempDir dir("missing");
    const fs::path content = fs::path(dir.path()) / "content";
    fs::copy(ROLLBRIDGE_CONTENT_DIR, content, fs::copy_options::recursive);
    // fs::remove returns false when nothing was there to delete, so an outdated path in the table
    // stops the test here.
    ASSERT_TRUE(fs::remove(content / c.file));
    const std::string report = dir / "report.json";
    const std::vector<std::string> args = {"--headless", "--seconds",      "0.5",
                                           "--content",  content.string(), "--data-dir",
                                           dir / "data", "--report",       report};

    auto r = RunGame(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;  // reported, not crashed: the run goes on without a level
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    const auto j = nlohmann::json::parse(ReadFile(report));
    // Has to stop the test when it fails, because indexing an empty const array below is
    // undefined.
    ASSERT_FALSE(j["errors"].empty());
    EXPECT_NE(j["errors"][0]["message"].get<std::string>().find(c.message), std::string::npos)
        << j["errors"].dump();
    EXPECT_EQ(j["level"]["real"], 0);

    // Same content and arguments plus one flag, so the exit code changing from 0 to 3 is down to
    // --strict alone.
    std::vector<std::string> strict = args;
    strict.push_back("--strict");
    r = RunGame(strict);
    EXPECT_EQ(r.exitCode, 3) << r.err;
  }
}

}  // namespace
