// Cost of the rivals scene: building it (the arena, its rivals and the navigation bake at the
// first step), and one frame of the chase, headless: three enemies (one chasing over the mesh),
// two bots racing and their wings, the name labels turning to the camera. Beside them, in the
// same run, the same headless frame of the main scene's design 1 standing in the main menu, and a
// frame of the rivals scene before its run starts (the chaser waits below the ground, bots and
// wings wait).
//
// Beside the costs, a measure of the chase: how fast the chaser comes round the first pillar
// while the player runs into the corner behind it, beside a bare DetourCrowd agent with the same
// settings on the same mesh, sent to the same places on every step (BM_ChaserRoundThePillar; its
// counters are speeds in units per second, the slowest tenth of a second of each).

#include <benchmark/benchmark.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BareCrowd.h"
#include "GameModules.h"
#include "character/CharMovement.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/nav/Nav.h"
#include "engine/resources/Content.h"
#include "game/GameplayManager.h"
#include "rivals/Enemy.h"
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
    Swipe(engine::Vec2(0, -300));
    if (gameplay().state != SceneState::InGame) throw std::runtime_error("the run did not start");
  }
  void Swipe(engine::Vec2 drag) {
    engine::Input& input = engine_->GetModule<engine::Input>();
    input.BeginFrame();
    input.PressMouse(0, engine::Vec2(360, 780));
    engine_->Frame(FrameTime);
    input.BeginFrame();
    input.ReleaseMouse(0, engine::Vec2(360, 780) + drag);
    engine_->Frame(FrameTime);
  }
  engine::Engine& engine() { return *engine_; }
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

// A DetourCrowd agent with no engine around it, on a mesh baked as the scene's is, with the
// settings the chaser's agent has.
class BareChaser {
 public:
  BareChaser(engine::Engine& engine, const engine::NavAgent& like, engine::Vec3 foot)
      : bare_(engine.scene(), engine.GetModule<engine::NavWorld>().settings(), 16, 0.6f) {
    const dtCrowdAgentParams p =
        bare_.Params(like.radius(), like.height(), like.acceleration(), like.speed());
    dtPolyRef ref = 0;
    float on[3];
    bare_.query().findNearestPoly(&foot.x, reach_, &filter_, &ref, on);
    index_ = bare_.crowd().addAgent(on, &p);
  }
  void Step(engine::Vec3 target) {
    dtPolyRef ref = 0;
    float on[3];
    if (dtStatusSucceed(bare_.query().findNearestPoly(&target.x, reach_, &filter_, &ref, on)) && ref != 0 &&
        dtVdistSqr(bare_.crowd().getAgent(index_)->targetPos, on) > 1e-6f)
      bare_.crowd().requestMoveTarget(index_, ref, on);
    bare_.crowd().update(0.02f, nullptr);
  }
  engine::Vec3 position() const {
    const float* p = bare_.crowd().getAgent(index_)->npos;
    return {p[0], p[1], p[2]};
  }

 private:
  mutable BareCrowd bare_;
  dtQueryFilter filter_;
  float reach_[3] = {0.8f, 1.6f, 0.8f};
  int index_ = -1;
};

// The slowest tenth of a second of a trip sampled once a physics step, from when it first went
// faster than 4.5 units a second.
struct Slowest {
  std::vector<engine::Vec3> at;
  bool upToSpeed = false;
  float speed = 1e9f;
  void Add(engine::Vec3 p) {
    at.push_back(p);
    if (at.size() < 6) return;
    const engine::Vec3 q = at[at.size() - 6];
    const float v = glm::distance(engine::Vec2(p.x, p.z), engine::Vec2(q.x, q.z)) / 0.1f;
    upToSpeed = upToSpeed || v > 4.5f;
    if (upToSpeed) speed = std::min(speed, v);
  }
};

void BM_ChaserRoundThePillar(benchmark::State& state) {
  try {
    float chaserSlowest = 0.0f, bareSlowest = 0.0f;
    for (auto _ : state) {
      Game game("Scenes/Rivals");
      game.Start();
      engine::Engine& e = game.engine();
      Enemy* chaser = nullptr;
      for (Enemy* en : e.scene().FindComponents<Enemy>())
        if (en->object().name() == "Chaser") chaser = en;
      if (chaser == nullptr) throw std::runtime_error("no chaser");
      for (int i = 0; i < 200 && chaser->GetState() != EnemyState::Attack; ++i)
        game.Frame();
      const engine::NavAgent& agent = *chaser->GetAgent();
      BareChaser bare(e, agent, chaser->transform().position() - engine::Vec3(0, agent.baseOffset(), 0));
      Slowest ours, theirs;
      bool swiped = false;
      auto steps = [&e] { return static_cast<long>(std::floor(e.time().time / 0.02 + 1e-6)); };
      long stepped = steps();
      for (int frame = 0; frame < 600; ++frame) {
        const engine::Vec3 player = game.gameplay().GetPlayer()->transform().position();
        if (glm::distance(chaser->transform().position(), player) < 3.0f) break;
        if (!swiped && chaser->transform().position().x < 14.0f) {
          game.Swipe(engine::Vec2(300, 0));  // right, into the corner behind the pillar
          swiped = true;
        } else {
          game.Frame();
        }
        for (const long now = steps(); stepped < now; ++stepped) {
          bare.Step(game.gameplay().GetPlayer()->transform().position());
          theirs.Add(bare.position());
          ours.Add(chaser->transform().position());
        }
      }
      chaserSlowest = ours.speed;
      bareSlowest = theirs.speed;
    }
    state.counters["chaserSlowest"] = chaserSlowest;
    state.counters["bareSlowest"] = bareSlowest;
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_ChaserRoundThePillar)->Unit(benchmark::kMillisecond)->Iterations(3);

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
