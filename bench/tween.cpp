// Cost of advancing running tweens by one frame.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"

namespace {

// Sizes every benchmark here. The fixture below gives each object one slot in `colors` and two in
// `floats`.
constexpr int Objects = 1000;
constexpr int TweensPerObject = 10;

// 10,000 endless tweens on 1,000 objects, floats and vectors as the interface animates them:
// positions, single axes, scales, alphas and plain floats with a setter, with a mix of eases and
// loop kinds.
void Populate(engine::Engine& e, engine::Tweens& tw, std::vector<float>& floats,
              std::vector<engine::Color>& colors) {
  // Both vectors reach their full size before pointers into them are taken. Growing either one
  // later could move its elements and leave the setters below writing through dangling pointers.
  // Object i owns floats[2i] and floats[2i + 1], so object 3 has slots 6 and 7.
  floats.assign(Objects * 2, 0.0f);
  colors.assign(Objects, engine::Color::White());
  const engine::Ease eases[] = {engine::Ease::Linear, engine::Ease::OutSine, engine::Ease::InOutSine,
                                engine::DefaultEase, engine::Ease::InOutExpo};
  for (int i = 0; i < Objects; ++i) {
    engine::Object& o = e.scene().CreateObject("O" + std::to_string(i));
    engine::Transform& t = o.transform();
    // Durations run from 0.5 to 1.499 seconds, so the loops do not all wrap in the same frame.
    const float d = 0.5f + 0.001f * static_cast<float>(i);
    // Five eases against two loop kinds give ten combinations, which repeat every ten objects.
    const engine::Ease ease = eases[i % 5];
    const engine::LoopType loop = i % 2 ? engine::LoopType::Yoyo : engine::LoopType::Restart;
    float* f = &floats[2 * i];
    engine::Color* c = &colors[i];
    tw.LocalMove(t, engine::Vec3(1, 2, 3), d).SetEase(ease).SetLoops(-1, loop);
    tw.LocalMoveX(t, 5.0f, d * 1.5f).SetEase(ease).SetLoops(-1, loop);
    tw.LocalScale(t, 1.2f, d).SetEase(ease).SetLoops(-1, loop);
    tw.Float(0.0f, 1.0f, d, [f](float v) { f[0] = v; }).SetTarget(o).SetEase(ease).SetLoops(-1, loop);
    tw.Float(1.0f, 0.0f, d, [f](float v) { f[1] = v; }).SetTarget(o).SetLoops(-1, loop);
    tw.To<engine::Color>([c] { return *c; }, [c](engine::Color v) { *c = v; }, engine::Color(1, 0, 0, 0.5f),
                         d)
        .SetTarget(o)
        .SetLoops(-1, loop);
    tw.To<float>([c] { return c->a; }, [c](float v) { c->a = v; }, 0.0f, d).SetTarget(o).SetLoops(-1, loop);
    // The setter adds only a millionth of the value. The write is real, yet it barely disturbs
    // f[0], which the first plain float tween also drives.
    tw.To<engine::Vec2>([f] { return engine::Vec2(f[0], f[1]); },
                        [f](engine::Vec2 v) { f[0] += v.x * 1e-6f; }, engine::Vec2(3, 4), d)
        .SetTarget(o)
        .SetEase(ease)
        .SetLoops(-1, loop);
    tw.LocalMoveY(t, -5.0f, d * 0.75f).SetLoops(-1, loop);
    tw.Float(0.0f, 10.0f, d, [f](float v) { f[0] += v * 1e-6f; })
        .SetTarget(o)
        .SetLoops(-1, loop)
        .SetRealTime();
  }
}

// One whole frame of the engine with the 10,000 tweens running.
void BM_FrameWith10000Tweens(benchmark::State& state) {
  engine::Engine e;
  auto& tw = e.EmplaceModule<engine::Tweens>(e);
  std::vector<float> floats;
  std::vector<engine::Color> colors;
  Populate(e, tw, floats, colors);
  // One frame runs before timing, so work done only on the first frame stays out of the result.
  e.Frame(1.0 / 60.0);
  for (auto _ : state)
    e.Frame(1.0 / 60.0);
  benchmark::DoNotOptimize(floats.data());
  // Read after the loop, so the counter shows how many tweens were still active at the end.
  state.counters["tweens"] = static_cast<double>(tw.activeCount());
}
// A 60 Hz frame lasts about 16,667 microseconds, so the result can be read directly against that
// budget.
BENCHMARK(BM_FrameWith10000Tweens)->Unit(benchmark::kMicrosecond);

// The tween step alone, without the rest of the frame.
void BM_TweenUpdate10000(benchmark::State& state) {
  engine::Engine e;
  auto& tw = e.EmplaceModule<engine::Tweens>(e);
  std::vector<float> floats;
  std::vector<engine::Color> colors;
  Populate(e, tw, floats, colors);
  e.Frame(1.0 / 60.0);
  for (auto _ : state)
    tw.Update();
  benchmark::DoNotOptimize(floats.data());
}
BENCHMARK(BM_TweenUpdate10000)->Unit(benchmark::kMicrosecond);

// Baseline: the same 1,000 objects and no tweens.
void BM_FrameWith1000IdleObjects(benchmark::State& state) {
  engine::Engine e;
  // The tween module is present but empty, so the gap to the loaded frame is the cost of the
  // tweens and not of having the module.
  e.EmplaceModule<engine::Tweens>(e);
  for (int i = 0; i < Objects; ++i)
    e.scene().CreateObject("O" + std::to_string(i));
  e.Frame(1.0 / 60.0);
  for (auto _ : state)
    e.Frame(1.0 / 60.0);
}
BENCHMARK(BM_FrameWith1000IdleObjects)->Unit(benchmark::kMicrosecond);

// Rotations cost more (sines and cosines): 1,000 full turns and 1,000 short-way turns.
void BM_TweenUpdate2000Rotations(benchmark::State& state) {
  engine::Engine e;
  auto& tw = e.EmplaceModule<engine::Tweens>(e);
  for (int i = 0; i < Objects; ++i) {
    engine::Transform& t = e.scene().CreateObject("O" + std::to_string(i)).transform();
    // Both tweens turn the same transform: one a full turn in 5 seconds, the other back and forth
    // in 0.5 to 1.499 seconds.
    tw.LocalRotate(t, engine::Vec3(0, 0, -360), 5.0f, engine::RotateMode::FullTurn).SetLoops(-1);
    tw.LocalRotate(t, engine::Vec3(0, 90, 0), 0.5f + 0.001f * static_cast<float>(i))
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  e.Frame(1.0 / 60.0);
  for (auto _ : state)
    tw.Update();
}
BENCHMARK(BM_TweenUpdate2000Rotations)->Unit(benchmark::kMicrosecond);

// Starting and finishing short tweens: 1,000 made, run to their end and removed.
void BM_Start1000ShortTweens(benchmark::State& state) {
  engine::Engine e;
  auto& tw = e.EmplaceModule<engine::Tweens>(e);
  std::vector<engine::Object*> objects;
  // Creating the objects outside the timed loop leaves only the tweens' life and the frame itself
  // to be measured.
  for (int i = 0; i < Objects; ++i)
    objects.push_back(&e.scene().CreateObject("O" + std::to_string(i)));
  for (auto _ : state) {
    // At 0.01 seconds a tween is shorter than the 1/60 (about 0.0167) second frame, so one Frame
    // carries it past its end and tweens do not pile up between iterations. The empty callback
    // puts the completion call into the cost.
    for (engine::Object* o : objects)
      tw.LocalScale(o->transform(), 0.0f, 0.01f).OnComplete([] {});
    e.Frame(1.0 / 60.0);
  }
}
BENCHMARK(BM_Start1000ShortTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
