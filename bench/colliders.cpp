// Start-up cost of many colliders on one object: the content entry built, placed in a scene and
// handed to Bullet by the first physics step. Beside it, the same colliders each on an object of
// its own, which was always linear: the two should cost about the same at every size.
//
// The colliders are unit boxes a unit apart in rows of a hundred, every other one a trigger, so
// that both of the world's ways of holding a static box (the trigger grid and Bullet's tree) are
// paid for; with a kinematic body on the object they all move with it instead.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Modules.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Content.h"

namespace {

nlohmann::json Box(int i) {
  return {{"type", "BoxCollider"}, {"center", {i % 100, 0, i / 100}}, {"isTrigger", i % 2 == 0}};
}

// One object holding `count` colliders, or (`spread`) none: its parts are built one by one.
nlohmann::json Entry(int count, bool body, bool spread) {
  nlohmann::json components = nlohmann::json::array();
  if (body) components.push_back({{"type", "RigidBody"}, {"isKinematic", true}});
  for (int i = 0; i < count && !spread; ++i)
    components.push_back(Box(i));
  return {{"name", "Crowded"}, {"components", components}};
}

void StartUp(benchmark::State& state, bool body, bool spread) {
  engine::RegisterEngineComponents();
  const int count = static_cast<int>(state.range(0));
  const nlohmann::json entry = Entry(count, body, spread);
  // An object a collider, each its own entry: one template or scene may hold only 10,000 objects.
  std::vector<nlohmann::json> parts;
  for (int i = 0; i < count && spread; ++i)
    parts.push_back({{"name", "Part"}, {"components", {Box(i)}}});
  for (auto _ : state) {
    state.PauseTiming();
    auto e = std::make_unique<engine::Engine>();
    auto& content = e->EmplaceModule<engine::Content>(ROLLBRIDGE_CONTENT_DIR);
    auto& world = e->EmplaceModule<engine::PhysicsWorld>();
    state.ResumeTiming();
    std::vector<std::unique_ptr<engine::Object>> roots;
    roots.push_back(content.BuildObject(entry, "bench.json", "/root"));
    for (const nlohmann::json& part : parts)
      roots.back()->AddDetachedChild(content.BuildObject(part, "bench.json", "/part"));
    e->scene().Load(std::move(roots));
    e->PhysicsStep();
    benchmark::DoNotOptimize(world.colliderCount());
    state.PauseTiming();
    e.reset();  // taking it down is not start-up
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

void BM_StaticCollidersOnOneObject(benchmark::State& state) {
  StartUp(state, false, false);
}
void BM_StaticCollidersOneObjectEach(benchmark::State& state) {
  StartUp(state, false, true);
}
void BM_BodyCollidersOnOneObject(benchmark::State& state) {
  StartUp(state, true, false);
}
void BM_BodyCollidersOneObjectEach(benchmark::State& state) {
  StartUp(state, true, true);
}

#define COLLIDER_COUNTS RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity()
BENCHMARK(BM_StaticCollidersOnOneObject)->COLLIDER_COUNTS;
BENCHMARK(BM_StaticCollidersOneObjectEach)->COLLIDER_COUNTS;
BENCHMARK(BM_BodyCollidersOnOneObject)->COLLIDER_COUNTS;
BENCHMARK(BM_BodyCollidersOneObjectEach)->COLLIDER_COUNTS;

}  // namespace

BENCHMARK_MAIN();
