// Cost of the game's animation records beside the engine's tweens, one frame at a time.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "presentation/AnimationManager.h"

namespace {

constexpr int Objects = 1000;
constexpr int TweensPerObject = 10;
constexpr double FrameTime = 1.0 / 60.0;

// A scene with the rig and the manager, and 1,000 objects to animate.
struct Stage {
  engine::Engine e;
  AnimationManager* anim = nullptr;
  std::vector<engine::Object*> objects;
  std::vector<float> floats;
  int liveRecords = 0;  // started and not yet completed

  Stage() {
    engine::Object& rig = e.scene().CreateObject("Virtual Camera");
    rig.SetTag("VCAM");
    rig.AddComponent<engine::VirtualCamera>();
    engine::Object& holder = e.scene().CreateObject("AnimationManager");
    holder.SetTag("AnimationManager");
    anim = &holder.AddComponent<AnimationManager>();
    for (int i = 0; i < Objects; ++i)
      objects.push_back(&e.scene().CreateObject("O" + std::to_string(i)));
    floats.assign(Objects, 0.0f);
  }

  // One record per object, a third each of positions, scales and timers, with durations spread
  // over 0.5 to 1.5 s; each starts its successor when it completes, so that about one in sixty
  // completes in any frame and the population stays at 1,000.
  void StartRecords() {
    for (int i = 0; i < Objects; ++i)
      Restart(i);
  }
  void Restart(int i) {
    const float d = 0.5f + static_cast<float>(i % 1000) * 0.001f;
    engine::Object* o = objects[static_cast<std::size_t>(i)];
    auto next = [this, i] {
      --liveRecords;
      Restart(i);
    };
    ++liveRecords;
    switch (i % 3) {
      case 0:
        anim->AnimatePosition(o, engine::Vec3(static_cast<float>(i % 7), 1, 2), d, next);
        break;
      case 1:
        anim->AnimateScale(o, engine::Vec3(1.5f), d, next);
        break;
      default:
        anim->RunAfterSomeTime(d, next);
        break;
    }
  }

  // 10,000 endless tweens: moves, scales and plain floats.
  void StartTweens(engine::Tweens& tw) {
    for (int i = 0; i < Objects; ++i) {
      engine::Transform& t = objects[static_cast<std::size_t>(i)]->transform();
      float* f = &floats[static_cast<std::size_t>(i)];
      const float d = 0.5f + 0.001f * static_cast<float>(i);
      tw.LocalMoveX(t, 5.0f, d).SetLoops(-1, engine::LoopType::Yoyo);
      tw.LocalMoveY(t, -5.0f, d * 0.75f).SetLoops(-1, engine::LoopType::Restart);
      tw.LocalScale(t, 1.2f, d).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
      for (int k = 0; k < TweensPerObject - 3; ++k) {
        tw.Float(0.0f, 1.0f + static_cast<float>(k), d, [f](float v) { *f += v * 1e-6f; })
            .SetEase(k % 2 ? engine::Ease::OutSine : engine::Ease::Linear)
            .SetLoops(-1, k % 2 ? engine::LoopType::Yoyo : engine::LoopType::Restart);
      }
    }
  }
};

// The figure: a whole frame with 1,000 records and 10,000 tweens running.
void BM_FrameWith1000RecordsAnd10000Tweens(benchmark::State& state) {
  Stage s;
  auto& tw = s.e.EmplaceModule<engine::Tweens>(s.e);
  s.StartRecords();
  s.StartTweens(tw);
  s.e.Frame(FrameTime);
  for (auto _ : state)
    s.e.Frame(FrameTime);
  benchmark::DoNotOptimize(s.floats.data());
  state.counters["records"] = s.liveRecords;
  state.counters["tweens"] = static_cast<double>(tw.activeCount());
}
BENCHMARK(BM_FrameWith1000RecordsAnd10000Tweens)->Unit(benchmark::kMicrosecond);

// The manager's tick alone, over the same 1,000 records.
void BM_AnimationTick1000Records(benchmark::State& state) {
  Stage s;
  s.StartRecords();
  s.e.Frame(FrameTime);
  for (auto _ : state)
    s.anim->OnTick();
  state.counters["records"] = s.liveRecords;
}
BENCHMARK(BM_AnimationTick1000Records)->Unit(benchmark::kMicrosecond);

// Baseline: the same frame with the tweens alone.
void BM_FrameWith10000Tweens(benchmark::State& state) {
  Stage s;
  auto& tw = s.e.EmplaceModule<engine::Tweens>(s.e);
  s.StartTweens(tw);
  s.e.Frame(FrameTime);
  for (auto _ : state)
    s.e.Frame(FrameTime);
  benchmark::DoNotOptimize(s.floats.data());
}
BENCHMARK(BM_FrameWith10000Tweens)->Unit(benchmark::kMicrosecond);

// Many records completing in one tick: 1,000 timers that all end together, and start again.
void BM_AnimationTick1000TimersEndingTogether(benchmark::State& state) {
  Stage s;
  s.e.Frame(FrameTime);
  for (auto _ : state) {
    for (int i = 0; i < Objects; ++i)
      s.anim->RunAfterSomeTime(0.0f, [] {});
    s.anim->OnTick();
  }
}
BENCHMARK(BM_AnimationTick1000TimersEndingTogether)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
