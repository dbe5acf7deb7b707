#pragma once

// Fixes the display when the scene is created: vertical sync off, 60 frames a second, and a
// render resolution 720 pixels wide with the screen's own aspect.

#include "engine/core/Component.h"

class GameManager : public engine::Component {
 public:
  void OnCreate() override;

  // The height that keeps a width-by-height screen's aspect at 720 pixels wide (single precision,
  // truncated): 1080 x 2340 gives 1560.
  static int ResolutionHeightFor(int width, int height);
};
