/*
 * Calls the registration function of each character component in turn; a new component needs its
 * own line here.
 */
#include "character/CharacterComponents.h"

#include "character/AnimationEventController.h"
#include "character/Arm.h"
#include "character/CharAnimator.h"
#include "character/CharCollecter.h"
#include "character/CharMovement.h"

void RegisterCharacterComponents() {
  RegisterCharMovement();
  RegisterArm();
  RegisterCharCollecter();
  RegisterCharAnimator();
  RegisterAnimationEventController();
}
