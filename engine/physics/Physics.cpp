#include "engine/physics/Physics.h"

#include "engine/core/ComponentType.h"

namespace engine {

// Enters the four concrete physics components in the shared component registry; Collider is
// abstract, so it has no entry.
void RegisterPhysicsComponents() {
  ComponentRegistry& registry = ComponentRegistry::Get();
  registry.Register<RigidBody>("RigidBody");
  registry.Register<BoxCollider>("BoxCollider");
  registry.Register<SphereCollider>("SphereCollider");
  registry.Register<CapsuleCollider>("CapsuleCollider");
}

}  // namespace engine
