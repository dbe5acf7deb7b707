#pragma once

// Has the Roller on its object start with some parts already added, as if U had been pressed that
// many times before the first frame: a scene that shows a roller need not wait for a press. The
// parts are added in the second creation phase, once every object of the scene exists, so they
// are the roller's first parts (local x = 1, 2, ...) and the next press of U goes on from them.
//
// Content: {"type": "RollerStartParts", "parts": 2}; 0 to 100 parts (0 by default). It requires a
// Roller.

#include "engine/core/Component.h"
#include "roll/Roller.h"

class RollerStartParts : public engine::Component {
 public:
  using RequiredComponents = engine::Requires<Entities::Roller>;

  static constexpr int MaxParts = 100;

  int parts = 0;

  // Second creation phase: AddToRoll `parts` times.
  void OnStart() override;
  void ReadFields(engine::FieldReader& reader) override;
};
