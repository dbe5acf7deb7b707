/*
 * Ties the name "Animator" to the Animator type in the shared component registry.
 */
#include "engine/animation/AnimationComponents.h"

#include "engine/animation/Animator.h"
#include "engine/core/ComponentType.h"

namespace engine {

void RegisterAnimationComponents() {
  ComponentRegistry::Get().Register<Animator>("Animator");
}

}  // namespace engine
