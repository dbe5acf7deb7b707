#pragma once

// Registers the player character's components for content: CharMovement, Arm, CharCollecter,
// CharAnimator and AnimationEventController.
void RegisterCharacterComponents();
