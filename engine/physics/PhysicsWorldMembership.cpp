// Colliders and bodies joining and leaving the world: registered from the components' hooks,
// attached to Bullet at the next step (or query), and taken out at once when they go, their
// contacts ended. Which body a collider moves with is decided here.

#include <algorithm>
#include <span>

#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/PhysicsWorldShared.h"

namespace engine {

using namespace physics_detail;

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
  if (batch_ != nullptr) {
    batch_->push_back({&o, group, mask});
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
  EndContactsOf(std::span<const std::uint32_t>(&serial, 1), ownSideStays, nullptr, deliver);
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
  ++shapesChanged;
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
  ++shapesChanged;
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
  EndContactsOf(parts, ownSideStays, ownSideStays ? nullptr : bodyObject, deliver);
}

void PhysicsWorld::Impl::BodyChanged(BodyState& b, bool rebuild) {
  ++shapesChanged;
  if (rebuild) {
    RebuildBody(b);
  } else {
    ApplySettings(b);
  }
}

// --- Finding bodies and attaching -----------------------------------------------------------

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
    if (list.size() >= BatchAttach) batch_ = &joining;
    for (ColliderState* s : list) {
      if (s != nullptr) Attach(*s);
    }
    batch_ = nullptr;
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
  if (b != nullptr) ++shapesChanged;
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
  if (s.body != nullptr) ++shapesChanged;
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
}  // namespace engine
