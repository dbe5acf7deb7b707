// The module's face and the world's set-up. The rest of the world lives beside this file, one
// concept each: PhysicsWorldMembership (colliders and bodies joining and leaving),
// PhysicsWorldBullet (their shapes and bodies in Bullet), PhysicsWorldGrid (the static trigger
// boxes kept out of Bullet), PhysicsWorldStep (one fixed step), PhysicsWorldContacts (which pairs
// touch), PhysicsWorldContactDelivery (who hears a begin and who is owed an end) and
// PhysicsWorldQueries (rays and ignored pairs); BulletWorld holds Bullet's classes as the world
// runs them.

#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_detail;

// --- The world ------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl() {
  // Bullet's pools start with room for 4,096 manifolds and pair algorithms, some 4 MiB cleared at
  // start-up; a level has a few dozen at most. Past the pools Bullet takes memory as it goes.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = PoolSize;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = PoolSize;
  config = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher = std::make_unique<Dispatcher>(config.get(), *this);
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<World>(*this, dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(ToBt(gravity));
  world->getPairCache()->setOverlapFilterCallback(&filter);
}

PhysicsWorld::Impl::~Impl() {
  // Bullet's world walks its objects when it goes, so they leave it first.
  for (auto& s : colliders) {
    if (s->object && !s->gridded) world->removeCollisionObject(s->object.get());
    s->collider->state_ = nullptr;
    s->collider->world_ = nullptr;
  }
  for (auto& b : bodies) {
    if (b->inWorld) world->removeRigidBody(b->rigid.get());
    b->body->state_ = nullptr;
    b->body->world_ = nullptr;
  }
  colliders.clear();
  bodies.clear();
}

void PhysicsWorld::Impl::Bind(Scene& s) {
  if (scene == nullptr) {
    scene = &s;
    engine = &s.engine();
  }
}

std::uint32_t PhysicsWorld::Impl::SerialOf(Collider& c) {
  if (c.serial_ == 0) c.serial_ = ++lastSerial;
  return c.serial_;
}

void PhysicsWorld::Impl::SetGravity(Vec3 g) {
  gravity = g;
  world->setGravity(ToBt(g));
}
// --- The module -----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::PhysicsStep(float dt) {
  impl_->Step(dt);
}

Vec3 PhysicsWorld::gravity() const {
  return impl_->gravity;
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
  if (!Finite(gravity)) throw Error("PhysicsWorld.SetGravity: the gravity must be finite");
  impl_->SetGravity(gravity);
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                           bool hitTriggers) {
  return impl_->Raycast(origin, direction, maxDistance, hit, hitTriggers);
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  impl_->Ignore(a, b, ignore);
}

bool PhysicsWorld::IsIgnoringCollision(const Collider& a, const Collider& b) const {
  return a.serial() != 0 && b.serial() != 0 && impl_->IsIgnored(a.serial(), b.serial());
}

std::size_t PhysicsWorld::colliderCount() const {
  return impl_->colliders.size();
}
std::size_t PhysicsWorld::bodyCount() const {
  return impl_->bodies.size();
}
std::size_t PhysicsWorld::contactCount() const {
  return impl_->contacts.size();
}

}  // namespace engine
