/*
 * Turns keyframes into values at a given time. Prepare fills the slopes and has to run after keys
 * change and before a smooth curve is evaluated; Evaluate then only reads them. Both need the keys
 * in ascending time.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>

namespace engine {

Vec3 AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return Vec3(0.0f);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The first key after `time`.
  const auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  // The early returns put `time` strictly between the first and last key, so both `next` and the
  // key before it exist.
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  const float span = b.time - a.time;
  if (span <= 0.0f) return b.value;
  const float s = (time - a.time) / span;
  if (interpolation == Interpolation::Linear) return a.value + (b.value - a.value) * s;
  // Cubic Hermite.
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // Slopes are per second, so `span` scales them to the 0 to 1 range of `s`.
  return a.value * h00 + a.slope * (h10 * span) + b.value * h01 + b.slope * (h11 * span);
}

void AnimationClip::Prepare() {
  for (AnimationCurve& c : curves) {
    std::vector<Keyframe>& k = c.keys;
    const std::size_t n = k.size();
    for (Keyframe& key : k)
      key.slope = Vec3(0.0f);
    if (c.interpolation != Interpolation::Smooth || n < 2) continue;
    for (std::size_t i = 1; i + 1 < n; ++i) {
      const float span = k[i + 1].time - k[i - 1].time;
      // Keys at 0, 1 and 3 seconds with values 0, 2 and 6 give the middle one a slope of 6 / 3 =
      // 2.
      if (span > 0.0f) k[i].slope = (k[i + 1].value - k[i - 1].value) / span;
    }
    // Through the seam of a loop: the key before the end and the key after the start are
    // neighbours there.
    const bool seamless = loop && n >= 3 && k.front().time == 0.0f && k.back().time == length &&
                          k.front().value == k.back().value;
    if (seamless) {
      const float span = (k[1].time - k[0].time) + (k[n - 1].time - k[n - 2].time);
      if (span > 0.0f) k.front().slope = k.back().slope = (k[1].value - k[n - 2].value) / span;
    }
  }
}

}  // namespace engine
