// Cost of the rivals scene: building it (the arena, its rivals and the navigation bake at the
// first step), and one frame of the chase, headless: three enemies (one chasing over the mesh),
// two bots racing and their wings, the name labels turning to the camera. Beside them, in the
// same run, the same headless frame of the main scene's design 1 standing in the main menu, and a
// frame of the rivals scene before its run starts (the chaser already walks; bots and wings wait).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "GameModules.h"
#include "character/CharMovement.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/resources/Content.h"
#include "game/GameplayManager.h"
#include "ui/GUIManager.h"

namespace {

namespace fs = std::filesystem;

constexpr double FrameTime = 1.0 / 60.0;

class Game {
 public:
  explicit Game(const char* scene)
      : data_(fs::temp_directory_path() / ("rollbridge-bench-rivals-" + std::to_string(getpid()))) {
    engine_ = std::make_unique<engine::Engine>();
    engine_->UseSimulatedClock(1767225600.0);
    InstallGameModules(*engine_, data_, false);
    engine_->scene().Load(engine_->GetModule<engine::Content>().LoadScene(scene));
    for (int i = 0; i < 60 && !Settled(); ++i)
      Frame();
    if (!Settled()) throw std::runtime_error(std::string(scene) + " never settled in the main menu");
  }
  ~Game() {
    engine_.reset();
    std::error_code ec;
    fs::remove_all(data_, ec);
  }

  void Frame() {
    engine_->GetModule<engine::Input>().BeginFrame();
    engine_->Frame(FrameTime);
  }
  // A swipe into the near wall: the run starts and the player stands.
  void Start() {
    engine::Input& input = engine_->GetModule<engine::Input>();
    input.BeginFrame();
    input.PressMouse(0, engine::Vec2(360, 780));
    engine_->Frame(FrameTime);
    input.BeginFrame();
    input.ReleaseMouse(0, engine::Vec2(360, 480));
    engine_->Frame(FrameTime);
    if (gameplay().state != SceneState::InGame) throw std::runtime_error("the run did not start");
  }
  GameplayManager& gameplay() { return engine_->scene().RequireWithTag<GameplayManager>("SceneManager"); }
  std::size_t errors() const { return engine_->errors().total(); }

 private:
  bool Settled() {
    return engine_->scene().RequireWithTag<UI::GUIManager>("GUIManager").guiActiveState ==
               UI::UIState::MainMenu &&
           gameplay().GetPlayer() != nullptr;
  }

  fs::path data_;
  std::unique_ptr<engine::Engine> engine_;
};

void BM_RivalsSceneBuild(benchmark::State& state) {
  try {
    for (auto _ : state) {
      Game game("Scenes/Rivals");
      state.PauseTiming();
      benchmark::DoNotOptimize(game.errors());
      state.ResumeTiming();
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_RivalsSceneBuild)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Each iteration is one frame of the chase; the player stands still, and when the chaser has
// struck a new game starts, so that every timed frame is one of a run in progress.
void BM_RivalsChaseFrame(benchmark::State& state) {
  try {
    std::unique_ptr<Game> game;
    for (auto _ : state) {
      if (!game || game->gameplay().state != SceneState::InGame) {
        state.PauseTiming();
        game.reset();
        game = std::make_unique<Game>("Scenes/Rivals");
        game->Start();
        state.ResumeTiming();
      }
      game->Frame();
    }
    if (game && game->errors() != 0) state.SkipWithError("the rivals scene reported errors");
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_RivalsChaseFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void MenuFrames(benchmark::State& state, const char* scene) {
  try {
    Game game(scene);
    for (auto _ : state)
      game.Frame();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

// Baseline: the main scene's level standing in the main menu.
void BM_MainSceneMenuFrame(benchmark::State& state) {
  MenuFrames(state, "Scenes/Main");
}
BENCHMARK(BM_MainSceneMenuFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RivalsSceneMenuFrame(benchmark::State& state) {
  MenuFrames(state, "Scenes/Rivals");
}
BENCHMARK(BM_RivalsSceneMenuFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
