#include "engine/render/MaterialTweens.h"

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Material.h"
#include "engine/tween/Tweens.h"

namespace engine {

Tween TweenColor(MeshRenderer& renderer, std::string_view property, Color to, float duration,
                 std::function<void()> onComplete) {
  Tweens& tweens = renderer.engine().GetModule<Tweens>();
  const int id = Material::PropertyToID(property);
  // The material is asked for at each write: a renderer given another material mid-way colours
  // the new one.
  Tween t = tweens
                .To<Color>([&renderer, id] { return renderer.material().GetColor(id); },
                           [&renderer, id](Color c) { renderer.material().SetColor(id, c); }, to, duration)
                .SetTarget(renderer);
  if (onComplete) t.OnComplete(std::move(onComplete));
  return t;
}

int StopTweens(MeshRenderer& renderer) {
  Tweens* tweens = renderer.engine().FindModule<Tweens>();
  return tweens != nullptr ? tweens->Kill(Target(renderer)) : 0;
}

}  // namespace engine
