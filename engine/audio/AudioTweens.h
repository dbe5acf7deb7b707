#pragma once

// Tweens of a source's volume, on the engine's tween runner. The source is the tween's target:
// the tween ends silently when the source dies, and StopTweens reaches it.

#include <functional>

#include "engine/tween/Tween.h"

namespace engine {

class AudioSource;

// From the volume the source has when the tween starts running to `to`, with the default ease
// unless the returned tween is given another; `onComplete` runs when it reaches the end.
Tween TweenVolume(AudioSource& source, float to, float duration, std::function<void()> onComplete = {});

// Stops every tween on the source where it stands, without completing it (no completion callback
// runs). Answers how many were stopped.
int StopTweens(AudioSource& source);

}  // namespace engine
