/*
 * Maps progress to eased progress with a closed formula per curve, and translates curves to and
 * from text through one table. Evaluation keeps no state and does not clamp its input as a whole;
 * only the expo and elastic curves pin values at or beyond the ends. The bounce curves all derive
 * from one out-bounce helper by mirroring and halving. The switch and the table are separate, so a
 * new curve needs an entry in both: without a case it plays as linear, without a table row it has
 * no name.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {

namespace {

constexpr float Pi = 3.14159265f;
constexpr float BackC1 = 1.70158f;
constexpr float BackC2 = BackC1 * 1.525f;
// One more than BackC1, so that InBack ends at BackC3 - BackC1 = 1.
constexpr float BackC3 = BackC1 + 1.0f;
// With the angle built from 10 t, one swing takes 3 / 10 = 0.3 of the progress.
constexpr float ElasticC4 = 2.0f * Pi / 3.0f;
// With the angle built from 20 t, one swing takes 4.5 / 20 = 0.225 of the progress.
constexpr float ElasticC5 = 2.0f * Pi / 4.5f;
constexpr float BounceN1 = 7.5625f;
constexpr float BounceD1 = 2.75f;

// Four parabolas of equal steepness that meet at height 1, at t = 1/2.75, 2/2.75 and 2.5/2.75. The
// added constants are the low points between the hits: at 2/2.75 the second piece gives 0.25 +
// 0.75 = 1, and at t = 1 the last gives 0.015625 + 0.984375 = 1.
float OutBounceValue(float t) {
  if (t < 1.0f / BounceD1) return BounceN1 * t * t;
  if (t < 2.0f / BounceD1) {
    t -= 1.5f / BounceD1;
    return BounceN1 * t * t + 0.75f;
  }
  if (t < 2.5f / BounceD1) {
    t -= 2.25f / BounceD1;
    return BounceN1 * t * t + 0.9375f;
  }
  t -= 2.625f / BounceD1;
  return BounceN1 * t * t + 0.984375f;
}

struct Named {
  Ease ease;
  const char* name;
};
constexpr Named Names[] = {
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},
    {Ease::InExpo, "InExpo"},
    {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},
    {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
    {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},
    {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBounce, "InBounce"},
    {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
    {Ease::InFlash, "InFlash"},
    {Ease::OutFlash, "OutFlash"},
    {Ease::InOutFlash, "InOutFlash"},
};

}  // namespace

float EaseValue(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * Pi * 0.5f);
    case Ease::OutSine:
      return std::sin(t * Pi * 0.5f);
    case Ease::InOutSine:
      return -(std::cos(Pi * t) - 1.0f) * 0.5f;
    case Ease::InQuad:
    case Ease::InFlash:
      return t * t;
    case Ease::OutQuad:
    case Ease::OutFlash:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
    case Ease::InOutFlash:
      // Both halves give 0.5 at t = 0.5, so the curve has no jump there.
      return t < 0.5f ? 2.0f * t * t : 1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t) * 0.5f;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      const float u = 2.0f - 2.0f * t;
      return 1.0f - u * u * u * 0.5f;
    }
    case Ease::InExpo:
      // The exact ends: 2^-10 is not 0.
      return t <= 0.0f ? 0.0f : (t >= 1.0f ? 1.0f : std::exp2(10.0f * t - 10.0f));
    case Ease::OutExpo:
      // Here the end at 1 is the one the formula misses: 1 - 2^-10 is about 0.999.
      return t >= 1.0f ? 1.0f : (t <= 0.0f ? 0.0f : 1.0f - std::exp2(-10.0f * t));
    case Ease::InOutExpo:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f : (2.0f - std::exp2(10.0f - 20.0f * t)) * 0.5f;
    case Ease::InBack:
      return BackC3 * t * t * t - BackC1 * t * t;
    case Ease::OutBack: {
      // u runs from -1 to 0, so the start is 1 - BackC3 + BackC1 = 0 and the end is 1.
      const float u = t - 1.0f;
      return 1.0f + BackC3 * u * u * u + BackC1 * u * u;
    }
    case Ease::InOutBack: {
      // The halves meet at 0.5: u is 1 at the end of the first and -1 at the start of the second,
      // and BackC2 cancels out in both.
      if (t < 0.5f) {
        const float u = 2.0f * t;
        return u * u * ((BackC2 + 1.0f) * u - BackC2) * 0.5f;
      }
      const float u = 2.0f * t - 2.0f;
      return (u * u * ((BackC2 + 1.0f) * u + BackC2) + 2.0f) * 0.5f;
    }
    case Ease::InElastic:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      // The 10.75 sets the phase: at t = 1 the angle is -0.75 * 2 Pi / 3 = -Pi / 2, the sine is -1
      // and the value arrives at 1.
      return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * ElasticC4);
    case Ease::OutElastic:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * ElasticC4) + 1.0f;
    case Ease::InOutElastic:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      // At t = 0.5 the angle is -1.125 * 2 Pi / 4.5 = -Pi / 2, so both halves give 0.5.
      if (t < 0.5f)
        return -(std::exp2(20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * ElasticC5)) * 0.5f;
      return std::exp2(-20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * ElasticC5) * 0.5f + 1.0f;
    case Ease::InBounce:
      return 1.0f - OutBounceValue(1.0f - t);
    case Ease::OutBounce:
      return OutBounceValue(t);
    case Ease::InOutBounce:
      // Each half is a whole bounce at half height: t = 0.25 gives (1 - OutBounceValue(0.5)) / 2 =
      // (1 - 0.765625) / 2, about 0.117.
      return t < 0.5f ? (1.0f - OutBounceValue(1.0f - 2.0f * t)) * 0.5f
                      : (1.0f + OutBounceValue(2.0f * t - 1.0f)) * 0.5f;
  }
  // Reached only by a value outside the enumeration, which then plays as linear.
  return t;
}

const char* EaseName(Ease ease) {
  for (const Named& n : Names) {
    if (n.ease == ease) return n.name;
  }
  return nullptr;
}

// The match is exact, case included; out keeps its old value when nothing matches.
bool EaseFromName(std::string_view name, Ease& out) {
  for (const Named& n : Names) {
    if (name == n.name) {
      out = n.ease;
      return true;
    }
  }
  return false;
}

}  // namespace engine
