#pragma once

// Finds the swipes that win a level with the highest pay-out (the most bonus walls broken), and
// among those the fewest swipes, by searching the run on the design grid (GridRun).

#include <cstdint>
#include <vector>

#include "autoplay/GridRun.h"
#include "game/Direction.h"
#include "game/Level.h"

struct AutoplayPlan {
  std::vector<Direction> swipes;
  // Where the character comes to rest after each swipe.
  std::vector<GridCell> restCells;
  bool won = false;
  int bonusWalls = 0;
  int coins = 0;  // paid out for the win; 0 without one
  int finalLength = 0;
  // The most bonus walls that the material on the course could ever pay for; the plan is
  // proven best when it reaches this.
  int bonusWallBound = 0;
  // True when no plan can do better: the bound is reached, or every state of the run was searched.
  bool proven = false;
  // Distinct run states the search kept.
  std::size_t statesSearched = 0;
};

class AutoplayPlanner {
 public:
  // Deterministic: the same grid always gives the same plan. Raises engine::Error for a grid
  // that a run cannot be played on (no start cell, or more than one).
  // The search keeps at most `stateLimit` run states, each some 40 bytes plus 8 for every 64
  // pickup cells of the grid; the shipped designs need fewer than a thousand.
  static AutoplayPlan Plan(const LevelGrid& grid, std::size_t stateLimit = DefaultStateLimit);

  static constexpr std::size_t DefaultStateLimit = 250'000;

  // Coins paid for a won run that broke `bonusWalls` walls and touched no coin after the first,
  // by the run's own rules (RunRules): 20, raised by the multiplier's 0.1 per further wall.
  static int Payout(int bonusWalls);
};
