#include "character/CharAnimator.h"

#include "engine/animation/Animator.h"
#include "engine/core/ComponentType.h"

void CharAnimator::SetUp(engine::Animator* animator) {
  _animator = animator;
  _setUp = true;
  _animations.clear();
  RegisterAnimation(CharAnimation::Idle, AnimationModel("Jumping", false));
  RegisterAnimation(CharAnimation::MoveBackward, AnimationModel("Walking", false));
  RegisterAnimation(CharAnimation::MoveForward, AnimationModel("WalkingF", false));
}

engine::Animator* CharAnimator::animator() const {
  return _animator.Get();
}

void CharAnimator::RegisterAnimation(CharAnimation charAnimation, AnimationModel model) {
  _animations.insert_or_assign(charAnimation, std::move(model));
}

void CharAnimator::SetAnimation(CharAnimation charAnimation, int level, bool active) {
  engine::Animator* animator = this->animator();
  if (animator == nullptr) return;
  const auto requested = _animations.find(charAnimation);
  const auto current = _animations.find(_currentCharAnimation);
  if (requested == _animations.end()) return;
  const AnimationModel& model = requested->second;
  if (current != _animations.end() && !current->second.isState() && !model.isState()) {
    if (charAnimation == _currentCharAnimation) return;
    animator->ResetTrigger(current->second.animName());
  }
  _currentCharAnimation = charAnimation;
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
