#pragma once

// Every run state a design can reach, and what each of them can still win: where the planner
// looks for the best run and stops once it is proven, this walks the whole run, so that a
// designer sees the dead ends (states from which no win is left) and how costly a wrong swipe
// is along the best route.

#include <cstddef>
#include <vector>

#include "autoplay/AutoplayPlanner.h"
#include "autoplay/GridRun.h"
#include "game/Direction.h"
#include "game/Level.h"

struct CourseAnalysis {
  // Run states between swipes, before the bonus stage, reachable from the start.
  std::size_t states = 0;
  // False when the walk stopped at its state limit: the counts below are then lower bounds.
  bool complete = true;
  // The most bonus walls any run of the design breaks (when complete, what the planner proves).
  int bestBonusWalls = 0;
  // Reachable states from which no swipes lead to a win.
  std::size_t deadEnds = 0;
  // The fewest swipes from the start into a dead end, and the cell it ends on; empty when there
  // is none.
  std::vector<Direction> intoDeadEnd;
  GridCell deadEndCell;
  // Reachable states from which the best left is fewer bonus walls than the design's best, the
  // dead ends among them.
  std::size_t losingStates = 0;
  // Along the plan's route, counted over the swipes open at each of its states: those that lose
  // bonus walls for good (into a losing state, or into the bonus run too soon), and those of them
  // that lead into a dead end.
  int wrongTurns = 0;
  int deadlyTurns = 0;
};

class CourseAnalyser {
 public:
  // The walk keeps at most this many states; the shipped designs and the generator's stay far
  // below it.
  static constexpr std::size_t DefaultStateLimit = 400'000;

  // `plan` is the planner's plan of the same grid, whose route the wrong turns are counted on.
  // Raises engine::Error as GridRun does for a grid without exactly one start cell.
  static CourseAnalysis Analyse(const LevelGrid& grid, const AutoplayPlan& plan,
                                std::size_t stateLimit = DefaultStateLimit);
};
