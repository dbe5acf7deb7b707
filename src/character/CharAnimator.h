#pragma once

// Maps the game's animation requests onto the parameters of the character's animation-state
// controller.
//
// This is the small form that level construction needs: SetUp keeps the controller it is given.
// The controller's parameters and SetAnimation come with the character's run, which replaces it.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

enum class CharAnimation : std::int32_t { Idle = 0, MoveForward = 1, MoveBackward = 2 };

class CharAnimator : public engine::Component {
 public:
  // `animator` is the animation-state controller found among the character's children, or
  // nullptr when the character has none.
  void SetUp(engine::Component* animator);

  bool isSetUp() const { return setUp_; }
  engine::Component* animator() const { return animator_.Get(); }
  CharAnimation currentCharAnimation() const { return currentCharAnimation_; }

 private:
  engine::Handle<engine::Component> animator_;
  CharAnimation currentCharAnimation_ = CharAnimation::Idle;
  bool setUp_ = false;
};

// Registers "CharAnimator" for content.
void RegisterCharAnimator();
