#pragma once

// Marks the geometry of its object and of everything below it as ground that agents walk on.
// The bake takes the solid colliders (boxes, spheres, capsules) of those objects, and the mesh of
// a MeshFilter on an object that has no solid collider to stand for it. Triggers are never ground.
//
// Everything else that is solid and static (no enabled rigid body on its object or above) is an
// obstacle: it cuts the mesh where it stands, and its top is never walked on. Objects with a rigid
// body that are not marked (the agents themselves, the player, crates) leave the mesh alone.
//
// Content: {"type": "NavWalkable"} (no fields).

#include "engine/core/Component.h"

namespace engine {

class NavWalkable final : public Component {};

}  // namespace engine
