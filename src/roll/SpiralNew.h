#pragma once

// The roll the character carries, on the player's object tagged "Spiral".
//
// This is the small form that level construction needs: the roll shows itself once the level
// stands. Its modifiers and UpdateSpiralSize come with the character's run, which replaces it.

#include "engine/core/Component.h"

class SpiralNew : public engine::Component {
 public:
  // The roll's renderer starts disabled in the template and is enabled here.
  void OnStart() override;
};

// Registers "SpiralNew" for content.
void RegisterSpiralNew();
