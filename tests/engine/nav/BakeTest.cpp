#include <gtest/gtest.h>

#include <functional>

#include "NavFixture.h"
#include "engine/core/ComponentType.h"

namespace nav_test {
namespace {

using engine::Quat;

class GroundTest;

struct GroundCase {
  const char* name;
  std::function<void(GroundTest&)> build;
  Vec3 probe;     // a point a little above the ground
  float surface;  // the height the mesh has there
  friend void PrintTo(const GroundCase& c, std::ostream* os) { *os << c.name; }
};

class GroundTest : public NavTest, public ::testing::WithParamInterface<GroundCase> {
 public:
  Object& Plane(Vec3 scale) {
    Object& o = scene.CreateObject("Plane");
    o.transform().SetPosition(Vec3(0, 1, 0));
    o.transform().SetLocalScale(scale);
    o.AddComponent<engine::MeshFilter>().SetSharedMesh(engine::Mesh::Primitive("Plane"));
    o.AddComponent<engine::NavWalkable>();
    return o;
  }
  Object& Marked(const std::string& name, Vec3 at) {
    Object& o = scene.CreateObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<engine::NavWalkable>();
    return o;
  }
};

// Every kind of ground, however it is turned, comes out walkable on top.
TEST_P(GroundTest, TheTopOfWalkableGroundIsOnTheMesh) {
  GetParam().build(*this);
  Vec3 on;
  ASSERT_TRUE(nav.SamplePosition(GetParam().probe, 1.5f, on)) << errorText.str();
  EXPECT_NEAR(on.y, GetParam().surface, 0.2f);
  EXPECT_TRUE(e.errors().entries().empty()) << errorText.str();
}

INSTANTIATE_TEST_SUITE_P(
    Sources, GroundTest,
    ::testing::Values(
        GroundCase{.name = "Box",
                   .build = [](GroundTest& t) { t.Floor(Vec3(10, 1, 10)); },
                   .probe = Vec3(2, 0.5f, 2),
                   .surface = 0.0f},
        GroundCase{
            .name = "UpsideDownBox",
            .build =
                [](GroundTest& t) { t.Floor(Vec3(10, 1, 10)).transform().SetEulerAngles(Vec3(180, 0, 0)); },
            .probe = Vec3(2, 0.5f, 2),
            .surface = 0.0f},
        GroundCase{.name = "PlaneMesh",
                   .build = [](GroundTest& t) { t.Plane(Vec3(2, 1, 2)); },
                   .probe = Vec3(3, 1.5f, -3),
                   .surface = 1.0f},
        GroundCase{.name = "MirroredPlaneMesh",
                   .build = [](GroundTest& t) { t.Plane(Vec3(-2, 1, 2)); },
                   .probe = Vec3(3, 1.5f, -3),
                   .surface = 1.0f},
        GroundCase{
            .name = "Sphere",
            .build =
                [](GroundTest& t) {
                  t.Marked("Dome", Vec3(0, -3, 0)).AddComponent<engine::SphereCollider>().SetRadius(4);
                },
            .probe =  // A dome is followed to a couple of cell heights (its facets, the detail mesh's error).
            Vec3(0.2f, 1.5f, 0.2f),
            .surface = 0.85f},
        GroundCase{.name = "LyingCapsule",
                   .build =
                       [](GroundTest& t) {
                         auto& c = t.Marked("Log", Vec3(0, -1, 0)).AddComponent<engine::CapsuleCollider>();
                         c.SetRadius(2);
                         c.SetHeight(12);
                         c.SetDirection(engine::CapsuleCollider::Direction::X);
                       },
                   .probe = Vec3(2, 1.5f, 0),
                   .surface = 1.0f},
        GroundCase{.name = "GentleRamp",
                   .build =
                       [](GroundTest& t) {
                         Object& ramp = t.Floor(Vec3(10, 0.2f, 4), Vec3(0, 0.1f, 0), "Ramp");
                         ramp.transform().SetEulerAngles(Vec3(0, 0, 30));
                       },
                   .probe = Vec3(0, 0.6f, 1),
                   .surface = 0.12f},
        GroundCase{.name = "TilesBelowOneMarker",
                   .build =
                       [](GroundTest& t) {
                         Object& root = t.Marked("Tiles", Vec3(0));
                         for (int x = -3; x <= 3; ++x) {
                           for (int z = -3; z <= 3; ++z) {
                             Object& tile = t.scene.CreateObject("Tile", &root);
                             tile.transform().SetLocalPosition(Vec3(x, -0.5f, z));
                             tile.AddComponent<engine::BoxCollider>();
                           }
                         }
                       },
                   .probe = Vec3(1, 0.5f, -1),
                   .surface = 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

struct ObstacleCase {
  const char* name;
  std::function<void(Object&)> make;  // turns a 4 x 2 x 4 box standing at the origin into the case
  float walkableAt;                   // the height of the mesh in its column; below 0: none
  friend void PrintTo(const ObstacleCase& c, std::ostream* os) { *os << c.name; }
};

class ObstacleTest : public NavTest, public ::testing::WithParamInterface<ObstacleCase> {};

// What stands on the floor cuts the mesh only when it is solid, static and not ground itself: then
// nothing in its column is walkable, neither the floor under it, nor its top, nor its inside.
TEST_P(ObstacleTest, WhatStandsOnTheFloorCutsTheMeshWhenItIsAStaticSolid) {
  // The thing comes before the floor in the scene, the harder order for Recast's span merging.
  GetParam().make(Wall(Vec3(0), Vec3(4, 2, 4), "Thing"));
  Floor(Vec3(12, 1, 12));
  Vec3 on;
  const bool found = nav.SamplePosition(Vec3(0, 1, 0), 1.2f, on);
  if (GetParam().walkableAt < 0.0f) {
    EXPECT_FALSE(found) << "walkable at " << on.x << ", " << on.y << ", " << on.z;
  } else {
    ASSERT_TRUE(found);
    EXPECT_NEAR(on.y, GetParam().walkableAt, 0.05f);
  }
  // The floor around it stays walkable whatever it is.
  EXPECT_TRUE(nav.SamplePosition(Vec3(4.5f, 0, 4.5f), 0.2f, on));
}

INSTANTIATE_TEST_SUITE_P(
    Things, ObstacleTest,
    ::testing::Values(
        ObstacleCase{.name = "StaticBox", .make = [](Object&) {}, .walkableAt = -1.0f},
        ObstacleCase{.name = "StaticSphere",
                     .make =
                         [](Object& o) {
                           o.RemoveComponent(*o.GetComponent<engine::BoxCollider>());
                           o.AddComponent<engine::SphereCollider>();
                           o.transform().SetLocalScale(Vec3(4));
                         },
                     .walkableAt = -1.0f},
        ObstacleCase{.name = "LowBeamOverhead",
                     .make =
                         [](Object& o) {
                           o.GetComponent<engine::BoxCollider>()->SetSize(Vec3(4, 0.5f, 4));
                           o.transform().SetPosition(Vec3(0, 0.75f, 0));
                         },
                     .walkableAt = -1.0f},
        ObstacleCase{.name = "KinematicBody",
                     .make = [](Object& o) { o.AddComponent<engine::RigidBody>().SetKinematic(true); },
                     .walkableAt = 0.0f},
        ObstacleCase{.name = "Trigger",
                     .make = [](Object& o) { o.GetComponent<engine::BoxCollider>()->SetTrigger(true); },
                     .walkableAt = 0.0f},
        ObstacleCase{.name = "DisabledCollider",
                     .make = [](Object& o) { o.GetComponent<engine::BoxCollider>()->SetEnabled(false); },
                     .walkableAt = 0.0f},
        ObstacleCase{
            .name = "InactiveObject", .make = [](Object& o) { o.SetActive(false); }, .walkableAt = 0.0f},
        ObstacleCase{.name = "MarkedWalkable",
                     .make = [](Object& o) { o.AddComponent<engine::NavWalkable>(); },
                     .walkableAt = 2.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// A platform that moved is walked on where it stands after a rebake, asked for by name as content
// would, and agents on the mesh keep their places.
TEST_F(NavTest, RebakeTakesTheGroundAsItStandsNow) {
  Floor(Vec3(10, 1, 10));
  Object& platform = Floor(Vec3(4, 1, 4), Vec3(20, 0, 0), "Platform");
  platform.AddComponent<engine::RigidBody>().SetKinematic(true);
  Object& settings = scene.CreateObject("Navigation");
  settings.AddComponent<engine::NavSettings>();
  NavAgent& agent = Agent(Vec3(2, 0, 2));
  Step();
  Vec3 on;
  ASSERT_TRUE(nav.SamplePosition(Vec3(20, 0, 0), 0.5f, on));
  ASSERT_TRUE(agent.isOnNavMesh());

  platform.transform().SetPosition(Vec3(30, 4.5f, 0));
  Step();
  EXPECT_TRUE(nav.SamplePosition(Vec3(20, 0, 0), 0.5f, on)) << "the mesh waits for the rebake";
  engine::ComponentType::Of<engine::NavSettings>().Invoke(*settings.GetComponent<engine::NavSettings>(),
                                                          "Rebake");
  EXPECT_FALSE(nav.SamplePosition(Vec3(20, 0, 0), 0.5f, on));
  ASSERT_TRUE(nav.SamplePosition(Vec3(30, 5, 0), 0.5f, on));
  EXPECT_NEAR(on.y, 5.0f, 0.15f);
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_LT(Flat(agent.nextPosition(), Vec3(2, 0, 2)), 1e-4f);
  EXPECT_TRUE(e.errors().entries().empty()) << errorText.str();
}

// A bake of the same ground with the same settings copies the last mesh instead of running Recast
// (a level built again as it was, after a death, bakes in no time); anything changed bakes anew.
TEST_F(NavTest, TheSameGroundIsNotBakedTwice) {
  Floor(Vec3(10, 1, 10));
  Wall(Vec3(2, 0, 0), Vec3(1, 2, 6));
  auto& settings = scene.CreateObject("Navigation").AddComponent<engine::NavSettings>();
  NavAgent& agent = Agent(Vec3(-3, 0, 0));
  Step();
  ASSERT_TRUE(nav.hasMesh());
  const std::size_t polygons = nav.polygonCount();
  EXPECT_EQ(nav.recastRuns(), 1u);

  // The floor and the wall destroyed and made again where they were, then baked.
  scene.Destroy(*scene.FindByName("Floor"));
  scene.Destroy(*scene.FindByName("Wall"));
  Floor(Vec3(10, 1, 10));
  Object& wall = Wall(Vec3(2, 0, 0), Vec3(1, 2, 6));
  nav.Rebake();
  EXPECT_EQ(nav.recastRuns(), 1u);
  EXPECT_EQ(nav.polygonCount(), polygons);
  ASSERT_TRUE(agent.SetDestination(Vec3(4, 0, 0)));
  EXPECT_GT(WalkTo(agent, Vec3(4, 0, 0)), 0) << "round the wall on the copied mesh";

  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {{"the wall moved", [&] { wall.transform().SetPosition(Vec3(-1, 1, 0)); }},
                 {"the settings changed", [&] {
                    engine::NavBakeSettings s = settings.settings();
                    s.agentRadius = 0.5f;
                    settings.SetSettings(s);
                  }}};
  std::size_t runs = 1;
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    c.change();
    nav.Rebake();
    EXPECT_EQ(nav.recastRuns(), ++runs);
    EXPECT_TRUE(nav.hasMesh());
  }
  EXPECT_TRUE(e.errors().entries().empty()) << errorText.str();
}

}  // namespace
}  // namespace nav_test

namespace nav_test {
namespace {

struct EdgeCase {
  const char* name;
  void (*set)(engine::NavBakeSettings&);
  bool mesh;         // whether a mesh comes of a 10 x 10 floor
  const char* says;  // otherwise the bake's report
  friend void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }
};

class EdgeTest : public NavTest, public ::testing::WithParamInterface<EdgeCase> {};

// Every setting at the end of its range is taken, and the bake either makes a mesh or says why
// not; none crashes, and none bakes as if it were another value.
TEST_P(EdgeTest, ASettingAtTheEndOfItsRangeBakesOrSaysWhyNot) {
  const EdgeCase& c = GetParam();
  engine::NavBakeSettings s;
  c.set(s);
  auto& settings = scene.CreateObject("Navigation").AddComponent<engine::NavSettings>();
  ASSERT_NO_THROW(settings.SetSettings(s));
  Floor(Vec3(10, 1, 10));
  EXPECT_EQ(nav.hasMesh(), c.mesh) << errorText.str();
  if (c.mesh) {
    EXPECT_TRUE(e.errors().entries().empty()) << errorText.str();
  } else {
    ASSERT_EQ(ReportsAt("NavWorld.Bake").size(), 1u) << errorText.str();
    EXPECT_NE(ReportsAt("NavWorld.Bake")[0].message.find(c.says), std::string::npos) << errorText.str();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, EdgeTest,
    ::testing::Values(
        EdgeCase{"FewestDetailSamples",
                 [](engine::NavBakeSettings& s) { s.detailSampleDistance = 0.9f * s.cellSize; }, true, ""},
        EdgeCase{"MostDetailSamples",
                 [](engine::NavBakeSettings& s) { s.detailSampleDistance = 16384.0f * s.cellSize; }, true,
                 ""},
        EdgeCase{"CellsLargerThanTheGround",
                 [](engine::NavBakeSettings& s) {
                   s.cellSize = 100.0f;
                   s.detailSampleDistance = 90.0f;
                 },
                 false, "less than a cell of cellSize 100"},
        // 127 cells of 0.2 keep 25.4 units off every edge: nothing of the floor is left, rather
        // than a byte that wraps and keeps nothing off.
        EdgeCase{"WidestAgent", [](engine::NavBakeSettings& s) { s.agentRadius = 127.0f * s.cellSize; },
                 false, "too narrow for agentRadius 25.4"},
        EdgeCase{"TallestAgent", [](engine::NavBakeSettings& s) { s.agentHeight = 255.0f * s.cellHeight; },
                 true, ""},
        EdgeCase{"HighestClimb", [](engine::NavBakeSettings& s) { s.maxClimb = 8191.0f * s.cellHeight; },
                 true, ""},
        EdgeCase{"LargestRegionsOnly",
                 [](engine::NavBakeSettings& s) { s.minRegionArea = 4194304.0f * s.cellSize * s.cellSize; },
                 false, "no walkable surface is left"},
        EdgeCase{"LongestEdges", [](engine::NavBakeSettings& s) { s.edgeMaxLength = 16384.0f * s.cellSize; },
                 true, ""},
        EdgeCase{"RoughestEdges", [](engine::NavBakeSettings& s) { s.edgeMaxError = 16384.0f * s.cellSize; },
                 true, ""},
        EdgeCase{"EveryRegionMerged",
                 [](engine::NavBakeSettings& s) { s.mergeRegionArea = 4194304.0f * s.cellSize * s.cellSize; },
                 true, ""},
        EdgeCase{"RoughestDetail",
                 [](engine::NavBakeSettings& s) { s.detailSampleMaxError = 8191.0f * s.cellHeight; }, true,
                 ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nav_test
