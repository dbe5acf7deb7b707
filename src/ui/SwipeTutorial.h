#pragma once

// The swipe tutorial of the main menu ("SafeArea/ControllerSection"): a hand that swipes left and
// right every 3.2 s (tween id "SwipeAnimSeq"), and the caption "SWIPE TO PLAY", which breathes
// (ids "TextAnimFade" and "TextAnimScale").

#include <string>

#include "engine/core/Handle.h"
#include "engine/tween/Sequence.h"
#include "ui/UiSection.h"

namespace engine {
class Object;
}

namespace UI {

class SwipeTutorial : public UiSection {
 public:
  using UiSection::UiSection;

  void Find(engine::Object& safeArea);

  // Nothing when the section is already shown.
  void InitControlsSection();
  // Fades the tutorial out; once the hand is out its loops are rewound and stopped. Nothing when
  // the section is hidden.
  void KillControlsSection();
  // Deactivates the section where it stands: the level path's hiding does, before the tutorial's
  // own fade-out has ended.
  void HideAtOnce();

 private:
  engine::Object& Root() const;
  static void KillObjAnimLoop(const std::string& animName);

  engine::Handle<engine::Object> _controllerUi;
  engine::Sequence _fingerSeq;
};

}  // namespace UI
