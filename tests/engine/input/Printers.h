/*
 * Gives googletest readable output for input values; it finds each PrintTo through the namespace
 * of its argument, which is why the vector's overload sits in glm and the others in engine.
 */
#pragma once

// Readable failure messages for input values.

#include <ostream>

#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/input/ReplayRecorder.h"
#include "engine/input/Touch.h"

namespace glm {
inline void PrintTo(const vec2& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ")";
}
}  // namespace glm

namespace engine {
inline void PrintTo(const InputEvent& e, std::ostream* os) {
  *os << ReplayRecorder::FormatLine(0.0, e);
}
inline void PrintTo(const Touch& t, std::ostream* os) {
  // Indexed by the numeric value of the phase, so the order here has to match the enum's.
  static const char* const phases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
  *os << "{finger " << t.fingerId << " at (" << t.position.x << ", " << t.position.y << ") "
      << phases[static_cast<int>(t.phase)] << "}";
}
inline void PrintTo(const Stroke& s, std::ostream* os) {
  *os << "{finger " << s.fingerId << " from (" << s.from.x << ", " << s.from.y << ") at " << s.startTime
      << " to (" << s.to.x << ", " << s.to.y << ") at " << s.endTime << "}";
}
}  // namespace engine
