/*
 * Fetches the tween module through the owner's engine on each call.
 */
#include "ui/UiSection.h"

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"

namespace UI {

engine::Tweens& UiSection::Tweens() const {
  return owner_->engine().GetModule<engine::Tweens>();
}

}  // namespace UI
