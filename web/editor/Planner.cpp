// The level editor's planner: the studio's certificate of a design (the autoplay's planner and the
// dead-end walk), its design file and its share code, compiled to WebAssembly on their own, without
// the engine's scene, physics or rendering, and run in the editor's Web Worker (planner-worker.js).
//
// One call, planner_call(request), takes a JSON request and answers in JSON:
//   {"op": "certify", "design": D}       the verdict: what `rollbridge-studio plan --json` says of
//                                        the design (certified figures, deadEndCell, times), and
//                                        beside it the plan's rest cells, the cells of every dead
//                                        end, why no win is possible, the design file and its code
//   {"op": "parse", "text": T, "name": N} a design file read as `plan` reads it
//   {"op": "decode", "code": C}           a share code read as the game's --design reads it
//   {"op": "builtin", "n": 1..5}          a built-in design
// where a design D is {"title", "author", "rows", "columns", "cells"}: the cells row after row,
// one design-file character each. What cannot be done comes back as {"problem": "..."}.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "autoplay/AutoplayPlanner.h"
#include "autoplay/GridRun.h"
#include "game/Level.h"
#include "studio/Certificate.h"
#include "studio/DesignCode.h"
#include "studio/DesignFile.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#define EMSCRIPTEN_KEEPALIVE
#endif

namespace {

using nlohmann::json;

json DesignJson(const DesignFile& design) {
  std::string cells;
  cells.reserve(static_cast<std::size_t>(design.grid.rows() * design.grid.columns()));
  for (int r = 0; r < design.grid.rows(); ++r)
    for (int c = 0; c < design.grid.columns(); ++c)
      cells += DesignCellCharacter(design.grid(r, c));
  return {{"title", design.title},
          {"author", design.author},
          {"rows", design.grid.rows()},
          {"columns", design.grid.columns()},
          {"cells", cells}};
}

// The editor's grid as a design; raises engine::Error for what the editor should never send.
DesignFile FromJson(const json& j) {
  DesignFile design;
  design.title = j.at("title").get<std::string>();
  design.author = j.value("author", std::string());
  const int rows = j.at("rows").get<int>();
  const int columns = j.at("columns").get<int>();
  const std::string cells = j.at("cells").get<std::string>();
  if (rows < 1 || columns < 1 || rows > MaxDesignRows || columns > MaxDesignColumns ||
      cells.size() != static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns))
    throw engine::Error("the grid's size and its cells do not agree");
  design.grid = LevelGrid(rows, columns);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::int32_t code = DesignCellCode(cells[i]);
    if (code < 0) throw engine::Error("the grid holds a cell character no design has");
    design.grid.Set(static_cast<int>(i / static_cast<std::size_t>(columns)),
                    static_cast<int>(i % static_cast<std::size_t>(columns)), code);
  }
  return design;
}

json Cell(GridCell cell) {
  return json::array({cell.row, cell.column});
}

// The cells the run can come to rest on with no win left: every run state is walked as the
// certificate's dead-end walk does, and a state from which no swipes reach the bonus run marks
// its cell. Empty when the walk would pass `limit` states (the certificate then says "at least").
std::vector<GridCell> DeadEndCells(const LevelGrid& grid, std::size_t limit) {
  const GridRun::Course course(grid);
  const auto words = static_cast<std::size_t>(course.pickupWords());
  constexpr std::array<Direction, 4> Directions = {Direction::Up, Direction::Down, Direction::Left,
                                                   Direction::Right};
  struct State {
    int cell;
    int length;
    std::vector<std::uint64_t> gone;
    std::vector<int> next;  // states a swipe leads to
    bool wins = false;      // a swipe from here reaches the bonus run
  };
  std::vector<State> states;
  std::unordered_map<std::string, int> index;
  const auto find = [&](int cell, int length, const std::vector<std::uint64_t>& gone) {
    std::string key(sizeof cell + words * sizeof(std::uint64_t), '\0');
    std::memcpy(key.data(), &cell, sizeof cell);
    std::memcpy(key.data() + sizeof cell, gone.data(), words * sizeof(std::uint64_t));
    const auto [at, added] = index.try_emplace(std::move(key), static_cast<int>(states.size()));
    if (added) states.push_back({cell, length, gone, {}});
    return at->second;
  };
  find(course.start(), 1, std::vector<std::uint64_t>(words, 0));
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states.size() > limit) return {};
    for (const Direction d : Directions) {
      std::vector<std::uint64_t> gone = states[i].gone;
      GridRun::State s{states[i].cell, states[i].length, 0, false};
      SwipeOutcome outcome;
      if (!GridRun::Slide(course, s, gone.data(), d, outcome, false)) continue;
      if (s.bonusStage) {
        states[i].wins = true;
      } else {
        const int n = find(s.cell, s.length, gone);
        states[i].next.push_back(n);
      }
    }
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t i = states.size(); i-- > 0;) {
      if (states[i].wins) continue;
      for (const int n : states[i].next) {
        if (states[static_cast<std::size_t>(n)].wins) {
          states[i].wins = changed = true;
          break;
        }
      }
    }
  }
  std::vector<GridCell> cells;
  for (const State& s : states) {
    const GridCell cell = course.CellOf(s.cell);
    if (!s.wins && std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
  }
  return cells;
}

// Why a design that holds a start and a bonus run cannot be won.
std::string WhyNoWin(const DesignFile& design, const AutoplayPlan& plan) {
  if (!plan.proven)
    return "no win found: the search stopped at " + std::to_string(plan.statesSearched) + " states";
  // With every gap turned into material the roll never runs short: a win then means that only the
  // material stood in the way.
  LevelGrid plenty = design.grid;
  for (int r = 0; r < plenty.rows(); ++r)
    for (int c = 0; c < plenty.columns(); ++c)
      if (plenty(r, c) == ConsumableCell) plenty.Set(r, c, CollectibleCell);
  if (AutoplayPlanner::Plan(plenty).won)
    return "not enough material: the gaps on every way into the bonus run need more than the roll can gather";
  return "the bonus run cannot be reached: no slides lead from the start into it";
}

// What a design file would refuse of the editor's grid, in the words of the file's own messages.
std::string GridProblem(const DesignFile& design) {
  int starts = 0;
  int bonus = 0;
  for (int r = 0; r < design.grid.rows(); ++r) {
    for (int c = 0; c < design.grid.columns(); ++c) {
      starts += design.grid(r, c) == StartCell;
      bonus += design.grid(r, c) == BonusCell;
    }
  }
  if (starts == 0) return "no start cell: a design needs one 'S'";
  if (starts > 1) return std::to_string(starts) + " start cells: a design has exactly one 'S'";
  if (bonus == 0) return "no bonus wall: a design needs at least one 'x'";
  if (const std::string problem = DesignHeaderValueProblem(design.title); !problem.empty())
    return "the title " + problem;
  if (!design.author.empty()) {
    if (const std::string problem = DesignHeaderValueProblem(design.author); !problem.empty())
      return "the author " + problem;
  }
  return {};
}

json Certify(const DesignFile& design) {
  if (const std::string problem = GridProblem(design); !problem.empty()) return {{"problem", problem}};
  const std::string file = WriteDesign(design);
  const Certificate cert = Certifier::Certify(design.grid);
  json j;
  j["name"] = design.title;
  j["title"] = design.title;
  j["rows"] = design.grid.rows();
  j["columns"] = design.grid.columns();
  j["certified"] = cert.Certified();
  j["planMilliseconds"] = cert.planMilliseconds;
  j["analysisMilliseconds"] = cert.analysisMilliseconds;
  if (!cert.analysis.intoDeadEnd.empty()) j["deadEndCell"] = Cell(cert.analysis.deadEndCell);
  j["restCells"] = json::array();
  for (const GridCell& cell : cert.plan.restCells)
    j["restCells"].push_back(Cell(cell));
  j["deadEndCells"] = json::array();
  if (cert.analysis.deadEnds > 0) {
    for (const GridCell& cell : DeadEndCells(design.grid, CourseAnalyser::DefaultStateLimit))
      j["deadEndCells"].push_back(Cell(cell));
  }
  j["start"] = Cell(GridRun::Course(design.grid).CellOf(GridRun::Course(design.grid).start()));
  if (!cert.winnable()) j["why"] = WhyNoWin(design, cert.plan);
  j["file"] = file;
  j["code"] = EncodeDesign(design);
  return j;
}

json Answer(const json& request) {
  const std::string op = request.at("op").get<std::string>();
  if (op == "certify") return Certify(FromJson(request.at("design")));
  if (op == "parse") {
    return {{"design", DesignJson(ParseDesign(request.at("text").get<std::string>(),
                                              request.value("name", std::string("the file"))))}};
  }
  if (op == "decode") return {{"design", DesignJson(DecodeDesign(request.at("code").get<std::string>()))}};
  if (op == "builtin") {
    const int n = request.at("n").get<int>();
    if (n < 1 || n > static_cast<int>(Level::levels().size()))
      throw engine::Error("no built-in design " + std::to_string(n));
    DesignFile design;
    design.title = "Level " + std::to_string(n);
    design.grid = Level::levels()[static_cast<std::size_t>(n - 1)];
    return {{"design", DesignJson(design)}};
  }
  throw engine::Error("unknown request " + op);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* planner_call(const char* request) {
  static std::string answer;
  try {
    answer = Answer(json::parse(request)).dump();
  } catch (const std::exception& e) {
    answer = json{{"problem", e.what()}}.dump();
  }
  return answer.c_str();
}
