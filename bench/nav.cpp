// Cost of baking a navigation mesh and of stepping a crowd on it, beside Recast's part of the bake
// and a bare DetourCrowd stepping the same agents, measured in the same run.
//
// The arena: a 60 x 60 unit floor with 40 box obstacles of 1 to 4 units a side standing on it,
// at places drawn from a fixed seed. The crowd: 50 agents at 3.5 units per second, each sent to a
// new point of the floor whenever it arrives.

#include <benchmark/benchmark.h>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "BareCrowd.h"
#include "engine/core/Engine.h"
#include "engine/nav/Nav.h"
#include "engine/nav/NavBake.h"
#include "engine/nav/NavGeometry.h"
#include "engine/physics/Physics.h"

namespace {

using engine::Vec3;

constexpr float Step = 0.02f;
constexpr int Obstacles = 40;
constexpr int Agents = 50;
constexpr float Half = 30.0f;

// The same draws in every run.
struct Draws {
  std::uint32_t state = 12345u;
  float Next(float lo, float hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(state >> 8) / 16777216.0f;
  }
};

struct Arena {
  std::unique_ptr<engine::Engine> engine;
  engine::NavWorld* nav = nullptr;
  std::vector<engine::NavAgent*> agents;
  Draws draws;

  std::ostringstream reports;  // chasers are sent into obstacles now and then

  explicit Arena(int agentCount) {
    engine = std::make_unique<engine::Engine>();
    engine->errors().SetOutput(&reports);
    nav = &engine->EmplaceModule<engine::NavWorld>(*engine);
    engine->EmplaceModule<engine::PhysicsWorld>();
    engine::Scene& scene = engine->scene();
    engine::Object& floor = scene.CreateObject("Floor");
    floor.transform().SetPosition(Vec3(0, -0.5f, 0));
    floor.AddComponent<engine::BoxCollider>().SetSize(Vec3(2 * Half, 1, 2 * Half));
    floor.AddComponent<engine::NavWalkable>();
    for (int i = 0; i < Obstacles; ++i) {
      engine::Object& box = scene.CreateObject("Obstacle");
      const Vec3 size(draws.Next(1, 4), draws.Next(1, 3), draws.Next(1, 4));
      box.transform().SetPosition(
          Vec3(draws.Next(-Half + 3, Half - 3), size.y * 0.5f, draws.Next(-Half + 3, Half - 3)));
      box.transform().SetEulerAngles(Vec3(0, draws.Next(0, 90), 0));
      box.AddComponent<engine::BoxCollider>().SetSize(size);
    }
    for (int i = 0; i < agentCount; ++i) {
      engine::Object& o = scene.CreateObject("Agent");
      o.transform().SetPosition(Point());
      agents.push_back(&o.AddComponent<engine::NavAgent>());
    }
    engine->PhysicsStep();  // the bake
    for (engine::NavAgent* a : agents)
      a->SetDestination(Point());
  }

  // A point of the floor that is on the mesh.
  Vec3 Point() {
    for (;;) {
      const Vec3 p(draws.Next(-Half + 1, Half - 1), 0, draws.Next(-Half + 1, Half - 1));
      Vec3 on;
      if (nav == nullptr || nav->SamplePosition(p, 0.2f, on)) return p;
    }
  }

  // Agents that got where they were going walk on to another point.
  void Retarget() {
    for (engine::NavAgent* a : agents) {
      const Vec3 d = a->nextPosition() - a->destination();
      if (a->pathStatus() != engine::NavPathStatus::Pending && d.x * d.x + d.z * d.z < 0.25f)
        a->SetDestination(Point());
    }
  }
};

void BM_OursBakeArena(benchmark::State& state) {
  Arena arena(0);
  // An obstacle moved a hair's breadth each time: the ground has changed, and the bake runs Recast
  // instead of copying the last mesh.
  engine::Object* nudged = arena.engine->scene().FindByName("Obstacle");
  float shift = 1e-3f;
  for (auto _ : state) {
    state.PauseTiming();
    nudged->transform().SetPosition(nudged->transform().position() + Vec3(shift, 0, 0));
    shift = -shift;
    state.ResumeTiming();
    arena.nav->Rebake();
  }
  state.counters["polygons"] = static_cast<double>(arena.nav->polygonCount());
}
BENCHMARK(BM_OursBakeArena)->Unit(benchmark::kMillisecond);

// What a bake costs by the size of the ground: a square field of `side` units with cells of
// `cellSize` (hundredths in the argument) and twelve boxes standing on it, baked once. Beside it, the
// bake of the same ground again, which copies the last mesh (a level built again as it was).
struct Field {
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  engine::NavWorld* nav = nullptr;
  Field(float side, float cellSize) {
    nav = &engine->EmplaceModule<engine::NavWorld>(*engine);
    engine->EmplaceModule<engine::PhysicsWorld>();
    engine::Scene& scene = engine->scene();
    engine::NavBakeSettings s;
    s.cellSize = cellSize;
    s.detailSampleDistance = std::max(s.detailSampleDistance, cellSize);
    scene.CreateObject("Navigation").AddComponent<engine::NavSettings>().SetSettings(s);
    engine::Object& floor = scene.CreateObject("Floor");
    floor.transform().SetPosition(Vec3(0, -0.5f, 0));
    floor.AddComponent<engine::BoxCollider>().SetSize(Vec3(side, 1, side));
    floor.AddComponent<engine::NavWalkable>();
    for (int i = 0; i < 12; ++i) {
      engine::Object& box = scene.CreateObject("Obstacle");
      box.transform().SetPosition(
          Vec3(3.0f * static_cast<float>(i % 4) - 4.5f, 1, 3.0f * static_cast<float>(i / 4) - 3));
      box.AddComponent<engine::BoxCollider>().SetSize(Vec3(1, 2, 1));
    }
  }
};

void BM_BakeField(benchmark::State& state) {
  const auto side = static_cast<float>(state.range(0));
  const float cellSize = static_cast<float>(state.range(1)) / 100.0f;
  Field field(side, cellSize);
  for (auto _ : state)
    field.nav->Rebake();
  state.counters["columns"] = static_cast<double>((side / cellSize) * (side / cellSize));
  state.counters["polygons"] = static_cast<double>(field.nav->polygonCount());
  state.counters["recastRuns"] = static_cast<double>(field.nav->recastRuns());
}
BENCHMARK(BM_BakeField)
    ->Args({60, 20})
    ->Args({100, 25})
    ->Args({250, 25})
    ->Args({500, 50})
    ->Args({1000, 50})
    ->Args({2000, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The same ground baked again: a copy of the last mesh, Recast does not run.
void BM_BakeFieldAgain(benchmark::State& state) {
  Field field(static_cast<float>(state.range(0)), static_cast<float>(state.range(1)) / 100.0f);
  field.nav->Rebake();
  for (auto _ : state)
    field.nav->Rebake();
  state.counters["recastRuns"] = static_cast<double>(field.nav->recastRuns());
}
BENCHMARK(BM_BakeFieldAgain)->Args({1000, 50})->Unit(benchmark::kMillisecond)->Iterations(3);

// The Recast pipeline alone, on the arena's triangles as the bake gathers them: no walk over the
// scene, no Detour mesh or crowd made.
void BM_RecastPartOfTheBake(benchmark::State& state) {
  Arena arena(0);
  const engine::NavGeometry geometry = engine::GatherNavGeometry(arena.engine->scene());
  const engine::NavBakeSettings settings;
  for (auto _ : state) {
    engine::NavMeshData data;
    benchmark::DoNotOptimize(engine::BakeNavMesh(geometry, settings, data));
  }
}
BENCHMARK(BM_RecastPartOfTheBake)->Unit(benchmark::kMillisecond);

void BM_OursCrowdStep(benchmark::State& state) {
  Arena arena(Agents);
  for (auto _ : state) {
    arena.nav->PhysicsStep(Step);
    state.PauseTiming();
    arena.Retarget();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OursCrowdStep)->Unit(benchmark::kMicrosecond);

// Every agent sent after one moving target on every step, as a chasing enemy sends its agent.
void BM_OursCrowdChasingStep(benchmark::State& state) {
  Arena arena(Agents);
  float t = 0.0f;
  for (auto _ : state) {
    t += Step;
    const Vec3 target(20.0f * std::sin(0.3f * t), 0, 20.0f * std::cos(0.2f * t));
    for (engine::NavAgent* a : arena.agents)
      a->SetDestination(target);
    arena.nav->PhysicsStep(Step);
  }
}
BENCHMARK(BM_OursCrowdChasingStep)->Unit(benchmark::kMicrosecond);

// DetourCrowd with no engine around it: the same mesh, agents, places and settings.
void BM_BareDetourCrowdStep(benchmark::State& state) {
  Arena arena(0);
  BareCrowd bare(arena.engine->scene(), engine::NavBakeSettings{}, 128, 0.3f);
  dtNavMeshQuery* query = &bare.query();
  dtCrowd* crowd = &bare.crowd();
  const dtCrowdAgentParams p = bare.Params(0.3f, 1.0f, 8.0f, 3.5f);
  const float reach[3] = {0.6f, 1.0f, 0.6f};
  dtQueryFilter filter;
  auto target = [&](int index) {
    const Vec3 at = arena.Point();
    dtPolyRef ref = 0;
    float on[3];
    query->findNearestPoly(&at.x, reach, &filter, &ref, on);
    crowd->requestMoveTarget(index, ref, on);
  };
  for (int i = 0; i < Agents; ++i) {
    const Vec3 at = arena.Point();
    crowd->addAgent(&at.x, &p);
    target(i);
  }
  for (auto _ : state) {
    crowd->update(Step, nullptr);
    state.PauseTiming();
    for (int i = 0; i < Agents; ++i) {
      const dtCrowdAgent* ag = crowd->getAgent(i);
      if (ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
          dtVdist2D(ag->npos, ag->corridor.getTarget()) < 0.5f)
        target(i);
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BareDetourCrowdStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
