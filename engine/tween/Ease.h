#pragma once

// Easing curves: progress in [0, 1] to eased progress (0 at 0 and 1 at 1; back and elastic
// curves leave [0, 1] on the way).

#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
  // Flash curves without flashes (no overshoot, no period): the quad curves under another name.
  InFlash,
  OutFlash,
  InOutFlash,
};

// The ease of every tween that names none.
inline constexpr Ease DefaultEase = Ease::OutQuad;

float EaseValue(Ease ease, float t);

// "OutSine" and the like, for content and messages; nullptr for a value outside the set.
const char* EaseName(Ease ease);
// The ease of that name; false when there is none.
bool EaseFromName(std::string_view name, Ease& out);

}  // namespace engine
