#pragma once

// The interface's tween vocabulary on top of the engine's tweens: fades of an image's or a text
// label's alpha, and pops of a scale.

#include "engine/tween/Tween.h"

namespace engine {
class Graphic;
class Transform;
class Tweens;
}  // namespace engine

namespace UI {

// Tweens the alpha of the graphic's colour to `alpha`; the tween's target is the graphic, so it
// ends with it and "the graphic's tweens" include it.
engine::Tween FadeTo(engine::Tweens& tweens, engine::Graphic& graphic, float alpha, float duration);

// Sets the local scale to (from, from, from) at once and tweens it back to what it was.
engine::Tween PopFrom(engine::Tweens& tweens, engine::Transform& transform, float from, float duration);

}  // namespace UI
