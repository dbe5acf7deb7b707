/*
 * Feeds the navigation code scenes, meshes, settings and destinations it cannot use, and checks
 * that each is refused with a single clear report. A case's build function fills the scene, then
 * the shared test adds the agent, steps once and keeps asking for the destination. Reports are
 * matched by where they come from and by a piece of their text, and the overall total is compared
 * as well, so an extra report from elsewhere also fails the test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "NavFixture.h"

namespace nav_test {
namespace {

// Declared ahead because the two types need each other: BadCase holds a function taking a
// BadInputTest&, and BadInputTest has BadCase as its parameter type.
class BadInputTest;

// One kind of bad input and the report it must cause. The text in says is only searched for within
// a message, so it can be a fragment, while where has to name the reporting source.
struct BadCase {
  const char* name;
  std::function<void(BadInputTest&)> build;  // everything but the agent named "Agent" at the origin
  Vec3 agentAt;
  Vec3 destination;
  std::string where;
  std::string says;
  // Counts reports from any source, so it is 2 where the bad input causes another report besides
  // the one looked for.
  std::size_t reports;  // in all
  friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class BadInputTest : public NavTest, public ::testing::WithParamInterface<BadCase> {
 public:
  // Puts the settings on an object of their own. The build functions call it before they lay the
  // floor.
  void Settings(engine::NavBakeSettings s) {
    scene.CreateObject("Navigation").AddComponent<engine::NavSettings>().SetSettings(s);
  }
  // Makes walkable ground from a hand-written mesh, three indices to a triangle. Nothing is
  // checked here, so broken corners and indices reach the bake as they are.
  void Ground(std::vector<Vec3> positions, std::vector<std::uint32_t> triangles) {
    Object& o = scene.CreateObject("Ground");
    o.AddComponent<engine::NavWalkable>();
    engine::Mesh& mesh = o.AddComponent<engine::MeshFilter>().mesh();
    mesh.positions = std::move(positions);
    mesh.triangles = std::move(triangles);
  }
};

// The agent is sent to its destination on every step, as a chasing figure would send it: the
// trouble is told once, the agent does not move, and nothing breaks.
TEST_P(BadInputTest, IsReportedOnceAndTheAgentStaysWhereItIs) {
  const BadCase& c = GetParam();
  // Runs before the agent is made, so whatever the case puts in the scene is there first,
  // including another agent.
  c.build(*this);
  NavAgent& agent = Agent(c.agentAt);
  Step();
  // Taken after the first Step, so the comparison at the end covers just the 50 refused requests.
  const Vec3 placed = agent.transform().position();
  for (int i = 0; i < 50; ++i) {
    // Refused each time, not only the first: a later request must not slip through because the
    // trouble has already been told.
    EXPECT_FALSE(agent.SetDestination(c.destination));
    Step();
  }
  EXPECT_EQ(agent.transform().position(), placed);
  EXPECT_EQ(agent.velocity(), Vec3(0.0f));
  EXPECT_EQ(agent.pathStatus(), engine::NavPathStatus::None);
  int told = 0;
  for (const auto& entry : ReportsAt(c.where)) {
    // Other reports from the same source are passed over here; the total at the end still counts
    // them.
    if (entry.message.find(c.says) == std::string::npos) continue;
    ++told;
    // Finding one entry is not enough, as an entry carries a count of its own; it must be 1 after
    // 50 tries.
    EXPECT_EQ(entry.count, 1u) << entry.message;
  }
  EXPECT_EQ(told, 1) << errorText.str();
  EXPECT_EQ(e.errors().total(), c.reports) << errorText.str();
}

// Comparisons of order with NaN are false, so a plain range check written as "too small or too
// large" would let it pass.
const float NaN = std::numeric_limits<float>::quiet_NaN();

// The 10 x 10 floors reach from -5 to 5 in x and z, with their top at 0. An agent at (30, 0, 30)
// and a destination at (50, 0, 0) are thus beyond the edge, while (3, -5, 0) lies within it and is
// refused for its depth alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputTest,
    ::testing::Values(BadCase{.name = "EmptyScene",
                              .build =
                                  [](BadInputTest& t) {
                                    // Settings but no ground: the bake has nothing to work on, and
                                    // the destination requests that follow must add no report of
                                    // their own.
                                    t.scene.CreateObject("Navigation").AddComponent<engine::NavSettings>();
                                  },
                              .agentAt = Vec3(0),
                              .destination = Vec3(3, 0, 0),
                              .where = "NavWorld.Bake",
                              .says = "there is no walkable ground",
                              .reports = 1},
                      BadCase{.name = "AgentOffTheMesh",
                              .build = [](BadInputTest& t) { t.Floor(Vec3(10, 1, 10)); },
                              .agentAt = Vec3(30, 0, 30),
                              .destination = Vec3(3, 0, 0),
                              .where = "Agent/NavAgent.Bake",
                              .says = "is off the navigation mesh at (30, 0, 30)",
                              .reports = 1},
                      BadCase{.name = "DestinationOffTheMesh",
                              .build = [](BadInputTest& t) { t.Floor(Vec3(10, 1, 10)); },
                              .agentAt = Vec3(0),
                              .destination = Vec3(50, 0, 0),
                              .where = "Agent/NavAgent.SetDestination",
                              .says = "the destination (50, 0, 0) is off the navigation mesh",
                              .reports = 1},
                      BadCase{.name = "DestinationUnderTheFloor",
                              .build = [](BadInputTest& t) { t.Floor(Vec3(10, 1, 10)); },
                              .agentAt = Vec3(0),
                              .destination = Vec3(3, -5, 0),
                              .where = "Agent/NavAgent.SetDestination",
                              .says = "the destination (3, -5, 0) is off",
                              .reports = 1},
                      BadCase{.name = "MeshWithACornerThatIsNotANumber",
                              .build =
                                  [](BadInputTest& t) {
                                    // The indices are all in range, so the NaN in the third corner
                                    // is the only thing wrong with this mesh.
                                    t.Ground({Vec3(-5, 0, -5), Vec3(-5, 0, 5), Vec3(NaN, 0, 5)}, {0, 1, 2});
                                  },
                              .agentAt = Vec3(0),
                              .destination = Vec3(3, 0, 0),
                              .where = "NavWorld.Bake",
                              .says = "the mesh of Ground has a corner that is not a finite number",
                              .reports = 2},
                      BadCase{.name = "MeshPointingPastItsVertices",
                              .build =
                                  [](BadInputTest& t) {
                                    // The reverse of the case above: the corners are finite, but
                                    // with three positions the last valid index is 2, and the
                                    // triangle asks for 7.
                                    t.Ground({Vec3(-5, 0, -5), Vec3(-5, 0, 5), Vec3(5, 0, 5)}, {0, 1, 7});
                                  },
                              .agentAt = Vec3(0),
                              .destination = Vec3(3, 0, 0),
                              .where = "NavWorld.Bake",
                              .says = "the mesh of Ground is left out: a triangle points past",
                              .reports = 2},
                      BadCase{.name = "GroundNarrowerThanTheAgent",
                              .build = [](BadInputTest& t) { t.Floor(Vec3(0.4f, 1, 10)); },
                              .agentAt = Vec3(0),
                              .destination = Vec3(0, 0, 3),
                              .where = "NavWorld.Bake",
                              .says = "no walkable surface is left",
                              .reports = 1},
                      BadCase{.name = "GroundTooSteep",
                              .build =
                                  [](BadInputTest& t) {
                                    // Tilted by 60 degrees, the broad face of the slab is 15
                                    // degrees past the maxSlope of 45 that the report quotes.
                                    t.Floor(Vec3(10, 0.1f, 10)).transform().SetEulerAngles(Vec3(0, 0, 60));
                                  },
                              .agentAt = Vec3(0),
                              .destination = Vec3(0, 0, 3),
                              .where = "NavWorld.Bake",
                              .says = "too steep for maxSlope 45",
                              .reports = 1},
                      BadCase{.name = "CellsTooSmallForTheGround",
                              .build =
                                  [](BadInputTest& t) {
                                    engine::NavBakeSettings s;
                                    // On a floor 60 units wide this makes 6000 cells along a side,
                                    // 36 million in all; the bake must refuse and name the setting
                                    // to change.
                                    s.cellSize = 0.01f;
                                    t.Settings(s);
                                    t.Floor(Vec3(60, 1, 60));
                                  },
                              .agentAt = Vec3(0),
                              .destination = Vec3(3, 0, 0),
                              .where = "NavWorld.Bake",
                              .says = "raise cellSize",
                              .reports = 1},
                      BadCase{.name = "FullCrowd",
                              .build =
                                  [](BadInputTest& t) {
                                    engine::NavBakeSettings s;
                                    // Room for a single agent, which the one made below takes up
                                    // before the test adds its own.
                                    s.maxAgents = 1;
                                    t.Settings(s);
                                    t.Floor(Vec3(10, 1, 10));
                                    // Named differently from the test's agent, so the report's
                                    // source tells which of the two was turned away: the later
                                    // one, "Agent".
                                    t.Agent(Vec3(2, 0, 2), "First");
                                  },
                              .agentAt = Vec3(0),
                              .destination = Vec3(3, 0, 0),
                              .where = "Agent/NavAgent.Bake",
                              .says = "cannot join the crowd: it is full with 1 agents",
                              .reports = 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nav_test
