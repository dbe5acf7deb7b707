#include <gtest/gtest.h>

#include <cmath>

#include "NavFixture.h"

namespace nav_test {
namespace {

// A 20 x 20 floor split by a wall 12 units long across the straight line between the agent and
// its destination, written as content.
constexpr const char* WalledFloor = R"([
  {"name": "Navigation", "components": [{"type": "NavSettings", "cellSize": 0.2, "cellHeight": 0.1,
    "agentRadius": 0.3, "agentHeight": 1, "maxClimb": 0.3, "maxSlope": 45, "maxAgents": 8}]},
  {"name": "Floor", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [20, 1, 20]}, {"type": "NavWalkable"}]},
  {"name": "Wall", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "size": [1, 2, 12]}]},
  {"name": "Walker", "position": [-5, 0, 0],
   "components": [{"type": "NavAgent", "speed": 4, "acceleration": 20, "angularSpeed": 360, "radius": 0.3}]}
])";

TEST_F(NavTest, AnAgentWalksAroundAWallToItsDestination) {
  Load(WalledFloor);
  NavAgent& walker = *scene.FindByName("Walker")->GetComponent<NavAgent>();
  EXPECT_EQ(walker.speed(), 4.0f);
  const Vec3 goal(5, 0, 0);

  std::vector<Vec3> corners;
  ASSERT_EQ(nav.CalculatePath(Vec3(-5, 0, 0), goal, corners), engine::NavWorld::PathResult::Complete);
  ASSERT_GE(corners.size(), 3u);
  EXPECT_GT(std::abs(corners[1].z), 6.0f) << "the first turn is round an end of the wall";

  ASSERT_TRUE(walker.SetDestination(goal));
  EXPECT_EQ(walker.pathStatus(), engine::NavPathStatus::Pending);
  Step();
  EXPECT_EQ(walker.pathStatus(), engine::NavPathStatus::Complete);
  // Round the wall's end, kept 0.4 off it (the radius in whole cells): about 17, not 10.
  const float roundTheEnd = 2.0f * std::hypot(4.1f, 6.4f) + 1.8f;
  EXPECT_NEAR(walker.remainingDistance(), roundTheEnd, 0.5f);

  float widest = 0.0f;
  int steps = 0;
  for (; steps < 600 && Flat(walker.transform().position(), goal) > 0.05f; ++steps) {
    Step();
    const Vec3 p = walker.transform().position();
    widest = std::max(widest, std::abs(p.z));
    ASSERT_FALSE(std::abs(p.x) < 0.5f + walker.radius() && std::abs(p.z) < 6.0f + walker.radius())
        << "through the wall at " << p.x << ", " << p.z;
  }
  EXPECT_LT(steps, 600) << "never arrived; stands at " << walker.transform().position().x;
  EXPECT_GT(widest, 6.3f);
  EXPECT_NEAR(walker.transform().position().y, 0.0f, 0.15f) << "within a cell height of the floor";
  EXPECT_LT(walker.remainingDistance(), 0.06f);
  // The way round at speed 4: at least its length's worth of time, not much more.
  EXPECT_GT(steps * 0.02f, (roundTheEnd - 0.5f) / 4.0f);
  EXPECT_LT(steps * 0.02f, roundTheEnd / 4.0f + 1.5f);
  EXPECT_TRUE(e.errors().entries().empty()) << errorText.str();
}

// A chaser sends its agent after its prey on every step. The prey runs along the far side of the
// wall and round its end; the agent follows without ever cutting through, and stands at the
// prey's feet once it stops.
TEST_F(NavTest, AnAgentSentAfterAMovingTargetEveryStepCatchesUpWithIt) {
  Load(WalledFloor);
  NavAgent& walker = *scene.FindByName("Walker")->GetComponent<NavAgent>();
  Vec3 prey(5, 0, -8);
  for (int step = 0; step < 600; ++step) {
    if (step < 400) prey.z = -8.0f + 16.0f * static_cast<float>(step) / 400.0f;  // 2 units a second
    ASSERT_TRUE(walker.SetDestination(prey));
    Step();
    const Vec3 p = walker.transform().position();
    ASSERT_FALSE(std::abs(p.x) < 0.5f + walker.radius() && std::abs(p.z) < 6.0f + walker.radius())
        << "through the wall at " << p.x << ", " << p.z << " on step " << step;
  }
  EXPECT_LT(Flat(walker.transform().position(), prey), 0.05f);
  EXPECT_EQ(walker.pathStatus(), engine::NavPathStatus::Complete);
  EXPECT_TRUE(e.errors().entries().empty()) << errorText.str();
}

// A destination inside a closed pen: the agent goes round to the pen's side nearest it, as near
// as the mesh allows, and settles there; nothing is reported (the destination is on the mesh,
// only out of reach).
TEST_F(NavTest, AnUnreachableDestinationLeadsToTheNearestReachablePlace) {
  Floor(Vec3(20, 1, 20));
  Wall(Vec3(2, 0, 0), Vec3(1, 2, 5));
  Wall(Vec3(6, 0, 0), Vec3(1, 2, 5));
  Wall(Vec3(4, 0, 2), Vec3(5, 2, 1));
  Wall(Vec3(4, 0, -2), Vec3(5, 2, 1));
  NavAgent& agent = Agent(Vec3(-5, 0, 0));
  const Vec3 inside(3.5f, 0, 0);
  Vec3 on;
  ASSERT_TRUE(nav.SamplePosition(inside, 0.2f, on)) << "the pen's floor is on the mesh";

  std::vector<Vec3> corners;
  EXPECT_EQ(nav.CalculatePath(agent.transform().position(), inside, corners),
            engine::NavWorld::PathResult::Partial);
  ASSERT_TRUE(agent.SetDestination(inside));
  Step(350);
  const Vec3 settled = agent.transform().position();
  Step(50);
  EXPECT_EQ(agent.transform().position(), settled) << "it waits where the path ends";
  EXPECT_EQ(agent.velocity(), Vec3(0.0f));
  EXPECT_EQ(agent.pathStatus(), engine::NavPathStatus::Partial);
  EXPECT_LT(agent.remainingDistance(), 0.05f);
  // Outside the pen, against its walls (2.4 to 2.9 units from the destination, kept 0.4 off them).
  EXPECT_FALSE(std::abs(settled.x - 4.0f) < 2.5f && std::abs(settled.z) < 2.5f)
      << settled.x << ", " << settled.z;
  EXPECT_LT(Flat(settled, inside), 3.1f);
  EXPECT_TRUE(e.errors().entries().empty()) << errorText.str();
}

}  // namespace
}  // namespace nav_test
