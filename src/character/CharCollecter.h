#pragma once

// The player's contact handler: coins, collectible cells and gaps (bonus walls among them) reached
// through trigger contacts, traps through solid collisions. Every effect is the gameplay
// controller's or the animation engine's; this keeps only the last object it reacted to, so that
// a repeated contact with it does nothing.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Object;
}

class AnimationManager;
class CharMovement;
class GameplayManager;

class CharCollecter : public engine::Component {
 public:
  CharCollecter() = default;
  // A copy starts unset: its own creation finds everything.
  CharCollecter(const CharCollecter& other) : engine::Component(other) {}

  // First creation phase: collaborators by tag, and the movement on the same object.
  void OnCreate() override;
  void OnTriggerBegin(const engine::Contact& contact) override;
  void OnCollisionBegin(const engine::Contact& contact) override;

  engine::Object* activeTriggerObject() const;
  engine::Object* activeCollisionObject() const;

 private:
  // Shrinks the touched object to nothing over 0.05 s, then destroys it.
  void Consume(engine::Object& touched);

  engine::Handle<AnimationManager> animManager_;
  engine::Handle<GameplayManager> sceneManager_;
  engine::Handle<CharMovement> movement_;
  engine::Handle<engine::Object> activeCollisionObject_;
  engine::Handle<engine::Object> activeTriggerObject_;
};

// Registers "CharCollecter" for content.
void RegisterCharCollecter();
