/*
 * Enters the three render component types in the component registry, each under the string name by
 * which content refers to it.
 */
#include "engine/render/RenderComponents.h"

#include "engine/core/ComponentType.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

void RegisterRenderComponents() {
  ComponentRegistry& r = ComponentRegistry::Get();
  r.Register<MeshFilter>("MeshFilter");
  r.Register<MeshRenderer>("MeshRenderer");
  r.Register<Light>("Light");
}

}  // namespace engine
