#include "autoplay/AutoplayPlanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "game/RunRules.h"

namespace {

using Course = GridRun::Course;

constexpr std::array<Direction, 4> Directions = {Direction::Up, Direction::Down, Direction::Left,
                                                 Direction::Right};

// What the material on the course can pay for at most, from any state of a run.
struct Bounds {
  int bonusWalls = 0;                    // bonus walls reachable from the start
  int collectibles = 0;                  // collectible walls reachable from the start
  std::vector<std::uint64_t> mandatory;  // gaps that every way to the bonus run crosses, a bit per pickup
  int mandatoryCount = 0;
};

// Floods the walkable cells from the start, with `blocked` (or none, -1) taken away; marks what it
// reaches with `mark` in `seen` and returns the bonus walls among it.
int Flood(const Course& course, int blocked, int mark, std::vector<int>& seen, std::vector<int>& stack) {
  int bonus = 0;
  stack.assign(1, course.start());
  seen[static_cast<std::size_t>(course.start())] = mark;
  while (!stack.empty()) {
    const int cell = stack.back();
    stack.pop_back();
    bonus += course.kind(cell) == Course::Bonus;
    for (Direction d : Directions) {
      const int next = cell + course.Step(d);
      if (next == blocked || seen[static_cast<std::size_t>(next)] == mark || !course.IsWalkable(next))
        continue;
      seen[static_cast<std::size_t>(next)] = mark;
      stack.push_back(next);
    }
  }
  return bonus;
}

Bounds ComputeBounds(const Course& course) {
  Bounds bounds;
  bounds.mandatory.assign(static_cast<std::size_t>(course.pickupWords()), 0);
  std::vector<int> seen(static_cast<std::size_t>((course.rows() + 2) * (course.columns() + 2)), 0);
  std::vector<int> stack;
  bounds.bonusWalls = Flood(course, -1, 1, seen, stack);
  if (bounds.bonusWalls == 0) return bounds;
  std::vector<int> reached;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    if (seen[i] == 1) reached.push_back(static_cast<int>(i));
  }
  // The cells of a corridor (two walkable neighbours each) all cut the course or none does, so
  // one flood decides a whole bridge.
  const auto corridor = [&](int cell) {
    if (course.kind(cell) != Course::Consumable) return false;
    int neighbours = 0;
    for (Direction d : Directions)
      neighbours += course.IsWalkable(cell + course.Step(d));
    return neighbours == 2;
  };
  std::vector<std::uint8_t> decided(seen.size(), 0);
  std::vector<int> group;
  int mark = 1;
  for (const int cell : reached) {
    if (course.kind(cell) == Course::Collectible) ++bounds.collectibles;
    if (course.kind(cell) != Course::Consumable || decided[static_cast<std::size_t>(cell)]) continue;
    group.assign(1, cell);
    decided[static_cast<std::size_t>(cell)] = 1;
    if (corridor(cell)) {
      for (std::size_t g = 0; g < group.size(); ++g) {
        for (Direction d : Directions) {
          const int next = group[g] + course.Step(d);
          if (decided[static_cast<std::size_t>(next)] || !corridor(next)) continue;
          decided[static_cast<std::size_t>(next)] = 1;
          group.push_back(next);
        }
      }
    }
    if (Flood(course, cell, ++mark, seen, stack) != 0) continue;
    for (const int gap : group) {
      const int pickup = course.Pickup(gap);
      bounds.mandatory[static_cast<std::size_t>(pickup >> 6)] |= std::uint64_t{1} << (pickup & 63);
      ++bounds.mandatoryCount;
    }
  }
  return bounds;
}

// A state of the run between swipes. Its roll material follows from the cells used, since a gap is
// only ever entered with material to spend, so the cell and the used cells identify it.
struct Node {
  int cell;
  int length;
  int parent;
  int collected;
  int mandatoryLeft;
  Direction via;
};

// The states found so far, in the order found, with their used-cell sets side by side.
class StateTable {
 public:
  explicit StateTable(int words) : words_(static_cast<std::size_t>(words)), slots_(1u << 12, -1) {}

  std::size_t size() const { return nodes_.size(); }
  const Node& node(int i) const { return nodes_[static_cast<std::size_t>(i)]; }
  const std::uint64_t* gone(int i) const { return &gone_[static_cast<std::size_t>(i) * words_]; }

  enum Result { Added, Known, Full };

  // Full when the state is new but the table already holds `limit` states.
  Result Insert(const Node& node, const std::uint64_t* gone, std::size_t limit) {
    if ((nodes_.size() + 1) * 2 > slots_.size()) Grow();
    std::size_t slot = Hash(node.cell, gone) & (slots_.size() - 1);
    while (slots_[slot] >= 0) {
      const int other = slots_[slot];
      if (nodes_[static_cast<std::size_t>(other)].cell == node.cell &&
          std::memcmp(this->gone(other), gone, words_ * sizeof(std::uint64_t)) == 0) {
        return Known;
      }
      slot = (slot + 1) & (slots_.size() - 1);
    }
    if (nodes_.size() >= limit) return Full;
    slots_[slot] = static_cast<int>(nodes_.size());
    nodes_.push_back(node);
    gone_.insert(gone_.end(), gone, gone + words_);
    return Added;
  }

 private:
  std::size_t Hash(int cell, const std::uint64_t* gone) const {
    std::uint64_t h = std::uint64_t{0x9E3779B97F4A7C15} * static_cast<std::uint64_t>(cell + 1);
    for (std::size_t w = 0; w < words_; ++w) {
      h ^= gone[w] + std::uint64_t{0x9E3779B97F4A7C15} + (h << 6) + (h >> 2);
      h *= std::uint64_t{0xFF51AFD7ED558CCD};
    }
    return static_cast<std::size_t>(h ^ (h >> 29));
  }

  void Grow() {
    std::vector<int> slots(slots_.size() * 2, -1);
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
      std::size_t slot = Hash(nodes_[i].cell, gone(static_cast<int>(i))) & (slots.size() - 1);
      while (slots[slot] >= 0)
        slot = (slot + 1) & (slots.size() - 1);
      slots[slot] = static_cast<int>(i);
    }
    slots_.swap(slots);
  }

  std::size_t words_;
  std::vector<Node> nodes_;
  std::vector<std::uint64_t> gone_;
  std::vector<int> slots_;
};

}  // namespace

int AutoplayPlanner::Payout(int bonusWalls) {
  if (bonusWalls <= 0) return 0;
  // Counted as the run counts: the first wall sets the coins, each further one adds a step to the
  // multiplier, one float addition at a time, and the win settles it.
  float multiplier = RunRules::StartMultiplier;
  for (int wall = 2; wall <= bonusWalls; ++wall)
    multiplier += RunRules::MultiplierStep;
  return RunRules::Payout(RunRules::SettledMultiplier(multiplier), RunRules::BonusStageCoins);
}

AutoplayPlan AutoplayPlanner::Plan(const LevelGrid& grid, std::size_t stateLimit) {
  const Course course(grid);
  const Bounds bounds = ComputeBounds(course);
  AutoplayPlan plan;
  plan.finalLength = 1;
  plan.bonusWallBound =
      std::max(0, std::min(bounds.bonusWalls, 1 + bounds.collectibles - bounds.mandatoryCount));
  plan.proven = true;
  if (plan.bonusWallBound == 0) return plan;

  const int words = course.pickupWords();
  StateTable table(words);
  std::vector<std::uint64_t> gone(static_cast<std::size_t>(words));
  // The most bonus walls a state could still pay for.
  const auto potential = [&](const Node& n) {
    return std::min(bounds.bonusWalls, n.length + bounds.collectibles - n.collected - n.mandatoryLeft);
  };
  table.Insert({course.start(), 1, -1, 0, bounds.mandatoryCount, Direction::Idle}, gone.data(),
               std::max<std::size_t>(stateLimit, 1));

  // Breadth first, one swipe per layer, so the first state found to win with k walls wins with
  // the fewest swipes; a state that cannot beat the best win so far is dropped.
  int bestWalls = 0;
  int bestParent = -1;
  Direction bestVia = Direction::Idle;
  GridRun::State bestEnd;
  std::size_t layerBegin = 0;
  bool searching = true;
  while (searching && layerBegin < table.size()) {
    const std::size_t layerEnd = table.size();
    for (std::size_t i = layerBegin; searching && i < layerEnd; ++i) {
      const Node from = table.node(static_cast<int>(i));
      if (potential(from) <= bestWalls) continue;
      for (Direction d : Directions) {
        if (!searching) break;
        std::memcpy(gone.data(), table.gone(static_cast<int>(i)), gone.size() * sizeof(std::uint64_t));
        GridRun::State state{from.cell, from.length, 0, false};
        SwipeOutcome outcome;
        if (!GridRun::Slide(course, state, gone.data(), d, outcome, false)) continue;
        if (state.bonusStage) {
          if (state.bonusWalls > bestWalls) {
            bestWalls = state.bonusWalls;
            bestParent = static_cast<int>(i);
            bestVia = d;
            bestEnd = state;
            searching = bestWalls < plan.bonusWallBound;
          }
          continue;
        }
        Node next{};
        next.cell = state.cell;
        next.length = state.length;
        next.parent = static_cast<int>(i);
        next.collected = from.collected + outcome.collected;
        next.mandatoryLeft = from.mandatoryLeft;
        next.via = d;
        if (outcome.bridged > 0) {
          const std::uint64_t* before = table.gone(static_cast<int>(i));
          for (std::size_t w = 0; w < gone.size(); ++w) {
            next.mandatoryLeft -= std::popcount(gone[w] & ~before[w] & bounds.mandatory[w]);
          }
        }
        if (potential(next) <= bestWalls) continue;
        if (table.Insert(next, gone.data(), stateLimit) == StateTable::Full) {
          // Only what the explored swipes reach is known; the best plan may lie further on.
          plan.proven = false;
          searching = false;
        }
      }
    }
    layerBegin = layerEnd;
  }
  plan.statesSearched = table.size();
  if (bestParent < 0) return plan;

  for (int n = bestParent; n > 0; n = table.node(n).parent) {
    plan.swipes.push_back(table.node(n).via);
    plan.restCells.push_back(course.CellOf(table.node(n).cell));
  }
  std::reverse(plan.swipes.begin(), plan.swipes.end());
  std::reverse(plan.restCells.begin(), plan.restCells.end());
  plan.swipes.push_back(bestVia);
  plan.restCells.push_back(course.CellOf(bestEnd.cell));
  plan.won = true;
  plan.bonusWalls = bestWalls;
  plan.coins = Payout(bestWalls);
  plan.finalLength = bestEnd.length;
  return plan;
}
