/*
 * Ties the type names used in content to the stack, its two modifiers and the strip mesh, in the
 * registry that ComponentRegistry::Get returns.
 */
#include "engine/deform/DeformComponents.h"

#include "engine/core/ComponentType.h"
#include "engine/deform/BendModifier.h"
#include "engine/deform/ModifierStack.h"
#include "engine/deform/ScaleModifier.h"
#include "engine/deform/StripMesh.h"

namespace engine {

void RegisterDeformComponents() {
  ComponentRegistry& r = ComponentRegistry::Get();
  r.Register<ModifierStack>("ModifierStack");
  r.Register<ScaleModifier>("ScaleModifier");
  r.Register<BendModifier>("BendModifier");
  r.Register<StripMesh>("StripMesh");
}

}  // namespace engine
