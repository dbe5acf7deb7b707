#pragma once

// The rigid-body world: an engine module on Bullet's discrete dynamics world.
//
// Each fixed step, after every component's physics-step hook: pending colliders and bodies join
// Bullet, static colliders whose objects moved since the last step follow their transforms,
// kinematic bodies are pushed from their transforms (moved on by their velocity, if they have
// one), Bullet advances one step, dynamic bodies' poses are written back into their transforms,
// and contact begin and end events are delivered. Work per step follows what moves: a static
// collider costs nothing until its object moves.

#include <cstdint>
#include <memory>

#include "engine/core/Module.h"
#include "engine/math/Math.h"

namespace engine {

class Collider;
class Object;
class Scene;

struct RaycastHit {
  Collider* collider = nullptr;
  Object* object = nullptr;  // the collider's object
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
};

class PhysicsWorld : public Module {
 public:
  // Two colliders closer than this count as touching in a solid contact, so that a body resting
  // on another does not flicker in and out of contact. Triggers need a real overlap.
  static constexpr float SolidContactDistance = 0.01f;
  // Rays longer than this are cut to it.
  static constexpr float MaxRayDistance = 100000.0f;

  PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld() override;

  void PhysicsStep(float dt) override;

  Vec3 gravity() const;
  void SetGravity(Vec3 gravity);

  // The nearest collider along the ray, if any within maxDistance. Colliders that contain the
  // origin are not hit; triggers only when asked.
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, bool hitTriggers = true);

  // Stops (or resumes) contacts between two colliders: no response and no events. A pair in
  // contact when it starts to be ignored receives its end events at the next step.
  void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool IsIgnoringCollision(const Collider& a, const Collider& b) const;

  // What the world holds now, for tests, tools and benchmarks.
  std::size_t colliderCount() const;
  std::size_t bodyCount() const;
  std::size_t contactCount() const;

  class Impl;  // Bullet's side, opaque to users of the module

 private:
  friend class Collider;
  friend class RigidBody;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
