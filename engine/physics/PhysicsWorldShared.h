#pragma once

// What the physics world's own sources share: the broadphase groups, the keys of collider pairs,
// which collider or body a Bullet object stands for, where a collider's shape stands, the module's
// component classes told apart cheaply, and the box tests of the trigger pass. Included by the
// module's own sources only.

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/core/ComponentType.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::physics_detail {

// Broadphase groups: statics never pair with statics; rays have a group of their own so that a
// body that detects nothing is not hit either.
constexpr int BodyGroup = 1 << 0;
constexpr int StaticGroup = 1 << 1;
constexpr int RayGroup = 1 << 6;
constexpr int StaticMask = BodyGroup | RayGroup;
constexpr int BodyMask = BodyGroup | StaticGroup | RayGroup;

inline std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}
inline std::uint64_t KeyOf(const ContactPair& p) {
  return PairKey(p.a, p.b);
}

inline ColliderState* ColliderOf(const btCollisionObject* o) {
  return o->getUserIndex() == OwnerCollider ? static_cast<ColliderState*>(o->getUserPointer()) : nullptr;
}
inline BodyState* BodyStateOf(const btCollisionObject* o) {
  return o->getUserIndex() == OwnerBody ? static_cast<BodyState*>(o->getUserPointer()) : nullptr;
}
inline BodyState* OwningBody(const btCollisionObject* o) {
  if (ColliderState* c = ColliderOf(o)) return c->body;
  return BodyStateOf(o);
}
// The collider an object stands for when it stands for exactly one.
inline ColliderState* SingleOf(const btCollisionObject* o) {
  if (ColliderState* c = ColliderOf(o)) return c;
  if (BodyState* b = BodyStateOf(o)) return b->solids.size() == 1 ? b->solids[0] : nullptr;
  return nullptr;
}
// The collider a contact point or ray hit belongs to; `child` is the compound child index.
inline ColliderState* PartOf(const btCollisionObject* o, int child) {
  if (ColliderState* c = ColliderOf(o)) return c;
  if (BodyState* b = BodyStateOf(o)) {
    if (b->solids.size() == 1) return b->solids[0];
    if (child >= 0 && child < static_cast<int>(b->solids.size()))
      return b->solids[static_cast<std::size_t>(child)];
  }
  return nullptr;
}

// Where a collider's shape stands in the world: its object's pose, moved to its centre.
inline void ColliderPose(const Collider& c, Vec3& position, Quat& rotation) {
  const Transform& t = c.transform();
  const Vec3 center = c.center();
  position = center == Vec3(0.0f) ? t.position() : t.TransformPoint(center);
  rotation = glm::normalize(t.rotation());
}

inline btTransform ToBtTransform(Vec3 position, Quat rotation) {
  return btTransform(ToBt(glm::normalize(rotation)), ToBt(position));
}

inline btTransform ColliderTransform(const Collider& c) {
  Vec3 p;
  Quat q;
  ColliderPose(c, p, q);
  return ToBtTransform(p, q);
}

// The moved-list walk asks every component of every moved object whether it is a body or a
// collider; a failed dynamic_cast compares type names, which made that walk a quarter of an idle
// step. The module's own classes are known, so their type records answer at the cost of a compare.
inline RigidBody* AsBody(Component& c) {
  static const ComponentType* const body = &ComponentType::Of<RigidBody>();
  return &c.type() == body ? static_cast<RigidBody*>(&c) : nullptr;
}

inline Collider* AsCollider(Component& c) {
  static const ComponentType* const box = &ComponentType::Of<BoxCollider>();
  static const ComponentType* const sphere = &ComponentType::Of<SphereCollider>();
  static const ComponentType* const capsule = &ComponentType::Of<CapsuleCollider>();
  const ComponentType* t = &c.type();
  return t == box || t == sphere || t == capsule ? static_cast<Collider*>(&c) : nullptr;
}

// The box a collision object is, in the world: a box shape, or a compound of exactly one box.
inline bool BoxOf(const btCollisionObject& o, btTransform& pose, btVector3& half) {
  const btCollisionShape* shape = o.getCollisionShape();
  if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    pose = o.getWorldTransform();
    half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    return true;
  }
  if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (compound->getNumChildShapes() != 1) return false;
    const btCollisionShape* child = compound->getChildShape(0);
    if (child->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    pose = o.getWorldTransform() * compound->getChildTransform(0);
    half = static_cast<const btBoxShape*>(child)->getHalfExtentsWithMargin();
    return true;
  }
  return false;
}

// The box's extents along the world axes when it is turned only by quarter turns (the usual case
// for a level on a grid); false when it is turned otherwise.
inline bool AxisAlignedExtents(const btMatrix3x3& basis, const btVector3& half, btVector3& extents) {
  constexpr btScalar Eps = 1e-5f;
  for (int row = 0; row < 3; ++row) {
    int ones = 0;
    btScalar e = 0;
    for (int col = 0; col < 3; ++col) {
      const btScalar v = btFabs(basis[row][col]);
      if (v > 1 - Eps) {
        ++ones;
        e = half[col];
      } else if (v > Eps) {
        return false;
      }
    }
    if (ones != 1) return false;
    extents[row] = e;
  }
  return true;
}

}  // namespace engine::physics_detail
