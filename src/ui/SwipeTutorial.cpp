/*
 * Plays a looping hand animation and a breathing caption until the tutorial is dismissed. Find
 * stores the section, InitControlsSection activates it and starts the loops, and
 * KillControlsSection fades the parts out before ending them. The loops are tagged with string ids
 * when created, and KillObjAnimLoop finds them by the same strings, so the two sides must match.
 */
#include "ui/SwipeTutorial.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"
#include "ui/GUIManager.h"
#include "ui/UiParts.h"
#include "ui/UiTweens.h"

namespace UI {

void SwipeTutorial::Find(engine::Object& safeArea) {
  _controllerUi = &Part(safeArea, GUIManager::ControllerUiObjName);
}

engine::Object& SwipeTutorial::Root() const {
  return _controllerUi.Require("swipe tutorial (\"ControllerSection\") of the interface");
}

void SwipeTutorial::InitControlsSection() {
  engine::Object& section = Root();
  if (section.activeSelf()) return;
  section.SetActive(true);
  engine::Text& caption = TextAt(section, "Text");
  caption.SetText(GUIManager::ControllerUiTitle);
  engine::Tweens& tweens = Tweens();

  engine::Object& fingerObject = Part(section, "Finger");
  engine::Image& finger = ImageOn(fingerObject);
  engine::Transform& hand = fingerObject.transform();
  const float speed = GUIManager::ControllerUiFingerSpeed;
  // One cycle of 3.2 s: fade in, slide left, fade out; fade in, slide right, fade out.
  _fingerSeq = tweens.CreateSequence();
  // Join runs each slide alongside the fade-in appended before it. Speed divides the durations but
  // not the delays, so changing it does not scale the whole cycle evenly.
  _fingerSeq.Append(FadeTo(tweens, finger, 1.0f, 0.25f / speed).SetEase(engine::Ease::InFlash).SetDelay(0.5f))
      .Join(tweens.LocalMoveX(hand, -150.0f, 0.65f / speed).SetEase(engine::Ease::OutFlash).SetDelay(0.3f))
      .Append(FadeTo(tweens, finger, 0.0f, 0.15f / speed).SetEase(engine::Ease::InFlash))
      .Append(FadeTo(tweens, finger, 1.0f, 0.25f / speed).SetEase(engine::Ease::InFlash).SetDelay(0.5f))
      .Join(tweens.LocalMoveX(hand, 200.0f, 0.65f / speed).SetEase(engine::Ease::OutFlash).SetDelay(0.3f))
      .Append(FadeTo(tweens, finger, 0.0f, 0.15f / speed).SetEase(engine::Ease::InFlash));
  _fingerSeq.SetId("SwipeAnimSeq").SetTarget(fingerObject).SetLoops(-1, engine::LoopType::Restart);

  engine::Text* captionPtr = &caption;
  engine::Tweens* tw = &tweens;
  // The caption's loops start after its fade-in because the first of them also drives the alpha,
  // swinging it between 1 and 0.5.
  FadeTo(tweens, caption, 1.0f, GUIManager::ControllSectionFadeInDuration).OnComplete([tw, captionPtr] {
    FadeTo(*tw, *captionPtr, 0.5f, 0.5f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetId("TextAnimFade");
    tw->LocalScale(captionPtr->transform(), 0.9f, 0.5f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetId("TextAnimScale");
  });
}

void SwipeTutorial::KillControlsSection() {
  engine::Object& section = Root();
  if (!section.activeSelf()) return;
  engine::Tweens& tweens = Tweens();
  FadeTo(tweens, ImageAt(section, "Infinity"), 0.0f, 0.25f);
  FadeTo(tweens, TextAt(section, "Text"), 0.0f, 0.25f);
  FadeTo(tweens, ImageAt(section, "Area"), 0.0f, 0.25f);
  FadeTo(tweens, ImageAt(section, "Arrow"), 0.0f, 0.25f);
  engine::Handle<engine::Object> h(&section);
  // The loops are ended even if the section is gone; just the deactivation needs the object. Until
  // then the section counts as shown, so InitControlsSection does nothing.
  FadeTo(tweens, ImageAt(section, "Finger"), 0.0f, 0.25f).OnComplete([h] {
    KillObjAnimLoop("SwipeAnimSeq");
    KillObjAnimLoop("TextAnimScale");
    KillObjAnimLoop("TextAnimFade");
    if (engine::Object* o = h.Get()) o->SetActive(false);
  });
}

// Uses Get, not Root, so a section that was not found is passed over without an error.
void SwipeTutorial::HideAtOnce() {
  if (engine::Object* section = _controllerUi.Get()) section->SetActive(false);
}

// Static, so the fade's callback can call it without holding the tutorial itself; the tweens are
// therefore reached through the engine. Rewinding puts the animated values back to where the loop
// began.
void SwipeTutorial::KillObjAnimLoop(const std::string& animName) {
  engine::Engine::Get().GetModule<engine::Tweens>().RewindAndKill(engine::TweenId(animName));
}

}  // namespace UI
