// Bullet's side of colliders and bodies: the shape a collider is built as, a static collider
// posed, and a body's compound of solids, its offsets and its settings.

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/PhysicsWorldShared.h"

namespace engine {

using namespace physics_detail;

namespace {

// Shapes never get thinner than this, so that a flat box still has an inside.
constexpr float MinExtent = 1e-4f;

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

// Drag as an exponential decay rate per second, in Bullet's per-second fraction.
float DampingOf(float drag) {
  return 1.0f - std::exp(-std::max(drag, 0.0f));
}

}  // namespace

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
  if (s.body != nullptr) ++shapesChanged;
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
    ++shapesChanged;
    world->updateSingleAabb(s.object.get());
  }
}

void PhysicsWorld::Impl::RebuildBody(BodyState& b) {
  ++shapesChanged;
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
  ++shapesChanged;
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
  ++shapesChanged;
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
}  // namespace engine
