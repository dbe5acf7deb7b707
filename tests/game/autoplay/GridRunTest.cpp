/*
 * Checks the rules of a run on small sketched grids: where a slide stops, how length is gained and
 * spent, and when the bonus stage ends the run in a win. A table of cases plays whole swipe
 * sequences and compares the final state, while the single tests look at the outcome that one
 * swipe returns and at the cell queries. Swipes act on the state left by the ones before, so their
 * order matters. Construction is tested too, as it refuses a grid without exactly one start cell.
 */
#include "autoplay/GridRun.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "game/autoplay/GridRunSketch.h"

namespace {

constexpr Direction Up = Direction::Up;
constexpr Direction Down = Direction::Down;
constexpr Direction Left = Direction::Left;
constexpr Direction Right = Direction::Right;

// A grid, the swipes played on it and the state they must leave.
struct RunCase {
  const char* name;
  std::vector<std::string> grid;
  std::vector<Direction> swipes;
  // Row first, then column, both from 0.
  GridCell end;
  int length;
  int moves;  // swipes that moved the character
  // Stays 0 in the cases without a win, and the test reads any higher number as a win.
  int bonusWalls = 0;
};

// Left is +column, Up is +row.
const RunCase RunCases[] = {
    {.name = "stops before a static wall",
     .grid = {"1224"},
     .swipes = {Left},
     .end = {0, 2},
     .length = 3,
     .moves = 1},
    {.name = "stops before an empty cell",
     .grid = {"122.2"},
     .swipes = {Left},
     .end = {0, 2},
     .length = 3,
     .moves = 1},
    {.name = "stops at the edge of the grid",
     .grid = {"122"},
     .swipes = {Left},
     .end = {0, 2},
     .length = 3,
     .moves = 1},
    {.name = "code 8 is empty", .grid = {"182"}, .swipes = {Left}, .end = {0, 0}, .length = 1, .moves = 0},
    {.name = "a negative code is empty",
     .grid = {"1x2"},
     .swipes = {Left},
     .end = {0, 0},
     .length = 1,
     .moves = 0},
    {.name = "Idle moves nothing",
     .grid = {"122"},
     .swipes = {Direction::Idle},
     .end = {0, 0},
     .length = 1,
     .moves = 0},
    {.name = "a closed direction leaves the character where it stands",
     .grid = {"4", "1", "2"},
     .swipes = {Down},
     .end = {1, 0},
     .length = 1,
     .moves = 0},
    {.name = "Up is the next row",
     .grid = {".2.", "212", ".2."},
     .swipes = {Up},
     .end = {2, 1},
     .length = 2,
     .moves = 1},
    {.name = "Down is the previous row",
     .grid = {".2.", "212", ".2."},
     .swipes = {Down},
     .end = {0, 1},
     .length = 2,
     .moves = 1},
    {.name = "Left is the next column",
     .grid = {".2.", "212", ".2."},
     .swipes = {Left},
     .end = {1, 2},
     .length = 2,
     .moves = 1},
    {.name = "Right is the previous column",
     .grid = {".2.", "212", ".2."},
     .swipes = {Right},
     .end = {1, 0},
     .length = 2,
     .moves = 1},
    {.name = "each swipe slides to the next stop",
     .grid = {"122", "..2", "..2"},
     .swipes = {Left, Up},
     .end = {2, 2},
     .length = 5,
     .moves = 2},
    {.name = "a gap spends a unit and the slide crosses it",
     .grid = {"12332"},
     .swipes = {Left},
     .end = {0, 4},
     .length = 1,
     .moves = 1},
    {.name = "with no material left the character waits before a gap",
     .grid = {"1333"},
     .swipes = {Left, Left},
     .end = {0, 1},
     .length = 0,
     .moves = 1},
    {.name = "bridged gaps and collected cells stay walkable with no material",
     .grid = {"12330"},
     .swipes = {Left, Right, Left},
     .end = {0, 3},
     .length = 0,
     .moves = 3},
    {.name = "the bonus stage rolls on until the material runs out",
     .grid = {"12237777"},
     .swipes = {Left},
     .end = {0, 5},
     .length = 0,
     .moves = 1,
     .bonusWalls = 2},
    {.name = "the bonus stage ends where the course ends",
     .grid = {"1222377."},
     .swipes = {Left},
     .end = {0, 6},
     .length = 1,
     .moves = 1,
     .bonusWalls = 2},
    {.name = "swipes after the win are ignored",
     .grid = {"1222377", "4444444"},
     .swipes = {Left, Right, Down},
     .end = {0, 6},
     .length = 1,
     .moves = 1,
     .bonusWalls = 2},
};

// Gives GoogleTest the case name to print for a failed parameter; it is looked up in the namespace
// of RunCase.
void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

class GridRunCases : public testing::TestWithParam<RunCase> {};

// Length is 1 plus the cells collected, less the gaps and bonus walls crossed. For "12332" that is
// 1 + 1 - 2 + 1 = 1. For "12237777" it is 1 + 2 - 1 = 2 at the first wall, so two of the four
// walls break and the run ends at column 5 with 0.
TEST_P(GridRunCases, EndsWhereTheRulesSay) {
  const RunCase& c = GetParam();
  GridRun run(Sketch(c.grid));
  for (Direction d : c.swipes)
    run.Swipe(d);
  EXPECT_EQ(run.cell(), c.end);
  EXPECT_EQ(run.length(), c.length);
  // Swipes that move nothing are not counted: "1333" is swiped twice and counts one, since the
  // second finds the next gap closed.
  EXPECT_EQ(run.swipes(), c.moves);
  EXPECT_EQ(run.isWon(), c.bonusWalls > 0);
  EXPECT_EQ(run.bonusWallsBroken(), c.bonusWalls);
}

// The generated test names may hold only letters, digits and underscores, so the spaces in the
// case names become underscores; the results must still differ from one another.
INSTANTIATE_TEST_SUITE_P(Grids, GridRunCases, testing::ValuesIn(RunCases), [](const auto& info) {
  std::string name;
  // The value passed to isalnum must fit an unsigned char, hence the cast in the loop body.
  for (const char* p = info.param.name; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

// The start cell has a wall on three sides and material at (1, 2), so Left, towards higher
// columns, is the one way out.
TEST(GridRun, StartsOnTheStartCellBeforeTheRun) {
  const GridRun run(Sketch({"444", "412", "444"}));
  EXPECT_EQ(run.cell(), (GridCell{1, 1}));
  EXPECT_EQ(run.length(), 1);
  EXPECT_FALSE(run.isRunStarted());
  EXPECT_FALSE(run.isBonusStageActive());
  EXPECT_TRUE(run.IsOpen(Left));
  EXPECT_FALSE(run.IsOpen(Right));
  // Idle names no neighbouring cell, so it never counts as open.
  EXPECT_FALSE(run.IsOpen(Direction::Idle));
}

// Starting the run and moving are separate facts. A swipe into the wall starts the run yet counts
// no swipe, and the later swipe that does move must not report a start again.
TEST(GridRun, TheFirstSwipeStartsTheRunEvenIntoAClosedDirection) {
  GridRun run(Sketch({"444", "412", "444"}));
  const SwipeOutcome closed = run.Swipe(Right);
  EXPECT_TRUE(closed.startedRun);
  EXPECT_FALSE(closed.moved);
  EXPECT_TRUE(closed.entered.empty());
  EXPECT_EQ(closed.stop, (GridCell{1, 1}));
  EXPECT_TRUE(run.isRunStarted());
  EXPECT_EQ(run.swipes(), 0);

  const SwipeOutcome open = run.Swipe(Left);
  EXPECT_FALSE(open.startedRun);
  EXPECT_TRUE(open.moved);
  EXPECT_EQ(open.stop, (GridCell{1, 2}));
}

// Length goes 1, 2, 1, 0, 1, 2 up to the last collectible, then 1 and 0 over the two bonus walls.
// It touches 0 on the second gap without stopping, because the cell after it needs no material.
TEST(GridRun, ASwipeReportsTheCellsEnteredAndThePickups) {
  GridRun run(Sketch({"12332277."}));
  const SwipeOutcome out = run.Swipe(Left);
  // The cell the slide starts from is not among those entered.
  const std::vector<GridCell> entered = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}};
  EXPECT_EQ(out.entered, entered);
  EXPECT_EQ(out.stop, (GridCell{0, 7}));
  EXPECT_EQ(out.collected, 3);
  EXPECT_EQ(out.bridged, 4);  // two gaps and two bonus walls
  EXPECT_EQ(out.bonusWalls, 2);
  EXPECT_TRUE(out.bonusStageStarted);
  EXPECT_TRUE(out.won);
  // 1 + 3 collected - 4 bridged.
  EXPECT_EQ(out.length, 0);

  // After the win a swipe is marked as ignored, but it still reports the win and the resting cell,
  // so a caller can read the state from any outcome.
  const SwipeOutcome after = run.Swipe(Right);
  EXPECT_TRUE(after.ignored);
  EXPECT_FALSE(after.moved);
  EXPECT_TRUE(after.won);
  EXPECT_EQ(after.stop, (GridCell{0, 7}));
}

TEST(GridRun, WithNoMaterialAGapIsClosedButABridgedOneIsNot) {
  // After the first swipe the character stands at length 0 between a bridged gap (behind) and an
  // open one (ahead).
  GridRun run(Sketch({"1333"}));
  // Spends the only unit on the gap at (0, 1) and stops there, before the gap at (0, 2).
  run.Swipe(Left);
  // The checks below mean something only at length 0; with a unit left, the gap ahead would be
  // open.
  ASSERT_EQ(run.length(), 0);
  EXPECT_FALSE(run.IsOpen(Left));
  // Going back costs nothing, since neither the start cell nor a bridged gap asks for material a
  // second time.
  EXPECT_TRUE(run.IsOpen(Right));
  const SwipeOutcome waited = run.Swipe(Left);
  EXPECT_FALSE(waited.moved);
  // The refused swipe must leave the gap as it was, not mark it bridged without payment.
  EXPECT_FALSE(run.IsBridged({0, 2}));
}

// One slide collects (0, 1), bridges (0, 2), collects (0, 3) and stops before the wall, with
// length 1 + 1 - 1 + 1 = 2.
TEST(GridRun, RemembersWhatWasCollectedAndBridged) {
  GridRun run(Sketch({"12324"}));
  run.Swipe(Left);
  // The three answers for a cell are independent: a collected or bridged cell is also walkable,
  // while the start cell is walkable and neither of the others. Cells outside the grid, negative
  // rows included, answer false to each question.
  struct Probe {
    GridCell cell;
    bool walkable, collected, bridged;
  };
  const Probe probes[] = {
      {{0, 0}, true, false, false},    // start cell
      {{0, 1}, true, true, false},     // collected, its ground tile stays
      {{0, 2}, true, false, true},     // bridged
      {{0, 3}, true, true, false},     //
      {{0, 4}, false, false, false},   // static wall
      {{0, 5}, false, false, false},   // outside
      {{-1, 0}, false, false, false},  // outside
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(run.IsWalkable(p.cell), p.walkable) << p.cell.row << "," << p.cell.column;
    EXPECT_EQ(run.IsCollected(p.cell), p.collected) << p.cell.row << "," << p.cell.column;
    EXPECT_EQ(run.IsBridged(p.cell), p.bridged) << p.cell.row << "," << p.cell.column;
  }
  EXPECT_EQ(run.length(), 2);
}

// The texts are compared in full, so a change of wording in the model has to be repeated here. In
// the second grid the starts are found row by row: (0, 1) is named first, then (1, 2).
TEST(GridRun, AGridNeedsExactlyOneStartCell) {
  struct BadGrid {
    std::vector<std::string> rows;
    const char* message;
  };
  const BadGrid bad[] = {
      {{"222", "333"}, "level grid has no start cell (code 1); a run needs exactly one"},
      {{"212", "331"},
       "level grid has 2 start cells (code 1), the first at row 0, column 1 and the second at row 1, column "
       "2; "
       "a run needs exactly one"},
  };
  for (const BadGrid& b : bad) {
    // A plain EXPECT_THROW would not give access to the text. An exception of another type is not
    // caught here and fails the test.
    try {
      GridRun run(Sketch(b.rows));
      ADD_FAILURE() << "accepted " << b.message;
    } catch (const engine::Error& e) {
      EXPECT_STREQ(e.what(), b.message);
    }
  }
}

// Pins the start cell of each shipped design and the single direction that leads out of it.
TEST(GridRun, TheStartCellOfEachDesignOpensOntoItsFirstCollectible) {
  struct Start {
    GridCell cell;
    Direction open;
  };
  const Start starts[] = {{{1, 2}, Up}, {{1, 2}, Left}, {{1, 2}, Left}, {{1, 5}, Right}, {{1, 5}, Right}};
  for (std::size_t i = 0; i < 5; ++i) {
    const GridRun run(Level::levels()[i]);
    EXPECT_EQ(run.cell(), starts[i].cell) << "design " << i + 1;
    // Checks the closed directions as well, so a design that opens a second way out of its start
    // fails.
    for (Direction d : {Up, Down, Left, Right})
      EXPECT_EQ(run.IsOpen(d), d == starts[i].open) << "design " << i + 1;
  }
}

}  // namespace
