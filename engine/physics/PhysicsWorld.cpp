#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

using namespace physics_detail;

namespace {

// Broadphase groups: statics never pair with statics; rays have a group of their own so that a
// body that detects nothing is not hit either.
constexpr int BodyGroup = 1 << 0;
constexpr int StaticGroup = 1 << 1;
constexpr int RayGroup = 1 << 6;
constexpr int StaticMask = BodyGroup | RayGroup;
constexpr int BodyMask = BodyGroup | StaticGroup | RayGroup;

// Shapes never get thinner than this, so that a flat box still has an inside.
constexpr float MinExtent = 1e-4f;

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}
std::uint64_t KeyOf(const ContactPair& p) {
  return PairKey(p.a, p.b);
}

ColliderState* ColliderOf(const btCollisionObject* o) {
  return o->getUserIndex() == OwnerCollider ? static_cast<ColliderState*>(o->getUserPointer()) : nullptr;
}
BodyState* BodyStateOf(const btCollisionObject* o) {
  return o->getUserIndex() == OwnerBody ? static_cast<BodyState*>(o->getUserPointer()) : nullptr;
}
BodyState* OwningBody(const btCollisionObject* o) {
  if (ColliderState* c = ColliderOf(o)) return c->body;
  return BodyStateOf(o);
}
// The collider an object stands for when it stands for exactly one.
ColliderState* SingleOf(const btCollisionObject* o) {
  if (ColliderState* c = ColliderOf(o)) return c;
  if (BodyState* b = BodyStateOf(o)) return b->solids.size() == 1 ? b->solids[0] : nullptr;
  return nullptr;
}
// The collider a contact point or ray hit belongs to; `child` is the compound child index.
ColliderState* PartOf(const btCollisionObject* o, int child) {
  if (ColliderState* c = ColliderOf(o)) return c;
  if (BodyState* b = BodyStateOf(o)) {
    if (b->solids.size() == 1) return b->solids[0];
    if (child >= 0 && child < static_cast<int>(b->solids.size()))
      return b->solids[static_cast<std::size_t>(child)];
  }
  return nullptr;
}

bool SameGeometry(const ColliderGeometry& a, const ColliderGeometry& b) {
  return a.kind == b.kind && a.size == b.size && a.radius == b.radius && a.height == b.height &&
         a.axis == b.axis;
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderGeometry& g, Vec3 worldScale) {
  const Vec3 s = glm::abs(worldScale);
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      const Vec3 half = glm::max(glm::abs(g.size) * s * 0.5f, Vec3(MinExtent));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // Bullet keeps its margin inside the box; a small box needs a smaller one.
      box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
      return box;
    }
    case ColliderGeometry::Kind::Sphere: {
      const float r = std::max(g.radius * std::max({s.x, s.y, s.z}), MinExtent);
      return std::make_unique<btSphereShape>(r);
    }
    case ColliderGeometry::Kind::Capsule: {
      const int axis = std::clamp(g.axis, 0, 2);
      const float along = s[axis];
      const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float r = std::max(g.radius * across, MinExtent);
      const float cylinder = std::max(g.height * along - 2.0f * r, 0.0f);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
  }
  return nullptr;
}

// Where a collider's shape stands in the world: its object's pose, moved to its centre.
void ColliderPose(const Collider& c, Vec3& position, Quat& rotation) {
  const Transform& t = c.transform();
  const Vec3 center = c.center();
  position = center == Vec3(0.0f) ? t.position() : t.TransformPoint(center);
  rotation = glm::normalize(t.rotation());
}

btTransform ToBtTransform(Vec3 position, Quat rotation) {
  return btTransform(ToBt(glm::normalize(rotation)), ToBt(position));
}

btTransform ColliderTransform(const Collider& c) {
  Vec3 p;
  Quat q;
  ColliderPose(c, p, q);
  return ToBtTransform(p, q);
}

void SetWorldPose(Transform& t, Vec3 position, Quat rotation) {
  if (Object* parent = t.object().parent()) {
    const Transform& pt = parent->transform();
    t.SetLocal(pt.InverseTransformPoint(position), glm::normalize(glm::inverse(pt.rotation()) * rotation),
               t.localScale());
  } else {
    t.SetLocal(position, rotation, t.localScale());
  }
}

// Drag as an exponential decay rate per second, in Bullet's per-second fraction.
float DampingOf(float drag) {
  return 1.0f - std::exp(-std::max(drag, 0.0f));
}

Quat Integrate(Quat q, Vec3 angularVelocity, float dt) {
  const float speed = glm::length(angularVelocity);
  if (!(speed > 0.0f)) return q;
  return glm::normalize(glm::angleAxis(speed * dt, angularVelocity / speed) * q);
}

void ClearManifolds(btBroadphasePair& pair) {
  if (pair.m_algorithm == nullptr) return;
  btManifoldArray manifolds;
  pair.m_algorithm->getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i)
    manifolds[i]->clearManifold();
}

// The moved-list walk asks every component of every moved object whether it is a body or a
// collider; a failed dynamic_cast compares type names, which made that walk a quarter of an idle
// step. The module's own classes are known, so their type records answer at the cost of a compare.
RigidBody* AsBody(Component& c) {
  static const ComponentType* const body = &ComponentType::Of<RigidBody>();
  return &c.type() == body ? static_cast<RigidBody*>(&c) : nullptr;
}

Collider* AsCollider(Component& c) {
  static const ComponentType* const box = &ComponentType::Of<BoxCollider>();
  static const ComponentType* const sphere = &ComponentType::Of<SphereCollider>();
  static const ComponentType* const capsule = &ComponentType::Of<CapsuleCollider>();
  const ComponentType* t = &c.type();
  return t == box || t == sphere || t == capsule ? static_cast<Collider*>(&c) : nullptr;
}

// The box a collision object is, in the world: a box shape, or a compound of exactly one box.
bool BoxOf(const btCollisionObject& o, btTransform& pose, btVector3& half) {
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
bool AxisAlignedExtents(const btMatrix3x3& basis, const btVector3& half, btVector3& extents) {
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

bool IsTriggerPair(const btBroadphasePair& pair) {
  const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  return !o0->hasContactResponse() || !o1->hasContactResponse();
}

}  // namespace

namespace physics_detail {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0) return false;
  if ((proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0) return false;
  if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterGroup & BodyGroup) == 0) return true;
  // A body's own parts never touch each other.
  const BodyState* b0 = OwningBody(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
  const BodyState* b1 = OwningBody(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
  return b0 == nullptr || b0 != b1;
}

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
  static void Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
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
};

}  // namespace physics_detail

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
    const ColliderState* s = ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return s == nullptr || !s->trigger;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    const btScalar f = ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    return f;
  }
  bool triggers;
  int child = -1;
};

}  // namespace

// --- The world ------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl() {
  config = std::make_unique<btDefaultCollisionConfiguration>();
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

// --- Membership -----------------------------------------------------------------------------

void PhysicsWorld::Impl::AddCollider(Collider& c) {
  if (c.state_ != nullptr) return;
  Bind(c.scene());
  auto s = std::make_unique<ColliderState>();
  s->collider = &c;
  s->serial = SerialOf(c);
  s->index = colliders.size();
  c.state_ = s.get();
  Queue(*s);
  colliders.push_back(std::move(s));
}

void PhysicsWorld::Impl::AddToWorld(btCollisionObject& o, int group, int mask) {
  if (batch != nullptr) {
    batch->push_back({&o, group, mask});
  } else {
    world->addCollisionObject(&o, group, mask);
  }
}

// Bullet's tree takes each box down the path nearest to it, so boxes added in the order they
// stand side by side (a content file's rows) grow one long branch, and adding them costs the
// square of their number. Added in bit-reversed order, neighbours arrive far apart and the tree
// stays shallow.
void PhysicsWorld::Impl::JoinWorld(const std::vector<Joining>& joining) {
  std::size_t bits = 0;
  while ((std::size_t{1} << bits) < joining.size())
    ++bits;
  for (std::size_t i = 0; i < (std::size_t{1} << bits); ++i) {
    std::size_t reversed = 0;
    for (std::size_t b = 0; b < bits; ++b)
      reversed |= ((i >> b) & 1u) << (bits - 1 - b);
    if (reversed >= joining.size()) continue;
    const Joining& j = joining[reversed];
    world->addCollisionObject(j.object, j.group, j.mask);
  }
}

void PhysicsWorld::Impl::Queue(ColliderState& s) {
  s.pendingAt = pending.size();
  pending.push_back(&s);
}

void PhysicsWorld::Impl::DropCollider(ColliderState& s) {
  s.collider->state_ = nullptr;
  const std::size_t i = s.index;
  if (i + 1 != colliders.size()) {
    std::swap(colliders[i], colliders.back());
    colliders[i]->index = i;
  }
  colliders.pop_back();
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c, bool ownSideStays, bool deliver) {
  ColliderState* s = c.state_;
  if (s == nullptr) return;
  const std::uint32_t serial = s->serial;
  // Bullet first; the hooks of the ends may do anything.
  Detach(*s, false);
  DropCollider(*s);
  EndContactsOf([serial](std::uint32_t x) { return x == serial; }, ownSideStays, nullptr, deliver);
}

void PhysicsWorld::Impl::ColliderChanged(Collider& c) {
  ColliderState* s = c.state_;
  if (s == nullptr || !s->attached) return;  // a pending collider reads its settings when attached
  if (c.isTrigger() != s->trigger) {
    // Solids and triggers are held differently; contacts carry over and the next step sorts them.
    Detach(*s, false);
    Queue(*s);
    return;
  }
  if (s->object) {
    RefreshStatic(*s);
  } else if (s->body) {
    RebuildBody(*s->body);
  }
}

void PhysicsWorld::Impl::ForgetCollider(std::uint32_t serial) {
  std::erase_if(ignored, [serial](std::uint64_t key) {
    return static_cast<std::uint32_t>(key >> 32) == serial || static_cast<std::uint32_t>(key) == serial;
  });
}

void PhysicsWorld::Impl::AddBody(RigidBody& rb) {
  if (rb.state_ != nullptr) return;
  Bind(rb.scene());
  auto owned = std::make_unique<BodyState>();
  BodyState& b = *owned;
  b.body = &rb;
  b.index = bodies.size();
  b.compound = std::make_unique<btCompoundShape>(false, 0);
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b.compound.get());
  b.rigid = std::make_unique<btRigidBody>(info);
  b.rigid->setUserPointer(&b);
  b.rigid->setUserIndex(OwnerBody);
  const Transform& t = rb.transform();
  b.shownPosition = t.position();
  b.shownRotation = t.rotation();
  b.rigid->setWorldTransform(ToBtTransform(b.shownPosition, b.shownRotation));
  b.rigid->setInterpolationWorldTransform(b.rigid->getWorldTransform());
  b.bulletPosition = FromBt(b.rigid->getWorldTransform().getOrigin());
  b.bulletRotation = FromBt(b.rigid->getWorldTransform().getRotation());
  b.kinematic = rb.isKinematic_;
  b.detect = rb.detectCollisions_;
  if (!b.kinematic) {
    b.rigid->setLinearVelocity(ToBt(rb.velocity_ * LinearFactor(rb.constraints_)));
    b.rigid->setAngularVelocity(ToBt(rb.angularVelocity_ * AngularFactor(rb.constraints_)));
  }
  rb.state_ = &b;
  bodies.push_back(std::move(owned));
  bodyOn[&rb.object()] = FirstBodyOn(rb.object());
  MarkBody(b, true);

  // Colliders below that already stand on their own (or with a body further up) now move with this one.
  rb.object().ForEachInTree([&](Object& o) {
    for (std::size_t i = 0; i < o.components().size(); ++i) {
      auto* c = AsCollider(*o.components()[i]);
      if (c == nullptr || c->state_ == nullptr || !c->state_->attached) continue;
      if (c->state_->body != &b && FindBody(*c) == &b) {
        Detach(*c->state_, false);
        Queue(*c->state_);
      }
    }
  });
}

void PhysicsWorld::Impl::RemoveBody(RigidBody& rb, bool ownSideStays, bool deliver) {
  BodyState* bp = rb.state_;
  if (bp == nullptr) return;
  BodyState& b = *bp;
  Object* bodyObject = &rb.object();
  if (!b.kinematic) {
    rb.velocity_ = FromBt(b.rigid->getLinearVelocity());
    rb.angularVelocity_ = FromBt(b.rigid->getAngularVelocity());
  }
  if (b.inWorld) world->removeRigidBody(b.rigid.get());
  b.inWorld = false;
  std::vector<std::uint32_t> parts;
  std::vector<ColliderState*> leaving = b.triggers;
  leaving.insert(leaving.end(), b.solids.begin(), b.solids.end());
  for (ColliderState* s : leaving) {
    parts.push_back(s->serial);
    Detach(*s, true);
    Queue(*s);  // it stands on its own, or with a body further up, from the next step
  }
  std::erase(dirtyBodies, &b);
  rb.state_ = nullptr;
  if (BodyState* next = FirstBodyOn(*bodyObject)) {
    bodyOn[bodyObject] = next;
  } else {
    bodyOn.erase(bodyObject);
  }
  const std::size_t i = b.index;
  if (i + 1 != bodies.size()) {
    std::swap(bodies[i], bodies.back());
    bodies[i]->index = i;
  }
  bodies.pop_back();  // b is gone from here on
  EndContactsOf([&parts](std::uint32_t x) { return std::find(parts.begin(), parts.end(), x) != parts.end(); },
                ownSideStays, ownSideStays ? nullptr : bodyObject, deliver);
}

void PhysicsWorld::Impl::BodyChanged(BodyState& b, bool rebuild) {
  if (rebuild) {
    RebuildBody(b);
  } else {
    ApplySettings(b);
  }
}

// --- Bullet's side of colliders and bodies --------------------------------------------------

PhysicsWorld::Impl::BodyState* PhysicsWorld::Impl::FirstBodyOn(const Object& o) {
  for (const auto& c : o.components()) {
    if (auto* rb = AsBody(*c); rb != nullptr && rb->state_ != nullptr) return rb->state_;
  }
  return nullptr;
}

PhysicsWorld::Impl::BodyState* PhysicsWorld::Impl::BodyOn(const Object& o) const {
  const auto it = bodyOn.find(&o);
  return it != bodyOn.end() ? it->second : nullptr;
}

PhysicsWorld::Impl::BodyState* PhysicsWorld::Impl::FindBody(const Collider& c) const {
  for (const Object* o = &c.object(); o != nullptr; o = o->parent()) {
    if (BodyState* b = BodyOn(*o)) return b;
  }
  return nullptr;
}

void PhysicsWorld::Impl::Flush() {
  if (!pending.empty()) {
    // Bullet looks for the pairs of each collider as it is added, a query of both its trees; for
    // a level's worth at once it is cheaper to let the next step find them all in one pass.
    if (pending.size() >= BatchAttach) broadphase->m_deferedcollide = true;
    std::vector<ColliderState*> list;
    list.swap(pending);
    std::vector<Joining> joining;
    if (list.size() >= BatchAttach) batch = &joining;
    for (ColliderState* s : list) {
      if (s != nullptr) Attach(*s);
    }
    batch = nullptr;
    JoinWorld(joining);
  }
  FlushBodies();
}

void PhysicsWorld::Impl::FlushBodies() {
  std::vector<BodyState*> list;
  list.swap(dirtyBodies);
  for (BodyState* b : list) {
    b->queued = false;
    if (b->rebuild) {
      RebuildBody(*b);
    } else if (b->offsets) {
      UpdateOffsets(*b);
    }
  }
}

void PhysicsWorld::Impl::Attach(ColliderState& s) {
  Collider& c = *s.collider;
  BodyState* b = FindBody(c);
  s.trigger = c.isTrigger();
  s.body = b;
  s.attached = true;
  RefreshBodiesOf(s);
  if (b != nullptr && !s.trigger) {
    b->solids.push_back(&s);
    MarkBody(*b, true);
    return;
  }
  RefreshShape(s);
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(s.shape.get());
  obj->setUserPointer(&s);
  obj->setUserIndex(OwnerCollider);
  obj->setWorldTransform(ColliderTransform(c));
  if (b == nullptr) {
    obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                           (s.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    obj->setActivationState(ISLAND_SLEEPING);
    s.object = std::move(obj);
    PlaceStatic(s);
    return;
  } else {
    obj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
    obj->forceActivationState(DISABLE_DEACTIVATION);
    AddToWorld(*obj, BodyGroup, b->detect ? BodyMask : 0);
    b->triggers.push_back(&s);
  }
  s.object = std::move(obj);
}

void PhysicsWorld::Impl::Detach(ColliderState& s, bool bodyGoing) {
  if (!s.attached) {
    // Left as a gap: erasing would make taking many colliders down quadratic.
    if (s.pendingAt < pending.size() && pending[s.pendingAt] == &s) pending[s.pendingAt] = nullptr;
    return;
  }
  BodyState* b = s.body;
  if (s.object) {
    if (s.gridded) {
      LeaveGrid(s);
    } else {
      world->removeCollisionObject(s.object.get());
    }
    s.object.reset();
    if (b != nullptr) std::erase(b->triggers, &s);
  } else if (b != nullptr) {
    std::erase(b->solids, &s);
    // The compound still holds the shape; rebuild it before the shape goes.
    if (!bodyGoing) RebuildBody(*b);
  }
  s.shape.reset();
  s.attached = false;
  s.body = nullptr;
  s.childIndex = -1;
}

void PhysicsWorld::Impl::MarkBody(BodyState& b, bool rebuild) {
  b.rebuild = b.rebuild || rebuild;
  b.offsets = true;
  if (!b.queued) {
    b.queued = true;
    dirtyBodies.push_back(&b);
  }
}

bool PhysicsWorld::Impl::RefreshShape(ColliderState& s) {
  const ColliderGeometry g = s.collider->geometry();
  const Vec3 scale = s.collider->transform().lossyScale();
  if (s.shape && scale == s.scale && SameGeometry(g, s.geometry)) return false;
  std::unique_ptr<btCollisionShape> shape = MakeShape(g, scale);
  if (s.object) {
    s.object->setCollisionShape(shape.get());
    if (btBroadphaseProxy* proxy = s.object->getBroadphaseHandle()) {
      world->getPairCache()->cleanProxyFromPairs(proxy, dispatcher.get());
    }
  }
  s.shape = std::move(shape);
  s.scale = scale;
  s.geometry = g;
  return true;
}

void PhysicsWorld::Impl::RefreshStatic(ColliderState& s) {
  const bool reshaped = RefreshShape(s);
  const btTransform pose = ColliderTransform(*s.collider);
  // A collider placed with its object is reported moved once more; leave Bullet's tree alone then.
  if (!reshaped && pose == s.object->getWorldTransform()) return;
  s.object->setWorldTransform(pose);
  if (s.body == nullptr) {
    PlaceStatic(s);
  } else {
    world->updateSingleAabb(s.object.get());
  }
}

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
}

// The poses are those Bullet's collision pass sees: bodies as pushed, before the step moves them.
void PhysicsWorld::Impl::GridPairs() {
  if (grid.size() == 0) return;
  for (const auto& owned : bodies) {
    const BodyState& b = *owned;
    if (!b.inWorld || !b.detect) continue;
    for (const ColliderState* tr : b.triggers)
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

void PhysicsWorld::Impl::GridPairsOf(const ColliderState& part, const btCollisionShape& shape,
                                     const btTransform& pose) {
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
        if (touching) AddFresh(part, g);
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

void PhysicsWorld::Impl::RebuildBody(BodyState& b) {
  RigidBody& rb = *b.body;
  if (b.inWorld) {
    world->removeRigidBody(b.rigid.get());
    b.inWorld = false;
  }
  const Transform& t = rb.transform();
  const Vec3 bp = t.position();
  const Quat bq = glm::normalize(t.rotation());
  const Quat inverse = glm::inverse(bq);
  b.scale = t.lossyScale();
  auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
  for (std::size_t i = 0; i < b.solids.size(); ++i) {
    ColliderState& s = *b.solids[i];
    RefreshShape(s);
    Vec3 p;
    Quat q;
    ColliderPose(*s.collider, p, q);
    compound->addChildShape(ToBtTransform(inverse * (p - bp), inverse * q), s.shape.get());
    s.childIndex = static_cast<int>(i);
  }
  b.rigid->setCollisionShape(compound.get());
  b.compound = std::move(compound);
  if (b.kinematic != rb.isKinematic_) {
    b.kinematic = rb.isKinematic_;
    b.rigid->setLinearVelocity(btVector3(0, 0, 0));
    b.rigid->setAngularVelocity(btVector3(0, 0, 0));
    b.rigid->setIslandTag(-1);
    b.rigid->setInterpolationWorldTransform(b.rigid->getWorldTransform());
  }
  ApplySettings(b);
  const bool detect = rb.detectCollisions_;
  world->addRigidBody(b.rigid.get(), BodyGroup, detect && !b.solids.empty() ? BodyMask : 0);
  b.inWorld = true;
  for (ColliderState* tr : b.triggers) {
    RefreshShape(*tr);
    if (detect != b.detect) {
      world->removeCollisionObject(tr->object.get());
      world->addCollisionObject(tr->object.get(), BodyGroup, detect ? BodyMask : 0);
    }
  }
  b.detect = detect;
  b.rebuild = false;
  b.offsets = false;
}

void PhysicsWorld::Impl::UpdateOffsets(BodyState& b) {
  const Transform& t = b.body->transform();
  const Vec3 bp = t.position();
  const Quat inverse = glm::inverse(glm::normalize(t.rotation()));
  for (std::size_t i = 0; i < b.solids.size(); ++i) {
    Vec3 p;
    Quat q;
    ColliderPose(*b.solids[i]->collider, p, q);
    b.compound->updateChildTransform(static_cast<int>(i), ToBtTransform(inverse * (p - bp), inverse * q),
                                     false);
  }
  b.compound->recalculateLocalAabb();
  b.offsets = false;
}

void PhysicsWorld::Impl::ApplySettings(BodyState& b) {
  const RigidBody& rb = *b.body;
  btRigidBody& r = *b.rigid;
  if (b.kinematic) {
    // Bullet marks a body of no mass static; a kinematic one is not.
    r.setMassProps(0.0f, btVector3(0, 0, 0));
    r.setCollisionFlags((r.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                        btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    btVector3 inertia(rb.mass_ / 6.0f, rb.mass_ / 6.0f, rb.mass_ / 6.0f);  // a unit cube's, with no solids
    if (!b.solids.empty()) b.compound->calculateLocalInertia(rb.mass_, inertia);
    r.setMassProps(rb.mass_, inertia);
    r.setCollisionFlags(r.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  r.updateInertiaTensor();
  r.setLinearFactor(ToBt(LinearFactor(rb.constraints_)));
  r.setAngularFactor(ToBt(AngularFactor(rb.constraints_)));
  r.setDamping(DampingOf(rb.drag_), DampingOf(rb.angularDrag_));
  if (rb.useGravity_ && !b.kinematic) {
    r.setFlags(r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    r.setGravity(ToBt(gravity));
  } else {
    r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    r.setGravity(btVector3(0, 0, 0));
  }
  // Bodies never sleep: they are few, and a sleeping one would hang in the air when what it rests
  // on goes.
  r.forceActivationState(DISABLE_DEACTIVATION);
}

// --- The step -------------------------------------------------------------------------------

void PhysicsWorld::Impl::Step(float dt) {
  if (stepping) return;
  stepping = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{stepping};
  Flush();
  ProcessMoved();
  Flush();  // what moved to another body, and the bodies it changed
  PushBodies(dt);
  fresh.clear();  // the grid's and Bullet's trigger boxes come first, the rest from manifolds after the pass
  GridPairs();
  world->stepSimulation(dt, 0);
  broadphase->m_deferedcollide = false;
  PullBodies();
  ScanContacts();
  DeliverStepEvents();
}

void PhysicsWorld::Impl::ProcessMoved() {
  if (scene == nullptr) return;
  moved.clear();
  scene->TakeMoved(moved);
  for (const Handle<Object>& h : moved) {
    Object* o = h.Get();
    if (o != nullptr && !o->isDestroyed()) MovedTree(*o);
  }
  moved.clear();
}

void PhysicsWorld::Impl::MovedTree(Object& root) {
  if (BodyState* b = BodyOn(root)) {
    // Its own pose is looked at every step, and its parts keep their offsets against it; only a
    // new scale reaches them.
    if (root.transform().lossyScale() == b->scale) return;
    MarkBody(*b, true);
  }
  BodyAbove above{*this, root};
  MovedBranch(root, root, nullptr, &above);
}

PhysicsWorld::Impl::BodyState* PhysicsWorld::Impl::BodyAbove::Get() {
  if (!known) {
    for (const Object* o = root.parent(); o != nullptr && body == nullptr; o = o->parent())
      body = impl.BodyOn(*o);
    known = true;
  }
  return body;
}

// `nearest`: the body the colliders of `o` belong to unless `o` holds one itself (until a body is
// met below the root, the one above the root). A branch that was moved under another body (or out
// from under one) changes hands here.
void PhysicsWorld::Impl::MovedBranch(Object& o, const Object& root, BodyState* nearest, BodyAbove* above) {
  // One look over the components for a body and for colliders: most objects hold neither.
  BodyState* own = nullptr;
  bool colliders = false;
  for (const auto& c : o.components()) {
    if (RigidBody* rb = AsBody(*c)) {
      if (own == nullptr) own = rb->state_;
    } else if (AsCollider(*c) != nullptr) {
      colliders = true;
    }
  }
  if (own != nullptr) {
    if (&o != &root && o.transform().lossyScale() != own->scale) MarkBody(*own, true);
    nearest = own;
    above = nullptr;
  }
  for (std::size_t i = 0; colliders && i < o.components().size(); ++i) {
    auto* col = AsCollider(*o.components()[i]);
    ColliderState* s = col != nullptr ? col->state_ : nullptr;
    if (s == nullptr || !s->attached) continue;
    BodyState* owner = above != nullptr ? above->Get() : nearest;
    if (s->body != owner) {
      Detach(*s, false);
      Queue(*s);
    } else if (s->body == nullptr) {
      RefreshStatic(*s);
    } else if (s->object) {
      RefreshShape(*s);  // a body's trigger: posed every step, rescaled here
    } else {
      MarkBody(*s->body, o.transform().lossyScale() != s->scale);
    }
  }
  for (std::size_t i = 0; i < o.childCount(); ++i)
    MovedBranch(o.child(i), root, nearest, above);
}

void PhysicsWorld::Impl::WritePose(BodyState& b, Vec3 position, Quat rotation) {
  Transform& t = b.body->transform();
  SetWorldPose(t, position, rotation);
  b.shownPosition = t.position();
  b.shownRotation = t.rotation();
}

void PhysicsWorld::Impl::PushBodies(float dt) {
  for (const auto& owned : bodies) {
    BodyState& b = *owned;
    if (!b.inWorld) continue;
    RigidBody& rb = *b.body;
    const Transform& t = rb.transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    if (b.kinematic) {
      bool moved = false;
      if (b.hasMovePosition) {
        p = b.movePosition;
        moved = true;
      } else if (rb.velocity_ != Vec3(0.0f)) {
        p += rb.velocity_ * dt;
        moved = true;
      }
      if (b.hasMoveRotation) {
        q = b.moveRotation;
        moved = true;
      } else if (rb.angularVelocity_ != Vec3(0.0f)) {
        q = Integrate(q, rb.angularVelocity_, dt);
        moved = true;
      }
      if (moved) WritePose(b, p, q);
      b.rigid->setWorldTransform(ToBtTransform(p, q));
    } else {
      const bool move = b.hasMovePosition || b.hasMoveRotation;
      if (move) {
        if (b.hasMovePosition) p = b.movePosition;
        if (b.hasMoveRotation) q = b.moveRotation;
        WritePose(b, p, q);
      }
      if (move || p != b.shownPosition || q != b.shownRotation) {
        // Placed by the game: Bullet follows, keeping the velocity.
        b.rigid->setWorldTransform(ToBtTransform(p, q));
        b.rigid->setInterpolationWorldTransform(b.rigid->getWorldTransform());
        b.shownPosition = t.position();
        b.shownRotation = t.rotation();
        b.bulletPosition = FromBt(b.rigid->getWorldTransform().getOrigin());
        b.bulletRotation = FromBt(b.rigid->getWorldTransform().getRotation());
      }
      if (b.angularAcceleration != Vec3(0.0f)) {
        const Vec3 w = FromBt(b.rigid->getAngularVelocity()) +
                       b.angularAcceleration * dt * AngularFactor(rb.constraints_);
        b.rigid->setAngularVelocity(ToBt(w));
        b.angularAcceleration = Vec3(0.0f);
      }
    }
    b.hasMovePosition = false;
    b.hasMoveRotation = false;
    for (ColliderState* tr : b.triggers)
      tr->object->setWorldTransform(ColliderTransform(*tr->collider));
  }
}

void PhysicsWorld::Impl::PullBodies() {
  for (const auto& owned : bodies) {
    BodyState& b = *owned;
    if (!b.inWorld || b.kinematic) continue;
    const btTransform& w = b.rigid->getWorldTransform();
    const Vec3 p = FromBt(w.getOrigin());
    const Quat q = FromBt(w.getRotation());
    if (p == b.bulletPosition && q == b.bulletRotation) continue;
    b.bulletPosition = p;
    b.bulletRotation = q;
    WritePose(b, p, q);
  }
}

// --- Contacts -------------------------------------------------------------------------------

void PhysicsWorld::Impl::AddFresh(const ColliderState& x, const ColliderState& y) {
  const bool xFirst = x.serial < y.serial;
  fresh.push_back({PairKey(x.serial, y.serial), xFirst ? &x : &y, xFirst ? &y : &x, x.trigger || y.trigger});
}

PhysicsWorld::Impl::ContactPair PhysicsWorld::Impl::PairOf(const Touch& t) {
  ContactPair p;
  p.a = t.first->serial;
  p.b = t.second->serial;
  p.ca = t.first->collider;
  p.cb = t.second->collider;
  if (t.first->body) p.bodyA = &t.first->body->body->object();
  if (t.second->body) p.bodyB = &t.second->body->body->object();
  p.trigger = t.trigger;
  return p;
}

// A collider that moved to another body (or to none) reports its new body in the contacts it keeps.
void PhysicsWorld::Impl::RefreshBodiesOf(const ColliderState& s) {
  for (ContactPair& p : contacts) {
    if (p.a != s.serial && p.b != s.serial) continue;
    Handle<Object> body;
    if (s.body) body = &s.body->body->object();
    (p.a == s.serial ? p.bodyA : p.bodyB) = body;
  }
}

void PhysicsWorld::Impl::ScanContacts() {
  const int count = dispatcher->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const ColliderState* s0 = SingleOf(m->getBody0());
    const ColliderState* s1 = SingleOf(m->getBody1());
    if (s0 != nullptr && s1 != nullptr) {
      const float limit = (s0->trigger || s1->trigger) ? 0.0f : SolidContactDistance;
      for (int k = 0; k < points; ++k) {
        if (m->getContactPoint(k).getDistance() < limit) {
          AddFresh(*s0, *s1);
          break;
        }
      }
      continue;
    }
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      const ColliderState* c0 = PartOf(m->getBody0(), pt.m_index0);
      const ColliderState* c1 = PartOf(m->getBody1(), pt.m_index1);
      if (c0 == nullptr || c1 == nullptr) continue;
      const float limit = (c0->trigger || c1->trigger) ? 0.0f : SolidContactDistance;
      if (pt.getDistance() < limit) AddFresh(*c0, *c1);
    }
  }
  std::sort(fresh.begin(), fresh.end(), [](const Touch& l, const Touch& r) { return l.key < r.key; });
  fresh.erase(
      std::unique(fresh.begin(), fresh.end(), [](const Touch& l, const Touch& r) { return l.key == r.key; }),
      fresh.end());

  merged.clear();
  begins.clear();
  ends.clear();
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < contacts.size() || j < fresh.size()) {
    if (i == contacts.size() || (j < fresh.size() && fresh[j].key < KeyOf(contacts[i]))) {
      merged.push_back(PairOf(fresh[j]));
      begins.push_back(fresh[j].key);
      ++j;
    } else if (j == fresh.size() || KeyOf(contacts[i]) < fresh[j].key) {
      ends.push_back(contacts[i]);
      ++i;
    } else {
      if (contacts[i].trigger != fresh[j].trigger) {
        ends.push_back(contacts[i]);
        merged.push_back(PairOf(fresh[j]));
        begins.push_back(fresh[j].key);
      } else {
        merged.push_back(contacts[i]);
      }
      ++i;
      ++j;
    }
  }
  contacts.swap(merged);
}

PhysicsWorld::Impl::ContactPair* PhysicsWorld::Impl::FindContact(std::uint64_t key) {
  auto it = std::lower_bound(contacts.begin(), contacts.end(), key,
                             [](const ContactPair& p, std::uint64_t k) { return KeyOf(p) < k; });
  return it != contacts.end() && KeyOf(*it) == key ? &*it : nullptr;
}

void PhysicsWorld::Impl::DeliverStepEvents() {
  // Begins before ends: an object sliding from one overlap into the next is never counted as
  // touching nothing in between.
  for (std::size_t e = 0; e < begins.size(); ++e) {
    const std::uint64_t key = begins[e];
    for (const bool toA : {true, false}) {
      ContactPair* p = FindContact(key);  // found again each time: the hooks may change the list
      if (p == nullptr) break;
      if (!(toA ? p->owedA : p->owedB)) DeliverBegin(*p, toA);
    }
  }
  for (std::size_t e = 0; e < ends.size(); ++e) {
    for (const bool toA : {true, false}) {
      bool& owed = toA ? ends[e].owedA : ends[e].owedB;
      if (!owed) continue;
      owed = false;
      const ContactPair copy = ends[e];
      Collider* own = (toA ? copy.ca : copy.cb).Get();
      if (own != nullptr && own->state_ != nullptr) DeliverEnd(copy, toA, true, nullptr);
    }
  }
  begins.clear();
  ends.clear();
}

template <class Leaving>
void PhysicsWorld::Impl::EndContactsOf(const Leaving& leaving, bool ownSideStays,
                                       const Object* goingBodyObject, bool deliver) {
  std::vector<ContactPair> gone;
  for (const ContactPair& p : contacts) {
    if (leaving(p.a) || leaving(p.b)) gone.push_back(p);
  }
  if (gone.empty() && ends.empty()) return;
  std::erase_if(contacts, [&](const ContactPair& p) { return leaving(p.a) || leaving(p.b); });
  // Ends of this step not yet delivered are owed now, before the collider is gone.
  for (ContactPair& p : ends) {
    if (!leaving(p.a) && !leaving(p.b)) continue;
    gone.push_back(p);
    p.owedA = p.owedB = false;
  }
  if (!deliver) return;
  for (const ContactPair& p : gone) {
    for (const bool toA : {true, false}) {
      if (!(toA ? p.owedA : p.owedB)) continue;
      if (!leaving(toA ? p.a : p.b)) {
        Collider* own = (toA ? p.ca : p.cb).Get();
        if (own != nullptr && own->state_ != nullptr) DeliverEnd(p, toA, true, nullptr);
      } else {
        // The leaving side hears it only where its objects stay.
        DeliverEnd(p, toA, ownSideStays, goingBodyObject);
      }
    }
  }
}

void PhysicsWorld::Impl::DeliverBegin(ContactPair& p, bool toA) {
  Collider* own = (toA ? p.ca : p.cb).Get();
  (toA ? p.owedA : p.owedB) = true;
  if (own == nullptr || own->state_ == nullptr) return;
  Object* receivers[2];
  int n = 0;
  receivers[n++] = &own->object();
  Handle<Object> heard;
  if (own->state_->body != nullptr) {
    Object* bo = &own->state_->body->body->object();
    if (bo != receivers[0]) {
      receivers[n++] = bo;
      heard = bo;
    }
  }
  (toA ? p.heardA : p.heardB) = heard;
  const ContactPair copy = p;  // the hooks may change the list p lives in
  DeliverToSide(copy, toA, copy.trigger ? Hook::TriggerBegin : Hook::CollisionBegin, receivers, n);
}

void PhysicsWorld::Impl::DeliverEnd(const ContactPair& p, bool toA, bool ownObject, const Object* skip) {
  Collider* own = (toA ? p.ca : p.cb).Get();
  if (own == nullptr) return;
  Object* receivers[2];
  int n = 0;
  Object& o = own->object();
  if (ownObject && !o.isDestroyed() && o.activeInHierarchy()) receivers[n++] = &o;
  Object* heard = (toA ? p.heardA : p.heardB).Get();
  if (heard != nullptr && heard != &o && heard != skip && heard->activeInHierarchy()) receivers[n++] = heard;
  DeliverToSide(p, toA, p.trigger ? Hook::TriggerEnd : Hook::CollisionEnd, receivers, n);
}

void PhysicsWorld::Impl::DeliverToSide(const ContactPair& p, bool toA, Hook hook, Object* const* receivers,
                                       int count) {
  Collider* own = (toA ? p.ca : p.cb).Get();
  Collider* other = (toA ? p.cb : p.ca).Get();
  if (own == nullptr || other == nullptr || engine == nullptr) return;
  Contact contact;
  contact.other = &other->object();
  contact.otherCollider = other;
  contact.ownCollider = own;
  contact.otherBody = (toA ? p.bodyB : p.bodyA).Get();
  for (int r = 0; r < count; ++r) {
    Handle<Object> receiver(receivers[r]);
    for (std::size_t i = 0;; ++i) {
      Object* o = receiver.Get();
      if (o == nullptr || i >= o->components().size()) break;
      Component* c = o->components()[i].get();
      if (!c->isActiveAndEnabled()) continue;
      switch (hook) {
        case Hook::TriggerBegin:
          engine->Contain(c, "OnTriggerBegin", [&] { c->OnTriggerBegin(contact); });
          break;
        case Hook::TriggerEnd:
          engine->Contain(c, "OnTriggerEnd", [&] { c->OnTriggerEnd(contact); });
          break;
        case Hook::CollisionBegin:
          engine->Contain(c, "OnCollisionBegin", [&] { c->OnCollisionBegin(contact); });
          break;
        case Hook::CollisionEnd:
          engine->Contain(c, "OnCollisionEnd", [&] { c->OnCollisionEnd(contact); });
          break;
      }
    }
  }
}

// --- Queries --------------------------------------------------------------------------------

bool PhysicsWorld::Impl::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                                 bool hitTriggers) {
  Flush();
  ProcessMoved();
  Flush();
  if (!Finite(origin) || !Finite(direction) || !(maxDistance > 0.0f)) return false;
  const float length = glm::length(direction);
  if (!(length > 0.0f)) return false;
  const float distance = std::min(maxDistance, MaxRayDistance);
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + direction / length * distance);
  RayCallback cb(from, to, hitTriggers);
  world->rayTest(from, to, cb);
  const ColliderState* s = cb.hasHit() ? PartOf(cb.m_collisionObject, cb.child) : nullptr;
  btScalar fraction = s != nullptr ? cb.m_closestHitFraction : btScalar(1);
  btVector3 point = cb.m_hitPointWorld;
  btVector3 normal = cb.m_hitNormalWorld;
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
  if (ignore) {
    ignored.insert(PairKey(sa, sb));
  } else {
    ignored.erase(PairKey(sa, sb));
  }
}

bool PhysicsWorld::Impl::IsIgnored(std::uint32_t a, std::uint32_t b) const {
  return ignored.count(PairKey(a, b)) != 0;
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
