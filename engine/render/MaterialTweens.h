#pragma once

// Tweens of a renderer's material colours, on the engine's tween runner. From the first tween on
// the renderer draws its own copy of the material, so its neighbours keep theirs. The renderer is
// the tween's target: the tween ends silently when the renderer dies, and StopTweens reaches it.

#include <functional>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/tween/Tween.h"

namespace engine {

class MeshRenderer;

// From the colour the property has when the tween starts running to `to` (every channel, alpha
// too), with the default ease unless the returned tween is given another; `onComplete` runs at the
// end. `property` names a colour of the material, "_Color" when left out.
Tween TweenColor(MeshRenderer& renderer, std::string_view property, Color to, float duration,
                 std::function<void()> onComplete = {});
inline Tween TweenColor(MeshRenderer& renderer, Color to, float duration,
                        std::function<void()> onComplete = {}) {
  return TweenColor(renderer, "_Color", to, duration, std::move(onComplete));
}

// Stops every tween on the renderer where it stands, without completing it. Answers how many.
int StopTweens(MeshRenderer& renderer);

}  // namespace engine
