#pragma once

#include <cstdint>

// Where a weapon prop is in its life.
enum class WeaponState : std::int32_t {
  FLYING = 0,   // on its way to a target
  LANDED = 1,   // at rest
  DROPPED = 2,  // released, falling
};

const char* WeaponStateName(WeaponState state);
