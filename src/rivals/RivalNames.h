#pragma once

// Scene content: at start, writes a distinct name from NameGenerator into every name label below
// its object (a TextMesh beside an EnemyNames). No content fields.

#include "engine/core/Component.h"

class RivalNames : public engine::Component {
 public:
  void OnStart() override;
};
