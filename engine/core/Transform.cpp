#include "engine/core/Transform.h"

#include "engine/core/Object.h"
#include "engine/math/SameBits.h"

namespace engine {

Transform* Transform::parent() const {
  Object* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

namespace {

using engine::SameBits;

// The same bits: writing them again changes nothing, so it need not dirty the branch below or
// tell the physics world that the object moved. About a fifth of the writes of a run are such
// (animation clips holding a pose, tweens at rest). Compared bit for bit, so that a zero of the
// other sign is still written.
bool SameBits(Vec3 a, Vec3 b) {
  return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
bool SameBits(Quat a, Quat b) {
  return SameBits(a.w, b.w) && SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

}  // namespace

void Transform::SetLocalPosition(Vec3 p) {
  if (SameBits(p, position_)) return;
  position_ = p;
  Changed();
}

void Transform::SetLocalRotation(Quat q) {
  if (SameBits(q, rotation_)) return;
  rotation_ = q;
  Changed();
}

void Transform::SetLocalScale(Vec3 s) {
  if (SameBits(s, scale_)) return;
  scale_ = s;
  Changed();
}

void Transform::SetLocal(Vec3 position, Quat rotation, Vec3 scale) {
  if (SameBits(position, position_) && SameBits(rotation, rotation_) && SameBits(scale, scale_)) return;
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
  // its parent, which clears the parent's flag. Likewise a child's world scale is only known
  // once its parent's is. So the walk stops at the first node that is dirty with its scale unknown.
  if (dirty_ && !lossyScaleKnown_) return;
  ++changes_;
  dirty_ = true;
  lossyScaleKnown_ = false;
  for (std::size_t i = 0; i < owner_.childCount(); ++i)
    owner_.child(i).transform().MarkDirty();
}

void Transform::Refresh() const {
  // translate * rotate * scale written out: the rotation's columns scaled, the position last.
  // Each element of those products has one nonzero term, so the values are the same bit for bit
  // (only a zero's sign may differ, which no sum with a nonzero term shows); the position's
  // + 0.0f keeps their +0 for a -0.
  const glm::mat3 r = glm::mat3_cast(rotation_);
  Mat4 local;
  local[0] = Vec4(r[0] * scale_.x, 0.0f);
  local[1] = Vec4(r[1] * scale_.y, 0.0f);
  local[2] = Vec4(r[2] * scale_.z, 0.0f);
  local[3] = Vec4(position_ + 0.0f, 1.0f);
  if (const Transform* p = parent()) {
    world_ = p->localToWorld() * local;
    worldRotation_ = p->rotation() * rotation_;
  } else {
    world_ = local;
    worldRotation_ = rotation_;
  }
  dirty_ = false;
  inverseKnown_ = false;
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
  // Needs no matrix: the product of the local scales up the tree, kept until one of them changes.
  if (!lossyScaleKnown_) {
    const Transform* p = parent();
    lossyScale_ = p ? p->lossyScale() * scale_ : scale_;
    lossyScaleKnown_ = true;
  }
  return lossyScale_;
}

void Transform::SetPosition(Vec3 world) {
  if (const Transform* p = parent()) {
    // Under an unrotated parent at x = 10 with scale 2, world x = 14 is stored as local x = 2.
    SetLocalPosition(p->InverseTransformPoint(world));
  } else {
    SetLocalPosition(world);
  }
}

void Transform::SetRotation(Quat world) {
  if (const Transform* p = parent()) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(glm::normalize(glm::inverse(p->rotation()) * world));
  } else {
    SetLocalRotation(world);
  }
}

}  // namespace engine
