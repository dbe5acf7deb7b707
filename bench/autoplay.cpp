// Headless autoplay of the five designs in a row, start-up included: the boot scene loaded, each
// level planned, swiped through the real scene and physics, won and paid out, the next one built.
// "speedup" is game seconds per wall second; the issue asks for at least 2,000.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "GameModules.h"
#include "autoplay/Autoplay.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/resources/Content.h"

namespace {

namespace fs = std::filesystem;

constexpr double FrameTime = 1.0 / 60.0;
constexpr double Epoch = 1767225600.0;

// One launch as the headless app makes it: a fresh data folder, the engine and its modules, the
// boot scene (which builds the stored level).
class Launch {
 public:
  explicit Launch(const fs::path& data) {
    fs::remove_all(data);
    engine_ = std::make_unique<engine::Engine>();
    engine_->UseSimulatedClock(Epoch);
    InstallGameModules(*engine_, data, false);
    engine_->scene().Load(engine_->GetModule<engine::Content>().LoadScene("Scenes/Main"));
  }
  engine::Engine& engine() { return *engine_; }
  void Frame(Autoplay* autoplay) {
    engine::Input& input = engine_->GetModule<engine::Input>();
    input.BeginFrame();
    if (autoplay != nullptr) autoplay->BeforeFrame(*engine_);
    engine_->Frame(FrameTime);
  }

 private:
  std::unique_ptr<engine::Engine> engine_;
};

fs::path DataFolder() {
  return fs::temp_directory_path() / ("rollbridge-bench-autoplay-" + std::to_string(getpid()));
}

double PlayFiveLevels(const fs::path& data) {
  Launch launch(data);
  Autoplay autoplay(5);
  while (!autoplay.finished())
    launch.Frame(&autoplay);
  if (autoplay.failed() || launch.engine().errors().total() != 0)
    throw std::runtime_error("autoplay did not finish cleanly");
  return launch.engine().time().time;
}

void BM_AutoplayFiveDesigns(benchmark::State& state) {
  const fs::path data = DataFolder();
  double gameSeconds = 0.0;
  double last = 0.0;
  for (auto _ : state) {
    last = PlayFiveLevels(data);
    gameSeconds += last;
  }
  fs::remove_all(data);
  state.counters["gameSeconds"] = last;
  state.counters["speedup"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutoplayFiveDesigns)->Unit(benchmark::kMillisecond)->UseRealTime();

// Where the time goes: the launch alone (engine, modules, boot scene, first level, first frame)...
void BM_StartUp(benchmark::State& state) {
  const fs::path data = DataFolder();
  for (auto _ : state) {
    Launch launch(data);
    launch.Frame(nullptr);
  }
  fs::remove_all(data);
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->UseRealTime();

// ...and one game second of a level standing in the main menu: the character idle, the menu's
// swipe hint playing, physics stepping over the standing player and probes.
void BM_StandingSecond(benchmark::State& state) {
  const fs::path data = DataFolder();
  Launch launch(data);
  for (int i = 0; i < 60; ++i)
    launch.Frame(nullptr);
  for (auto _ : state) {
    for (int i = 0; i < 60; ++i)
      launch.Frame(nullptr);
  }
  fs::remove_all(data);
  state.counters["speedup"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StandingSecond)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
