#pragma once

// A body that moves: dynamic (moved by Bullet: gravity, forces, contacts) or kinematic (moved by
// its transform, or by the velocity written into it; pushed by nothing). The colliders on its
// object and below it (down to the next body) move with it.
//
// Content fields: "mass" (default 1, above 0), "isKinematic" (false), "useGravity" (true),
// "detectCollisions" (true), "drag" (0), "angularDrag" (0.05), "freezePosition" and
// "freezeRotation" ([x, y, z] of booleans, default all false).
//
// A body that moves by velocity every step, such as a character walking at a set speed, is best
// kinematic: it then moves by exactly velocity x step, whatever it touches, and still receives
// trigger and collision events. A dynamic body with gravity off works too, but contacts with solid
// colliders change its velocity within the step.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class PhysicsWorld;

namespace physics_detail {
struct BodyState;
}

enum class ForceMode {
  Force,           // mass x distance / s^2, over the next step
  Acceleration,    // distance / s^2, over the next step, whatever the mass
  Impulse,         // mass x distance / s, at once
  VelocityChange,  // distance / s, at once, whatever the mass
};

enum class RigidBodyConstraints : std::uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidBodyConstraints operator|(RigidBodyConstraints a, RigidBodyConstraints b) {
  return static_cast<RigidBodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr RigidBodyConstraints operator&(RigidBodyConstraints a, RigidBodyConstraints b) {
  return static_cast<RigidBodyConstraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr bool HasAll(RigidBodyConstraints set, RigidBodyConstraints flags) {
  return (set & flags) == flags;
}

class RigidBody : public Component {
 public:
  // The physics world follows a body's moves (Object::watchersBelow).
  static constexpr bool WatchesMoves = true;

  RigidBody() = default;
  RigidBody(const RigidBody& other);
  ~RigidBody() override;

  float mass() const { return mass_; }
  void SetMass(float mass);
  // Switching either way starts the body from rest.
  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  // Off: no contacts, no events and no ray hits for the body's colliders.
  bool detectCollisions() const { return detectCollisions_; }
  void SetDetectCollisions(bool detect);
  // World axes; frozen axes take no velocity, force or contact.
  RigidBodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidBodyConstraints constraints);
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float angularDrag);

  // World units per second. A kinematic body moves by its velocity every step.
  Vec3 velocity() const;
  void SetVelocity(Vec3 velocity);
  // Radians per second about world axes.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(Vec3 angularVelocity);

  // Forces act on dynamic bodies only; a kinematic body ignores them.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

  // Where the body is to be after the next step (a kinematic body travels there within the step;
  // a dynamic one is placed there).
  void MovePosition(Vec3 position);
  void MoveRotation(Quat rotation);

  void OnEnable() override;
  void OnDisable() override;
  void ReadFields(FieldReader& reader) override;

 private:
  friend class PhysicsWorld;
  float mass_ = 1.0f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  bool detectCollisions_ = true;
  RigidBodyConstraints constraints_ = RigidBodyConstraints::None;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  // The velocities of a kinematic body, and of any body while it is in no world.
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};
  // The world's side; never copied.
  PhysicsWorld* world_ = nullptr;
  physics_detail::BodyState* state_ = nullptr;
};

}  // namespace engine
