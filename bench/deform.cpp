// Cost of re-deforming the roll (a scale and a bend on a strip) as a tween changes it every
// drawn frame, beside copying the same vertices (the least any deformation costs).

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/deform/BendModifier.h"
#include "engine/deform/ModifierStack.h"
#include "engine/deform/ScaleModifier.h"
#include "engine/deform/StripMesh.h"
#include "engine/render/MeshFilter.h"

namespace {

engine::StripShape RollShape(int segments) {
  engine::StripShape s;
  s.length = 100.0f;
  s.width = 1.0f;
  s.thickness = 0.05f;
  s.segments = segments;
  return s;
}

// The roll as the game sets it up: scale (1, 0.5, 0.1), bend by radius -1 about Y at 90 degrees.
struct Roll {
  engine::Engine e;
  engine::ModifierStack* stack = nullptr;
  engine::ScaleModifier* scale = nullptr;

  explicit Roll(int segments, bool recalcNormals = false) {
    engine::Object& o = e.scene().CreateObject("Roll");
    o.AddComponent<engine::MeshFilter>().SetSharedMesh(
        std::make_shared<const engine::Mesh>(engine::BuildStripMesh(RollShape(segments))));
    stack = &o.AddComponent<engine::ModifierStack>();
    stack->SetRecalcNormals(recalcNormals);
    scale = &o.AddComponent<engine::ScaleModifier>();
    auto& bend = o.AddComponent<engine::BendModifier>();
    bend.SetUseRadius(true);
    bend.SetRadius(-1.0f);
    bend.SetDirection(90.0f);
    bend.SetAxis(engine::BendAxis::Y);
    bend.SetGizmoRotation({1.2f, 0, 0});
    scale->SetScale({1, 0.5f, 0.1f});
    stack->Apply();
  }
};

void BM_DeformRoll(benchmark::State& state) {
  Roll roll(static_cast<int>(state.range(0)), state.range(1) != 0);
  float z = 0.1f;
  auto* filter = roll.stack->object().GetComponent<engine::MeshFilter>();
  for (auto _ : state) {
    z = z > 1.0f ? 0.1f : z + 0.001f;
    roll.scale->SetScale({1, 0.5f, z});
    benchmark::DoNotOptimize(filter->drawnMesh()->positions.data());  // as the renderer asks
  }
  const auto vertices = static_cast<double>(roll.stack->sourceMesh().positions.size());
  state.counters["vertices"] = vertices;
  state.counters["vertices/s"] = benchmark::Counter(vertices, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DeformRoll)->ArgsProduct({{100, 400, 1600}, {0, 1}})->ArgNames({"segments", "recalcNormals"});

// Baseline: copying the same positions and normals, nothing computed.
void BM_CopyRollVertices(benchmark::State& state) {
  const engine::Mesh source = engine::BuildStripMesh(RollShape(static_cast<int>(state.range(0))));
  engine::Mesh out = source;
  for (auto _ : state) {
    std::memcpy(out.positions.data(), source.positions.data(),
                source.positions.size() * sizeof(engine::Vec3));
    std::memcpy(out.normals.data(), source.normals.data(), source.normals.size() * sizeof(engine::Vec3));
    benchmark::DoNotOptimize(out.positions.data());
    benchmark::ClobberMemory();
  }
  state.counters["vertices"] = static_cast<double>(source.positions.size());
}
BENCHMARK(BM_CopyRollVertices)->Arg(100)->Arg(400)->Arg(1600)->ArgName("segments");

// Drawing a roll that did not change: the stack only checks.
void BM_DrawUnchangedRoll(benchmark::State& state) {
  Roll roll(400);
  auto* filter = roll.stack->object().GetComponent<engine::MeshFilter>();
  for (auto _ : state)
    benchmark::DoNotOptimize(filter->drawnMesh().get());
  state.counters["deforms"] = static_cast<double>(roll.stack->deformCount());
}
BENCHMARK(BM_DrawUnchangedRoll);

// Baseline: drawing a mesh that no stack deforms.
void BM_DrawPlainMesh(benchmark::State& state) {
  engine::Engine e;
  auto& filter = e.scene().CreateObject("Roll").AddComponent<engine::MeshFilter>();
  filter.SetSharedMesh(std::make_shared<const engine::Mesh>(engine::BuildStripMesh(RollShape(400))));
  for (auto _ : state)
    benchmark::DoNotOptimize(filter.drawnMesh().get());
}
BENCHMARK(BM_DrawPlainMesh);

// A headless frame while a tween changes the roll every frame: nothing is drawn, so nothing is
// deformed; beside the same frame without the roll.
void BM_HeadlessFrameChangingRoll(benchmark::State& state) {
  Roll roll(400);
  float z = 0.1f;
  for (auto _ : state) {
    z = z > 1.0f ? 0.1f : z + 0.001f;
    roll.scale->SetScale({1, 0.5f, z});
    roll.e.Frame(1.0 / 60.0);
  }
  state.counters["deforms"] = static_cast<double>(roll.stack->deformCount());
}
BENCHMARK(BM_HeadlessFrameChangingRoll);

void BM_HeadlessFrameEmpty(benchmark::State& state) {
  engine::Engine e;
  for (auto _ : state)
    e.Frame(1.0 / 60.0);
}
BENCHMARK(BM_HeadlessFrameEmpty);

}  // namespace

BENCHMARK_MAIN();
