// Plans played in the real game, headless and in process: the built-in designs won as promised
// by one verifier reused from design to design, and every way a real run can part from the
// plan reported with the design and the swipe.

#include "studio/RealRunVerifier.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/Process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(RealRunVerifier, WinsEveryBuiltInDesignAsPlannedOneAfterAnother) {
  RealRunVerifier verifier(ROLLBRIDGE_CONTENT_DIR);
  for (std::size_t i = 0; i < Level::levels().size(); ++i) {
    SCOPED_TRACE("design " + std::to_string(i + 1));
    const LevelGrid& grid = Level::levels()[i];
    const AutoplayPlan plan = AutoplayPlanner::Plan(grid);
    const Verification v =
        verifier.Verify("design " + std::to_string(i + 1), grid, static_cast<int>(i) + 1, plan);
    EXPECT_TRUE(v.ok) << v.failure;
    EXPECT_EQ(v.swipes, static_cast<int>(plan.swipes.size()));
    EXPECT_EQ(v.bonusWalls, 30);
    EXPECT_EQ(v.coinsPaid, 78);
    EXPECT_GT(v.frames, 0u);
  }
}

TEST(RealRunVerifier, SaysWhereTheGameAndThePlanPart) {
  const LevelGrid& grid = Level::levels()[0];
  const AutoplayPlan plan = AutoplayPlanner::Plan(grid);
  struct Case {
    const char* what;
    AutoplayPlan plan;
    const char* failure;
  };
  AutoplayPlan promisesMore = plan;
  promisesMore.coins = 80;
  AutoplayPlan stopsShort = plan;
  stopsShort.swipes.pop_back();
  AutoplayPlan noWin;
  const Case cases[] = {
      {.what = "a promise the run does not keep",
       .plan = promisesMore,
       .failure =
           "design 1: the game won with 30 bonus walls and paid 78 coins; the planner promised 30 and 80"},
      {.what = "swipes that win nothing",
       .plan = stopsShort,
       .failure = "design 1: the plan's swipes did not win on the grid model"},
      {.what = "no win at all", .plan = noWin, .failure = "design 1: the planner found no win to play"},
  };
  RealRunVerifier verifier(ROLLBRIDGE_CONTENT_DIR);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Verification v = verifier.Verify("design 1", grid, 1, c.plan);
    EXPECT_FALSE(v.ok);
    EXPECT_EQ(v.failure, c.failure);
  }
  // After a failure the next design gets a fresh game, and wins.
  EXPECT_TRUE(verifier.Verify("design 1", grid, 1, plan).ok);
}

// Content that the grid model does not know of: gaps that are no longer walkable. The real run
// stops where the first bridge begins, and the verifier names that swipe.
TEST(RealRunVerifier, CatchesARealRunThatStopsWhereTheGridModelGoesOn) {
  TempDir dir("studio-verify-content");
  const fs::path content = fs::path(dir.path()) / "content";
  fs::copy(ROLLBRIDGE_CONTENT_DIR, content, fs::copy_options::recursive);
  const fs::path wall = content / "Prefabs" / "SceneObjects" / "ConsumableWall.json";
  std::string text = ReadFile(wall.string());
  const std::string tag = "\"tag\": \"ConsumableWall\"";
  ASSERT_NE(text.find(tag), std::string::npos);
  text.replace(text.find(tag), tag.size(), "\"tag\": \"Untagged\"");
  WriteFile(wall.string(), text);

  RealRunVerifier verifier(content);
  const LevelGrid& grid = Level::levels()[0];
  const Verification v = verifier.Verify("design 1", grid, 1, AutoplayPlanner::Plan(grid));
  EXPECT_FALSE(v.ok);
  EXPECT_EQ(
      v.failure,
      "design 1: swipe 2 of 15 (Left): the game did not move and came to rest at row 11, column 2 with 11 "
      "units of roll; the grid model at row 11, column 10 with 3");
}

}  // namespace
