#pragma once

// Position, rotation and scale of an object, local to its parent, with the world values derived
// and cached until something above changes.

#include <cstdint>

#include "engine/math/Math.h"

namespace engine {

class Object;

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Object& object() const { return owner_; }
  Transform* parent() const;

  Vec3 localPosition() const { return position_; }
  Quat localRotation() const { return rotation_; }
  Vec3 localScale() const { return scale_; }
  Vec3 localEulerAngles() const { return QuatToEuler(rotation_); }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(EulerToQuat(degrees)); }
  // Sets all three local values with one change notification.
  void SetLocal(Vec3 position, Quat rotation, Vec3 scale);

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  Vec3 lossyScale() const;
  void SetPosition(Vec3 world);
  void SetRotation(Quat world);
  void SetEulerAngles(Vec3 degrees) { SetRotation(EulerToQuat(degrees)); }

  const Mat4& localToWorld() const;
  const Mat4& worldToLocal() const;
  Vec3 TransformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1.0f)); }
  Vec3 InverseTransformPoint(Vec3 world) const { return Vec3(worldToLocal() * Vec4(world, 1.0f)); }
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  // Called when the parent changes: the world values must be derived again.
  void ParentChanged() { Changed(); }

  // Counts the times its world values went out of date (a change here or above). A reader that
  // saw the world pose and finds the count unchanged knows the pose is still the one it saw.
  std::uint32_t changes() const { return changes_; }

 private:
  void Changed();
  void MarkDirty() const;
  void Refresh() const;

  Object& owner_;
  Vec3 position_{0.0f};
  Quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 scale_{1.0f};
  // Derived on demand and kept until something above or here changes (dirty_); the inverse and
  // the world scale only once asked for, since most objects never need them. The world scale
  // needs no matrix, so it is kept apart: moving or turning leaves it known.
  mutable Mat4 world_{1.0f};
  mutable Mat4 inverse_{1.0f};
  mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable Vec3 lossyScale_{1.0f};
  mutable bool dirty_ = true;
  mutable bool inverseKnown_ = false;
  mutable bool lossyScaleKnown_ = false;
  mutable std::uint32_t changes_ = 0;
};

}  // namespace engine
