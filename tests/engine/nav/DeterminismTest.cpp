/*
 * Simulates the same crowd twice and compares the recorded transforms bit by bit. Each run builds
 * its own harness, modules and scene in the same order, so neither run inherits engine objects
 * from the other. The number of arrivals is checked as well, since two runs in which the crowd
 * stood still would also match.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "NavFixture.h"

namespace nav_test {
namespace {

struct Outcome {
  // 400 steps of 8 agents with 7 floats each give 22400 entries, in step order and then agent
  // order.
  std::vector<std::uint32_t> bits;  // every agent's position and rotation after every step
  int arrived = 0;
};

// Eight agents on a ring swap places through a block in the middle, steering round it and round
// each other.
Outcome Crossing() {
  Outcome run;
  testing_support::Harness h;
  engine::Engine& e = h.engine();
  e.EmplaceModule<engine::NavWorld>(e);
  e.EmplaceModule<engine::PhysicsWorld>();
  engine::Scene& scene = h.scene();
  Object& floor = scene.CreateObject("Floor");
  floor.transform().SetPosition(Vec3(0, -0.5f, 0));
  floor.AddComponent<engine::BoxCollider>().SetSize(Vec3(20, 1, 20));
  floor.AddComponent<engine::NavWalkable>();
  Object& block = scene.CreateObject("Block");
  block.transform().SetPosition(Vec3(0, 1, 0));
  block.AddComponent<engine::BoxCollider>().SetSize(Vec3(2, 2, 2));
  std::vector<NavAgent*> agents;
  std::vector<Vec3> goals;
  for (int i = 0; i < 8; ++i) {
    // An eighth of a turn per agent: i = 2 gives 90 degrees, so that agent starts near (0, 0, 6)
    // and heads for (0, 0, -6), with the block across its straight line.
    const float a = 0.7853982f * static_cast<float>(i);
    Object& o = scene.CreateObject("Agent" + std::to_string(i));
    o.transform().SetPosition(Vec3(6 * std::cos(a), 0, 6 * std::sin(a)));
    agents.push_back(&o.AddComponent<NavAgent>());
    goals.push_back(Vec3(-6 * std::cos(a), 0, -6 * std::sin(a)));
  }
  // Agents are placed and stepped once before they get destinations; this step is not recorded.
  e.PhysicsStep();
  for (std::size_t i = 0; i < agents.size(); ++i)
    agents[i]->SetDestination(goals[i]);
  for (int step = 0; step < 400; ++step) {
    e.PhysicsStep();
    for (const NavAgent* agent : agents) {
      const Vec3 p = agent->transform().position();
      const engine::Quat q = agent->transform().rotation();
      for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) {
        std::uint32_t b;
        // Copying the bytes reads the float's bits without an aliasing violation. Comparing bits
        // also tells 0.0 from -0.0, which == on floats would not.
        std::memcpy(&b, &v, sizeof b);
        run.bits.push_back(b);
      }
    }
  }
  for (std::size_t i = 0; i < agents.size(); ++i) {
    if (Flat(agents[i]->transform().position(), goals[i]) < 0.5f) ++run.arrived;
  }
  EXPECT_EQ(e.errors().total(), 0u);
  return run;
}

TEST(NavDeterminismTest, TwoRunsOfTheSameCrowdAreIdenticalBitForBit) {
  const Outcome first = Crossing();
  const Outcome second = Crossing();
  EXPECT_EQ(first.arrived, 8) << "the crowd got where it was going";
  ASSERT_EQ(first.bits.size(), second.bits.size());
  EXPECT_TRUE(first.bits == second.bits);
}

}  // namespace
}  // namespace nav_test
