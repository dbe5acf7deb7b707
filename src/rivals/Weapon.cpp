/*
 * Moves a weapon by its state, one physics step at a time. FlyTo hangs it on the target, stores
 * the start and end of the flight and sets FLYING; Fly then poses it each step until the time is
 * up and sets LANDED. Release detaches it and sets DROPPED, after which each step adds to its fall
 * until the object is destroyed. FlyTo and Release look up the weapon's parts themselves if
 * OnStart has not yet done so.
 */
#include "rivals/Weapon.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MaterialTweens.h"
#include "engine/render/MeshRenderer.h"

namespace {

const engine::Color White(1.0f, 1.0f, 1.0f, 1.0f);
constexpr float FlashIn = 0.01f;
constexpr float FlashOut = 0.65f;
constexpr float GoneAfterRelease = 3.0f;

// Eases in and out, holding 0 below and 1 above the range: 0.25 gives 0.0625 * 2.5 = 0.156, and
// 0.5 gives 0.5.
float SmoothStep(float t) {
  t = engine::Clamp01(t);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

const char* WeaponStateName(WeaponState state) {
  switch (state) {
    case WeaponState::FLYING:
      return "FLYING";
    case WeaponState::LANDED:
      return "LANDED";
    case WeaponState::DROPPED:
      return "DROPPED";
  }
  return "?";
}

void Weapon::OnStart() {
  Init();
}

void Weapon::Init() {
  animator = object().GetComponentInChildren<engine::Animator>(true);
  renderer = object().GetComponentInChildren<engine::MeshRenderer>(true);
  collider = object().GetComponent<engine::Collider>();
  rigidbody = object().GetComponent<engine::RigidBody>();
}

engine::MeshRenderer& Weapon::Renderer() const {
  return renderer.Require("renderer of the weapon (" + object().name() + ")");
}

engine::RigidBody& Weapon::Body() const {
  return rigidbody.Require("rigid body of the weapon (" + object().name() + ")");
}

void Weapon::FlyTo(engine::Object& target, engine::Vec3 targetPos, float horizontalArcHeight,
                   float verticalArcHeight, bool shouldAnimateColor, engine::Vec3 targetScale,
                   engine::Vec3 targetRotation, float duration) {
  if (!rigidbody.isAlive()) Init();
  engine::Transform& t = transform();
  // Parented before the rotation and scale are read below, since those start values must be in the
  // target's space like the end values.
  object().SetParent(&target, true);
  // Only rotation and position are set here; the scale and the change to LANDED come with the next
  // physics step, through Fly.
  if (duration == 0.0f) {
    t.SetLocalEulerAngles(targetRotation);
    t.SetLocalPosition(targetPos);
  }
  defaultRotation = t.localEulerAngles();
  defaultScale = t.localScale();
  defaultColor = Renderer().material().color();
  this->targetPos = targetPos;
  this->horizontalArcHeight = horizontalArcHeight;
  this->verticalArcHeight = verticalArcHeight;
  this->shouldAnimateColor = shouldAnimateColor;
  this->targetScale = targetScale;
  this->targetRotation = targetRotation;
  this->duration = duration;
  if (engine::Animator* a = animator.Get()) a->SetEnabled(false);
  timeCounter = 0.0f;
  DisableWeapon();
  state = WeaponState::FLYING;
}

void Weapon::OnPhysicsStep() {
  switch (state) {
    case WeaponState::FLYING:
      Fly();
      break;
    case WeaponState::DROPPED:
      // A velocity change ignores mass and is applied per step, not per second: 4 steps add 10
      // units per second downwards.
      if (engine::RigidBody* body = rigidbody.Get())
        body->AddForce(engine::Vec3(0.0f, -gravity, 0.0f), engine::ForceMode::VelocityChange);
      break;
    case WeaponState::LANDED:
      break;
  }
}

void Weapon::Fly() {
  // A zero duration would divide by zero, so it counts as a finished flight.
  const float t = duration == 0.0f ? 1.0f : timeCounter / duration;
  const float s = SmoothStep(t);
  engine::Transform& tr = transform();
  // Position eases from where the weapon is now, while scale and rotation ease from the values
  // FlyTo stored. At s = 1 both ways end exactly on the target.
  const engine::Vec3 p = engine::Lerp(tr.localPosition(), targetPos, s);
  const engine::Vec3 scale = engine::Lerp(defaultScale, targetScale, s);
  // Each angle on its own, the long way round if that is how the numbers lie.
  const engine::Vec3 euler = engine::Lerp(defaultRotation, targetRotation, s);
  if (shouldAnimateColor) Renderer().material().SetColor(engine::Lerp(White, defaultColor, s));
  // A parabola that is 0 at both ends and 1 halfway, with 0.75 at s = 0.25, so the arc heights
  // bend the path but not its end.
  const float a = 1.0f - 4.0f * (s - 0.5f) * (s - 0.5f);
  tr.SetLocalPosition(engine::Vec3(p.x - a * verticalArcHeight, p.y, p.z + a * horizontalArcHeight));
  tr.SetLocalScale(scale);
  tr.SetLocalEulerAngles(euler);
  // Tested after posing, so the step that lands has already used the full time. With a duration of
  // 0.05 and steps of 0.02, the counter runs 0, 0.02, 0.04, 0.06 and the fourth step lands.
  if (timeCounter < duration) {
    timeCounter += engine().time().fixedDeltaTime;
  } else {
    state = WeaponState::LANDED;
  }
}

void Weapon::Release() {
  if (!rigidbody.isAlive()) Init();
  engine::MeshRenderer& look = Renderer();
  // Read before the flash starts, because the second tween has to return to this colour.
  const engine::Color was = look.material().color();
  engine::TweenColor(look, White, FlashIn);
  engine::TweenColor(look, was, FlashOut);
  state = WeaponState::DROPPED;
  object().SetParent(nullptr, true);
  engine::RigidBody& body = Body();
  body.SetKinematic(false);
  body.SetDetectCollisions(false);  // falls through everything
  scene().Destroy(object(), GoneAfterRelease);
}

void Weapon::DisableWeapon() {
  engine::RigidBody& body = Body();
  body.SetKinematic(true);
  body.SetDetectCollisions(false);
}

void Weapon::EnableWeapon() {
  engine::RigidBody& body = Body();
  body.SetKinematic(false);
  body.SetDetectCollisions(true);
}

void Weapon::OnCollisionBegin(const engine::Contact& contact) {
  if (contact.other == nullptr || !contact.other->CompareTag("Player")) return;
  if (!collider.isAlive()) Init();  // a contact on its very first step comes before its second phase
  auto* own = collider.Get();
  auto* theirs = dynamic_cast<engine::Collider*>(contact.otherCollider);
  if (own == nullptr || theirs == nullptr) return;
  engine().GetModule<engine::PhysicsWorld>().IgnoreCollision(*own, *theirs);
}
