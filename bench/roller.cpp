// Cost of one press of U on the Workshop's roller with many parts already there: the part placed,
// grouped with the roller's stack, and the deformation it asks for done at once (as the next drawn
// frame would), beside placing the same part template with nothing else.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "GameModules.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/deform/ModifierStack.h"
#include "engine/render/MeshFilter.h"
#include "engine/resources/Content.h"
#include "roll/Roller.h"

namespace {

namespace fs = std::filesystem;

class Workshop {
 public:
  Workshop() : data_(fs::temp_directory_path() / ("rollbridge-bench-roller-" + std::to_string(getpid()))) {
    engine::EngineOptions options;
    options.wallClock = [] { return 1767225600.0; };
    engine_ = std::make_unique<engine::Engine>(std::move(options));
    InstallGameModules(*engine_, data_, false);
    engine_->scene().Load(engine_->GetModule<engine::Content>().LoadScene("Scenes/Workshop"));
    engine_->Frame(1.0 / 60.0);
    for (engine::Object* root : engine_->scene().roots()) {
      root->ForEachInTree([&](engine::Object& o) {
        if (roller_ == nullptr) roller_ = o.GetComponent<Entities::Roller>();
      });
    }
    if (roller_ == nullptr || engine_->errors().total() != 0)
      throw std::runtime_error("the Workshop has no roller, or reported errors");
  }
  Workshop(const Workshop&) = delete;
  Workshop& operator=(const Workshop&) = delete;
  ~Workshop() {
    engine_.reset();
    std::error_code ec;
    fs::remove_all(data_, ec);
  }

  // A press as a headless frame sees it: nothing is drawn, so nothing is deformed.
  void Press() {
    roller_->AddToRoll();
    engine_->scene().FlushDestroyed();
  }
  // What a drawn frame asks of the roll: each piece's mesh, deformed where it must be.
  void Draw() {
    const engine::Mesh* mesh = roller_->object().GetComponent<engine::MeshFilter>()->drawnMesh().get();
    benchmark::DoNotOptimize(mesh);
    for (engine::Object* part : roller_->parts()) {
      mesh = part->GetComponent<engine::MeshFilter>()->drawnMesh().get();
      benchmark::DoNotOptimize(mesh);
    }
  }
  std::size_t parts() const { return roller_->parts().size(); }
  // Presses until the roller has `count` parts, then draws once: where a measurement starts.
  void Grow(std::size_t count) {
    while (parts() < count)
      Press();
    Draw();
  }
  engine::Engine& engine() { return *engine_; }
  Entities::Roller& roller() { return *roller_; }

 private:
  fs::path data_;
  std::unique_ptr<engine::Engine> engine_;
  Entities::Roller* roller_ = nullptr;
};

// state.range(0): parts there before the timed presses (the Workshop starts with two).
void BM_PressU(benchmark::State& state) {
  Workshop w;
  w.Grow(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    w.Press();
    state.PauseTiming();
    w.Draw();
    state.ResumeTiming();
  }
  state.counters["partsAtEnd"] = static_cast<double>(w.parts());
}
BENCHMARK(BM_PressU)->Arg(100)->Arg(1000)->Arg(3000)->Iterations(200)->Unit(benchmark::kMicrosecond);

// The press and a drawn frame after it, every piece's mesh asked for as the renderer does: this
// grows with the parts as drawing them does, once per piece.
void BM_PressUThenDraw(benchmark::State& state) {
  Workshop w;
  w.Grow(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    w.Press();
    w.Draw();
  }
  state.counters["partsAtEnd"] = static_cast<double>(w.parts());
  state.counters["perPart"] =
      benchmark::Counter(static_cast<double>(w.parts()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PressUThenDraw)->Arg(100)->Arg(1000)->Arg(3000)->Iterations(20)->Unit(benchmark::kMicrosecond);

// Baseline: the same part template placed under the roller, nothing grouped or deformed.
void BM_PlacePartOnly(benchmark::State& state) {
  Workshop w;
  const auto part = w.engine().GetModule<engine::Content>().LoadTemplate("Prefabs/Player/RollObj");
  engine::Object& parent = w.roller().object();
  for (auto _ : state) {
    w.engine().scene().Instantiate(part->root(), &parent, engine::Vec3(0), engine::IdentityQuat());
    w.engine().scene().FlushDestroyed();
  }
}
BENCHMARK(BM_PlacePartOnly)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
