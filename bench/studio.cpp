// The level studio's costs: certifying a design (the planner's best run and the walk of every
// run state for the dead ends) for each built-in design and for a 150 x 34 generated one,
// playing a plan in the real game headless with the engine and content reused between designs,
// and generating designs that are certified and verified. The goals are under 10 ms a design for
// the first two and at least 10 designs a second for the last.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "studio/Certificate.h"
#include "studio/Generator.h"
#include "studio/Pack.h"
#include "studio/RealRunVerifier.h"
#include "studio/StudioDesigns.h"

namespace {

const GeneratedDesign& Large() {
  static const GeneratedDesign design = Generator::Generate(26, 1.0, Generator::MaxRows);
  return design;
}

void Report(benchmark::State& state, const Certificate& c) {
  state.counters["swipes"] = static_cast<double>(c.plan.swipes.size());
  state.counters["plannerStates"] = static_cast<double>(c.plan.statesSearched);
  state.counters["reachableStates"] = static_cast<double>(c.analysis.states);
  state.counters["deadEnds"] = static_cast<double>(c.analysis.deadEnds);
}

void BM_CertifyBuiltIn(benchmark::State& state) {
  const LevelGrid& grid = Level::levels()[static_cast<std::size_t>(state.range(0))];
  Certificate c;
  for (auto _ : state) {
    c = Certifier::Certify(grid);
    benchmark::DoNotOptimize(c);
  }
  Report(state, c);
}
BENCHMARK(BM_CertifyBuiltIn)->DenseRange(0, 4)->ArgName("design")->Unit(benchmark::kMicrosecond);

void BM_CertifyGenerated150x34(benchmark::State& state) {
  const LevelGrid& grid = Large().grid;
  Certificate c;
  for (auto _ : state) {
    c = Certifier::Certify(grid);
    benchmark::DoNotOptimize(c);
  }
  Report(state, c);
  state.counters["rows"] = grid.rows();
  state.counters["columns"] = grid.columns();
}
BENCHMARK(BM_CertifyGenerated150x34)->Unit(benchmark::kMicrosecond);

// The shipped design whose whole run has the most states to walk.
void BM_CertifyShippedLargestWalk(benchmark::State& state) {
  const Pack pack = ReadPack(std::filesystem::path(ROLLBRIDGE_CONTENT_DIR) / "Levels" / "Endless");
  const PackDesign* largest = &pack.designs.front();
  for (const PackDesign& d : pack.designs) {
    if (d.certified["reachableStates"].get<int>() > largest->certified["reachableStates"].get<int>())
      largest = &d;
  }
  Certificate c;
  for (auto _ : state) {
    c = Certifier::Certify(largest->design.grid);
    benchmark::DoNotOptimize(c);
  }
  Report(state, c);
  state.SetLabel(largest->fileName);
}
BENCHMARK(BM_CertifyShippedLargestWalk)->Unit(benchmark::kMicrosecond);

// Baseline: the planner alone on the same design.
void BM_PlanOnlyGenerated150x34(benchmark::State& state) {
  const LevelGrid& grid = Large().grid;
  for (auto _ : state)
    benchmark::DoNotOptimize(AutoplayPlanner::Plan(grid));
}
BENCHMARK(BM_PlanOnlyGenerated150x34)->Unit(benchmark::kMicrosecond);

// One design played through the real run, win, success screen and pay-out, the five built-in
// designs in turn on one game launched once.
void BM_VerifyDesign(benchmark::State& state) {
  RealRunVerifier verifier(ROLLBRIDGE_CONTENT_DIR);
  const std::vector<StudioDesign> designs = BuiltInDesigns();
  std::vector<AutoplayPlan> plans;
  for (const StudioDesign& d : designs)
    plans.push_back(AutoplayPlanner::Plan(d.grid));
  std::size_t i = 0;
  double frames = 0.0;
  double gameSeconds = 0.0;
  for (auto _ : state) {
    const StudioDesign& d = designs[i % designs.size()];
    const Verification v = verifier.Verify(d.name, d.grid, d.mood, plans[i % designs.size()]);
    if (!v.ok) state.SkipWithError(v.failure.c_str());
    frames += static_cast<double>(v.frames);
    gameSeconds += v.gameSeconds;
    ++i;
  }
  state.counters["framesPerDesign"] = frames / static_cast<double>(i);
  state.counters["gameSecondsPerDesign"] = gameSeconds / static_cast<double>(i);
}
BENCHMARK(BM_VerifyDesign)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten designs of rising difficulty generated, certified and each played in the real game, as
// the generate command makes them (the files aside).
void BM_GenerateVerified(benchmark::State& state) {
  RealRunVerifier verifier(ROLLBRIDGE_CONTENT_DIR);
  std::uint64_t seed = 1;
  double designs = 0.0;
  for (auto _ : state) {
    const std::vector<GeneratedDesign> pack = Generator::GeneratePack(10, seed++);
    for (std::size_t i = 0; i < pack.size(); ++i) {
      const Verification v =
          verifier.Verify("generated", pack[i].grid, PackMood(i), pack[i].certificate.plan);
      if (!v.ok) state.SkipWithError(v.failure.c_str());
    }
    designs += static_cast<double>(pack.size());
  }
  state.counters["designsPerSecond"] = benchmark::Counter(designs, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GenerateVerified)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
