/*
 * Keeps a body's settings in its own fields and mirrors them into a Bullet body while a physics
 * world holds it. OnEnable hands the component to the world, and a non-null `state_` then marks
 * the live side: a changed setting goes into the field first, then to the world through
 * BodyChanged. Velocity lives in Bullet for a dynamic body in a world and in the fields otherwise.
 * Moves and angular accelerations are only noted in `state_`, for the next step's PushBodies.
 */
#include "engine/physics/RigidBody.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/NumberText.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/resources/FieldReader.h"

namespace engine {

using physics_detail::AngularFactor;
using physics_detail::Finite;
using physics_detail::FromBt;
using physics_detail::LinearFactor;
using physics_detail::ToBt;

namespace {

void CheckFinite(Vec3 v, const char* what) {
  if (!Finite(v)) throw Error(std::string("RigidBody.") + what + ": the value must be finite");
}

void CheckNotNegative(float v, const char* what) {
  // Comparisons with NaN are false, so the negated form turns NaN away too; isfinite is there for
  // infinity. Zero passes.
  if (!(v >= 0.0f) || !std::isfinite(v)) {
    throw Error(std::string("RigidBody.") + what + ": expected a finite value of at least 0, found " +
                FormatGeneral(v));
  }
}

// [x, y, z] of booleans.
bool ReadAxes(FieldReader& r, std::string_view key, bool (&axes)[3]) {
  // An absent key returns false and leaves `axes` alone, so ReadFields keeps the constraints;
  // [false, false, false] returns true and clears them.
  const nlohmann::json* raw = r.GetRaw(key);
  if (raw == nullptr) return false;
  if (!raw->is_array() || raw->size() != 3) r.Fail(key, "expected [x, y, z] of true or false");
  for (std::size_t i = 0; i < 3; ++i) {
    if (!(*raw)[i].is_boolean()) r.Fail(key, "expected [x, y, z] of true or false");
    axes[i] = (*raw)[i].get<bool>();
  }
  return true;
}

}  // namespace

// world_ and state_ stay null in the copy: sharing them would let its destructor remove the
// original's body from the world.
RigidBody::RigidBody(const RigidBody& other)
    : Component(other),
      mass_(other.mass_),
      isKinematic_(other.isKinematic_),
      useGravity_(other.useGravity_),
      detectCollisions_(other.detectCollisions_),
      constraints_(other.constraints_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      velocity_(other.velocity_),
      angularVelocity_(other.angularVelocity_) {}

RigidBody::~RigidBody() {
  // Only a body that was never disabled can still be in a world here; it leaves without events.
  if (state_ != nullptr && world_ != nullptr) world_->impl_->RemoveBody(*this, false, false);
}

void RigidBody::SetMass(float mass) {
  if (!(mass > 0.0f) || !std::isfinite(mass)) {
    throw Error("RigidBody.SetMass: expected a finite mass above 0, found " + FormatGeneral(mass));
  }
  mass_ = mass;
  if (state_ != nullptr) world_->impl_->BodyChanged(*state_, false);
}

void RigidBody::SetKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  // The switch changes which velocity is read, the field or Bullet's, so both are zeroed and no
  // old value comes back.
  velocity_ = Vec3(0.0f);
  angularVelocity_ = Vec3(0.0f);
  if (state_ != nullptr) {
    state_->rigid->setLinearVelocity(btVector3(0, 0, 0));
    state_->rigid->setAngularVelocity(btVector3(0, 0, 0));
    world_->impl_->BodyChanged(*state_, true);
  }
}

void RigidBody::SetUseGravity(bool useGravity) {
  if (useGravity == useGravity_) return;
  useGravity_ = useGravity;
  if (state_ != nullptr) world_->impl_->BodyChanged(*state_, false);
}

void RigidBody::SetDetectCollisions(bool detect) {
  if (detect == detectCollisions_) return;
  detectCollisions_ = detect;
  if (state_ != nullptr) world_->impl_->BodyChanged(*state_, true);
}

void RigidBody::SetConstraints(RigidBodyConstraints constraints) {
  constraints_ = constraints;
  if (state_ == nullptr) return;
  // Scales the live velocity by the new factors at once, so that an axis frozen in mid-motion does
  // not keep the speed it had.
  if (!isKinematic_) {
    btRigidBody& r = *state_->rigid;
    r.setLinearVelocity(r.getLinearVelocity() * ToBt(LinearFactor(constraints)));
    r.setAngularVelocity(r.getAngularVelocity() * ToBt(AngularFactor(constraints)));
  }
  world_->impl_->BodyChanged(*state_, false);
}

void RigidBody::SetDrag(float drag) {
  CheckNotNegative(drag, "SetDrag");
  drag_ = drag;
  if (state_ != nullptr) world_->impl_->BodyChanged(*state_, false);
}

void RigidBody::SetAngularDrag(float angularDrag) {
  CheckNotNegative(angularDrag, "SetAngularDrag");
  angularDrag_ = angularDrag;
  if (state_ != nullptr) world_->impl_->BodyChanged(*state_, false);
}

Vec3 RigidBody::velocity() const {
  if (state_ != nullptr && !isKinematic_) return FromBt(state_->rigid->getLinearVelocity());
  return velocity_;
}

void RigidBody::SetVelocity(Vec3 velocity) {
  CheckFinite(velocity, "SetVelocity");
  if (state_ != nullptr && !isKinematic_) {
    state_->rigid->setLinearVelocity(ToBt(velocity * LinearFactor(constraints_)));
  } else {
    velocity_ = velocity;
  }
}

Vec3 RigidBody::angularVelocity() const {
  if (state_ != nullptr && !isKinematic_) return FromBt(state_->rigid->getAngularVelocity());
  return angularVelocity_;
}

void RigidBody::SetAngularVelocity(Vec3 angularVelocity) {
  CheckFinite(angularVelocity, "SetAngularVelocity");
  if (state_ != nullptr && !isKinematic_) {
    state_->rigid->setAngularVelocity(ToBt(angularVelocity * AngularFactor(constraints_)));
  } else {
    angularVelocity_ = angularVelocity;
  }
}

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
  CheckFinite(force, "AddForce");
  if (isKinematic_) return;
  const Vec3 factor = LinearFactor(constraints_);
  if (state_ == nullptr) {
    // Out of a world only what changes the velocity at once is kept.
    if (mode == ForceMode::VelocityChange) velocity_ += force * factor;
    // An impulse is mass times velocity: (4, 0, 0) on a mass of 2 adds 2 units per second along x.
    if (mode == ForceMode::Impulse) velocity_ += force / mass_ * factor;
    return;
  }
  btRigidBody& r = *state_->rigid;
  switch (mode) {
    // Bullet's applyCentralForce and applyCentralImpulse multiply by the body's own linear factor.
    // Setting a velocity does not, so VelocityChange is the one case here that uses `factor`.
    case ForceMode::Force:
      r.applyCentralForce(ToBt(force));
      break;
    case ForceMode::Acceleration:
      // Bullet divides by the mass again: an acceleration of 3 on a mass of 2 goes in as 6 and
      // comes out as 3.
      r.applyCentralForce(ToBt(force * mass_));
      break;
    case ForceMode::Impulse:
      r.applyCentralImpulse(ToBt(force));
      break;
    case ForceMode::VelocityChange:
      r.setLinearVelocity(r.getLinearVelocity() + ToBt(force * factor));
      break;
  }
}

void RigidBody::AddTorque(Vec3 torque, ForceMode mode) {
  CheckFinite(torque, "AddTorque");
  if (isKinematic_) return;
  const Vec3 factor = AngularFactor(constraints_);
  if (state_ == nullptr) {
    // An impulse is dropped here, unlike in AddForce: turning it into a spin takes the inertia,
    // which no field holds.
    if (mode == ForceMode::VelocityChange) angularVelocity_ += torque * factor;
    return;
  }
  btRigidBody& r = *state_->rigid;
  switch (mode) {
    case ForceMode::Force:
      r.applyTorque(ToBt(torque));
      break;
    case ForceMode::Acceleration:
      // Inertia can differ by axis, so scaling by the mass would not do. PushBodies adds the sum
      // times the step length to the angular velocity, then clears it: (0, 6, 0) over a step of
      // 0.02 adds 0.12 radians per second.
      state_->angularAcceleration += torque;
      break;
    case ForceMode::Impulse:
      r.applyTorqueImpulse(ToBt(torque));
      break;
    case ForceMode::VelocityChange:
      r.setAngularVelocity(r.getAngularVelocity() + ToBt(torque * factor));
      break;
  }
}

void RigidBody::MovePosition(Vec3 position) {
  CheckFinite(position, "MovePosition");
  if (state_ != nullptr) {
    // The last request before a step wins, and PushBodies clears the flag after that step's use.
    // For a kinematic body it takes the place of moving by velocity. Outside a world the transform
    // is set at once.
    state_->hasMovePosition = true;
    state_->movePosition = position;
  } else if (hasOwner()) {
    transform().SetPosition(position);
  }
}

void RigidBody::MoveRotation(Quat rotation) {
  // A zero quaternion names no rotation, so it is refused. Other lengths are scaled to 1 below:
  // twice the identity becomes the identity.
  if (!std::isfinite(rotation.x) || !std::isfinite(rotation.y) || !std::isfinite(rotation.z) ||
      !std::isfinite(rotation.w) || glm::length(rotation) == 0.0f) {
    throw Error("RigidBody.MoveRotation: the rotation must be finite and not zero");
  }
  rotation = glm::normalize(rotation);
  if (state_ != nullptr) {
    state_->hasMoveRotation = true;
    state_->moveRotation = rotation;
  } else if (hasOwner()) {
    transform().SetRotation(rotation);
  }
}

void RigidBody::OnEnable() {
  world_ = &engine().GetModule<PhysicsWorld>();
  world_->impl_->AddBody(*this);
}

void RigidBody::OnDisable() {
  if (world_ == nullptr) return;
  // The flag is true when the component itself was switched off on a still active object, and
  // false when the object went inactive.
  world_->impl_->RemoveBody(*this, !enabled() && object().activeInHierarchy());
}

void RigidBody::ReadFields(FieldReader& r) {
  mass_ = r.GetFloat("mass", mass_, ContentRanges::Mass);
  isKinematic_ = r.GetBool("isKinematic", isKinematic_);
  useGravity_ = r.GetBool("useGravity", useGravity_);
  detectCollisions_ = r.GetBool("detectCollisions", detectCollisions_);
  drag_ = r.GetFloat("drag", drag_, ContentRanges::Drag);
  angularDrag_ = r.GetFloat("angularDrag", angularDrag_, ContentRanges::Drag);
  using C = RigidBodyConstraints;
  bool axes[3] = {false, false, false};
  if (ReadAxes(r, "freezePosition", axes)) {
    // Clears the position bits and keeps the rotation bits, so each key replaces its own half.
    // From FreezeAll (126), [true, false, true] leaves 112 and adds 2 and 8, giving 122: only Y is
    // freed.
    constraints_ = constraints_ & C::FreezeRotation;
    const C flags[3] = {C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ};
    for (int i = 0; i < 3; ++i) {
      if (axes[i]) constraints_ = constraints_ | flags[i];
    }
  }
  if (ReadAxes(r, "freezeRotation", axes)) {
    constraints_ = constraints_ & C::FreezePosition;
    const C flags[3] = {C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ};
    for (int i = 0; i < 3; ++i) {
      if (axes[i]) constraints_ = constraints_ | flags[i];
    }
  }
}

}  // namespace engine
