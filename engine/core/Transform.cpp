#include "engine/core/Transform.h"

#include "engine/core/Object.h"

namespace engine {

Transform* Transform::parent() const {
  Object* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

void Transform::SetLocalPosition(Vec3 p) {
  position_ = p;
  Changed();
}

void Transform::SetLocalRotation(Quat q) {
  rotation_ = q;
  Changed();
}

void Transform::SetLocalScale(Vec3 s) {
  scale_ = s;
  Changed();
}

void Transform::SetLocal(Vec3 position, Quat rotation, Vec3 scale) {
  position_ = position;
  rotation_ = rotation;
  scale_ = scale;
  Changed();
}

void Transform::Changed() {
  MarkDirty();
  owner_.NoteMoved();
}

void Transform::MarkDirty() const {
  // A dirty node's descendants are dirty too: a child can only have been refreshed through
  // its parent, which clears the parent's flag. So the walk stops at the first dirty node.
  if (dirty_) return;
  dirty_ = true;
  for (std::size_t i = 0; i < owner_.childCount(); ++i)
    owner_.child(i).transform().MarkDirty();
}

void Transform::Refresh() const {
  const Mat4 local =
      glm::translate(Mat4(1.0f), position_) * glm::mat4_cast(rotation_) * glm::scale(Mat4(1.0f), scale_);
  if (const Transform* p = parent()) {
    world_ = p->localToWorld() * local;
    worldRotation_ = p->rotation() * rotation_;
  } else {
    world_ = local;
    worldRotation_ = rotation_;
  }
  dirty_ = false;
  inverseKnown_ = false;
  lossyScaleKnown_ = false;
}

const Mat4& Transform::localToWorld() const {
  if (dirty_) Refresh();
  return world_;
}

const Mat4& Transform::worldToLocal() const {
  if (dirty_) Refresh();
  if (!inverseKnown_) {
    inverse_ = glm::inverse(world_);
    inverseKnown_ = true;
  }
  return inverse_;
}

Vec3 Transform::position() const {
  return Vec3(localToWorld()[3]);
}

Quat Transform::rotation() const {
  if (dirty_) Refresh();
  return worldRotation_;
}

Vec3 Transform::lossyScale() const {
  if (dirty_) Refresh();
  if (!lossyScaleKnown_) {
    const Transform* p = parent();
    lossyScale_ = p ? p->lossyScale() * scale_ : scale_;
    lossyScaleKnown_ = true;
  }
  return lossyScale_;
}

void Transform::SetPosition(Vec3 world) {
  if (const Transform* p = parent()) {
    SetLocalPosition(p->InverseTransformPoint(world));
  } else {
    SetLocalPosition(world);
  }
}

void Transform::SetRotation(Quat world) {
  if (const Transform* p = parent()) {
    SetLocalRotation(glm::normalize(glm::inverse(p->rotation()) * world));
  } else {
    SetLocalRotation(world);
  }
}

}  // namespace engine
