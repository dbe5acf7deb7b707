/*
 * Builds alpha fades and scale pops from the engine's general tweens.
 */
#include "ui/UiTweens.h"

#include "engine/canvas/Graphic.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace UI {

engine::Tween FadeTo(engine::Tweens& tweens, engine::Graphic& graphic, float alpha, float duration) {
  // The lambdas keep this bare pointer, so the tween must not outlive the graphic; SetTarget below
  // ties them together.
  engine::Graphic* g = &graphic;
  return tweens.To<float>([g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, alpha, duration)
      .SetTarget(graphic);
}

engine::Tween PopFrom(engine::Tweens& tweens, engine::Transform& transform, float from, float duration) {
  return tweens.LocalScale(transform, from, duration).From();
}

}  // namespace UI
