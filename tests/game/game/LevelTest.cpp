/*
 * Checks the five level designs as plain grids, with no scene or engine behind them. A table holds
 * the expected figures of each design, and the tests walk the grids to compare sizes, cell counts,
 * the surroundings of the start cell and the closing column of bonus cells. Index i in the table
 * and in Level::levels() means the same design, which failure messages number from 1. A change to
 * a design has to be matched in the table.
 */
#include "game/Level.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct DesignFigures {
  int rows, columns;
  std::array<int, 8> cellsPerCode;
  int startColumn;
  int openRowStep, openColumnStep;  // where the start cell opens onto its first collectible cell
  int firstBonusRow;
};

// The counts of a row must add up to rows x columns: for design 2, 3396 + 1 + 94 + 46 + 60 + 123 +
// 92 + 30 = 3842 = 113 x 34.
const DesignFigures Figures[] = {
    {96, 21, {1369, 1, 68, 33, 52, 127, 336, 30}, 2, +1, 0, 66},
    {113, 34, {3396, 1, 94, 46, 60, 123, 92, 30}, 2, 0, +1, 82},
    {116, 34, {3495, 1, 97, 50, 56, 123, 92, 30}, 2, 0, +1, 85},
    {154, 34, {4703, 1, 122, 86, 67, 109, 118, 30}, 5, 0, -1, 123},
    {145, 34, {4406, 1, 114, 77, 65, 109, 128, 30}, 5, 0, -1, 114},
};

TEST(Level, EveryDesignHasItsSizeAndCellCounts) {
  ASSERT_EQ(Level::levels().size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    const LevelGrid& g = Level::levels()[i];
    const DesignFigures& f = Figures[i];
    EXPECT_EQ(g.GetLength(0), f.rows) << "design " << i + 1;
    EXPECT_EQ(g.GetLength(1), f.columns) << "design " << i + 1;
    std::array<int, 8> counts{};
    for (int r = 0; r < g.rows(); ++r) {
      for (int c = 0; c < g.columns(); ++c) {
        const int code = g(r, c);
        // The two range checks must stop the test, since the code is used as an index into the
        // eight counts.
        ASSERT_GE(code, 0);
        ASSERT_LE(code, 7);
        ++counts[static_cast<std::size_t>(code)];
      }
    }
    EXPECT_EQ(counts, f.cellsPerCode) << "design " << i + 1;
  }
  // Compares addresses: the named accessor returns the grid held in the list, not a copy.
  EXPECT_EQ(&Level::level3(), &Level::levels()[2]);
}

TEST(Level, OneStartCellInRowOneWalledOnThreeSides) {
  for (std::size_t i = 0; i < 5; ++i) {
    const LevelGrid& g = Level::levels()[i];
    const DesignFigures& f = Figures[i];
    EXPECT_EQ(g(1, f.startColumn), StartCell) << "design " << i + 1;
    // Row and column steps to the four neighbours. With the start in row 1 and column 2 or 5, each
    // of them lies inside the grid.
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& s : steps) {
      const int code = g(1 + s[0], f.startColumn + s[1]);
      // One of the four steps matches the opening. In design 4 the start (1, 5) opens by (0, -1),
      // so (1, 4) is collectible and the other three are walls.
      if (s[0] == f.openRowStep && s[1] == f.openColumnStep) {
        EXPECT_EQ(code, CollectibleCell) << "design " << i + 1;
      } else {
        EXPECT_EQ(code, StaticWallSector1) << "design " << i + 1;
      }
    }
  }
}

TEST(Level, ThirtyBonusCellsEndEveryDesign) {
  for (std::size_t i = 0; i < 5; ++i) {
    const LevelGrid& g = Level::levels()[i];
    const DesignFigures& f = Figures[i];
    // -1 means not seen yet; the scan goes row by row, so first and last end up as the lowest and
    // highest bonus row.
    int column = -1, first = -1, last = -1, count = 0;
    for (int r = 0; r < g.rows(); ++r) {
      for (int c = 0; c < g.columns(); ++c) {
        if (g(r, c) != BonusCell) continue;
        // The first bonus cell found sets the column that the later ones must share.
        if (column < 0) column = c;
        EXPECT_EQ(c, column) << "design " << i + 1 << " row " << r;
        if (first < 0) first = r;
        last = r;
        ++count;
      }
    }
    EXPECT_EQ(count, 30);
    EXPECT_EQ(first, f.firstBonusRow) << "design " << i + 1;
    // With 30 cells in one column, a span of 30 rows leaves no room for a gap.
    EXPECT_EQ(last - first + 1, 30) << "consecutive rows, design " << i + 1;
    EXPECT_EQ(g(first - 1, column), ConsumableCell) << "design " << i + 1;
    for (int r = first; r < g.rows(); ++r) {
      for (int c = 0; c < g.columns(); ++c) {
        // Relies on the start, collectible and consumable codes being consecutive. From the first
        // bonus row on, the level holds none of them, just walls, empty cells and bonus cells.
        EXPECT_FALSE(g(r, c) >= StartCell && g(r, c) <= ConsumableCell)
            << "design " << i + 1 << " (" << r << ", " << c << ")";
      }
    }
    // Design 1 has its last bonus cell in row 95 of 96, so nothing is left to check there; the
    // others have one more row.
    for (int r = last + 1; r < g.rows(); ++r)
      EXPECT_EQ(g(r, column), EmptyCell) << "design " << i + 1;
  }
}

}  // namespace
