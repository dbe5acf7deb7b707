#include "character/CharAnimator.h"

#include "engine/core/ComponentType.h"

void CharAnimator::SetUp(engine::Component* animator) {
  animator_ = animator;
  setUp_ = true;
}

void RegisterCharAnimator() {
  engine::ComponentRegistry::Get().Register<CharAnimator>("CharAnimator");
}
