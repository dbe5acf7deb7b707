#include "studio/Generator.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/Errors.h"
#include "game/RunRules.h"

namespace {

struct Cell {
  int r = 0;
  int c = 0;
};

// A section's walls, rows r0 to r1 and columns c0 to c1, and inside them the rows and columns
// where corridors may run.
struct Section {
  int r0 = 0, r1 = 0, c0 = 0, c1 = 0;
  int ir0 = 0, ir1 = 0, ic0 = 0, ic1 = 0;
  std::int32_t wall = StaticWallSector1;
};

// What a tier asks of a design.
struct Shape {
  int width[3];   // the sections' walls, in columns
  int height[3];  // their corridor rows
  int segments;   // straight runs of each section's way through
  int branches;   // side corridors of each section
  int traps;      // false exits over the middle and last sections
  int spare;      // the most roll material left at the end of the best run
  bool decoy;     // a second bridge out of the middle section, ending in nothing
};

constexpr int CanvasRows = 260;

bool Walkable(std::int32_t code) {
  return code == StartCell || code == CollectibleCell || code == ConsumableCell || code == BonusCell;
}

// Carves the corridors of one section into the canvas.
class Carver {
 public:
  Carver(LevelGrid& grid, const Section& s, StudioRandom& random) : g_(grid), s_(s), random_(random) {}

  const std::vector<Cell>& corridor() const { return corridor_; }
  void Add(Cell c, std::int32_t code) {
    g_.Set(c.r, c.c, code);
    if (code == CollectibleCell) corridor_.push_back(c);
  }

  // Whether `p` may become a corridor cell reached from `from`: inside the corridor area, a wall
  // now, and touching no walkable cell but `from` (unless it may join one).
  bool Free(Cell p, Cell from, bool join) const {
    if (p.r < s_.ir0 || p.r > s_.ir1 || p.c < s_.ic0 || p.c > s_.ic1) return false;
    if (g_(p.r, p.c) != s_.wall) return false;
    if (join) return true;
    const Cell around[] = {{p.r + 1, p.c}, {p.r - 1, p.c}, {p.r, p.c + 1}, {p.r, p.c - 1}};
    for (const Cell& n : around) {
      if (n.r == from.r && n.c == from.c) continue;
      if (n.r >= 0 && n.r < g_.rows() && n.c >= 0 && n.c < g_.columns() && Walkable(g_(n.r, n.c)))
        return false;
    }
    return true;
  }

  // A straight run of `n` cells from `from`; its last cell may join a corridor when `join`.
  // Carves nothing and returns false when a cell is not free.
  bool Run(Cell from, int dr, int dc, int n, bool join, Cell& end) {
    Cell prev = from;
    for (int i = 1; i <= n; ++i) {
      const Cell p{from.r + dr * i, from.c + dc * i};
      const bool last = i == n;
      if (!Free(p, prev, join && last)) return false;
      // A joining run ends on a wall beside the corridor it joins, never on it.
      prev = p;
    }
    for (int i = 1; i <= n; ++i)
      Add({from.r + dr * i, from.c + dc * i}, CollectibleCell);
    end = {from.r + dr * n, from.c + dc * n};
    return true;
  }

  // The way through: alternating runs from `start`, the first along a row when `alongRow`,
  // ending with a run up to the last corridor row. Returns false when it cannot get there.
  bool Way(Cell start, bool alongRow, int firstDirection, int segments, Cell& exit) {
    Cell at = start;
    bool row = alongRow;
    for (int k = 0; k < segments; ++k, row = !row) {
      for (int attempt = 0; attempt < 12; ++attempt) {
        int dr = 0;
        int dc = 0;
        int n = 0;
        if (row) {
          const int target = random_.Range(s_.ic0, s_.ic1);
          n = std::abs(target - at.c);
          dc = target > at.c ? 1 : -1;
          if (k == 0 && firstDirection != 0) {
            // On away from the start cell.
            dc = firstDirection;
            n = random_.Range(2, std::max(2, dc > 0 ? s_.ic1 - at.c : at.c - s_.ic0));
          }
        } else {
          // Mostly on towards the bonus run, sometimes back.
          const bool up = random_.Chance(70) || at.r - s_.ir0 < 2;
          const int target = up ? random_.Range(at.r, s_.ir1) : random_.Range(s_.ir0, at.r);
          n = std::abs(target - at.r);
          dr = up ? 1 : -1;
        }
        if (n < 2) continue;
        Cell end;
        if (Run(at, dr, dc, n, false, end)) {
          at = end;
          break;
        }
      }
    }
    if (at.r < s_.ir1) {
      Cell end;
      if (!Run(at, 1, 0, s_.ir1 - at.r, false, end)) return false;
      at = end;
    }
    exit = at;
    return true;
  }

  // Side corridors off the corridors laid so far, some of them joining one again: `count` of
  // them, and then more until the section holds `material` collectible cells. False when it
  // cannot hold that much.
  bool Branches(int count, int material) {
    int made = 0;
    for (int attempt = 0; attempt < 400 && (made < count || static_cast<int>(corridor_.size()) < material);
         ++attempt) {
      const Cell from =
          corridor_[static_cast<std::size_t>(random_.Range(0, static_cast<int>(corridor_.size()) - 1))];
      const int d = random_.Range(0, 3);
      const int dr = d == 0 ? 1 : d == 1 ? -1 : 0;
      const int dc = d == 2 ? 1 : d == 3 ? -1 : 0;
      Cell end;
      if (Run(from, dr, dc, random_.Range(3, 7), random_.Chance(70), end)) ++made;
    }
    return static_cast<int>(corridor_.size()) >= material;
  }

  // A second bridge out of the top of the section beside the one at `exitColumn`, `gaps` long,
  // that ends in nothing: whoever crosses it has spent that much of the roll for no way on.
  void Decoy(int exitColumn, int top, int gaps) {
    for (int attempt = 0; attempt < 24; ++attempt) {
      const Cell from =
          corridor_[static_cast<std::size_t>(random_.Range(0, static_cast<int>(corridor_.size()) - 1))];
      if (std::abs(from.c - exitColumn) < 3 || from.r == s_.ir1) continue;
      // A run up to the last corridor row, then through the wall.
      bool clear = true;
      for (int r = from.r + 1; r <= s_.ir1 && clear; ++r)
        clear = Free({r, from.c}, {r - 1, from.c}, false);
      if (!clear) continue;
      for (int r = from.r + 1; r <= s_.ir1; ++r)
        Add({r, from.c}, CollectibleCell);
      for (int r = s_.ir1 + 1; r <= top; ++r)
        g_.Set(r, from.c, CollectibleCell);
      for (int i = 1; i <= gaps; ++i)
        g_.Set(top + i, from.c, ConsumableCell);
      return;
    }
  }

  // A false exit: a run of gaps from a corridor's end out through the side wall into nothing.
  bool Trap() {
    for (int attempt = 0; attempt < 16; ++attempt) {
      const Cell from =
          corridor_[static_cast<std::size_t>(random_.Range(0, static_cast<int>(corridor_.size()) - 1))];
      const int dc = random_.Chance(50) ? 1 : -1;
      // Only where a slide along the row ends, so that a swipe can take the character in.
      if (!Walkable(g_(from.r, from.c - dc)) || Walkable(g_(from.r, from.c + dc))) continue;
      const int edge = dc > 0 ? s_.c1 : s_.c0;
      const int beyond = random_.Range(1, 3);
      const int n = std::abs(edge - from.c) + beyond;
      if (n < 3) continue;
      bool clear = true;
      for (int i = 1; i <= n && clear; ++i) {
        const Cell p{from.r, from.c + dc * i};
        if (p.c < 0 || p.c >= g_.columns()) {
          clear = false;
          break;
        }
        const std::int32_t code = g_(p.r, p.c);
        const bool inside = (dc > 0 ? p.c <= edge : p.c >= edge);
        if (inside ? code != s_.wall : code != EmptyCell) clear = false;
        for (const int dr : {1, -1}) {
          if (Walkable(g_(p.r + dr, p.c))) clear = false;
        }
      }
      if (!clear) continue;
      for (int i = 1; i <= n; ++i)
        g_.Set(from.r, from.c + dc * i, ConsumableCell);
      return true;
    }
    return false;
  }

 private:
  LevelGrid& g_;
  Section s_;
  StudioRandom& random_;
  std::vector<Cell> corridor_;
};

void Fill(LevelGrid& g, const Section& s) {
  for (int r = s.r0; r <= s.r1; ++r) {
    for (int c = s.c0; c <= s.c1; ++c)
      g.Set(r, c, s.wall);
  }
}

Shape ShapeFor(double tier, StudioRandom& random) {
  const auto scaled = [tier](double easy, double hard) {
    return static_cast<int>(std::lround(easy + (hard - easy) * tier));
  };
  Shape shape{};
  shape.width[0] = scaled(9, 11) + random.Range(0, 1);
  shape.width[1] = scaled(12, 16) + random.Range(-1, 1);
  shape.width[2] = scaled(13, 18) + random.Range(-1, 1);
  shape.height[0] = scaled(5, 8) + random.Range(0, 1);
  shape.height[1] = scaled(11, 15) + random.Range(-1, 1);
  shape.height[2] = scaled(12, 16) + random.Range(-1, 1);
  shape.segments = scaled(3, 6) + random.Range(0, 1);
  shape.branches = scaled(1, 3) + random.Range(0, 1);
  shape.traps = scaled(0, 5) + (tier > 0.3 ? random.Range(0, 1) : 0);
  shape.spare = std::max(0, scaled(8, 0) + random.Range(-1, 1));
  shape.decoy = tier > 0.5 && random.Chance(static_cast<int>(tier * 80));
  return shape;
}

// The design, laid out top to bottom on the canvas; `lastBridge` gaps lead into the bonus run.
// Returns the rows used, or 0 when the corridors could not be laid.
struct Laid {
  int rows = 0;
  int bonusColumn = 0;
  int lastBridgeRow = 0;  // the first row of the last bridge
};

Laid Lay(LevelGrid& g, const Shape& shape, StudioRandom& random, int lastBridge) {
  Laid laid;
  // The start section: the start cell in row 1, walled on three sides.
  Section a;
  a.wall = StaticWallSector1;
  a.r0 = 0;
  a.c0 = 0;
  a.c1 = shape.width[0] - 1;
  a.ir0 = 1;
  a.ir1 = a.ir0 + shape.height[0] - 1;
  a.r1 = a.ir1 + 1;
  a.ic0 = 2;
  a.ic1 = a.c1 - 1;
  Fill(g, a);
  Carver carveA(g, a, random);
  const Cell start{1, random.Range(a.ic0 + 1, a.ic1 - 1)};
  carveA.Add(start, StartCell);
  const int opening = random.Range(0, 2);  // up, left (+z), right (-z)
  const int dc = opening == 1 ? 1 : opening == 2 ? -1 : 0;
  const Cell entry{start.r + (opening == 0 ? 1 : 0), start.c + dc};
  if (!carveA.Free(entry, start, false)) return laid;
  carveA.Add(entry, CollectibleCell);
  Cell exit;
  if (!carveA.Way(entry, opening != 0, dc, shape.segments - 1, exit)) return laid;
  const int bridgeGaps[2] = {random.Range(8, 10), random.Range(24, 28 + static_cast<int>(shape.traps * 3))};
  if (!carveA.Branches(std::max(0, shape.branches - 1), bridgeGaps[0] + random.Range(1, 3))) return laid;
  for (int r = exit.r + 1; r <= a.r1; ++r)
    g.Set(r, exit.c, CollectibleCell);

  // The middle and the last section, each reached by a bridge up the column of the exit before.
  int row = a.r1 + 1;
  int column = exit.c;
  int trapsLeft = shape.traps;
  for (int k = 1; k <= 2; ++k) {
    Section s;
    s.wall = k == 1 ? StaticWallSector2 : StaticWallSector3;
    const int bottomWall = 2;
    const int topWall = random.Range(1, 3);
    s.r0 = row + bridgeGaps[k - 1] - bottomWall;
    s.ir0 = s.r0 + bottomWall;
    s.ir1 = s.ir0 + shape.height[k] - 1;
    s.r1 = s.ir1 + topWall;
    const int width = shape.width[k];
    const int lo = std::max(0, column - width + 3);
    const int hi = std::min(Generator::Columns - width, column - 2);
    if (lo > hi || s.r1 + 2 >= CanvasRows) return laid;
    s.c0 = random.Range(lo, hi);
    s.c1 = s.c0 + width - 1;
    s.ic0 = s.c0 + 1;
    s.ic1 = s.c1 - 1;
    for (int r = row; r < s.r0; ++r)
      g.Set(r, column, ConsumableCell);
    Fill(g, s);
    for (int r = s.r0; r < s.ir0; ++r)
      g.Set(r, column, ConsumableCell);
    Carver carve(g, s, random);
    const Cell in{s.ir0, column};
    carve.Add(in, CollectibleCell);
    if (!carve.Way(in, random.Chance(60), 0, shape.segments, exit)) return laid;
    const int material = k == 1 ? bridgeGaps[1] + random.Range(3, 8)
                                : RunRules::BonusWallCount + shape.spare + random.Range(4, 10);
    if (!carve.Branches(shape.branches, material)) return laid;
    const int traps = k == 1 ? trapsLeft / 2 : trapsLeft;
    for (int t = 0; t < traps; ++t) {
      if (carve.Trap()) --trapsLeft;
    }
    for (int r = exit.r + 1; r <= s.r1; ++r)
      g.Set(r, exit.c, CollectibleCell);
    if (k == 1 && shape.decoy) carve.Decoy(exit.c, s.r1, bridgeGaps[1] - 3);
    row = s.r1 + 1;
    column = exit.c;
  }

  // The last bridge, the bonus run standing free, and an empty row.
  laid.lastBridgeRow = row;
  for (int i = 0; i < lastBridge; ++i)
    g.Set(row++, column, ConsumableCell);
  for (int i = 0; i < RunRules::BonusWallCount; ++i)
    g.Set(row++, column, BonusCell);
  laid.bonusColumn = column;
  laid.rows = row + 1;
  return laid;
}

LevelGrid Crop(const LevelGrid& canvas, int rows) {
  LevelGrid grid(rows, canvas.columns());
  for (int r = 0; r < rows && r < canvas.rows(); ++r) {
    for (int c = 0; c < canvas.columns(); ++c)
      grid.Set(r, c, canvas(r, c));
  }
  return grid;
}

}  // namespace

std::uint64_t StudioRandom::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int StudioRandom::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
  return lo + static_cast<int>(Next() % span);
}

GeneratedDesign Generator::Generate(std::uint64_t seed, double tier, int rows) {
  StudioRandom random(seed);
  tier = std::clamp(tier, 0.0, 1.0);
  std::optional<GeneratedDesign> closest;
  for (int tries = 1; tries <= MaxTries; ++tries) {
    const Shape shape = ShapeFor(tier, random);
    // Laid once with a short last bridge, then the bridge is lengthened until the best run has
    // just the material to spare that the tier asks for (each gap more takes one unit).
    const std::uint64_t laySeed = random.Next();
    int lastBridge = 1;
    GeneratedDesign design;
    bool fits = false;
    for (int round = 0; round < 3 && !fits; ++round) {
      LevelGrid canvas(CanvasRows, Columns);
      StudioRandom layRandom(laySeed);
      const Laid laid = Lay(canvas, shape, layRandom, lastBridge);
      if (laid.rows == 0 || laid.rows > MaxRows || (rows > 0 && laid.rows > rows)) break;
      design.grid = Crop(canvas, rows > 0 ? rows : laid.rows);
      const AutoplayPlan plan = AutoplayPlanner::Plan(design.grid);
      if (!plan.won || !plan.proven) break;
      const int surplus = plan.bonusWalls < RunRules::BonusWallCount
                              ? plan.bonusWalls - RunRules::BonusWallCount
                              : std::max(0, plan.finalLength - shape.spare);
      if (surplus == 0) {
        fits = plan.bonusWalls == RunRules::BonusWallCount;
        break;
      }
      lastBridge += surplus;
      if (lastBridge < 1 || lastBridge > 37) break;
    }
    if (!fits) continue;
    design.certificate = Certifier::Certify(design.grid);
    const Certificate& c = design.certificate;
    if (!c.plan.won || c.plan.bonusWalls != RunRules::BonusWallCount || !c.plan.proven ||
        !c.analysis.complete)
      continue;
    if (c.plan.swipes.size() < 8 || c.analysis.states > 60'000) continue;
    design.tier = tier;
    design.tries = tries;
    // The harder the tier, the more swipes off the best route that cost bonus walls. A seed
    // whose candidates never have that many gives the one that came closest.
    if (c.analysis.wrongTurns >= static_cast<int>(std::lround(tier * 3.0))) return design;
    if (!closest || c.analysis.wrongTurns > closest->certificate.analysis.wrongTurns)
      closest = std::move(design);
  }
  if (closest) return *closest;
  throw engine::Error("the generator found no design for seed " + std::to_string(seed) + " within " +
                      std::to_string(MaxTries) + " tries");
}

std::vector<GeneratedDesign> Generator::GeneratePack(
    int count, std::uint64_t seed, const std::function<void(int, const GeneratedDesign&)>& progress) {
  std::vector<GeneratedDesign> designs;
  StudioRandom seeds(seed);
  for (int i = 0; i < count; ++i) {
    const double tier = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
    designs.push_back(Generate(seeds.Next(), tier));
    if (progress) progress(i + 1, designs.back());
  }
  std::stable_sort(designs.begin(), designs.end(), [](const GeneratedDesign& a, const GeneratedDesign& b) {
    return a.certificate.Difficulty() < b.certificate.Difficulty();
  });
  return designs;
}

std::vector<PackDesign> Generator::AsPack(const std::vector<GeneratedDesign>& designs,
                                          const std::string& title, std::uint64_t seed) {
  std::vector<PackDesign> pack;
  const std::size_t digits = std::max<std::size_t>(3, std::to_string(designs.size()).size());
  for (std::size_t i = 0; i < designs.size(); ++i) {
    std::string number = std::to_string(i + 1);
    PackDesign d;
    d.fileName = number.insert(0, digits - number.size(), '0') + std::string(DesignFileExtension);
    d.design.title = title + " " + std::to_string(i + 1);
    d.design.author = "rollbridge-studio generate --seed " + std::to_string(seed);
    d.design.grid = designs[i].grid;
    d.certified = designs[i].certificate.Certified();
    pack.push_back(std::move(d));
  }
  return pack;
}
