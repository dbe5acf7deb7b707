#pragma once

// The Bullet side of the physics world. Included by the module's own sources only.

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxGrid.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

class Engine;
class Scene;

namespace physics_detail {

inline btVector3 ToBt(Vec3 v) {
  return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBt(Quat q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Vec3 FromBt(const btVector3& v) {
  return Vec3(v.x(), v.y(), v.z());
}
inline Quat FromBt(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}

inline bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Which world axes a body may move along and turn about (1) or not (0).
inline Vec3 LinearFactor(RigidBodyConstraints c) {
  return Vec3(HasAll(c, RigidBodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
              HasAll(c, RigidBodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
              HasAll(c, RigidBodyConstraints::FreezePositionZ) ? 0.0f : 1.0f);
}
inline Vec3 AngularFactor(RigidBodyConstraints c) {
  return Vec3(HasAll(c, RigidBodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
              HasAll(c, RigidBodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
              HasAll(c, RigidBodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f);
}

// What a Bullet collision object stands for, in its user index.
enum OwnerKind : int { OwnerNone = 0, OwnerCollider = 1, OwnerBody = 2 };

struct BodyState;

struct ColliderState {
  Collider* collider = nullptr;
  std::uint32_t serial = 0;
  std::size_t index = 0;      // in Impl::colliders
  bool attached = false;      // has its Bullet side; else it waits in Impl::pending
  std::size_t pendingAt = 0;  // its place in Impl::pending while it waits
  BodyState* body = nullptr;  // the body it moves with; nullptr: static
  bool trigger = false;       // as attached
  int childIndex = -1;        // a body's solid: its place in the body's compound
  Vec3 scale{1.0f};           // the world scale the shape was built for
  ColliderGeometry geometry;  // as built
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // static colliders and the triggers of bodies
  // A static trigger box on the world axes lives in Impl::grid instead of Bullet's world, with
  // its world centre and half extents.
  bool gridded = false;
  btVector3 gridCenter{0, 0, 0};
  btVector3 gridExtents{0, 0, 0};
  std::uint32_t gridSeen = 0;                            // the last grid query that met it
  btTransform boundedPose = btTransform::getIdentity();  // a body's trigger: as for BodyState
  // A body's trigger: its transform's change count and Impl::shapesChanged when it was last posed.
  std::uint32_t posedChanges = 0;
  std::uint64_t posedShapes = ~std::uint64_t{0};
  // A body's part: the grid boxes it touched in its last look-up, and what that answer stood on
  // (its pose and shape, Impl::gridChanges and Impl::shapesChanged then).
  std::vector<const ColliderState*> gridTouched;
  btTransform gridTouchedPose = btTransform::getIdentity();
  const btCollisionShape* gridTouchedShape = nullptr;
  std::uint64_t gridTouchedAt = ~std::uint64_t{0};
  std::uint64_t gridTouchedShapes = ~std::uint64_t{0};
};

struct BodyState {
  RigidBody* body = nullptr;
  std::size_t index = 0;  // in Impl::bodies
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rigid;
  std::vector<ColliderState*> solids;  // by child index in the compound
  std::vector<ColliderState*> triggers;
  btTransform boundedPose = btTransform::getIdentity();  // the pose Bullet last took its bounds at
  bool inWorld = false;
  bool kinematic = false;  // as in Bullet
  bool detect = true;      // as in Bullet
  bool rebuild = false;    // waiting for a rebuild of the compound (solids or scale changed)
  bool offsets = false;    // waiting for its solids' offsets to be updated
  bool queued = false;     // in Impl::dirtyBodies
  Vec3 scale{1.0f};        // the object's world scale the solids were built for
  // The transform's pose as we last left it, to tell our own writes from the game's.
  Vec3 shownPosition{0.0f};
  Quat shownRotation{1.0f, 0.0f, 0.0f, 0.0f};
  // Bullet's pose as we last read or wrote it.
  Vec3 bulletPosition{0.0f};
  Quat bulletRotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  Vec3 movePosition{0.0f};
  Quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 angularAcceleration{0.0f};  // pending, radians per second squared
};

// Two colliders in contact, by serial (a < b).
struct ContactPair {
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  Handle<Collider> ca;
  Handle<Collider> cb;
  Handle<Object> bodyA;  // the objects of their bodies when last seen
  Handle<Object> bodyB;
  // The body object that heard the begin beside the collider's own, to be told the end as well.
  Handle<Object> heardA;
  Handle<Object> heardB;
  bool trigger = false;
  bool owedA = false;  // that side was told the begin and not yet the end
  bool owedB = false;
};

// A pair found touching in this step's scan.
struct Touch {
  std::uint64_t key = 0;
  const ColliderState* first = nullptr;  // the lower serial
  const ColliderState* second = nullptr;
  bool trigger = false;
};

class World;
class Dispatcher;

struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

}  // namespace physics_detail

class PhysicsWorld::Impl {
 public:
  using ColliderState = physics_detail::ColliderState;
  using BodyState = physics_detail::BodyState;
  using ContactPair = physics_detail::ContactPair;

  Impl();
  ~Impl();

  static constexpr std::size_t BatchAttach = 64;
  static constexpr int PoolSize = 128;  // Bullet's manifolds and pair algorithms kept ready  // colliders
                                        // added together that Bullet pairs up in the step

  // Membership, from the components' hooks. `ownSideStays`: the component was disabled while its
  // object stays active, so its own side is told the ends too.
  // `deliver` false: the component is going without its hooks (it was never disabled).
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider, bool ownSideStays, bool deliver = true);
  void ColliderChanged(Collider& collider);
  void ForgetCollider(std::uint32_t serial);
  void AddBody(RigidBody& body);
  void RemoveBody(RigidBody& body, bool ownSideStays, bool deliver = true);
  // Settings of a body in the world changed; `rebuild` for those that change how Bullet holds it.
  void BodyChanged(BodyState& body, bool rebuild);
  std::uint32_t SerialOf(Collider& collider);
  // The registered body a collider moves with, or would once attached.
  BodyState* FindBody(const Collider& collider) const;

  void Step(float dt);
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, bool hitTriggers);
  void Ignore(Collider& a, Collider& b, bool ignore);
  bool IsIgnored(std::uint32_t a, std::uint32_t b) const;
  void SetGravity(Vec3 gravity);
  // A pair found touching in this step (the collision pass adds trigger boxes directly).
  void AddFresh(const ColliderState& x, const ColliderState& y);

  // Bullet.
  physics_detail::PairFilter filter;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<physics_detail::Dispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<physics_detail::World> world;

  // Ours.
  Engine* engine = nullptr;
  Scene* scene = nullptr;
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  std::uint32_t lastSerial = 0;
  std::vector<std::unique_ptr<ColliderState>> colliders;
  std::vector<std::unique_ptr<BodyState>> bodies;
  // Whether a body in the world is moved by the solver: without one, several of Bullet's per-step
  // passes have nothing to do (BulletWorld.h, Step).
  bool AnyDynamicBody() const {
    for (const auto& b : bodies)
      if (b->inWorld && !b->kinematic) return true;
    return false;
  }
  // The body each object holds (its first registered one), so that finding a collider's body
  // costs a look-up per ancestor rather than a walk over every component of each.
  std::unordered_map<const Object*, BodyState*> bodyOn;
  std::vector<ColliderState*> pending;  // registered, waiting to be attached; gaps are nullptr
  physics_detail::BoxGrid<ColliderState> grid;
  std::vector<BodyState*> dirtyBodies;
  std::vector<ContactPair> contacts;  // sorted by (a, b)
  std::unordered_set<std::uint64_t> ignored;
  bool stepping = false;
  // Counts changes that may change a collision object's bounds other than its pose (shapes,
  // offsets, membership): Bullet's bounds of an object are kept while this and its pose stay.
  std::uint64_t shapesChanged = 0;
  // Counts changes of the grid's boxes and of the ignored pairs: a part that stands where it
  // stood, its shape and these as they were, touches the same grid boxes again.
  std::uint64_t gridChanges = 0;

  // Scratch of a step.
  std::vector<Handle<Object>> moved;
  std::vector<physics_detail::Touch> fresh;
  std::vector<ContactPair> merged;
  std::vector<std::uint64_t> begins;
  std::vector<ContactPair> ends;

 private:
  enum class Hook { TriggerBegin, TriggerEnd, CollisionBegin, CollisionEnd };

  void Bind(Scene& scene);
  void Flush();
  void FlushBodies();
  void Attach(ColliderState& s);
  void Detach(ColliderState& s, bool bodyGoing);
  void Queue(ColliderState& s);
  // Collision objects that a batch of attachments adds to Bullet's world, all at its end.
  struct Joining {
    btCollisionObject* object;
    int group;
    int mask;
  };
  std::vector<Joining>* batch_ = nullptr;
  void AddToWorld(btCollisionObject& object, int group, int mask);
  void JoinWorld(const std::vector<Joining>& joining);
  void DropCollider(ColliderState& s);
  BodyState* BodyOn(const Object& object) const;
  // The first registered body among an object's components, looked for the long way.
  static BodyState* FirstBodyOn(const Object& object);
  void MarkBody(BodyState& b, bool rebuild);
  void RebuildBody(BodyState& b);
  void UpdateOffsets(BodyState& b);
  void ApplySettings(BodyState& b);
  bool RefreshShape(ColliderState& s);
  void RefreshStatic(ColliderState& s);
  // Puts an attached static collider into the grid or into Bullet's world, whichever suits it now.
  void PlaceStatic(ColliderState& s);
  void LeaveGrid(ColliderState& s);
  // The trigger pairs of the bodies' parts with the grid's boxes, as Bullet would find them.
  void GridPairs();
  void GridPairsOf(ColliderState& part, const btCollisionShape& shape, const btTransform& pose);
  bool RaycastGrid(const btVector3& from, const btVector3& to, btScalar& fraction, btVector3& normal,
                   const ColliderState*& found) const;
  void ProcessMoved();
  void MovedTree(Object& root);
  // The body above a moved branch's root, looked for only when the branch holds a collider:
  // most of what moves (animated limbs, the canvas) holds none.
  struct BodyAbove {
    Impl& impl;
    const Object& root;
    bool known = false;
    BodyState* body = nullptr;
    BodyState* Get();
  };
  void MovedBranch(Object& o, const Object& root, BodyState* nearest, BodyAbove* above);
  void PushBodies(float dt);
  void PullBodies();
  void WritePose(BodyState& b, Vec3 position, Quat rotation);
  void ScanContacts();
  static ContactPair PairOf(const physics_detail::Touch& t);
  void RefreshBodiesOf(const ColliderState& s);
  void DeliverStepEvents();
  ContactPair* FindContact(std::uint64_t key);
  // Ends the contacts of the colliders with the serials `leaving` (PhysicsWorldContactDelivery).
  void EndContactsOf(std::span<const std::uint32_t> leaving, bool ownSideStays, const Object* goingBodyObject,
                     bool deliver);
  void DeliverToSide(const ContactPair& p, bool toA, Hook hook, Object* const* receivers, int count);
  void DeliverBegin(ContactPair& p, bool toA);
  void DeliverEnd(const ContactPair& p, bool toA, bool ownObject, const Object* skip);
};

}  // namespace engine
