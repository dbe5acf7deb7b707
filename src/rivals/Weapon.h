#pragma once

// A weapon prop that scene content places. FlyTo sends it along a curved path to a place on a
// target object, where it settles as the target's child, scaling and turning to a given pose on
// the way and, if asked, fading from white back to its own colour. Release drops it: it flashes
// white, falls through everything and is gone 3 s later.
//
// The object needs a RigidBody and a collider; its look (a MeshRenderer) and an optional Animator
// sit on it or below it. No content fields.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "rivals/WeaponState.h"

namespace engine {
class Animator;
class Collider;
class MeshRenderer;
class Object;
class RigidBody;
}  // namespace engine

class Weapon : public engine::Component {
 public:
  Weapon() = default;
  // A copy finds its own parts.
  Weapon(const Weapon& other) : engine::Component(other) {}

  // Finds the animator, renderer, collider and rigid body (also at the second creation phase).
  void Init();
  // Starts a flight to `targetPos` in `target`'s space; local values are relative to `target`,
  // which becomes the weapon's parent. A flight of 0 s lands at once.
  void FlyTo(engine::Object& target, engine::Vec3 targetPos, float horizontalArcHeight,
             float verticalArcHeight, bool shouldAnimateColor, engine::Vec3 targetScale,
             engine::Vec3 targetRotation, float duration);
  void Release();
  // Kinematic and detecting no collisions.
  void DisableWeapon();
  // Dynamic and detecting collisions.
  void EnableWeapon();
  WeaponState GetState() const { return state; }

  void OnStart() override;
  void OnPhysicsStep() override;
  void OnCollisionBegin(const engine::Contact& contact) override;

 private:
  engine::MeshRenderer& Renderer() const;
  engine::RigidBody& Body() const;
  void Fly();

  // NOLINTBEGIN(readability-identifier-naming): the data model's names.
  float gravity = 2.5f;
  engine::Handle<engine::Animator> animator;
  engine::Handle<engine::MeshRenderer> renderer;
  engine::Handle<engine::Collider> collider;
  engine::Handle<engine::RigidBody> rigidbody;
  engine::Vec3 targetRotation{0.0f};
  engine::Vec3 defaultScale{1.0f};
  engine::Vec3 defaultRotation{0.0f};
  engine::Color defaultColor{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Vec3 targetScale{1.0f};
  engine::Vec3 targetPos{0.0f};
  bool shouldAnimateColor = false;
  float horizontalArcHeight = 0.0f;
  float verticalArcHeight = 0.0f;
  float duration = 0.0f;
  float timeCounter = 0.0f;
  WeaponState state = WeaponState::LANDED;
  // NOLINTEND(readability-identifier-naming)
};
