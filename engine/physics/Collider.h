#pragma once

// The shapes that touch: boxes, spheres and capsules, solid or trigger. A collider moves with the
// nearest enabled rigid body on its object or above it; without one it is static and follows its
// own transform. Sizes are in the object's space and scale with its world (lossy) scale.
//
// Content fields of every collider: "center" [x, y, z] (default [0, 0, 0]), "isTrigger" (false).

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class PhysicsWorld;
class RigidBody;

namespace physics_detail {
struct ColliderState;
}

// What the world builds a collider's shape from, in the collider's own (unscaled) space.
struct ColliderGeometry {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vec3 size{1.0f};      // box: full extents
  float radius = 0.5f;  // sphere, capsule
  float height = 2.0f;  // capsule: full height, caps included
  int axis = 1;         // capsule: 0 x, 1 y, 2 z
};

class Collider : public Component {
 public:
  // The physics world follows a collider's moves (Object::watchersBelow).
  static constexpr bool WatchesMoves = true;

  Collider(const Collider& other);
  ~Collider() override;

  Vec3 center() const { return center_; }
  void SetCenter(Vec3 center);
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);

  // The body this collider moves with; nullptr when it is static or not in a world.
  RigidBody* attachedRigidBody() const;
  // Creation order within its world (0 until it first joins one); contacts are delivered in it.
  std::uint32_t serial() const { return serial_; }

  virtual ColliderGeometry geometry() const = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroyed() override;
  void ReadFields(FieldReader& reader) override;

 protected:
  Collider() = default;
  // Subclasses call this when their geometry changed.
  void GeometryChanged();

 private:
  friend class PhysicsWorld;
  Vec3 center_{0.0f};
  bool isTrigger_ = false;
  // The world's side; never copied.
  PhysicsWorld* world_ = nullptr;
  physics_detail::ColliderState* state_ = nullptr;
  std::uint32_t serial_ = 0;
};

}  // namespace engine
