#pragma once

// The physics module: the world, its bodies and colliders.

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

// Registers RigidBody, BoxCollider, SphereCollider and CapsuleCollider by those names.
void RegisterPhysicsComponents();

}  // namespace engine
