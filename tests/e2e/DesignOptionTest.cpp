// The executable playing the design a code carries (--design, the editor's play-test and share
// links): the autoplay wins it as the planner promised, its progress is the "shared" pack's, and a
// damaged code or one given beside --pack stops the run before anything is played.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "studio/DesignCode.h"
#include "studio/DesignFile.h"
#include "support/Process.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunProcess;
using testing_support::TempDir;

const std::string Code = EncodeDesign(ParseDesign("title: One swipe\n\n.S.\n.o.\n.~.\n.x.\n.x.\n", "one"));

TEST(DesignOption, TheAutoplayWinsTheDesignACodeCarries) {
  TempDir dir("design-option");
  const auto run = RunProcess({ROLLBRIDGE_EXE, "--headless", "--autoplay", "--design", Code, "--data-dir",
                               dir / "data", "--report", dir / "report.json", "--strict"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto report = nlohmann::json::parse(ReadFile(dir / "report.json"));
  ASSERT_EQ(report["autoplay"]["played"].size(), 1u);
  EXPECT_EQ(report["autoplay"]["played"][0]["result"], "won");
  EXPECT_EQ(report["pack"]["name"], "shared");
  EXPECT_EQ(report["pack"]["title"], "One swipe");
  EXPECT_TRUE(std::filesystem::exists(dir / "data/packs/shared/prefs.json"));
  EXPECT_FALSE(report["prefs"].contains("coin"));
}

TEST(DesignOption, ADamagedCodeOrOneBesideAPackStopsTheRun) {
  TempDir dir("design-option-bad");
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"--design", Code.substr(0, Code.size() - 3)}, 1, "the design code"},
      {{"--design", Code, "--pack", "Tutorial"}, 2, "--design and --pack"},
      {{"--design", ""}, 2, "--design expects a design code"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {ROLLBRIDGE_EXE, "--headless", "--seconds", "1",
                                     "--data-dir",   dir / "data"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = RunProcess(args);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "data/packs/shared/prefs.json"));
  }
}

}  // namespace
