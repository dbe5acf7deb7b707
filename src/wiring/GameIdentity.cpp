/*
 * Fills in the caller's game description with fixed names, and hands over the function that
 * registers components without calling it here.
 */
#include "wiring/GameIdentity.h"

#include "engine/app/App.h"
#include "wiring/GameComponents.h"

void DescribeGame(engine::GameDescription& game) {
  game.program = "rollbridge";
  game.title = "Rollbridge";
  game.summary = "Rollbridge: swipe to roll, gather material, bridge the gaps, break the bonus walls.";
  game.dataFolder = "rollbridge";
  game.bootScene = "Scenes/Main";
  game.registerComponents = RegisterGameComponents;
}
