/*
 * Translates requests for an animation into parameter writes on an engine animator. SetUp has to
 * run first, as it stores the controller and fills the map in which SetAnimation looks requests
 * up; an unregistered request changes nothing. The current animation links one request to the
 * next.
 */
#include "character/CharAnimator.h"

#include "engine/animation/Animator.h"
#include "engine/core/ComponentType.h"

void CharAnimator::SetUp(engine::Animator* animator) {
  animator_ = animator;
  setUp_ = true;
  animations_.clear();
  RegisterAnimation(CharAnimation::Idle, AnimationModel("Jumping", false));
  RegisterAnimation(CharAnimation::MoveBackward, AnimationModel("Walking", false));
  RegisterAnimation(CharAnimation::MoveForward, AnimationModel("WalkingF", false));
}

engine::Animator* CharAnimator::animator() const {
  return animator_.Get();
}

void CharAnimator::RegisterAnimation(CharAnimation charAnimation, AnimationModel model) {
  animations_.insert_or_assign(charAnimation, std::move(model));
}

void CharAnimator::SetAnimation(CharAnimation charAnimation, int level, bool active) {
  engine::Animator* animator = this->animator();
  if (animator == nullptr) return;
  const auto requested = animations_.find(charAnimation);
  const auto current = animations_.find(currentCharAnimation_);
  if (requested == animations_.end()) return;
  const AnimationModel& model = requested->second;
  // Between two triggers a repeat is dropped, and on a change the old trigger is cleared so that
  // it can't fire late. The current animation starts as Idle, so a first Idle request sets no
  // trigger.
  if (current != animations_.end() && !current->second.isState() && !model.isState()) {
    if (charAnimation == currentCharAnimation_) return;
    animator->ResetTrigger(current->second.animName());
  }
  currentCharAnimation_ = charAnimation;
  if (!model.isState()) {
    animator->SetTrigger(model.animName());
  } else if (level == -1) {
    animator->SetBool(model.animName(), active);
  } else {
    animator->SetInteger(model.animName(), level);
  }
}

void RegisterCharAnimator() {
  engine::ComponentRegistry::Get().Register<CharAnimator>("CharAnimator");
}
