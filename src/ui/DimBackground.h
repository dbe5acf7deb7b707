#pragma once

// The dim background ("SafeArea/DIMBg") behind the result screens: it fades in before a screen
// shows and out when the screen hides. It sits in "SafeArea" among the sections it dims, yet
// darkens the whole screen, notches included.

#include "engine/core/Handle.h"
#include "ui/UiSection.h"

namespace engine {
class Object;
}

namespace UI {

class DimBackground : public UiSection {
 public:
  using UiSection::UiSection;

  void Find(engine::Object& safeArea);

  // Fades the background in, then runs doOnComplete. While the background is still up (shown, or
  // fading out) it does nothing and doOnComplete never runs. Returns an empty callback.
  Callback DoDimBg(Callback doOnComplete);
  // Fades the background out and deactivates it; nothing when it is not up.
  void KillDimBg();

 private:
  engine::Object& Panel() const;

  engine::Handle<engine::Object> _dimBgPanel;
};

}  // namespace UI
