#pragma once

// Receives the animation events that the character's clips raise by name.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class GameplayManager;

class AnimationEventController : public engine::Component {
 public:
  AnimationEventController() = default;
  AnimationEventController(const AnimationEventController& other) : engine::Component(other) {}

  // Second creation phase: the gameplay controller on the object tagged "SceneManager".
  void OnStart() override;
  // Raised by a clip's "HandHit" event; nothing happens on it.
  void HandHit();

  GameplayManager* sceneManager() const;

 private:
  engine::Handle<GameplayManager> sceneManager_;
};

// Registers "AnimationEventController" and its "HandHit" operation for content and clip events.
void RegisterAnimationEventController();
