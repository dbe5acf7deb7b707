#pragma once

// One finger on the screen as the game sees it in a frame.

#include "engine/math/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f, 0.0f};  // game pixels, origin bottom left, y up
  TouchPhase phase = TouchPhase::Began;
  friend bool operator==(const Touch&, const Touch&) = default;
};

}  // namespace engine
