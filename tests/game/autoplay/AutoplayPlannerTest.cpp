/*
 * Checks the planner's swipe plans in two ways: against answers known beforehand, and by playing
 * them on the grid model, which must end as the plan promises. Small sketches pin the exact
 * swipes, the shipped designs pin the totals, and random grids are compared with a brute-force
 * search of short swipe sequences. The plan with the most bonus walls wins, and among equals the
 * one with the fewest swipes. Further tests cover the upper bound, repeatability, the state limit
 * and the payout.
 */
#include "autoplay/AutoplayPlanner.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "game/autoplay/GridRunSketch.h"

namespace {

// Up leads to the next row and Left to the next column, so in a sketch Up moves down the list of
// strings and Left moves right along a string.
constexpr Direction Up = Direction::Up;
constexpr Direction Down = Direction::Down;
constexpr Direction Left = Direction::Left;

// Plays the plan on the grid model and checks that every swipe ends where the plan says and the
// run ends as promised.
void ExpectReplayKeepsThePromise(const LevelGrid& grid, const AutoplayPlan& plan, const std::string& what) {
  // The loop reads both lists with one index. A failed ASSERT leaves only this helper, and the
  // calling test goes on.
  ASSERT_EQ(plan.swipes.size(), plan.restCells.size()) << what;
  GridRun run(grid);
  for (std::size_t i = 0; i < plan.swipes.size(); ++i) {
    // A won run ignores swipes, so a plan that goes on after its win carries useless swipes.
    ASSERT_FALSE(run.isWon()) << what << ": won before swipe " << i + 1;
    const SwipeOutcome out = run.Swipe(plan.swipes[i]);
    EXPECT_TRUE(out.moved) << what << ": swipe " << i + 1;
    EXPECT_EQ(out.stop, plan.restCells[i]) << what << ": swipe " << i + 1;
  }
  EXPECT_EQ(run.isWon(), plan.won) << what;
  EXPECT_EQ(run.bonusWallsBroken(), plan.bonusWalls) << what;
  EXPECT_EQ(run.length(), plan.finalLength) << what;
  EXPECT_EQ(run.swipes(), static_cast<int>(plan.swipes.size())) << what;
}

struct SmallCase {
  const char* name;
  std::vector<std::string> grid;
  std::vector<Direction> swipes;
  std::vector<GridCell> rests;
  // 0 stands for a plan that does not win; such a plan has no swipes and keeps the starting length
  // of 1.
  int bonusWalls;
  int finalLength;
  // An upper limit that the best plan need not reach: material no slide can stop beside still
  // counts, so that case has bound 3 and a best plan of 2 walls.
  int bound;
};

// Length starts at 1, grows by one on a 2 and shrinks by one on a 3 or a 7. In the first grid,
// going straight gives 1 + 1 - 1 = 1 unit for the walls; fetching the three units of the column
// first gives 4, one for each wall.
const SmallCase SmallCases[] = {
    // Straight on wins one wall; the column above the start pays for all four.
    {.name = "a detour for material breaks more walls",
     .grid = {"41237777", "42......", "42......", "42......"},
     .swipes = {Up, Down, Left},
     .rests = {{3, 1}, {0, 1}, {0, 7}},
     .bonusWalls = 4,
     .finalLength = 0,
     .bound = 4},
    // The column above the start pays nothing that is needed.
    {.name = "the fewest swipes among equal pay-outs",
     .grid = {"1222377", "2......"},
     .swipes = {Left},
     .rests = {{0, 6}},
     .bonusWalls = 2,
     .finalLength = 1,
     .bound = 2},
    // With no material the character waits on the first gap, right below the material it needs.
    {.name = "waiting before a gap opens the way to material",
     .grid = {"133777", ".2....", ".2....", ".2....", ".2...."},
     .swipes = {Left, Up, Down, Left},
     .rests = {{0, 1}, {4, 1}, {0, 1}, {0, 5}},
     .bonusWalls = 3,
     .finalLength = 0,
     .bound = 3},
    // Every slide passes the pocket above (0, 1) without stopping, so its material stays out of reach.
    {.name = "material that no slide can stop beside",
     .grid = {"1223777", ".2.....", ".2....."},
     .swipes = {Left},
     .rests = {{0, 5}},
     .bonusWalls = 2,
     .finalLength = 0,
     .bound = 3},
    {.name = "no win when the bonus run is walled off",
     .grid = {"1224", "....", "..77"},
     .swipes = {},
     .rests = {},
     .bonusWalls = 0,
     .finalLength = 1,
     .bound = 0},
    {.name = "no win when the material runs out before the first wall",
     .grid = {"1337777"},
     .swipes = {},
     .rests = {},
     .bonusWalls = 0,
     .finalLength = 1,
     .bound = 0},
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failed case. It has
// to stay in the namespace of SmallCase to be found.
void PrintTo(const SmallCase& c, std::ostream* os) {
  *os << c.name;
}

class PlannerSmallGrids : public testing::TestWithParam<SmallCase> {};

TEST_P(PlannerSmallGrids, FindsTheBestPlan) {
  const SmallCase& c = GetParam();
  const LevelGrid grid = Sketch(c.grid);
  const AutoplayPlan plan = AutoplayPlanner::Plan(grid);
  EXPECT_EQ(plan.swipes, c.swipes);
  EXPECT_EQ(plan.restCells, c.rests);
  EXPECT_EQ(plan.won, c.bonusWalls > 0);
  EXPECT_EQ(plan.bonusWalls, c.bonusWalls);
  EXPECT_EQ(plan.coins, AutoplayPlanner::Payout(c.bonusWalls));
  EXPECT_EQ(plan.finalLength, c.finalLength);
  EXPECT_EQ(plan.bonusWallBound, c.bound);
  // Even a grid that cannot be won must be searched to the end, so that "no win" is a result and
  // not a search given up.
  EXPECT_TRUE(plan.proven);
  ExpectReplayKeepsThePromise(grid, plan, c.name);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// two cases must not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Grids, PlannerSmallGrids, testing::ValuesIn(SmallCases), [](const auto& info) {
  std::string name;
  // The cast below matters because isalnum is undefined for a negative char.
  for (const char* p = info.param.name; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

// The bound is the starting unit plus the reachable material, less the gaps that cannot be
// avoided, capped by the number of bonus walls. The last grid would allow 1 + 5 - 1 = 5 but has a
// single wall.
TEST(AutoplayPlanner, BoundsTheWallsByTheMaterialOnTheCourse) {
  struct BoundCase {
    std::vector<std::string> grid;
    int bound;
  };
  const BoundCase cases[] = {
      // 1 + 2 collectible - 1 gap that every way crosses.
      {.grid = {"1232777777"}, .bound = 2},
      // The gap can be walked around: 1 + 5.
      {.grid = {"1232777777", ".222......"}, .bound = 6},
      // Material cut off from the start does not count.
      {.grid = {"1232777777", "..........", "2222222222"}, .bound = 2},
      // No more than the bonus walls there are.
      {.grid = {"12222237"}, .bound = 1},
  };
  for (const BoundCase& c : cases) {
    EXPECT_EQ(AutoplayPlanner::Plan(Sketch(c.grid)).bonusWallBound, c.bound) << c.grid[0];
  }
}

TEST(AutoplayPlanner, WinsEveryShippedDesignWithAllThirtyWalls) {
  struct Expected {
    std::size_t swipes;
    int finalLength;
  };
  // The swipe counts pin the tie-break: a plan that also breaks 30 walls but takes one more swipe
  // fails.
  const Expected expected[] = {{15, 6}, {15, 7}, {17, 2}, {21, 0}, {24, 0}};
  for (std::size_t i = 0; i < 5; ++i) {
    const std::string what = "design " + std::to_string(i + 1);
    const AutoplayPlan plan = AutoplayPlanner::Plan(Level::levels()[i]);
    EXPECT_TRUE(plan.won) << what;
    EXPECT_EQ(plan.bonusWalls, 30) << what;
    // 20 for the first wall and 2 for each of the other 29.
    EXPECT_EQ(plan.coins, 78) << what;
    EXPECT_EQ(plan.bonusWallBound, 30) << what;
    EXPECT_TRUE(plan.proven) << what;
    EXPECT_EQ(plan.swipes.size(), expected[i].swipes) << what;
    EXPECT_EQ(plan.finalLength, expected[i].finalLength) << what;
    ExpectReplayKeepsThePromise(Level::levels()[i], plan, what);
  }
}

TEST(AutoplayPlanner, PlansTheSameEveryTime) {
  for (const LevelGrid& grid : Level::levels()) {
    const AutoplayPlan first = AutoplayPlanner::Plan(grid);
    const AutoplayPlan second = AutoplayPlanner::Plan(grid);
    EXPECT_EQ(first.swipes, second.swipes);
    EXPECT_EQ(first.restCells, second.restCells);
    // Comparing the search effort too catches an order of search that varies while the answer
    // happens to stay the same.
    EXPECT_EQ(first.statesSearched, second.statesSearched);
  }
}

// The best (walls, then fewest swipes) over every sequence of at most `depth` swipes.
struct Best {
  // Zero walls and zero swipes are also what a plan without a win reports, so grids that cannot be
  // won compare equal with no special case.
  int walls = 0;
  int swipes = 0;
};

// Tries each open direction in turn, to the given depth, and records wins only. At depth 6 that is
// at most 4^6 = 4096 full sequences.
void Enumerate(const GridRun& run, int depth, Best& best) {
  if (run.isWon()) {
    if (run.bonusWallsBroken() > best.walls ||
        (run.bonusWallsBroken() == best.walls && run.swipes() < best.swipes)) {
      best = {run.bonusWallsBroken(), run.swipes()};
    }
    return;
  }
  // Comes after the test for a win, so that a win on the last allowed swipe still counts.
  if (depth == 0) return;
  for (Direction d : {Direction::Up, Direction::Down, Direction::Left, Direction::Right}) {
    // A closed direction would use up depth without moving the character.
    if (!run.IsOpen(d)) continue;
    // Each direction needs its own copy, since a swipe changes length, cells and position.
    GridRun next = run;
    next.Swipe(d);
    Enumerate(next, depth - 1, best);
  }
}

// Of the ten equally likely codes two are 0, four are 2, three are 3 and one is 4. None is a start
// or a bonus cell, so those come solely from the steps below the loop.
LevelGrid RandomGrid(std::mt19937& random) {
  // Mostly walkable, with a short bonus run along a column.
  static constexpr int Codes[] = {0, 0, 2, 2, 2, 2, 3, 3, 3, 4};
  LevelGrid grid(5, 6);
  // The range must match the indices of the ten codes.
  std::uniform_int_distribution<int> code(0, 9);
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 6; ++c)
      grid.Set(r, c, Codes[code(random)]);
  }
  std::uniform_int_distribution<int> column(0, 5);
  const int bonusColumn = column(random);
  for (int r = 3; r < 5; ++r)
    grid.Set(r, bonusColumn, BonusCell);
  // Row 0 is clear of the bonus rows 3 and 4, so the single start cell never replaces a bonus
  // wall.
  grid.Set(0, column(random), StartCell);
  return grid;
}

TEST(AutoplayPlanner, MatchesEveryShortSequenceOfSwipesOnRandomGrids) {
  constexpr int Depth = 6;
  // With a fixed seed the number of a failing grid leads back to the same grid, as long as the
  // standard library is the same: the output of the distributions differs between libraries.
  std::mt19937 random(20240611);
  int won = 0;
  int longerThanOne = 0;
  for (int n = 0; n < 300; ++n) {
    const LevelGrid grid = RandomGrid(random);
    const AutoplayPlan plan = AutoplayPlanner::Plan(grid);
    const std::string what = "random grid " + std::to_string(n);
    // The comparison below holds only for a search that ran to its end.
    ASSERT_TRUE(plan.proven) << what;
    ExpectReplayKeepsThePromise(grid, plan, what);
    Best best;
    Enumerate(GridRun(grid), Depth, best);
    // A plan within the depth must equal the brute-force best. A longer plan must break strictly
    // more walls than the short sequences can, or the planner should have taken the shorter one.
    if (plan.swipes.size() <= static_cast<std::size_t>(Depth)) {
      EXPECT_EQ(best.walls, plan.bonusWalls) << what;
      EXPECT_EQ(best.swipes, static_cast<int>(plan.swipes.size())) << what;
    } else {
      EXPECT_LT(best.walls, plan.bonusWalls) << what;
    }
    won += plan.won;
    longerThanOne += plan.swipes.size() > 1;
  }
  // The grids must exercise the search, not just the trivial cases.
  EXPECT_GT(won, 60);
  EXPECT_GT(longerThanOne, 30);
}

TEST(AutoplayPlanner, AStateLimitGivesAnUnprovenPlanThatStillHolds) {
  // An open field whose edges hold just enough material for 30 walls, which takes 19 states to find.
  std::vector<std::string> rows(10, "2222222222");
  rows[0] = "1222222222";
  rows.push_back("2222222223");
  // The thirty walls stand in column 9, right after the gap at (10, 9), so a slide with Up along
  // that column runs into them.
  rows.insert(rows.end(), 30, ".........7");
  const LevelGrid grid = Sketch(rows);
  // Eight states are too few for the best plan here, so the search has to stop early and return
  // what it has found so far.
  const AutoplayPlan limited = AutoplayPlanner::Plan(grid, 8);
  EXPECT_FALSE(limited.proven);
  EXPECT_LE(limited.statesSearched, 8u);
  EXPECT_LT(limited.bonusWalls, 30);
  ExpectReplayKeepsThePromise(grid, limited, "limited");
  const AutoplayPlan full = AutoplayPlanner::Plan(grid);
  EXPECT_TRUE(full.proven);
  EXPECT_EQ(full.bonusWalls, 30);
  ExpectReplayKeepsThePromise(grid, full, "full");
}

TEST(AutoplayPlanner, RefusesAGridWithoutAStartCell) {
  EXPECT_THROW(AutoplayPlanner::Plan(Sketch({"2237"})), engine::Error);
}

// Twelve walls pay 20 + 11 * 2 = 42. No wall pays nothing, so the rule for further walls must not
// be applied to 0.
TEST(AutoplayPlanner, PaysTwentyAndTwoForEveryFurtherWall) {
  const std::pair<int, int> payouts[] = {{0, 0}, {1, 20}, {2, 22}, {12, 42}, {30, 78}};
  for (const auto& [walls, coins] : payouts)
    EXPECT_EQ(AutoplayPlanner::Payout(walls), coins) << walls;
}

}  // namespace
