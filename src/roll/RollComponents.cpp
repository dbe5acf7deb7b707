/*
 * Ties the type names that scene content uses to the roll's component classes. The strings are
 * what content refers to, so changing one breaks scenes that use it, whatever the class is called.
 */
#include "roll/RollComponents.h"

#include "engine/core/ComponentType.h"
#include "roll/Roller.h"
#include "roll/RollerStartParts.h"
#include "roll/Spiral.h"
#include "roll/SpiralLength.h"
#include "roll/SpiralNew.h"
#include "roll/SpiralPlot.h"
#include "roll/SpiralPlotter.h"

void RegisterRollComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  RegisterSpiralNew();
  registry.Register<Entities::Roller>("Roller");
  registry.Register<Spiral>("Spiral");
  registry.Register<SpiralPlotter>("SpiralPlotter");
  registry.Register<SpiralPlot>("SpiralPlot");
  registry.Register<SpiralLength>("SpiralLength");
  registry.Register<RollerStartParts>("RollerStartParts");
}
