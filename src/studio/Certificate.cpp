/*
 * Runs the planner on a grid, hands its plan to the analyser, and turns both results into a
 * certificate whose figures can be scored and written as JSON. Certify does the costly work once;
 * Difficulty and Certified then read the stored plan and analysis without searching again.
 */
#include "studio/Certificate.h"

#include <algorithm>
#include <chrono>

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int Certificate::Difficulty() const {
  // Returns before the spare term, because spareMaterial() is 0 for a plan that is not won and
  // would add 8.
  if (!plan.won) return 0;
  // 10 swipes, 2 wrong turns, 1 of them deadly, and 3 spare give 10 + 4 + 3 + 5 = 22.
  return static_cast<int>(plan.swipes.size()) + 2 * analysis.wrongTurns + 3 * analysis.deadlyTurns +
         std::max(0, 8 - spareMaterial());
}

nlohmann::json Certificate::Certified() const {
  nlohmann::json j;
  j["winnable"] = plan.won;
  j["bonusWalls"] = plan.bonusWalls;
  j["coins"] = plan.coins;
  j["swipes"] = plan.swipes.size();
  j["proven"] = plan.proven;
  j["plan"] = SwipeLetters(plan.swipes);
  j["spareMaterial"] = spareMaterial();
  j["statesSearched"] = plan.statesSearched;
  j["reachableStates"] = analysis.states;
  j["complete"] = analysis.complete;
  j["deadEnds"] = analysis.deadEnds;
  j["intoDeadEnd"] = SwipeLetters(analysis.intoDeadEnd);
  j["losingStates"] = analysis.losingStates;
  j["wrongTurns"] = analysis.wrongTurns;
  j["deadlyTurns"] = analysis.deadlyTurns;
  j["difficulty"] = Difficulty();
  return j;
}

Certificate Certifier::Certify(const LevelGrid& grid) {
  Certificate c;
  auto start = std::chrono::steady_clock::now();
  c.plan = AutoplayPlanner::Plan(grid);
  c.planMilliseconds = MillisecondsSince(start);
  // Restarted so that the walk's time leaves out the planning.
  start = std::chrono::steady_clock::now();
  c.analysis = CourseAnalyser::Analyse(grid, c.plan);
  c.analysisMilliseconds = MillisecondsSince(start);
  return c;
}

std::string SwipeLetters(const std::vector<Direction>& swipes) {
  std::string letters;
  for (const Direction d : swipes)
    letters += DirectionName(d)[0];
  return letters;
}

std::string SwipeWords(const std::vector<Direction>& swipes) {
  std::string words;
  for (const Direction d : swipes)
    words += (words.empty() ? "" : ", ") + std::string(DirectionName(d));
  return words;
}
