#pragma once

// What the studio certifies of a design: the planner's best run and the whole run's dead ends,
// with the measures that rank designs by difficulty. A pack records these figures in its
// pack.json, and the tests plan every shipped design again and hold it to them.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "autoplay/AutoplayPlanner.h"
#include "game/Direction.h"
#include "game/Level.h"
#include "studio/CourseAnalysis.h"

struct Certificate {
  AutoplayPlan plan;
  CourseAnalysis analysis;
  // Wall-clock milliseconds of the plan and of the walk; reported, never recorded.
  double planMilliseconds = 0.0;
  double analysisMilliseconds = 0.0;

  bool winnable() const { return plan.won; }
  // Roll material left when the last bonus wall breaks on the best run: none means that every
  // unit the route can gather is needed.
  int spareMaterial() const { return plan.won ? plan.finalLength : 0; }
  // One number to order designs by (docs/levels.md): the fewest swipes, two for each wrong turn
  // on the best route and three more for each that leads into a dead end, and up to eight for
  // material that cannot be wasted (8 minus the spare, never below 0).
  int Difficulty() const;

  // The figures a pack records: everything above but the times, deterministic for a grid.
  nlohmann::json Certified() const;
};

class Certifier {
 public:
  // Raises engine::Error as GridRun does for a grid without exactly one start cell.
  static Certificate Certify(const LevelGrid& grid);
};

// "ULLR...": one letter per swipe, as packs record plans.
std::string SwipeLetters(const std::vector<Direction>& swipes);
// "Up, Left, Left, Right".
std::string SwipeWords(const std::vector<Direction>& swipes);
