#pragma once

// What the roller's tests do and read, on a bare scene or the Workshop: presses of U, each a key
// down for one frame and a frame without it, and the kinds of the modifiers on an object in order.

#include <vector>

#include "engine/core/Object.h"
#include "engine/deform/Modifier.h"
#include "engine/input/Input.h"
#include "support/Harness.h"

namespace testing_support {

inline void PressU(Harness& h, int times = 1) {
  auto& input = h.engine().GetModule<engine::Input>();
  for (int i = 0; i < times; ++i) {
    input.BeginFrame();
    input.PressKey("U");
    h.Frames(1);
    input.BeginFrame();
    h.Frames(1);
  }
}

inline std::vector<engine::ModifierKind> KindsOn(const engine::Object& o) {
  std::vector<engine::ModifierKind> kinds;
  for (const engine::Modifier* m : engine::ModifiersOf(o))
    kinds.push_back(m->kind());
  return kinds;
}

}  // namespace testing_support
