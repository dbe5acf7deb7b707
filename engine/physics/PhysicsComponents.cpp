/*
 * Ties the concrete physics component classes to their names in the one ComponentRegistry.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/core/ComponentType.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsComponents() {
  ComponentRegistry& registry = ComponentRegistry::Get();
  registry.Register<RigidBody>("RigidBody");
  // The base Collider has no entry: its geometry() is pure virtual, so it cannot be instantiated.
  registry.Register<BoxCollider>("BoxCollider");
  registry.Register<SphereCollider>("SphereCollider");
  registry.Register<CapsuleCollider>("CapsuleCollider");
}

}  // namespace engine
