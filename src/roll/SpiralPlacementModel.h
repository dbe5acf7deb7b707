#pragma once

// Where a plotted visual goes: a point, and the direction its up axis points along.

#include "engine/math/Math.h"

struct SpiralPlacementModel {
  SpiralPlacementModel() = default;
  SpiralPlacementModel(engine::Vec3 position, engine::Vec3 angle) : position(position), angle(angle) {}

  engine::Vec3 position{0.0f};
  engine::Vec3 angle{0.0f, 1.0f, 0.0f};  // a unit direction, not angles
};
