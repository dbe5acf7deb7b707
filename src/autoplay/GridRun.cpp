/*
 * Plays a level on a flat index map with a blocked border, one cell at a time. The course
 * constructor turns the grid into cell kinds and pickup numbers, and those numbers pick the bits
 * in the run's set of used pickups. The static IsOpen judges a single step and the static Slide
 * repeats it, changing only the state and bits it is handed, so a search can call both without a
 * GridRun object. Swipe applies Slide to the object's own state and ends the run once a bonus wall
 * has been broken.
 */
#include "autoplay/GridRun.h"

#include <string>

#include "engine/core/Errors.h"

namespace {

std::string Describe(GridCell cell) {
  return "row " + std::to_string(cell.row) + ", column " + std::to_string(cell.column);
}

// The upper part of `i` picks the word and the low six bits the place in it: pickup 70 is bit 6 of
// word 1. Callers must rule out the -1 of a cell without a pickup first.
bool TestBit(const std::uint64_t* bits, int i) {
  return (bits[i >> 6] >> (i & 63)) & 1u;
}
void SetBit(std::uint64_t* bits, int i) {
  bits[i >> 6] |= std::uint64_t{1} << (i & 63);
}

}  // namespace

// Everything starts Blocked, and the scan writes only inner cells, so the border stays closed. A
// grid of 3 rows and 4 columns gets stride 6 and 30 entries, with cell (0, 0) at index 7.
// `pickups_` takes its size from `kinds_`, so `kinds_` must stay declared before it.
GridRun::Course::Course(const LevelGrid& grid)
    : rows_(grid.rows()),
      columns_(grid.columns()),
      stride_(grid.columns() + 2),
      kinds_(static_cast<std::size_t>((grid.rows() + 2) * (grid.columns() + 2)), Blocked),
      pickups_(kinds_.size(), -1) {
  std::vector<GridCell> starts;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) {
      const int i = Index({r, c});
      Kind kind = Blocked;
      switch (grid(r, c)) {
        case StartCell:
          kind = Ground;
          starts.push_back({r, c});
          start_ = i;
          break;
        case CollectibleCell:
          kind = Collectible;
          ++collectibleCount_;
          break;
        case ConsumableCell:
          kind = Consumable;
          break;
        case BonusCell:
          kind = Bonus;
          ++bonusCount_;
          break;
        default:
          break;
      }
      kinds_[static_cast<std::size_t>(i)] = kind;
      // Numbers run from 0 in scan order without holes, which keeps the bit set compact; other
      // cells keep -1.
      if (kind == Collectible || kind == Consumable || kind == Bonus)
        pickups_[static_cast<std::size_t>(i)] = pickupCount_++;
    }
  }
  if (starts.empty()) throw engine::Error("level grid has no start cell (code 1); a run needs exactly one");
  if (starts.size() > 1) {
    throw engine::Error("level grid has " + std::to_string(starts.size()) +
                        " start cells (code 1), the first at " + Describe(starts[0]) + " and the second at " +
                        Describe(starts[1]) + "; a run needs exactly one");
  }
}

// Up means a higher row and Left a higher column: with stride 6, Up from index 7 leads to 13 and
// Left to 8.
int GridRun::Course::Step(Direction direction) const {
  switch (direction) {
    case Direction::Up:
      return stride_;
    case Direction::Down:
      return -stride_;
    case Direction::Left:
      return 1;
    case Direction::Right:
      return -1;
    default:
      return 0;
  }
}

// Looks just one cell ahead. `state.cell` must be an inner cell, so that the neighbour is at worst
// on the border and the lookup stays in range.
bool GridRun::IsOpen(const Course& course, const State& state, const std::uint64_t* gone,
                     Direction direction) {
  const int step = course.Step(direction);
  if (step == 0) return false;
  const int next = state.cell + step;
  const Course::Kind kind = course.kind(next);
  if (kind == Course::Blocked) return false;
  // With no material left the character cannot move onto a gap that is still open.
  if (state.length <= 0 && (kind == Course::Consumable || kind == Course::Bonus) &&
      !TestBit(gone, course.Pickup(next))) {
    return false;
  }
  return true;
}

// With length 1 and a collectible followed by three consumables ahead, the length goes 2, 1, 0 and
// the character rests on the second consumable, the third being closed to it.
bool GridRun::Slide(const Course& course, State& state, std::uint64_t* gone, Direction direction,
                    SwipeOutcome& outcome, bool recordCells) {
  if (!IsOpen(course, state, gone, direction)) return false;
  const int step = course.Step(direction);
  do {
    state.cell += step;
    if (recordCells) outcome.entered.push_back(course.CellOf(state.cell));
    const int pickup = course.Pickup(state.cell);
    // In this loop `continue` still evaluates the condition below, so plain ground and used
    // pickups do not end the slide.
    if (pickup < 0 || TestBit(gone, pickup)) continue;
    SetBit(gone, pickup);
    const Course::Kind kind = course.kind(state.cell);
    if (kind == Course::Collectible) {
      ++state.length;
      ++outcome.collected;
      continue;
    }
    if (state.length > 0) --state.length;
    ++outcome.bridged;
    if (kind == Course::Bonus) {
      // Only the first bonus wall of a run reports the start; the slide carries on through further
      // walls while material lasts.
      if (!state.bonusStage) outcome.bonusStageStarted = true;
      state.bonusStage = true;
      ++state.bonusWalls;
      ++outcome.bonusWalls;
    }
  } while (IsOpen(course, state, gone, direction));
  return true;
}

// Copies of a run share the immutable course but own their state and bits, so they can be played
// on separately.
GridRun::GridRun(const LevelGrid& grid) : course_(std::make_shared<const Course>(grid)) {
  state_.cell = course_->start();
  gone_.assign(static_cast<std::size_t>(course_->pickupWords()), 0);
}

SwipeOutcome GridRun::Swipe(Direction direction) {
  SwipeOutcome outcome;
  outcome.stop = cell();
  outcome.length = state_.length;
  // The whole bonus stage is the slide that reached it, so once it is active the run is over.
  if (state_.bonusStage) {
    outcome.ignored = true;
    outcome.won = true;
    return outcome;
  }
  // A swipe towards a closed side also starts the run, though it is not counted in `swipes_`.
  if (!started_) {
    started_ = true;
    outcome.startedRun = true;
  }
  outcome.moved = Slide(*course_, state_, gone_.data(), direction, outcome, true);
  if (outcome.moved) ++swipes_;
  outcome.stop = cell();
  outcome.length = state_.length;
  outcome.won = state_.bonusStage;
  return outcome;
}

bool GridRun::IsOpen(Direction direction) const {
  if (state_.bonusStage) return false;
  return IsOpen(*course_, state_, gone_.data(), direction);
}

bool GridRun::IsWalkable(GridCell cell) const {
  return course_->Contains(cell) && course_->IsWalkable(course_->Index(cell));
}

// The range test relies on the order of the Kind values, with Consumable directly before Bonus.
// Ground and Blocked must stay outside the range, since they have no pickup number to test.
bool GridRun::IsGone(GridCell cell, Course::Kind first, Course::Kind last) const {
  // Without this check an outside cell could alias an inner one: at stride 6, (0, 6) and (1, 0)
  // both give index 13.
  if (!course_->Contains(cell)) return false;
  const int i = course_->Index(cell);
  const Course::Kind kind = course_->kind(i);
  if (kind < first || kind > last) return false;
  return TestBit(gone_.data(), course_->Pickup(i));
}

bool GridRun::IsCollected(GridCell cell) const {
  return IsGone(cell, Course::Collectible, Course::Collectible);
}

bool GridRun::IsBridged(GridCell cell) const {
  return IsGone(cell, Course::Consumable, Course::Bonus);
}
