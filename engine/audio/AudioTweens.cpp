/*
 * Animates a source's volume through a getter and a setter given to the tween runner. Steps go
 * through SetVolume, so they reach the own clip while it sounds.
 */
#include "engine/audio/AudioTweens.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"

namespace engine {

Tween TweenVolume(AudioSource& source, float to, float duration, std::function<void()> onComplete) {
  Tweens& tweens = source.engine().GetModule<Tweens>();
  Tween t = tweens
                .To<float>([&source] { return source.volume(); }, [&source](float v) { source.SetVolume(v); },
                           to, duration)
                .SetTarget(source);
  if (onComplete) t.OnComplete(std::move(onComplete));
  return t;
}

int StopTweens(AudioSource& source) {
  Tweens* tweens = source.engine().FindModule<Tweens>();
  // Without a tween runner there is nothing to stop, hence 0.
  return tweens != nullptr ? tweens->Kill(Target(source)) : 0;
}

}  // namespace engine
