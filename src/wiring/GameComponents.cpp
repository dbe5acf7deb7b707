/*
 * Fills the engine's component registry with the game's component types, some directly under a
 * class name and the rest through each module's own registration function.
 */
#include "wiring/GameComponents.h"

#include "character/CharacterComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/core/ComponentType.h"
#include "game/GameManager.h"
#include "game/GameplayManager.h"
#include "game/Level.h"
#include "game/LevelManager.h"
#include "game/SceneDesign.h"
#include "presentation/AnimationManager.h"
#include "presentation/AudioManager.h"
#include "presentation/LevelMood.h"
#include "rivals/RivalsComponents.h"
#include "roll/RollComponents.h"
#include "ui/UiComponents.h"

void RegisterGameComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  // The audio manager makes its sources in code; content may name them too.
  engine::RegisterAudioComponents();
  registry.Register<GameManager>("GameManager");
  registry.Register<Level>("Level");
  RegisterGameplayManager();
  RegisterLevelManager();
  // The registered name leaves out the Entities namespace, so a lookup has to use plain
  // "LevelMood".
  registry.Register<Entities::LevelMood>("LevelMood");
  RegisterAnimationManager();
  RegisterAudioManager();
  // Also registers the operations that timers call by name, which a bare Register call here would
  // not show.
  RegisterUiComponents();
  RegisterCharacterComponents();
  RegisterRollComponents();
  registry.Register<SceneDesign>("SceneDesign");
  RegisterRivalsComponents();
}
