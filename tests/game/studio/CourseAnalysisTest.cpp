// The whole run of a design walked: its dead ends, the shortest way into one, and the wrong turns
// along the best route, on small sketches that show each and on the built-in designs.

#include "studio/CourseAnalysis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../autoplay/GridRunSketch.h"
#include "engine/core/Errors.h"
#include "studio/Certificate.h"

namespace {

// Right spends the only unit on a gap that leads nowhere: from there no bonus wall can be paid.
LevelGrid SpentOnNothing() {
  return Sketch({".444.", "33144", ".474.", ".474.", ".444."});
}

// Up at once breaks one bonus wall; collecting first breaks two. Nothing is ever lost for good
// but by going up too soon.
LevelGrid TooSoon() {
  return Sketch({"4444", "4124", "4774", "4774", "4444"});
}

TEST(CourseAnalysis, FindsTheDeadEndsAndTheShortestWayIntoOne) {
  const LevelGrid grid = SpentOnNothing();
  const AutoplayPlan plan = AutoplayPlanner::Plan(grid);
  const CourseAnalysis a = CourseAnalyser::Analyse(grid, plan);
  EXPECT_TRUE(a.complete);
  EXPECT_EQ(a.states, 3u);  // the start, the gap's far end, and back beside the start with no roll
  EXPECT_EQ(a.bestBonusWalls, 1);
  EXPECT_EQ(a.deadEnds, 2u);
  EXPECT_EQ(a.losingStates, 2u);
  EXPECT_EQ(a.intoDeadEnd, std::vector<Direction>{Direction::Right});
  EXPECT_EQ(a.deadEndCell, (GridCell{1, 1}));
  EXPECT_EQ(a.wrongTurns, 1);
  EXPECT_EQ(a.deadlyTurns, 1);
}

TEST(CourseAnalysis, CountsAWrongTurnThatLosesBonusWallsWithoutADeadEnd) {
  const LevelGrid grid = TooSoon();
  const AutoplayPlan plan = AutoplayPlanner::Plan(grid);
  ASSERT_EQ(plan.swipes, (std::vector<Direction>{Direction::Left, Direction::Up}));
  const CourseAnalysis a = CourseAnalyser::Analyse(grid, plan);
  EXPECT_EQ(a.bestBonusWalls, 2);
  EXPECT_EQ(a.deadEnds, 0u);
  EXPECT_TRUE(a.intoDeadEnd.empty());
  EXPECT_EQ(a.losingStates, 0u);
  EXPECT_EQ(a.wrongTurns, 1);  // Up from the start
  EXPECT_EQ(a.deadlyTurns, 0);
}

TEST(CourseAnalysis, AWalkCutShortByItsLimitSaysSoAndCountsOnlyWhatIsCertain) {
  const LevelGrid grid = SpentOnNothing();
  const CourseAnalysis a = CourseAnalyser::Analyse(grid, AutoplayPlanner::Plan(grid), 1);
  EXPECT_FALSE(a.complete);
  EXPECT_EQ(a.states, 1u);
  // The start was not walked whole, so it may yet win everything: no dead end is claimed.
  EXPECT_EQ(a.deadEnds, 0u);
  EXPECT_EQ(a.wrongTurns, 0);
}

TEST(CourseAnalysis, RefusesAGridWithoutAStartCell) {
  const LevelGrid grid = Sketch({"444", "424", "474"});
  EXPECT_THROW(CourseAnalyser::Analyse(grid, AutoplayPlan{}), engine::Error);
}

// The built-in designs have no dead end and no wrong turn one swipe off the best route, and the
// whole walk agrees with the planner's proven best. Design 5, with no material to spare, has
// states that can no longer win all thirty walls.
TEST(CourseAnalysis, TheBuiltInDesignsHaveNoDeadEnds) {
  const std::size_t states[] = {120, 701, 1152, 666, 1344};
  const std::size_t losing[] = {0, 0, 0, 0, 374};
  for (std::size_t i = 0; i < Level::levels().size(); ++i) {
    SCOPED_TRACE("design " + std::to_string(i + 1));
    const LevelGrid& grid = Level::levels()[i];
    const AutoplayPlan plan = AutoplayPlanner::Plan(grid);
    const CourseAnalysis a = CourseAnalyser::Analyse(grid, plan);
    EXPECT_TRUE(a.complete);
    EXPECT_EQ(a.states, states[i]);
    EXPECT_EQ(a.bestBonusWalls, plan.bonusWalls);
    EXPECT_EQ(a.deadEnds, 0u);
    EXPECT_EQ(a.losingStates, losing[i]);
    EXPECT_EQ(a.wrongTurns, 0);
  }
}

TEST(Certificate, RecordsTheFiguresOfADesignAndRanksItsDifficulty) {
  const Certificate c = Certifier::Certify(TooSoon());
  EXPECT_EQ(c.Certified(), nlohmann::json::parse(R"({
    "winnable": true, "bonusWalls": 2, "coins": 22, "swipes": 2, "proven": true, "plan": "LU",
    "spareMaterial": 0, "statesSearched": 2, "reachableStates": 3, "complete": true, "deadEnds": 0,
    "intoDeadEnd": "", "losingStates": 0, "wrongTurns": 1, "deadlyTurns": 0, "difficulty": 12})"));
  // 2 swipes, 2 for the wrong turn, 8 for no material to spare.
  EXPECT_EQ(c.Difficulty(), 12);
  EXPECT_EQ(SwipeWords(c.plan.swipes), "Left, Up");
}

TEST(Certificate, ADesignThatCannotBeWonHasNoDifficulty) {
  const Certificate c = Certifier::Certify(Sketch({"444", "414", "434", "474"}));
  EXPECT_FALSE(c.winnable());
  EXPECT_EQ(c.Certified()["plan"], "");
  EXPECT_EQ(c.Difficulty(), 0);
}

}  // namespace
