#pragma once

// A level run on the design grid alone: the character's cell, its roll material and the cells
// it has picked up, moved by swipes under the same rules as the character in the scene (slide
// along a world axis until the direction closes, collect and bridge on the way, the bonus stage
// at the first bonus wall). The autoplay planner searches with it, and tests hold the real run
// against it.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/Direction.h"
#include "game/Level.h"

struct GridCell {
  int row = 0;
  int column = 0;
  bool operator==(const GridCell&) const = default;
};

// What one swipe did.
struct SwipeOutcome {
  bool ignored = false;     // the bonus stage had begun, or the run was over
  bool startedRun = false;  // the first swipe of the level
  bool moved = false;
  std::vector<GridCell> entered;  // every cell entered, in order
  GridCell stop;                  // where the character came to rest
  int collected = 0;              // collectible walls picked up
  int bridged = 0;                // consumable cells turned into ground, bonus walls included
  int bonusWalls = 0;             // bonus walls broken
  bool bonusStageStarted = false;
  bool won = false;
  int length = 0;  // roll material after the swipe
};

class GridRun {
 public:
  // The fixed part of a run: what each cell holds, with a one-cell empty border so that a
  // neighbour never needs a bounds check, and a number for every cell with a pickup.
  class Course {
   public:
    enum Kind : std::uint8_t { Blocked, Ground, Collectible, Consumable, Bonus };

    // Raises engine::Error when the grid holds no start cell or more than one.
    explicit Course(const LevelGrid& grid);

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    int start() const { return start_; }
    int Index(GridCell cell) const { return (cell.row + 1) * stride_ + cell.column + 1; }
    GridCell CellOf(int index) const { return {index / stride_ - 1, index % stride_ - 1}; }
    bool Contains(GridCell cell) const {
      return cell.row >= 0 && cell.row < rows_ && cell.column >= 0 && cell.column < columns_;
    }
    // The index step of a direction; 0 for Idle or a value outside the enumeration.
    int Step(Direction direction) const;
    Kind kind(int index) const { return kinds_[static_cast<std::size_t>(index)]; }
    // Walkability never changes: a collected cell keeps its ground tile and a bridged one gets
    // a ground piece.
    bool IsWalkable(int index) const { return kind(index) != Blocked; }
    // The cell's number among the pickup cells, or -1.
    int Pickup(int index) const { return pickups_[static_cast<std::size_t>(index)]; }
    int pickupCount() const { return pickupCount_; }
    int collectibleCount() const { return collectibleCount_; }
    int bonusCount() const { return bonusCount_; }
    // 64-bit words of a set of pickup cells.
    int pickupWords() const { return (pickupCount_ + 63) / 64; }

   private:
    int rows_;
    int columns_;
    int stride_;
    int start_ = -1;
    int pickupCount_ = 0;
    int collectibleCount_ = 0;
    int bonusCount_ = 0;
    std::vector<Kind> kinds_;
    std::vector<int> pickups_;
  };

  // The mutable part, small enough for a search to copy.
  struct State {
    int cell = 0;
    int length = 1;
    int bonusWalls = 0;
    bool bonusStage = false;
  };

  // Whether `direction` is open from `state`; `gone` has a bit per pickup cell that was used.
  static bool IsOpen(const Course& course, const State& state, const std::uint64_t* gone,
                     Direction direction);
  // Slides from `state` while `direction` stays open, applying the pickups; adds to `outcome`'s
  // counts (and to its entered cells when `recordCells`). False when the direction was closed.
  static bool Slide(const Course& course, State& state, std::uint64_t* gone, Direction direction,
                    SwipeOutcome& outcome, bool recordCells);

  // Raises engine::Error as Course does.
  explicit GridRun(const LevelGrid& grid);

  // A swipe, taken while the character stands: every swipe ends with the character at rest.
  SwipeOutcome Swipe(Direction direction);

  // Whether a swipe in `direction` would move the character now; never once the run is won.
  bool IsOpen(Direction direction) const;
  // Outside the grid is never walkable.
  bool IsWalkable(GridCell cell) const;
  // A collectible wall picked up (its ground tile stays).
  bool IsCollected(GridCell cell) const;
  // A consumable cell or bonus wall turned into ground.
  bool IsBridged(GridCell cell) const;

  const Course& course() const { return *course_; }
  GridCell cell() const { return course_->CellOf(state_.cell); }
  int length() const { return state_.length; }
  bool isRunStarted() const { return started_; }
  bool isBonusStageActive() const { return state_.bonusStage; }
  // The bonus stage ends the run when the character comes to rest, always in a win.
  bool isWon() const { return state_.bonusStage; }
  int bonusWallsBroken() const { return state_.bonusWalls; }
  // Swipes that moved the character.
  int swipes() const { return swipes_; }

 private:
  bool IsGone(GridCell cell, Course::Kind first, Course::Kind last) const;

  std::shared_ptr<const Course> course_;
  State state_;
  std::vector<std::uint64_t> gone_;
  bool started_ = false;
  int swipes_ = 0;
};
