/*
 * Makes ParticleSystem available to the component registry under its content type name.
 */
#include "engine/particles/ParticleComponents.h"

#include "engine/core/ComponentType.h"
#include "engine/particles/ParticleSystem.h"

namespace engine {

void RegisterParticleComponents() {
  ComponentRegistry::Get().Register<ParticleSystem>("ParticleSystem");
}

}  // namespace engine
