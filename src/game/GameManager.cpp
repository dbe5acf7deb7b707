/*
 * Sets frame pacing and render size once, on creation, with the height worked out from the screen
 * size read before SetResolution is called.
 */
#include "game/GameManager.h"

#include "engine/core/Engine.h"

int GameManager::ResolutionHeightFor(int width, int height) {
  const float product = 720.0f * static_cast<float>(height);
  return static_cast<int>(product / static_cast<float>(width));
}

void GameManager::OnCreate() {
  engine::Screen& screen = engine().screen();
  const int w = screen.width;
  const int h = screen.height;
  screen.vSyncCount = 0;
  screen.targetFrameRate = 60;
  screen.SetResolution(720, ResolutionHeightFor(w, h), true, 60);
}
