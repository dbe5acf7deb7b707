/*
 * Makes the navigation components known to the component registry under their content names, and
 * attaches the rebake operation to the settings component.
 */
#include "engine/nav/NavComponents.h"

#include "engine/core/ComponentType.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSettings.h"
#include "engine/nav/NavWalkable.h"

namespace engine {

void RegisterNavComponents() {
  ComponentRegistry& registry = ComponentRegistry::Get();
  registry.Register<NavAgent>("NavAgent");
  registry.Register<NavSettings>("NavSettings");
  registry.Register<NavWalkable>("NavWalkable");
  AddOperation<NavSettings>("Rebake", &NavSettings::Rebake);
}

}  // namespace engine
