#pragma once

// The roll the character carries, on the player's object tagged "Spiral": a strip mesh that a
// scale modifier stretches and a bend modifier rolls up. Each unit of material gained or spent
// moves the stretch, the bend radius and the bend frame's tilt by a fixed step over 0.1 s, so the
// roll grows thicker and longer as the character collects and shrinks as it bridges gaps.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class BendModifier;
class ScaleModifier;
}  // namespace engine

class SpiralNew : public engine::Component {
 public:
  SpiralNew() = default;
  // A copy starts unset: its own set-up installs its own modifiers.
  SpiralNew(const SpiralNew& other) : engine::Component(other) {}

  // Second creation phase: shows the roll (its renderer starts disabled in the template) and
  // installs a modifier stack with a scale and a bend modifier in the set-up shape.
  void OnStart() override;

  // One unit gained (true) or spent: tweens the stretch, the radius and the tilt ("asd1" to "asd3").
  void UpdateSpiralSize(bool add);

  // Raise engine::Error before the set-up ran.
  engine::ScaleModifier& scaleController() const;
  engine::BendModifier& bendController() const;

 private:
  engine::Handle<engine::ScaleModifier> _scaleController;
  engine::Handle<engine::BendModifier> _bendController;
};

// Registers "SpiralNew" for content.
void RegisterSpiralNew();
