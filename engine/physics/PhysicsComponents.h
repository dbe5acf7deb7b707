#pragma once

namespace engine {

// Registers RigidBody, BoxCollider, SphereCollider and CapsuleCollider by those names.
void RegisterPhysicsComponents();

}  // namespace engine
