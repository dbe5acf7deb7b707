// The static box grid: a level's trigger boxes on the world axes, kept in a hash of unit columns
// (BoxGrid.h) instead of Bullet's world, paired with the bodies' parts each step and hit by rays.

#include <algorithm>

#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/PhysicsWorldShared.h"

namespace engine {

using namespace physics_detail;

namespace {

// A static trigger's box on the world axes: its centre and half extents, or false.
bool GridBox(const btCollisionObject& o, btVector3& center, btVector3& extents) {
  btTransform pose;
  btVector3 half;
  if (!BoxOf(o, pose, half) || !AxisAlignedExtents(pose.getBasis(), half, extents)) return false;
  center = pose.getOrigin();
  return true;
}

// Whether two shapes overlap, by Bullet's narrow phase.
struct TouchTest : btCollisionWorld::ContactResultCallback {
  bool touching = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() < 0) touching = true;
    return 0;
  }
};

}  // namespace

// Bullet's broadphase pays for every box of a level in each step and for each one added or
// moved; a level's trigger boxes all sit on the grid's axes, so a hash of cells finds what a
// body's parts overlap for much less. Anything else (solids, spheres, capsules, turned boxes)
// stays in Bullet's world.
void PhysicsWorld::Impl::PlaceStatic(ColliderState& s) {
  btVector3 center, extents;
  const bool fits = s.trigger && GridBox(*s.object, center, extents);
  const bool inWorld = s.object->getBroadphaseHandle() != nullptr;
  if (s.gridded) LeaveGrid(s);
  if (fits && grid.Insert(&s, center - extents, center + extents)) {
    ++gridChanges;
    if (inWorld) world->removeCollisionObject(s.object.get());
    s.gridded = true;
    s.gridCenter = center;
    s.gridExtents = extents;
    return;
  }
  if (inWorld) {
    world->updateSingleAabb(s.object.get());
  } else {
    AddToWorld(*s.object, StaticGroup, StaticMask);
  }
}

void PhysicsWorld::Impl::LeaveGrid(ColliderState& s) {
  grid.Remove(&s, s.gridCenter - s.gridExtents, s.gridCenter + s.gridExtents);
  s.gridded = false;
  ++gridChanges;
}

// The poses are those Bullet's collision pass sees: bodies as pushed, before the step moves them.
void PhysicsWorld::Impl::GridPairs() {
  if (grid.size() == 0) return;
  for (const auto& owned : bodies) {
    const BodyState& b = *owned;
    if (!b.inWorld || !b.detect) continue;
    for (ColliderState* tr : b.triggers)
      GridPairsOf(*tr, *tr->object->getCollisionShape(), tr->object->getWorldTransform());
    if (!b.compound) continue;
    const btTransform& pose = b.rigid->getWorldTransform();
    const int parts = std::min(b.compound->getNumChildShapes(), static_cast<int>(b.solids.size()));
    for (int i = 0; i < parts; ++i) {
      GridPairsOf(*b.solids[static_cast<std::size_t>(i)], *b.compound->getChildShape(i),
                  pose * b.compound->getChildTransform(i));
    }
  }
}

void PhysicsWorld::Impl::GridPairsOf(ColliderState& part, const btCollisionShape& shape,
                                     const btTransform& pose) {
  // A part standing where it stood, with its shape, the grid and the ignored pairs as they were,
  // touches what it touched: a third of the character's steps stand still (menus, result screens).
  if (part.gridTouchedAt == gridChanges && part.gridTouchedShapes == shapesChanged &&
      part.gridTouchedShape == &shape && part.gridTouchedPose == pose) {
    for (const ColliderState* g : part.gridTouched)
      AddFresh(part, *g);
    return;
  }
  part.gridTouched.clear();
  part.gridTouchedPose = pose;
  part.gridTouchedShape = &shape;
  part.gridTouchedAt = gridChanges;
  part.gridTouchedShapes = shapesChanged;
  btVector3 lo, hi;
  shape.getAabb(pose, lo, hi);
  btVector3 extents;
  const bool box =
      shape.getShapeType() == BOX_SHAPE_PROXYTYPE &&
      AxisAlignedExtents(pose.getBasis(), static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(),
                         extents);
  const btVector3 center = pose.getOrigin();
  grid.Query(
      lo, hi, [](ColliderState& g) -> std::uint32_t& { return g.gridSeen; },
      [&](ColliderState& g) {
        if (IsIgnored(part.serial, g.serial)) return;
        bool touching = true;
        if (box) {
          // Strict, as for two boxes in Bullet's world: boxes that only touch do not overlap.
          for (int i = 0; i < 3 && touching; ++i)
            touching = btFabs(center[i] - g.gridCenter[i]) < extents[i] + g.gridExtents[i];
        } else {
          btCollisionObject probe;
          probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
          probe.setWorldTransform(pose);
          TouchTest test;
          world->contactPairTest(&probe, g.object.get(), test);
          touching = test.touching;
        }
        if (touching) {
          AddFresh(part, g);
          part.gridTouched.push_back(&g);
        }
      });
}

// The nearest grid box the segment enters (from outside) before `fraction`; a ray that starts in
// a box does not hit it, as in Bullet's world.
bool PhysicsWorld::Impl::RaycastGrid(const btVector3& from, const btVector3& to, btScalar& fraction,
                                     btVector3& normal, const ColliderState*& found) const {
  const btVector3 d = to - from;
  bool any = false;
  for (const auto& owned : colliders) {
    const ColliderState& s = *owned;
    if (!s.gridded) continue;
    btScalar enter = -BT_LARGE_FLOAT;
    btScalar exit = BT_LARGE_FLOAT;
    int axis = -1;
    bool miss = false;
    for (int i = 0; i < 3 && !miss; ++i) {
      const btScalar lo = s.gridCenter[i] - s.gridExtents[i];
      const btScalar hi = s.gridCenter[i] + s.gridExtents[i];
      if (d[i] == 0) {
        miss = from[i] <= lo || from[i] >= hi;
        continue;
      }
      btScalar t1 = (lo - from[i]) / d[i];
      btScalar t2 = (hi - from[i]) / d[i];
      if (t1 > t2) std::swap(t1, t2);
      if (t1 > enter) {
        enter = t1;
        axis = i;
      }
      exit = std::min(exit, t2);
    }
    if (miss || axis < 0 || enter > exit || enter < 0 || enter >= fraction) continue;
    any = true;
    fraction = enter;
    normal = btVector3(0, 0, 0);
    normal[axis] = d[axis] > 0 ? -1 : 1;
    found = &s;
  }
  return any;
}
}  // namespace engine
