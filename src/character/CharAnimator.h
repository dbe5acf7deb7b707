#pragma once

// Maps the game's animation requests onto the parameters of the character's animation-state
// controller. The movement asks on every physics step; a trigger is fired once per change of
// animation, not once per request.

#include <cstdint>
#include <map>

#include "character/AnimationModel.h"
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Animator;
}

enum class CharAnimation : std::int32_t { Idle = 0, MoveForward = 1, MoveBackward = 2 };

class CharAnimator : public engine::Component {
 public:
  CharAnimator() = default;
  // A copy has no controller and no registrations: the level builder sets it up.
  CharAnimator(const CharAnimator& other) : engine::Component(other) {}

  // Keeps `animator` (nullptr: requests are ignored) and registers the standard animations:
  // Idle "Jumping", MoveBackward "Walking", MoveForward "WalkingF", all triggers.
  void SetUp(engine::Animator* animator);
  // A state parameter is set to `level`, or with level -1 its bool to `active`; a trigger is
  // set once when the animation changes, after the previous animation's trigger is reset.
  void SetAnimation(CharAnimation charAnimation, int level, bool active);
  // Inserts or replaces a registration.
  void RegisterAnimation(CharAnimation charAnimation, AnimationModel model);

  engine::Animator* animator() const;
  // SetUp ran (the level builder hands the character its controller, or none).
  bool isSetUp() const { return setUp_; }
  CharAnimation currentCharAnimation() const { return currentCharAnimation_; }
  const std::map<CharAnimation, AnimationModel>& animations() const { return animations_; }

 private:
  // A handle: the controller may die before the character.
  engine::Handle<engine::Animator> animator_;
  CharAnimation currentCharAnimation_ = CharAnimation::Idle;
  bool setUp_ = false;
  std::map<CharAnimation, AnimationModel> animations_;
};

// Registers "CharAnimator" for content.
void RegisterCharAnimator();
