/*
 * Enters the navigation component types in the registry under fixed names, then ties the name
 * "Rebake" to NavSettings::Rebake.
 */
#include "engine/nav/Nav.h"

#include "engine/core/ComponentType.h"

namespace engine {

void RegisterNavComponents() {
  ComponentRegistry& registry = ComponentRegistry::Get();
  registry.Register<NavAgent>("NavAgent");
  registry.Register<NavSettings>("NavSettings");
  registry.Register<NavWalkable>("NavWalkable");
  AddOperation<NavSettings>("Rebake", &NavSettings::Rebake);
}

}  // namespace engine
