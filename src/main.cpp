// Rollbridge: the game's entry point.

#include "engine/app/App.h"

int main(int argc, char** argv) {
  engine::GameDescription game;
  game.program = "rollbridge";
  game.bootScene = "Scenes/Main";
  return engine::RunApp(argc, argv, game);
}
