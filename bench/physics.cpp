// Cost of one physics step in a world shaped like the largest level, beside bare Bullet doing the
// same overlap work in the same run.
//
// The level: a 154 x 34 grid holding 600 trigger cells (a path four cells wide) and 250 ground
// tiles below part of it. One kinematic body with four small trigger probes one unit out in each
// direction runs along the path at 12 units per second, turning back at either end.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace {

using engine::Vec3;

constexpr float Step = 0.02f;
constexpr float Speed = 12.0f;
constexpr int Rows = 154;
constexpr float FirstRow = 2.0f;
constexpr float LastRow = 151.0f;
constexpr float PathColumn = 16.0f;
constexpr float BodyHeight = 0.3f;
const Vec3 CellSize(1.0f);
const Vec3 TileSize(1.0f, 0.1f, 1.0f);
const Vec3 ProbeSize(0.6f);
const Vec3 ProbeOffsets[4] = {{1, -1, 0}, {-1, -1, 0}, {0, -1, 1}, {0, -1, -1}};

struct Placed {
  Vec3 position;
  Vec3 size;
  bool trigger;
};

// 600 cells along columns 15 to 18 of rows 2 to 151, 250 tiles under columns 16 and 17 of rows 2 to 126.
std::vector<Placed> Level() {
  std::vector<Placed> level;
  for (int r = 2; r < Rows - 2; ++r) {
    for (int c = 15; c <= 18; ++c)
      level.push_back({Vec3(r, 0, c), CellSize, true});
  }
  for (int r = 2; r < 127; ++r) {
    for (int c = 16; c <= 17; ++c)
      level.push_back({Vec3(r, -0.5f, c), TileSize, false});
  }
  return level;
}

// The body's run along the path: x at a step, turning back at the ends.
struct Runner {
  float x = FirstRow;
  float direction = 1.0f;
  float Next() {
    x += direction * Speed * Step;
    if (x > LastRow || x < FirstRow) {
      direction = -direction;
      x += 2.0f * direction * Speed * Step;
    }
    return x;
  }
};

// --- Ours -------------------------------------------------------------------------------------

// Counts what the body is told, as the game's probes do.
struct Counter : engine::Component {
  int inside = 0;
  void OnTriggerBegin(const engine::Contact&) override { ++inside; }
  void OnTriggerEnd(const engine::Contact&) override { --inside; }
};

// Moves the body: by velocity (as the character moves) or by its transform (as the probes' holder does).
struct Mover : engine::Component {
  bool byTransform = false;
  Runner runner;
  void OnPhysicsStep() override {
    const float before = runner.x;
    const float x = runner.Next();
    if (byTransform) {
      transform().SetPosition(Vec3(x, BodyHeight, PathColumn));
    } else {
      object().GetComponent<engine::RigidBody>()->SetVelocity(Vec3((x - before) / Step, 0, 0));
    }
  }
};

void Ours(benchmark::State& state, bool byTransform) {
  engine::Engine e;
  e.EmplaceModule<engine::PhysicsWorld>();
  engine::Scene& scene = e.scene();
  engine::Object& level = scene.CreateObject("World");
  for (const Placed& p : Level()) {
    engine::Object& o = scene.CreateObject("Cell", &level);
    o.transform().SetPosition(p.position);
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.SetSize(p.size);
    box.SetTrigger(p.trigger);
  }
  engine::Object& body = scene.CreateObject("Controller", &level);
  body.transform().SetPosition(Vec3(FirstRow, BodyHeight, PathColumn));
  body.AddComponent<engine::RigidBody>().SetKinematic(true);
  auto& counter = body.AddComponent<Counter>();
  body.AddComponent<Mover>().byTransform = byTransform;
  for (const Vec3& offset : ProbeOffsets) {
    engine::Object& probe = scene.CreateObject("Probe", &body);
    probe.transform().SetLocalPosition(offset);
    auto& box = probe.AddComponent<engine::BoxCollider>();
    box.SetSize(ProbeSize);
    box.SetTrigger(true);
  }
  scene.RunStarts();
  for (int i = 0; i < 50; ++i)
    e.PhysicsStep();  // settle: the level joins Bullet in the first step

  long long touching = 0;
  for (auto _ : state) {
    e.PhysicsStep();
    touching += counter.inside;
  }
  state.counters["overlaps"] =
      benchmark::Counter(static_cast<double>(touching), benchmark::Counter::kAvgIterations);
  state.counters["colliders"] = static_cast<double>(e.GetModule<engine::PhysicsWorld>().colliderCount());
}

void BM_OursKinematicByVelocity(benchmark::State& state) {
  Ours(state, false);
}
BENCHMARK(BM_OursKinematicByVelocity)->Unit(benchmark::kMicrosecond);

void BM_OursKinematicByTransform(benchmark::State& state) {
  Ours(state, true);
}
BENCHMARK(BM_OursKinematicByTransform)->Unit(benchmark::kMicrosecond);

// --- Bare Bullet ------------------------------------------------------------------------------

btVector3 Bt(Vec3 v) {
  return btVector3(v.x, v.y, v.z);
}

// The same shapes as plain collision objects: statics added once and never touched again, the
// probes moved and re-bounded each step, overlaps read from the contact manifolds.
struct Bare {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  btCollisionObject* probes[4] = {};

  btBoxShape* Shape(Vec3 size) {
    shapes.push_back(std::make_unique<btBoxShape>(Bt(size * 0.5f)));
    return shapes.back().get();
  }

  template <class World>
  void Populate(World& world) {
    btBoxShape* cell = Shape(CellSize);
    btBoxShape* tile = Shape(TileSize);
    for (const Placed& p : Level()) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(p.trigger ? cell : tile);
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(p.position)));
      o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                           (p.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
      o->setActivationState(ISLAND_SLEEPING);
      world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::DefaultFilter);
      objects.push_back(std::move(o));
    }
    btBoxShape* probe = Shape(ProbeSize);
    for (int i = 0; i < 4; ++i) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(probe);
      o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
      o->forceActivationState(DISABLE_DEACTIVATION);
      world.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::StaticFilter);
      probes[i] = o.get();
      objects.push_back(std::move(o));
    }
  }

  void PlaceProbes(float x) {
    for (int i = 0; i < 4; ++i) {
      const Vec3 at = Vec3(x, BodyHeight, PathColumn) + ProbeOffsets[i];
      probes[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
    }
  }

  int Overlaps() {
    int n = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      for (int k = 0; k < m->getNumContacts(); ++k) {
        if (m->getContactPoint(k).getDistance() < 0) {
          ++n;
          break;
        }
      }
    }
    return n;
  }
};

void BM_BareBulletCollisionWorld(benchmark::State& state) {
  Bare bare;
  btCollisionWorld world(&bare.dispatcher, &bare.broadphase, &bare.config);
  bare.Populate(world);
  Runner runner;
  auto step = [&] {
    bare.PlaceProbes(runner.Next());
    for (btCollisionObject* probe : bare.probes)
      world.updateSingleAabb(probe);
    world.computeOverlappingPairs();
    bare.dispatcher.dispatchAllCollisionPairs(world.getPairCache(), world.getDispatchInfo(),
                                              &bare.dispatcher);
    return bare.Overlaps();
  };
  for (int i = 0; i < 50; ++i)
    step();
  long long touching = 0;
  for (auto _ : state)
    touching += step();
  state.counters["overlaps"] =
      benchmark::Counter(static_cast<double>(touching), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BareBulletCollisionWorld)->Unit(benchmark::kMicrosecond);

// Bullet's stock dynamics world holding the same, stepped as it comes: its per-step walks visit
// every collision object, static or not.
void BM_BareBulletDynamicsWorld(benchmark::State& state) {
  Bare bare;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&bare.dispatcher, &bare.broadphase, &solver, &bare.config);
  world.setForceUpdateAllAabbs(false);
  bare.Populate(world);
  btEmptyShape empty;
  btRigidBody body(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &empty));
  body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  body.forceActivationState(DISABLE_DEACTIVATION);
  world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, 0);
  Runner runner;
  auto step = [&] {
    const float x = runner.Next();
    body.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(x, BodyHeight, PathColumn)));
    bare.PlaceProbes(x);
    world.stepSimulation(Step, 0);
    return bare.Overlaps();
  };
  for (int i = 0; i < 50; ++i)
    step();
  long long touching = 0;
  for (auto _ : state)
    touching += step();
  state.counters["overlaps"] =
      benchmark::Counter(static_cast<double>(touching), benchmark::Counter::kAvgIterations);
  world.removeRigidBody(&body);
}
BENCHMARK(BM_BareBulletDynamicsWorld)->Unit(benchmark::kMicrosecond);

// Placing the level's 850 colliders and the body, up to the end of the first step, and taking it all down.
void BM_OursBuildAndClearLevel(benchmark::State& state) {
  engine::Engine e;
  e.EmplaceModule<engine::PhysicsWorld>();
  engine::Scene& scene = e.scene();
  const std::vector<Placed> level = Level();
  for (auto _ : state) {
    engine::Object& root = scene.CreateObject("World");
    for (const Placed& p : level) {
      engine::Object& o = scene.CreateObject("Cell", &root);
      o.transform().SetPosition(p.position);
      auto& box = o.AddComponent<engine::BoxCollider>();
      box.SetSize(p.size);
      box.SetTrigger(p.trigger);
    }
    e.PhysicsStep();
    scene.Destroy(root);
    scene.FlushDestroyed();
  }
}
BENCHMARK(BM_OursBuildAndClearLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
