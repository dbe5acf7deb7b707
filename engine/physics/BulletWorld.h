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
    for (const auto& b : impl_.bodies) {
      if (!b->inWorld) continue;
      // A body without solids (or detecting nothing) pairs with nothing; its bounds may stay.
      if (b->detect && !b->solids.empty()) updateSingleAabb(b->rigid.get());
      for (ColliderState* t : b->triggers)
        updateSingleAabb(t->object.get());
    }
  }

 protected:
  void saveKinematicState(btScalar dt) override {
    for (const auto& b : impl_.bodies) {
      if (b->inWorld && b->kinematic) b->rigid->saveKinematicState(dt);
    }
  }

 private:
  PhysicsWorld::Impl& impl_;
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
