#pragma once

// Scene content on an enemy: the player rolling into it while the run is on knocks it away, with
// an energy that grows with the material in the roll (the run's roll length).
//
// Content field: "energyPerUnit" (0.1): energy per unit of roll length.

#include "engine/core/Component.h"

class RollHit : public engine::Component {
 public:
  void OnCollisionBegin(const engine::Contact& contact) override;
  void ReadFields(engine::FieldReader& reader) override;

  float energyPerUnit = 0.1f;
};
