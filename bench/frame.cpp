// Cost of one whole frame of the game as a player sees it: the real boot scene with design 4 (the
// largest) built, advanced and drawn at 720 × 1560 through whatever OpenGL the machine has
// (software llvmpipe on a build machine). Two moments: the main menu standing still, and a run
// the game plays by itself from the first swipe to the success screen. Beside each, in the same
// run, the same frames with the headless backend (the simulation and the frame's gathering
// without drawing), so that what drawing costs can be read off.
//
// Counters: draw calls of the whole frame and of the level alone (everything but the canvas),
// for the run their median and the most of either, the mesh instances, and for the run the median
// and the 95th percentile of the frame time.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameModules.h"
#include "autoplay/Autoplay.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/desktop/GlContext.h"
#include "engine/resources/Content.h"
#include "engine/storage/Preferences.h"
#include "game/GameplayManager.h"
#include "game/PlayerPreferences.h"
#include "ui/GUIManager.h"

namespace {

namespace fs = std::filesystem;

constexpr double FrameTime = 1.0 / 60.0;
constexpr int Width = 720;
constexpr int Height = 1560;

// The game as the app runs it headless, with stored level 4 so that design 4 stands.
class Game {
 public:
  explicit Game(bool gl)
      : data_(fs::temp_directory_path() / ("rollbridge-bench-frame-" + std::to_string(getpid()))) {
    if (gl) {
      std::string why;
      context_ = engine::OffscreenGlContext::Create(&why);
      if (!context_) throw std::runtime_error(why);
    }
    engine_ = std::make_unique<engine::Engine>();
    engine_->UseSimulatedClock(1767225600.0);
    InstallGameModules(*engine_, data_, gl);
    engine_->GetModule<engine::Preferences>().SetInt(PlayerPreferences::LEVEL, 4);
    engine_->scene().Load(engine_->GetModule<engine::Content>().LoadScene("Scenes/Main"));
    renderer_ = &engine_->GetModule<engine::Renderer>();
    // Until the main menu has settled over the level.
    for (int i = 0; i < 60 && !MenuSettled(); ++i)
      Frame(nullptr);
    if (!MenuSettled() || gameplay().GetBuiltLevel() != 4)
      throw std::runtime_error("design 4 never stood in the main menu");
    if (engine_->errors().total() != 0) throw std::runtime_error("the boot scene reported errors");
  }
  ~Game() {
    engine_.reset();  // its renderer's GL objects go while the context is current
    context_.reset();
    std::error_code ec;
    fs::remove_all(data_, ec);
  }

  // One frame as the app makes it: input, the game's own driving, the engine, the drawing.
  void Frame(Autoplay* autoplay) {
    engine_->GetModule<engine::Input>().BeginFrame();
    if (autoplay) autoplay->BeforeFrame(*engine_);
    engine_->Frame(FrameTime);
    renderer_->Render(Width, Height);
    if (context_) glFinish();
  }

  int DrawCalls() const { return renderer_->drawCalls(); }
  // The sky, the meshes and the world's labels and particles: all but the canvas on top.
  int LevelDrawCalls() const {
    const engine::RenderFrame& f = renderer_->lastFrame();
    return f.DrawCalls() - static_cast<int>(f.screen.batches.size());
  }
  std::size_t Instances() const { return renderer_->lastFrame().InstanceCount(); }
  std::string Description() const { return context_ ? context_->Description() : "headless"; }

 private:
  GameplayManager& gameplay() {
    return *engine_->scene().FindWithTag("SceneManager")->GetComponent<GameplayManager>();
  }
  bool MenuSettled() {
    engine::Object* ui = engine_->scene().FindWithTag("GUIManager");
    return ui && ui->GetComponent<UI::GUIManager>()->guiActiveState == UI::UIState::MainMenu &&
           gameplay().GetPlayer() != nullptr;
  }

  fs::path data_;
  std::unique_ptr<engine::OffscreenGlContext> context_;
  std::unique_ptr<engine::Engine> engine_;
  engine::Renderer* renderer_ = nullptr;
};

void MainMenuFrames(benchmark::State& state, bool gl) {
  try {
    Game game(gl);
    for (auto _ : state)
      game.Frame(nullptr);
    state.counters["draw_calls"] = game.DrawCalls();
    state.counters["level_draw_calls"] = game.LevelDrawCalls();
    state.counters["instances"] = static_cast<double>(game.Instances());
    state.SetLabel(game.Description());
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

// Frames of design 4 played through to the success screen; each benchmark iteration is one frame,
// and a new game starts whenever the level has been won and paid.
void RunFrames(benchmark::State& state, bool gl) {
  try {
    std::unique_ptr<Game> game;
    std::unique_ptr<Autoplay> autoplay;
    std::vector<double> seconds;
    std::vector<int> drawCalls;
    int mostDrawCalls = 0, mostLevelDrawCalls = 0;
    for (auto _ : state) {
      if (!game || autoplay->finished()) {
        state.PauseTiming();
        game.reset();
        game = std::make_unique<Game>(gl);
        autoplay = std::make_unique<Autoplay>(1);
        state.ResumeTiming();
      }
      const auto start = std::chrono::steady_clock::now();
      game->Frame(autoplay.get());
      seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      drawCalls.push_back(game->DrawCalls());
      mostDrawCalls = std::max(mostDrawCalls, game->DrawCalls());
      mostLevelDrawCalls = std::max(mostLevelDrawCalls, game->LevelDrawCalls());
    }
    if (autoplay && autoplay->failed()) state.SkipWithError("the autoplay did not win design 4");
    std::sort(seconds.begin(), seconds.end());
    if (!seconds.empty()) {
      state.counters["median_ms"] = 1000.0 * seconds[seconds.size() / 2];
      state.counters["p95_ms"] = 1000.0 * seconds[seconds.size() * 95 / 100];
    }
    std::sort(drawCalls.begin(), drawCalls.end());
    if (!drawCalls.empty()) state.counters["median_draw_calls"] = drawCalls[drawCalls.size() / 2];
    state.counters["most_draw_calls"] = mostDrawCalls;
    state.counters["most_level_draw_calls"] = mostLevelDrawCalls;
    if (game) state.SetLabel(game->Description());
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

void BM_FrameDesign4MainMenuGl(benchmark::State& state) {
  MainMenuFrames(state, true);
}
BENCHMARK(BM_FrameDesign4MainMenuGl)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Baseline: the same frames without drawing.
void BM_FrameDesign4MainMenuHeadless(benchmark::State& state) {
  MainMenuFrames(state, false);
}
BENCHMARK(BM_FrameDesign4MainMenuHeadless)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A whole run is some 1,700 frames; 3,000 iterations see it through at least once.
void BM_FrameDesign4RunGl(benchmark::State& state) {
  RunFrames(state, true);
}
BENCHMARK(BM_FrameDesign4RunGl)->Unit(benchmark::kMillisecond)->Iterations(3000);

void BM_FrameDesign4RunHeadless(benchmark::State& state) {
  RunFrames(state, false);
}
BENCHMARK(BM_FrameDesign4RunHeadless)->Unit(benchmark::kMillisecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
