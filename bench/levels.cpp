// Cost of building a level: the largest design (design 4) placed, coloured and labelled in the
// real boot scene, with and without bringing its colliders into the physics world, beside the
// bare placement of the same templates at the same cells.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "GameModules.h"
#include "engine/core/Engine.h"
#include "engine/resources/Content.h"
#include "game/GameplayManager.h"
#include "game/Level.h"

namespace {

namespace fs = std::filesystem;

class Game {
 public:
  Game() : data_(fs::temp_directory_path() / ("rollbridge-bench-levels-" + std::to_string(getpid()))) {
    engine::EngineOptions options;
    options.wallClock = [] { return 1767225600.0; };
    engine_ = std::make_unique<engine::Engine>(std::move(options));
    InstallGameModules(*engine_, data_, false);
    engine_->scene().Load(engine_->GetModule<engine::Content>().LoadScene("Scenes/Main"));
    engine_->Frame(1.0 / 60.0);
    gameplay_ = engine_->scene().FindWithTag("SceneManager")->GetComponent<GameplayManager>();
    if (engine_->errors().total() != 0) throw std::runtime_error("the boot scene reported errors");
  }
  ~Game() {
    engine_.reset();
    std::error_code ec;
    fs::remove_all(data_, ec);
  }
  engine::Engine& engine() { return *engine_; }
  GameplayManager& gameplay() { return *gameplay_; }
  // Takes the level down and out of the physics world, as between two levels.
  void Clear() {
    gameplay_->EndSession();
    engine_->PhysicsStep();
    engine_->scene().FlushDestroyed();
  }

 private:
  fs::path data_;
  std::unique_ptr<engine::Engine> engine_;
  GameplayManager* gameplay_ = nullptr;
};

void BM_SetupGameDesign4(benchmark::State& state) {
  Game game;
  for (auto _ : state) {
    state.PauseTiming();
    game.Clear();
    state.ResumeTiming();
    game.gameplay().SetupGame(4, Level::level4());
  }
  state.counters["objects"] = static_cast<double>(game.engine().scene().objectCount());
}
BENCHMARK(BM_SetupGameDesign4)->Unit(benchmark::kMillisecond);

// The same, and the first physics step that registers every collider of the level with Bullet.
void BM_SetupGameDesign4WithPhysics(benchmark::State& state) {
  Game game;
  for (auto _ : state) {
    state.PauseTiming();
    game.Clear();
    state.ResumeTiming();
    game.gameplay().SetupGame(4, Level::level4());
    game.engine().PhysicsStep();
  }
}
BENCHMARK(BM_SetupGameDesign4WithPhysics)->Unit(benchmark::kMillisecond);

// Taking the level down again: destruction, removal from Bullet, freeing.
void BM_ClearDesign4(benchmark::State& state) {
  Game game;
  game.engine().PhysicsStep();
  for (auto _ : state) {
    game.Clear();
    state.PauseTiming();
    game.gameplay().SetupGame(4, Level::level4());
    game.engine().PhysicsStep();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ClearDesign4)->Unit(benchmark::kMillisecond);

// Baseline: the engine's placement of the same templates at the same cells, under one parent,
// with no colouring, labels, player set-up or physics.
void BM_BaselinePlaceTheSameCells(benchmark::State& state) {
  Game game;
  game.Clear();
  engine::Content& content = game.engine().GetModule<engine::Content>();
  const engine::Object* protos[8] = {};
  protos[StartCell] = &content.LoadTemplate("Prefabs/Player/Player")->root();
  protos[CollectibleCell] = &content.LoadTemplate("Prefabs/SceneObjects/CollectibleWall")->root();
  protos[ConsumableCell] = &content.LoadTemplate("Prefabs/SceneObjects/ConsumableWall")->root();
  protos[StaticWallSector1] = protos[StaticWallSector2] = protos[StaticWallSector3] =
      &content.LoadTemplate("Prefabs/SceneObjects/StaticWall")->root();
  protos[BonusCell] = &content.LoadTemplate("Prefabs/EndLevel/EndLevelWall")->root();
  const engine::Object& ground = content.LoadTemplate("Prefabs/SceneObjects/Ground")->root();
  const LevelGrid& grid = Level::level4();
  engine::Scene& scene = game.engine().scene();
  for (auto _ : state) {
    engine::Object& world = scene.CreateObject("World");
    for (int r = 0; r < grid.rows(); ++r) {
      for (int c = 0; c < grid.columns(); ++c) {
        const int code = grid(r, c);
        if (code < StartCell || code > BonusCell) continue;
        const engine::Vec3 at(static_cast<float>(r), 0.0f, static_cast<float>(c));
        scene.Instantiate(*protos[code], &world, at, engine::IdentityQuat());
        if (code == StartCell || code == CollectibleCell) {
          scene.Instantiate(ground, &world, at - engine::Vec3(0, 0.5f, 0), engine::IdentityQuat());
        }
      }
    }
    state.PauseTiming();
    scene.Destroy(world);
    game.engine().PhysicsStep();
    scene.FlushDestroyed();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BaselinePlaceTheSameCells)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
