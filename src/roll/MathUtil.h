#pragma once

// Helpers for scene code around the roll: a unit vector from an angle, the cells of a square
// spiral on the integer grid, and a search of a subtree by tag. All arithmetic is single precision,
// so that a caller gets the same truncations as the game's other float maths.

#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine

class MathUtil {
 public:
  // (cos a, sin a) of `angle` degrees.
  static engine::Vec2 AngularPos(float angle);
  // The i-th cell of a square spiral round the origin, ring by ring: i = -1 is the origin, ring 1
  // starts at (0, -1) and runs towards +x, then +y, -x and -y; ring 2 starts at (-1, -2).
  static engine::Vec2 SpiralPos(int i);
  // Every object below `parent` (not `parent` itself) whose tag is `tag`, depth first, each before
  // the matches below it; inactive objects included, destroyed ones not.
  static std::vector<engine::Object*> FindObjectsWithTag(const engine::Transform& parent,
                                                         const std::string& tag);
};
