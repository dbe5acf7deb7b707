#pragma once

// The character's four travel directions and what its last cell contact was; shared by the
// movement, the direction probes, the contact handler and the autoplay planner.

#include <cstdint>

// A level's rows run along +x and its columns along +z, so Up and Down change the row and Left
// and Right the column.
enum class Direction : std::int32_t {
  Idle = 0,
  Up = 1,     // +x, row + 1
  Down = 2,   // -x, row - 1
  Left = 3,   // +z, column + 1
  Right = 4,  // -z, column - 1
};

// "Up", "Down", "Left", "Right" or "Idle", as reports and messages write it.
constexpr const char* DirectionName(Direction d) {
  switch (d) {
    case Direction::Up:
      return "Up";
    case Direction::Down:
      return "Down";
    case Direction::Left:
      return "Left";
    case Direction::Right:
      return "Right";
    default:
      return "Idle";
  }
}

enum class CharState : std::int32_t { Idle = 0, Collecting = 1, Consuming = 2 };
