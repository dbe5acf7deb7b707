#include "studio/CourseAnalysis.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

using Course = GridRun::Course;

constexpr std::array<Direction, 4> Directions = {Direction::Up, Direction::Down, Direction::Left,
                                                 Direction::Right};

// Where a swipe from a state goes: a closed direction, a finished run with its bonus walls, or
// another state.
constexpr int Closed = -1;
int Finished(int bonusWalls) {
  return -2 - bonusWalls;
}
bool IsFinished(int edge) {
  return edge <= -2;
}
int FinishedWalls(int edge) {
  return -2 - edge;
}

struct Node {
  int cell;
  int length;
  int parent;
  Direction via;
  std::array<int, 4> edges;
};

// The states found so far in the order found (so, breadth first, in the order of their fewest
// swipes), each with its set of used pickups.
class States {
 public:
  explicit States(int words) : words_(static_cast<std::size_t>(words)), slots_(1u << 10, -1) {}

  std::size_t size() const { return nodes_.size(); }
  Node& node(std::size_t i) { return nodes_[i]; }
  const Node& node(std::size_t i) const { return nodes_[i]; }
  const std::uint64_t* gone(std::size_t i) const { return &gone_[i * words_]; }

  // The index of the state, added when new; -1 when it is new and `limit` states are held.
  int Find(int cell, int length, const std::uint64_t* gone, int parent, Direction via, std::size_t limit) {
    if ((nodes_.size() + 1) * 2 > slots_.size()) Rehash();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = Hash(cell, gone) & mask;; slot = (slot + 1) & mask) {
      const int other = slots_[slot];
      if (other < 0) {
        if (nodes_.size() >= limit) return -1;
        slots_[slot] = static_cast<int>(nodes_.size());
        nodes_.push_back({cell, length, parent, via, {Closed, Closed, Closed, Closed}});
        gone_.insert(gone_.end(), gone, gone + words_);
        return slots_[slot];
      }
      const auto o = static_cast<std::size_t>(other);
      if (nodes_[o].cell == cell && std::memcmp(this->gone(o), gone, words_ * sizeof(std::uint64_t)) == 0)
        return other;
    }
  }

 private:
  std::size_t Hash(int cell, const std::uint64_t* gone) const {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(cell);
    for (std::size_t w = 0; w < words_; ++w) {
      h = (h ^ gone[w]) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 32;
    }
    return static_cast<std::size_t>(h);
  }

  void Rehash() {
    slots_.assign(slots_.size() * 2, -1);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
      std::size_t slot = Hash(nodes_[i].cell, gone(i)) & mask;
      while (slots_[slot] >= 0)
        slot = (slot + 1) & mask;
      slots_[slot] = static_cast<int>(i);
    }
  }

  std::size_t words_;
  std::vector<Node> nodes_;
  std::vector<std::uint64_t> gone_;
  std::vector<int> slots_;
};

}  // namespace

CourseAnalysis CourseAnalyser::Analyse(const LevelGrid& grid, const AutoplayPlan& plan,
                                       std::size_t stateLimit) {
  const Course course(grid);
  CourseAnalysis analysis;
  States states(course.pickupWords());
  std::vector<std::uint64_t> gone(static_cast<std::size_t>(course.pickupWords()), 0);
  states.Find(course.start(), 1, gone.data(), -1, Direction::Idle, std::max<std::size_t>(stateLimit, 1));

  // Breadth first over every swipe of every state.
  std::size_t expanded = 0;
  while (expanded < states.size()) {
    bool full = false;
    for (std::size_t d = 0; d < Directions.size(); ++d) {
      std::memcpy(gone.data(), states.gone(expanded), gone.size() * sizeof(std::uint64_t));
      const Node& from = states.node(expanded);
      GridRun::State state{from.cell, from.length, 0, false};
      SwipeOutcome outcome;
      if (!GridRun::Slide(course, state, gone.data(), Directions[d], outcome, false)) continue;
      int edge = Finished(state.bonusWalls);
      if (!state.bonusStage) {
        edge = states.Find(state.cell, state.length, gone.data(), static_cast<int>(expanded), Directions[d],
                           stateLimit);
        full = edge < 0;
      }
      states.node(expanded).edges[d] = edge;
      if (full) break;
    }
    if (full) {
      analysis.complete = false;
      break;
    }
    ++expanded;
  }
  analysis.states = states.size();

  // The most bonus walls left from each state. A state not walked whole is taken as able to win all
  // the walls on the course, so that what is counted below holds however the walk would go on.
  const int optimistic = course.bonusCount();
  std::vector<int> best(states.size(), 0);
  for (std::size_t i = expanded; i < states.size(); ++i)
    best[i] = optimistic;
  for (std::size_t i = 0; i < expanded; ++i) {
    for (const int edge : states.node(i).edges) {
      if (IsFinished(edge)) best[i] = std::max(best[i], FinishedWalls(edge));
    }
  }
  // Swipes mostly lead to later states, so sweeping from the last state back settles most of the
  // values at once; the loops among states that used the same cells take a few sweeps more.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t i = expanded; i-- > 0;) {
      for (const int edge : states.node(i).edges) {
        if (edge >= 0 && best[static_cast<std::size_t>(edge)] > best[i]) {
          best[i] = best[static_cast<std::size_t>(edge)];
          changed = true;
        }
      }
    }
  }

  analysis.bestBonusWalls = best.empty() ? 0 : best[0];
  const int target = std::max(analysis.bestBonusWalls, plan.bonusWalls);
  std::size_t firstDead = states.size();
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (best[i] < target) ++analysis.losingStates;
    if (best[i] != 0) continue;
    ++analysis.deadEnds;
    firstDead = std::min(firstDead, i);
  }
  if (firstDead < states.size()) {
    analysis.deadEndCell = course.CellOf(states.node(firstDead).cell);
    for (std::size_t n = firstDead; n > 0; n = static_cast<std::size_t>(states.node(n).parent))
      analysis.intoDeadEnd.push_back(states.node(n).via);
    std::reverse(analysis.intoDeadEnd.begin(), analysis.intoDeadEnd.end());
  }

  // The plan's route, state by state: what each open swipe off it would leave.
  std::size_t at = 0;
  for (const Direction swipe : plan.swipes) {
    if (at >= expanded) break;
    int next = Closed;
    for (std::size_t d = 0; d < Directions.size(); ++d) {
      const int edge = states.node(at).edges[d];
      if (Directions[d] == swipe) next = edge;
      if (edge == Closed) continue;
      const int left = IsFinished(edge) ? FinishedWalls(edge) : best[static_cast<std::size_t>(edge)];
      if (left >= target) continue;
      ++analysis.wrongTurns;
      if (left == 0) ++analysis.deadlyTurns;
    }
    if (next < 0) break;
    at = static_cast<std::size_t>(next);
  }
  return analysis;
}
