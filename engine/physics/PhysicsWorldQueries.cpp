// Questions asked of the world between steps: rays, and the pairs of colliders told to ignore
// each other.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/PhysicsWorldShared.h"

namespace engine {

using namespace physics_detail;

namespace {

// Ray hits, nearest first, skipping triggers unless asked; remembers which part of a body it hit.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, bool hitTriggers)
      : ClosestRayResultCallback(from, to), triggers(hitTriggers) {
    m_collisionFilterGroup = RayGroup;
    m_collisionFilterMask = StaticGroup | BodyGroup;
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    if (triggers) return true;
    // A body's compound makes ColliderOf return nullptr and passes: it holds only solids, since a
    // body's triggers have objects of their own.
    const ColliderState* s = ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return s == nullptr || !s->trigger;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    const btScalar f = ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    // Bullet reports a compound's child index as the triangle index. It calls this only for a hit
    // nearer than the last, so the child kept belongs to the closest hit.
    child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    return f;
  }
  bool triggers;
  int child = -1;
};

}  // namespace

bool PhysicsWorld::Impl::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                                 bool hitTriggers) {
  // Done in this order so that the ray meets current colliders: pending ones are attached before
  // moves are handled, and the second Flush takes in whatever ProcessMoved queues or marks.
  Flush();
  ProcessMoved();
  Flush();
  // Written as a negated comparison so that NaN is refused too; an infinite distance passes and is
  // cut to MaxRayDistance below.
  if (!Finite(origin) || !Finite(direction) || !(maxDistance > 0.0f)) return false;
  const float length = glm::length(direction);
  if (!(length > 0.0f)) return false;
  const float distance = std::min(maxDistance, MaxRayDistance);
  const btVector3 from = ToBt(origin);
  // The direction need not be unit length: (0, 0, 2) with distance 10 ends 10 units away, and a
  // hit at fraction 0.25 gives hit.distance 2.5.
  const btVector3 to = ToBt(origin + direction / length * distance);
  RayCallback cb(from, to, hitTriggers);
  world->rayTest(from, to, cb);
  const ColliderState* s = cb.hasHit() ? PartOf(cb.m_collisionObject, cb.child) : nullptr;
  btScalar fraction = s != nullptr ? cb.m_closestHitFraction : btScalar(1);
  btVector3 point = cb.m_hitPointWorld;
  btVector3 normal = cb.m_hitNormalWorld;
  // Gridded trigger boxes are not in Bullet's world, so rayTest cannot meet them. The search
  // starts from Bullet's fraction, or 1 without a hit, and the point is worked out again from the
  // new one.
  if (hitTriggers && RaycastGrid(from, to, fraction, normal, s)) point = from.lerp(to, fraction);
  if (s == nullptr) return false;
  hit.collider = s->collider;
  hit.object = &s->collider->object();
  hit.point = FromBt(point);
  hit.normal = glm::normalize(FromBt(normal));
  hit.distance = fraction * distance;
  return true;
}

void PhysicsWorld::Impl::Ignore(Collider& a, Collider& b, bool ignore) {
  const std::uint32_t sa = SerialOf(a);
  const std::uint32_t sb = SerialOf(b);
  if (sa == sb) return;
  // Makes the grid boxes remembered in gridTouched stale, so that resting parts look them up again
  // under the new rule.
  ++gridChanges;
  if (ignore) {
    // PairKey puts the lower serial first, so the order of the arguments does not matter.
    ignored.insert(PairKey(sa, sb));
  } else {
    ignored.erase(PairKey(sa, sb));
  }
}

bool PhysicsWorld::Impl::IsIgnored(std::uint32_t a, std::uint32_t b) const {
  // Asked for every candidate pair of every step; ignoring is rare.
  return !ignored.empty() && ignored.count(PairKey(a, b)) != 0;
}
}  // namespace engine
