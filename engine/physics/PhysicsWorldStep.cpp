// One fixed step: what joined is attached, what moved is followed, the bodies are pushed, Bullet
// advances, the dynamic bodies are read back, and the contacts are found and delivered.

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/PhysicsWorldShared.h"

namespace engine {

using namespace physics_detail;

namespace {

void SetWorldPose(Transform& t, Vec3 position, Quat rotation) {
  if (Object* parent = t.object().parent()) {
    const Transform& pt = parent->transform();
    t.SetLocal(pt.InverseTransformPoint(position), glm::normalize(glm::inverse(pt.rotation()) * rotation),
               t.localScale());
  } else {
    t.SetLocal(position, rotation, t.localScale());
  }
}

Quat Integrate(Quat q, Vec3 angularVelocity, float dt) {
  const float speed = glm::length(angularVelocity);
  if (!(speed > 0.0f)) return q;
  return glm::normalize(glm::angleAxis(speed * dt, angularVelocity / speed) * q);
}

}  // namespace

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
  // Bullet pairs a proxy that left its margin (the character's parts do nearly every step) with
  // two tree queries at once; deferred, all of them are paired in one pass over the trees after
  // the bounds are taken, the same pairs in another order. Only the solver cares about that order
  // (see World::updateAabbs), so a world with a dynamic body keeps Bullet's own way.
  if (!AnyDynamicBody()) broadphase->m_deferedcollide = true;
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
  // Most of what moves (animated limbs, the cameras, the canvas) holds no collider or body.
  if (root.watchersBelow() == 0) return;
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
  if (o.watchersBelow() == 0) return;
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
    // A trigger whose transform has not changed since it was posed (nor its collider's shape or
    // centre) stands where it stood: a third of the character's steps stand still.
    for (ColliderState* tr : b.triggers) {
      const Transform& tt = tr->collider->transform();
      if (tr->posedShapes == shapesChanged && tr->posedChanges == tt.changes()) continue;
      tr->object->setWorldTransform(ColliderTransform(*tr->collider));
      tr->posedChanges = tt.changes();
      tr->posedShapes = shapesChanged;
    }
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
}  // namespace engine
