// Cost of planning the autoplay swipes of each shipped design, beside replaying the plan on the
// grid model alone.

#include <benchmark/benchmark.h>

#include "autoplay/AutoplayPlanner.h"

namespace {

void BM_PlanDesign(benchmark::State& state) {
  const LevelGrid& grid = Level::levels()[static_cast<std::size_t>(state.range(0))];
  AutoplayPlan plan;
  for (auto _ : state) {
    plan = AutoplayPlanner::Plan(grid);
    benchmark::DoNotOptimize(plan);
  }
  state.counters["states"] = static_cast<double>(plan.statesSearched);
  state.counters["swipes"] = static_cast<double>(plan.swipes.size());
  state.counters["walls"] = plan.bonusWalls;
}
BENCHMARK(BM_PlanDesign)->DenseRange(0, 4)->ArgName("design")->Unit(benchmark::kMicrosecond);

// All five, as the autoplay of a full cycle needs them.
void BM_PlanAllDesigns(benchmark::State& state) {
  for (auto _ : state) {
    for (const LevelGrid& grid : Level::levels())
      benchmark::DoNotOptimize(AutoplayPlanner::Plan(grid));
  }
}
BENCHMARK(BM_PlanAllDesigns)->Unit(benchmark::kMicrosecond);

// Baseline: playing the finished plan through the grid model.
void BM_ReplayPlan(benchmark::State& state) {
  const LevelGrid& grid = Level::levels()[static_cast<std::size_t>(state.range(0))];
  const AutoplayPlan plan = AutoplayPlanner::Plan(grid);
  for (auto _ : state) {
    GridRun run(grid);
    for (Direction d : plan.swipes)
      benchmark::DoNotOptimize(run.Swipe(d));
  }
}
BENCHMARK(BM_ReplayPlan)->DenseRange(0, 4)->ArgName("design")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
