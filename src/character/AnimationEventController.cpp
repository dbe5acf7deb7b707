/*
 * Looks up the GameplayManager once at start, keeps it in a handle, and registers the component
 * and its clip operation by name.
 */
#include "character/AnimationEventController.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/GameplayManager.h"

void AnimationEventController::OnStart() {
  // Without a tagged object the handle is left as it was.
  if (engine::Object* o = scene().FindWithTag("SceneManager"))
    sceneManager_ = o->GetComponent<GameplayManager>();
}

void AnimationEventController::HandHit() {}

GameplayManager* AnimationEventController::sceneManager() const {
  return sceneManager_.Get();
}

void RegisterAnimationEventController() {
  engine::ComponentRegistry::Get().Register<AnimationEventController>("AnimationEventController");
  engine::AddOperation<AnimationEventController>("HandHit", &AnimationEventController::HandHit);
}
