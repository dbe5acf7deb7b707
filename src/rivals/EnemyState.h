#pragma once

#include <cstdint>

// What a chasing enemy is doing.
enum class EnemyState : std::int32_t {
  Disabled = 0,  // hidden below the ground
  Idle = 1,      // standing, watching for the player
  Attack = 2,    // chasing the player
  GetHit = 3,    // knocked away, falling or lying
};

const char* EnemyStateName(EnemyState state);
