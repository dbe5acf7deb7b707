// Cost of the engine core per frame and of placing and destroying template copies.

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

namespace {

struct Idle : engine::Component {
  void OnTick() override {}
};

struct Payload : engine::Component {
  int value = 0;
};

// One frame of a scene of 1,000 objects, each with a frame-tick component that does nothing.
void BM_FrameWith1000TickingObjects(benchmark::State& state) {
  engine::Engine e;
  for (int i = 0; i < 1000; ++i)
    e.scene().CreateObject("O" + std::to_string(i)).AddComponent<Idle>();
  e.Frame(1.0 / 60.0);
  for (auto _ : state)
    e.Frame(1.0 / 60.0);
  state.counters["objects"] = static_cast<double>(e.scene().objectCount());
}
BENCHMARK(BM_FrameWith1000TickingObjects)->Unit(benchmark::kMicrosecond);

// Baseline: the same frame with nothing in the scene.
void BM_EmptyFrame(benchmark::State& state) {
  engine::Engine e;
  for (auto _ : state)
    e.Frame(1.0 / 60.0);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// Places 1,000 copies of a five-object template under one parent, then destroys them.
void BM_PlaceAndDestroy1000Copies(benchmark::State& state) {
  engine::Engine e;
  engine::Object proto("Cell");
  proto.AddComponent<Payload>();
  for (int i = 0; i < 4; ++i) {
    auto child = std::make_unique<engine::Object>("Part" + std::to_string(i));
    child->AddComponent<Payload>();
    proto.AddDetachedChild(std::move(child));
  }
  engine::Object& world = e.scene().CreateObject("World");
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      e.scene().Instantiate(proto, &world, engine::Vec3(static_cast<float>(i), 0, 0), engine::IdentityQuat());
    }
    e.Frame(1.0 / 60.0);  // their second creation phase
    while (world.childCount() > 0)
      e.scene().Destroy(world.child(0));
    e.scene().FlushDestroyed();
  }
}
BENCHMARK(BM_PlaceAndDestroy1000Copies)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
