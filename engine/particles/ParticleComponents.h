#pragma once

namespace engine {

// Registers ParticleSystem by that name.
void RegisterParticleComponents();

}  // namespace engine
