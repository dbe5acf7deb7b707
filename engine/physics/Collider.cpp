#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/resources/FieldReader.h"

namespace engine {

Collider::Collider(const Collider& other)
    : Component(other), center_(other.center_), isTrigger_(other.isTrigger_) {}

Collider::~Collider() {
  // Only a collider that was never disabled can still be in a world here; it leaves without events.
  if (state_ != nullptr && world_ != nullptr) world_->impl_->RemoveCollider(*this, false, false);
}

void Collider::SetCenter(Vec3 center) {
  if (!physics_detail::Finite(center)) throw Error(typeName() + ".SetCenter: the centre must be finite");
  center_ = center;
  GeometryChanged();
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  GeometryChanged();
}

void Collider::GeometryChanged() {
  if (state_ != nullptr && world_ != nullptr) world_->impl_->ColliderChanged(*this);
}

RigidBody* Collider::attachedRigidBody() const {
  if (state_ == nullptr || world_ == nullptr) return nullptr;
  const physics_detail::BodyState* b = state_->attached ? state_->body : world_->impl_->FindBody(*this);
  return b != nullptr ? b->body : nullptr;
}

void Collider::OnEnable() {
  world_ = &engine().GetModule<PhysicsWorld>();
  world_->impl_->AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_ == nullptr) return;
  // Disabled on its own, its object staying: its own side is told the ends as well.
  world_->impl_->RemoveCollider(*this, !enabled() && object().activeInHierarchy());
}

void Collider::OnDestroyed() {
  if (world_ != nullptr && serial_ != 0) world_->impl_->ForgetCollider(serial_);
}

void Collider::ReadFields(FieldReader& reader) {
  center_ = reader.GetVec3("center", center_, ContentRanges::Coordinate);
  isTrigger_ = reader.GetBool("isTrigger", isTrigger_);
}

}  // namespace engine
