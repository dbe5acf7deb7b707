// Cost of playing animation controllers: a frame of characters whose animators move three
// children each, beside the same frame with the animators disabled.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"

namespace {

// Builds a controller with one looping state and a transition back to it that waits on the Walking
// trigger. Nothing in this benchmark sets that trigger.
engine::AnimatorController IdleController() {
  engine::AnimatorController c;
  c.parameters.push_back({"Walking", engine::ParameterKind::Trigger, 0.0});
  c.states.emplace_back().name = "Idle";
  c.states[0].clip = "Idle";
  engine::AnimatorTransition& t = c.transitions.emplace_back();
  t.to = "Idle";
  t.conditions.push_back({"Walking", engine::ConditionMode::Set, 0.0, false, -1});
  engine::AnimationClip& clip = c.clips.emplace_back();
  clip.name = "Idle";
  clip.length = 1.0f;
  clip.loop = true;
  // One curve per child; these paths must match the child names created in Frame, or the curves
  // have nothing to move.
  for (const char* part : {"Body", "Head", "Arm"}) {
    engine::AnimationCurve curve;
    curve.path = part;
    curve.interpolation = engine::Interpolation::Smooth;
    // The first and last keys are equal and the last sits at the clip's length, so the loop wraps
    // without a jump: 0, up 0.1 at 0.5, back to 0 at 1.0.
    curve.keys = {
        {0.0f, engine::Vec3(0), {}}, {0.5f, engine::Vec3(0, 0.1f, 0), {}}, {1.0f, engine::Vec3(0), {}}};
    clip.curves.push_back(curve);
  }
  return c;
}

// Both benchmarks build the same objects and components here and differ only in the enabled flag,
// so subtracting their times leaves the cost of playing.
void Frame(benchmark::State& state, bool animate) {
  engine::Engine e;
  const engine::AnimatorController c = IdleController();
  const int characters = static_cast<int>(state.range(0));
  for (int i = 0; i < characters; ++i) {
    engine::Object& o = e.scene().CreateObject("Character" + std::to_string(i));
    for (const char* part : {"Body", "Head", "Arm"})
      e.scene().CreateObject(part, &o);
    auto& a = o.AddComponent<engine::Animator>();
    a.SetController(c);
    a.SetEnabled(animate);
  }
  // One untimed frame first, keeping first-frame work out of the measurement.
  e.Frame(1.0 / 60.0);
  for (auto _ : state)
    e.Frame(1.0 / 60.0);
  state.counters["animators"] = characters;
}

void BM_AnimatorFrame(benchmark::State& state) {
  Frame(state, true);
}
// At 100 characters, 300 children are animated.
BENCHMARK(BM_AnimatorFrame)->Arg(1)->Arg(100)->ArgName("characters");

// Baseline: the same scene with its animators disabled.
void BM_StillFrame(benchmark::State& state) {
  Frame(state, false);
}
BENCHMARK(BM_StillFrame)->Arg(1)->Arg(100)->ArgName("characters");

}  // namespace

BENCHMARK_MAIN();
