#pragma once

// Bullet's world as the physics module runs it: the pair filter's rule (a body's own parts never
// touch), island bookkeeping and bounds updates narrowed to the bodies (a level is mostly static),
// and the dispatcher's near callback, where triggers ask only whether they overlap now and ignored
// pairs are dropped. Included by the module's own sources only.

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine::physics_detail {

// Island bookkeeping over our dynamic bodies only: Bullet's own walks every collision object of the
// world each step, and a level is mostly static.
class Islands : public btSimulationIslandManager {
 public:
  explicit Islands(PhysicsWorld::Impl& impl) : impl_(impl) {}

  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
    int index = 0;
    for (const auto& b : impl_.bodies) {
      if (!b->inWorld || b->kinematic) continue;
      btRigidBody* r = b->rigid.get();
      r->setIslandTag(index++);
      r->setCompanionId(-1);
      r->setHitFraction(1.0f);
    }
    initUnionFind(index);
    findUnions(dispatcher, world);
  }

  void storeIslandActivationState(btCollisionWorld*) override {
    int index = 0;
    for (const auto& b : impl_.bodies) {
      if (!b->inWorld || b->kinematic) continue;
      btRigidBody* r = b->rigid.get();
      r->setIslandTag(getUnionFind().find(index));
      getUnionFind().getElement(index).m_sz = r->getWorldArrayIndex();
      r->setCompanionId(-1);
      ++index;
    }
  }

 private:
  PhysicsWorld::Impl& impl_;
};

// Bullet's world with the per-step walks over all collision objects narrowed to what moves: static
// colliders get their bounds updated when they are moved, never otherwise.
class World : public btDiscreteDynamicsWorld {
 public:
  World(PhysicsWorld::Impl& impl, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
        btConstraintSolver* solver, btCollisionConfiguration* config)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), impl_(impl) {
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(Islands), 16)) Islands(impl);
  }

  void updateAabbs() override {
    dynamic_ = impl_.AnyDynamicBody();
    // Without a dynamic body nothing is solved, and the order in which Bullet keeps its pairs
    // decides nothing we report (contacts are sorted; triggers test their overlap exactly): an
    // object standing where its bounds were taken, with its shape as it was, keeps them. A third of
    // the character's steps stand still in the menus and on the result screens.
    const bool keep = !dynamic_ && impl_.shapesChanged == shapesSeen_;
    shapesSeen_ = impl_.shapesChanged;
    for (const auto& b : impl_.bodies) {
      if (!b->inWorld) continue;
      // A body without solids (or detecting nothing) pairs with nothing; its bounds may stay.
      if (b->detect && !b->solids.empty()) Bound(*b->rigid, b->boundedPose, keep);
      for (ColliderState* t : b->triggers)
        Bound(*t->object, t->boundedPose, keep);
    }
  }

  // With no dynamic body and no constraint, the solver has nothing to move: kinematic bodies
  // follow their transforms, and no contact of theirs takes a response.
  void solveConstraints(btContactSolverInfo& info) override {
    if (dynamic_ || getNumConstraints() > 0) btDiscreteDynamicsWorld::solveConstraints(info);
  }

 protected:
  // A kinematic body's velocity, measured from how far it moved since the last step, serves the
  // solver and the dynamic bodies it meets alone (no body sleeps here). Without a dynamic body only
  // the pose it is measured from is kept, so the first step with one measures the same motion.
  void saveKinematicState(btScalar dt) override {
    const bool dynamic = impl_.AnyDynamicBody();
    for (const auto& b : impl_.bodies) {
      if (!b->inWorld || !b->kinematic) continue;
      if (dynamic) {
        b->rigid->saveKinematicState(dt);
      } else if (dt != btScalar(0)) {
        b->rigid->setInterpolationWorldTransform(b->rigid->getWorldTransform());
      }
    }
  }

 private:
  void Bound(btCollisionObject& o, btTransform& bounded, bool keep) {
    if (keep && o.getWorldTransform() == bounded) return;
    bounded = o.getWorldTransform();
    updateSingleAabb(&o);
  }

  PhysicsWorld::Impl& impl_;
  bool dynamic_ = true;
  std::uint64_t shapesSeen_ = ~std::uint64_t{0};
};

// Per-pair ignoring happens here, so that it also holds between single parts of bodies with
// several colliders.
class Dispatcher : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* config, PhysicsWorld::Impl& impl)
      : btCollisionDispatcher(config), impl(impl) {
    setNearCallback(&Near);
  }
  PhysicsWorld::Impl& impl;

 private:
  static void Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);
};

}  // namespace engine::physics_detail
