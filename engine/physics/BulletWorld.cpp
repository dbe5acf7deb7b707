#include "engine/physics/BulletWorld.h"

#include "engine/physics/PhysicsWorldShared.h"

namespace engine::physics_detail {

namespace {

void ClearManifolds(btBroadphasePair& pair) {
  if (pair.m_algorithm == nullptr) return;
  btManifoldArray manifolds;
  pair.m_algorithm->getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i)
    manifolds[i]->clearManifold();
}

// Whether two trigger-pair objects overlap, when both are boxes on the world axes: 1 or 0, and
// -1 when Bullet's narrow phase must decide. Overlap is strict: boxes that only touch do not.
int BoxesOverlap(const btCollisionObject& a, const btCollisionObject& b) {
  btTransform pa, pb;
  btVector3 ha, hb, ea, eb;
  if (!BoxOf(a, pa, ha) || !BoxOf(b, pb, hb)) return -1;
  if (!AxisAlignedExtents(pa.getBasis(), ha, ea) || !AxisAlignedExtents(pb.getBasis(), hb, eb)) return -1;
  const btVector3 d = pa.getOrigin() - pb.getOrigin();
  for (int i = 0; i < 3; ++i) {
    if (btFabs(d[i]) >= ea[i] + eb[i]) return 0;
  }
  return 1;
}

bool IsTriggerPair(const btBroadphasePair& pair) {
  const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  return !o0->hasContactResponse() || !o1->hasContactResponse();
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0) return false;
  if ((proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0) return false;
  if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterGroup & BodyGroup) == 0) return true;
  // A body's own parts never touch each other.
  const BodyState* b0 = OwningBody(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
  const BodyState* b1 = OwningBody(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
  return b0 == nullptr || b0 != b1;
}

void Dispatcher::Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
  PhysicsWorld::Impl& impl = static_cast<Dispatcher&>(d).impl;
  // Bullet keeps contact points from earlier steps, and one whose box slides on along its normal
  // only ever gets deeper, so a trigger would stay touching until the pair left the broadphase
  // (up to a fifth of a unit too far). Triggers ask only whether they overlap now.
  if (IsTriggerPair(pair)) {
    ClearManifolds(pair);
    // Two boxes on the grid's axes: the overlap is a comparison of extents, no narrow phase.
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const ColliderState* sa = SingleOf(a);
    const ColliderState* sb = SingleOf(b);
    if (sa != nullptr && sb != nullptr) {
      const int overlap = BoxesOverlap(*a, *b);
      if (overlap >= 0) {
        if (overlap == 1 && !impl.IsIgnored(sa->serial, sb->serial)) impl.AddFresh(*sa, *sb);
        return;
      }
    }
  }
  if (impl.ignored.empty()) {
    defaultNearCallback(pair, d, info);
    return;
  }
  const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const ColliderState* s0 = SingleOf(o0);
  const ColliderState* s1 = SingleOf(o1);
  if (s0 != nullptr && s1 != nullptr) {
    if (impl.IsIgnored(s0->serial, s1->serial)) {
      ClearManifolds(pair);
    } else {
      defaultNearCallback(pair, d, info);
    }
    return;
  }
  defaultNearCallback(pair, d, info);
  if (pair.m_algorithm == nullptr) return;
  btManifoldArray manifolds;
  pair.m_algorithm->getAllContactManifolds(manifolds);
  for (int m = 0; m < manifolds.size(); ++m) {
    btPersistentManifold* manifold = manifolds[m];
    for (int k = manifold->getNumContacts() - 1; k >= 0; --k) {
      const btManifoldPoint& pt = manifold->getContactPoint(k);
      const ColliderState* c0 = PartOf(manifold->getBody0(), pt.m_index0);
      const ColliderState* c1 = PartOf(manifold->getBody1(), pt.m_index1);
      if (c0 != nullptr && c1 != nullptr && impl.IsIgnored(c0->serial, c1->serial))
        manifold->removeContactPoint(k);
    }
  }
}

}  // namespace engine::physics_detail
