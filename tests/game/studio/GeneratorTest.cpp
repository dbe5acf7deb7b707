// The generator: designs in the built-in five's shape, each certified, the same for the same
// seed, and a pack whose difficulty rises from the first design to the last.

#include "studio/Generator.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/RunRules.h"

namespace {

// The shape every built-in design has, checked on a generated one.
void ExpectBuiltInShape(const LevelGrid& g) {
  // The width must match exactly, but the height has only an upper limit, since a design may be
  // padded with empty rows.
  EXPECT_EQ(g.columns(), Generator::Columns);
  EXPECT_LE(g.rows(), Generator::MaxRows);
  int starts = 0;
  std::set<int> bonusColumns;
  int firstBonusRow = -1;
  int lastBonusRow = -1;
  std::set<std::int32_t> walls;
  for (int r = 0; r < g.rows(); ++r) {
    for (int c = 0; c < g.columns(); ++c) {
      const std::int32_t code = g(r, c);
      if (code == StartCell) {
        ++starts;
        EXPECT_EQ(r, 1) << "the start cell lies in row 1";
        int walled = 0;
        // Counts the four neighbours that are sector-1 walls. Exactly three leaves a single side
        // open for the first swipe.
        for (const auto& [dr, dc] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
          walled += g(r + dr, c + dc) == StaticWallSector1;
        EXPECT_EQ(walled, 3) << "sector-1 walls on three sides of the start";
      }
      if (code == BonusCell) {
        bonusColumns.insert(c);
        // Rows are scanned from the top, so the first hit is kept and the last one is overwritten
        // until the scan ends.
        if (firstBonusRow < 0) firstBonusRow = r;
        lastBonusRow = r;
      }
      // The range test relies on the three wall codes being neighbours in number, with sector 2
      // between the other two.
      if (code >= StaticWallSector1 && code <= StaticWallSector3) walls.insert(code);
    }
  }
  EXPECT_EQ(starts, 1);
  // ASSERT leaves this helper before the set's first element is read, which an empty set does not
  // have. It does not end the test that called it.
  ASSERT_EQ(bonusColumns.size(), 1u) << "the bonus walls stand in one column";
  const int column = *bonusColumns.begin();
  // Both ends count, hence the + 1: a run from row 60 to row 89 is 30 walls long.
  EXPECT_EQ(lastBonusRow - firstBonusRow + 1, RunRules::BonusWallCount) << "thirty bonus walls in a row";
  EXPECT_EQ(g(firstBonusRow - 1, column), ConsumableCell) << "a gap leads into the bonus run";
  EXPECT_EQ(walls, (std::set<std::int32_t>{StaticWallSector1, StaticWallSector2, StaticWallSector3}));
  // The bonus run is the far end: nothing walkable beside it or beyond it, the last row empty.
  for (int r = firstBonusRow; r < g.rows(); ++r) {
    for (int c = 0; c < g.columns(); ++c) {
      if (c == column && r <= lastBonusRow) continue;
      EXPECT_EQ(g(r, c), EmptyCell) << "row " << r << ", column " << c;
    }
  }
}

TEST(Generator, MakesCertifiedDesignsInTheShapeOfTheBuiltInOnes) {
  // Both ends of the range and its middle, with one seed, so that only the tier differs.
  for (const double tier : {0.0, 0.5, 1.0}) {
    SCOPED_TRACE("tier " + std::to_string(tier));
    const GeneratedDesign d = Generator::Generate(7, tier);
    ExpectBuiltInShape(d.grid);
    const Certificate& c = d.certificate;
    EXPECT_TRUE(c.plan.won);
    // Proven means that the planner's search settled the best result, so the thirty walls below
    // are no mere lucky find.
    EXPECT_TRUE(c.plan.proven);
    EXPECT_EQ(c.plan.bonusWalls, RunRules::BonusWallCount);
    // The coins are the same at each tier: a harder design does not pay more.
    EXPECT_EQ(c.plan.coins, 78);
    EXPECT_TRUE(c.analysis.complete);
    // The certificate is the grid's own.
    EXPECT_EQ(c.Certified(), Certifier::Certify(d.grid).Certified());
  }
}

TEST(Generator, TheSameSeedGivesTheSameDesignAndAnotherSeedAnother) {
  const GeneratedDesign a = Generator::Generate(42, 0.6);
  EXPECT_EQ(a.grid, Generator::Generate(42, 0.6).grid);
  // The tier is the same in both calls, so the difference can come only from the seed.
  EXPECT_FALSE(a.grid == Generator::Generate(43, 0.6).grid);
}

TEST(Generator, AskedForRowsPadsTheDesignWithEmptyRows) {
  const GeneratedDesign d = Generator::Generate(5, 1.0, Generator::MaxRows);
  EXPECT_EQ(d.grid.rows(), Generator::MaxRows);
  // The shape check still demands the start cell in row 1 and empty cells below the bonus run, so
  // the padding has to go at the end and not on top.
  ExpectBuiltInShape(d.grid);
}

TEST(Generator, APacksDifficultyRisesFromItsFirstDesignToItsLast) {
  int heard = 0;
  // The callback hears of each design as it is made, counted from 1. The counter is raised before
  // the comparison, so the first call compares 1 with 1 and the eighth 8 with 8.
  const std::vector<GeneratedDesign> pack =
      Generator::GeneratePack(8, 3, [&heard](int made, const GeneratedDesign&) { EXPECT_EQ(made, ++heard); });
  EXPECT_EQ(heard, 8);
  ASSERT_EQ(pack.size(), 8u);
  for (std::size_t i = 1; i < pack.size(); ++i)
    EXPECT_LE(pack[i - 1].certificate.Difficulty(), pack[i].certificate.Difficulty()) << "design " << i + 1;
  // The loop above lets neighbours tie, and a pack of equal designs would pass it; this asks for a
  // real rise between the ends.
  EXPECT_LT(pack.front().certificate.Difficulty(), pack.back().certificate.Difficulty());
}

TEST(StudioRandom, IsTheSameOnEveryMachine) {
  StudioRandom random(1);
  // The exact value is pinned because a seed must keep giving the same designs; another generator
  // would change them all.
  EXPECT_EQ(random.Next(), 0x910A2DEC89025CC1ull);
  for (int i = 0; i < 100; ++i) {
    const int v = random.Range(-2, 3);
    EXPECT_GE(v, -2);
    EXPECT_LE(v, 3);
  }
  // Both bounds belong to the range, so equal bounds leave one possible value.
  EXPECT_EQ(random.Range(5, 5), 5);
}

}  // namespace
