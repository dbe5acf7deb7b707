#pragma once

// Scene content on an enemy: the player rolling into it while the run is on knocks it away, with
// an energy that grows with the material in the roll (the run's roll length), up to a cap: a hit
// below 0.4 throws it as far as 0.4 does, and one much harder would throw it off any arena.
//
// Content fields: "energyPerUnit" (0.05): energy per unit of roll length; "maxEnergy" (0.8).

#include "engine/core/Component.h"

class RollHit : public engine::Component {
 public:
  void OnCollisionBegin(const engine::Contact& contact) override;
  void ReadFields(engine::FieldReader& reader) override;

  float energyPerUnit = 0.05f;
  float maxEnergy = 0.8f;
};
