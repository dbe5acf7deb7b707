/*
 * Checks how a navigation agent and the object it sits on keep in step. A test lays a 20 x 20
 * floor, puts an agent at Start, runs one Step, and only then gives it a destination. What is
 * compared is the object's transform against the agent's own simulated nextPosition, since the
 * update switches decide how much of the simulation reaches the object. The reverse way is covered
 * too: objects moved by hand, agents switched off and on, and simulated positions set directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "NavFixture.h"

namespace nav_test {
namespace {

// Ten units apart, which at 3.5 units a second takes nearly three seconds, or about 143 steps. An
// agent looked at after 50 or 100 steps is therefore still on its way.
const Vec3 Start(-5, 0, 0);
const Vec3 Goal(5, 0, 0);

// Degrees from +z towards +x, with the height of the forward vector ignored: facing +z gives 0 and
// facing +x gives 90.
float Heading(const Object& o) {
  const Vec3 f = o.transform().forward();
  return std::atan2(f.x, f.z) * engine::RadToDeg;
}

TEST_F(NavTest, AnAgentSwitchedOffStaysAndSwitchedOnStartsAfreshWhereItsObjectStands) {
  Floor(Vec3(20, 1, 20));
  NavAgent& agent = Agent(Start);
  Step();
  ASSERT_TRUE(agent.SetDestination(Goal));
  Step(50);
  const Vec3 stopped = agent.transform().position();
  // Fifty steps are one second, so full speed from the first step would reach x = -1.5; the bound
  // of -3 leaves room for speeding up.
  ASSERT_GT(stopped.x, -3.0f) << "it was walking";

  // The checks below run before another Step, so switching off must itself take the agent out of
  // the crowd and drop its path.
  agent.SetEnabled(false);
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.hasDestination());
  EXPECT_EQ(agent.pathStatus(), engine::NavPathStatus::None);
  EXPECT_EQ(nav.agentCount(), 0u);
  Step(50);
  EXPECT_EQ(agent.transform().position(), stopped);

  // Carried elsewhere while off: switched on, it stands there with nowhere to go.
  agent.transform().SetPosition(Vec3(0, 0, -5));
  agent.SetEnabled(true);
  // Asked without a Step in between: the agent has to be back on the mesh as soon as it is
  // switched on.
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.hasDestination());
  // A second of steps would show the agent walking off if the destination from before the switch
  // had survived.
  Step(50);
  EXPECT_LT(Flat(agent.transform().position(), Vec3(0, 0, -5)), 1e-4f);
  ASSERT_TRUE(agent.SetDestination(Goal));
  EXPECT_GT(WalkTo(agent, Goal), 0);
  EXPECT_TRUE(e.errors().entries().empty()) << errorText.str();
}

TEST_F(NavTest, WithUpdatePositionOffTheObjectStaysWhileTheSimulatedPositionWalks) {
  Floor(Vec3(20, 1, 20));
  NavAgent& agent = Agent(Start);
  agent.SetUpdatePosition(false);
  Step();
  const Vec3 start = agent.transform().position();
  ASSERT_TRUE(agent.SetDestination(Goal));
  Step(100);
  // Compared exactly, because with the switch off the simulation must not write the position at
  // all.
  EXPECT_EQ(agent.transform().position(), start);
  // Two seconds at full speed are 7 units, from x = -5 to 2; the bound of 0 allows for the slower
  // start.
  EXPECT_GT(agent.nextPosition().x, 0.0f) << "two seconds at 3.5 units a second";
  EXPECT_GT(agent.velocity().x, 3.0f);

  // Switched back on, the object goes to the simulated position at once and walks on with it.
  agent.SetUpdatePosition(true);
  // No Step comes before this check, so the setter itself has to move the object.
  EXPECT_LT(glm::distance(agent.transform().position(), agent.nextPosition()), 1e-5f);
  Step(10);
  EXPECT_LT(glm::distance(agent.transform().position(), agent.nextPosition()), 1e-5f);

  // Detached as a chasing figure does in reach of its prey (all switches off, the simulated
  // position put where the object stands), then attached again: the object does not jump.
  agent.SetUpdatePosition(false);
  agent.SetUpdateRotation(false);
  agent.SetUpdateUpAxis(false);
  const Vec3 here = agent.transform().position();
  // The position switch must already be off here, or setting the simulated position could move the
  // object as well, which the exact comparison below rules out.
  agent.SetNextPosition(here);
  EXPECT_EQ(agent.transform().position(), here);
  EXPECT_LT(glm::distance(agent.nextPosition(), here), 0.1f);
  agent.SetUpdatePosition(true);
  agent.SetUpdateRotation(true);
  agent.SetUpdateUpAxis(true);
  EXPECT_LT(glm::distance(agent.transform().position(), here), 0.1f);
  EXPECT_TRUE(e.errors().entries().empty()) << errorText.str();
}

class NextPositionTest : public NavTest, public ::testing::WithParamInterface<bool> {};

// Setting the simulated position moves the agent there (its object too while updatePosition is
// on), and it walks on to its destination from there.
TEST_P(NextPositionTest, SettingNextPositionMovesTheAgentAndItWalksOnFromThere) {
  const bool updatePosition = GetParam();
  Floor(Vec3(20, 1, 20));
  NavAgent& agent = Agent(Start);
  agent.SetUpdatePosition(updatePosition);
  Step();
  ASSERT_TRUE(agent.SetDestination(Goal));
  Step(10);
  const Vec3 before = agent.transform().position();

  // Off the straight line from Start to Goal, which runs along z = 0, so a falling z shows later
  // that the agent heads for Goal again.
  const Vec3 moved(0, 0, 6);
  agent.SetNextPosition(moved);
  EXPECT_LT(Flat(agent.nextPosition(), moved), 1e-4f);
  EXPECT_NEAR(agent.nextPosition().y, 0.0f, 0.1f);
  // Being put somewhere is not walking: the jump must not show up as speed.
  EXPECT_EQ(agent.velocity(), Vec3(0.0f));
  if (updatePosition) {
    EXPECT_LT(Flat(agent.transform().position(), moved), 1e-4f);
  } else {
    EXPECT_EQ(agent.transform().position(), before);
  }
  Step(5);
  // Five steps are a tenth of a second, at most 0.35 units at full speed, so 0.5 holds only if the
  // walk began at the new place.
  EXPECT_LT(Flat(agent.nextPosition(), moved), 0.5f) << "it starts from where it was put";
  EXPECT_LT(agent.nextPosition().z, moved.z) << "heading for the destination";
  // Watches the simulated position, since in the Off case the object does not follow. The way left
  // is about 7.8 units, some 112 steps at full speed, so 400 is a generous limit that still ends
  // the loop if the agent is stuck.
  for (int i = 0; i < 400 && Flat(agent.nextPosition(), Goal) > 0.05f; ++i)
    Step();
  EXPECT_LT(Flat(agent.nextPosition(), Goal), 0.05f);
  EXPECT_TRUE(e.errors().entries().empty()) << errorText.str();
}

INSTANTIATE_TEST_SUITE_P(UpdatePosition, NextPositionTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

struct TurnCase {
  const char* name;
  bool updateRotation;
  bool updateUpAxis;
  float heading;  // after walking a while towards +x
  float upY;      // of the object's up axis
  // GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
  friend void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }
};

class TurnTest : public NavTest, public ::testing::WithParamInterface<TurnCase> {};

// The object starts tilted 20 degrees and facing +z; the agent walks towards +x.
TEST_P(TurnTest, TheAgentTurnsItsObjectTowardsWhereItWalks) {
  const TurnCase& c = GetParam();
  Floor(Vec3(20, 1, 20));
  NavAgent& agent = Agent(Start);
  agent.SetUpdateRotation(c.updateRotation);
  agent.SetUpdateUpAxis(c.updateUpAxis);
  // A turn about z leaves forward at +z, so the heading starts at 0, while the y of the up axis
  // drops to cos 20 = 0.93969.
  agent.transform().SetEulerAngles(Vec3(0, 0, 20));
  const engine::Quat tilted = agent.transform().rotation();
  Step();
  ASSERT_TRUE(agent.SetDestination(Goal));
  Step(100);
  EXPECT_NEAR(Heading(agent.object()), c.heading, 1.0f);
  EXPECT_NEAR(agent.transform().up().y, c.upY, 1e-3f);
  if (!c.updateRotation) {
    // Exact, because a rotation that is switched off must not be written, not even with nearly the
    // same value.
    EXPECT_EQ(agent.transform().rotation(), tilted);
  }
}

// An upY of 0.93969 means the tilt is still there. The last case shows that updateUpAxis does
// nothing by itself: with updateRotation off the object is not stood up either.
INSTANTIATE_TEST_SUITE_P(Switches, TurnTest,
                         ::testing::Values(TurnCase{.name = "FacesItsWayAndStandsUp",
                                                    .updateRotation = true,
                                                    .updateUpAxis = true,
                                                    .heading = 90.0f,
                                                    .upY = 1.0f},
                                           TurnCase{.name = "FacesItsWayKeepingItsTilt",
                                                    .updateRotation = true,
                                                    .updateUpAxis = false,
                                                    .heading = 90.0f,
                                                    .upY = 0.93969f},
                                           TurnCase{.name = "LeavesTheRotationAlone",
                                                    .updateRotation = false,
                                                    .updateUpAxis = true,
                                                    .heading = 0.0f,
                                                    .upY = 0.93969f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FollowCase {
  const char* name;
  Vec3 movedTo;
  bool onMesh;
  friend void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }
};

class FollowTest : public NavTest, public ::testing::WithParamInterface<FollowCase> {};

// While the agent moves its object, moves made by others carry the agent along; moved off the
// mesh (hidden under the floor), it lets the object be, and comes back when the object does.
TEST_P(FollowTest, AnAgentGoesWhereItsObjectIsPut) {
  const FollowCase& c = GetParam();
  Floor(Vec3(20, 1, 20));
  NavAgent& agent = Agent(Start);
  Step();
  agent.transform().SetPosition(c.movedTo);
  Step(5);
  EXPECT_EQ(agent.isOnNavMesh(), c.onMesh);
  EXPECT_LT(Flat(agent.nextPosition(), c.movedTo), 1e-4f);
  EXPECT_NEAR(agent.transform().position().y, c.movedTo.y, 0.1f) << "not pulled back";
  // Five steps off the mesh still make one report, not one per step.
  EXPECT_EQ(ReportsAt("Agent/NavAgent.PhysicsStep").size(), c.onMesh ? 0u : 1u) << errorText.str();

  // Putting the object back is enough: one Step later the agent is on the mesh again, without
  // being switched off and on.
  agent.transform().SetPosition(Start);
  Step();
  EXPECT_TRUE(agent.isOnNavMesh());
  ASSERT_TRUE(agent.SetDestination(Goal));
  EXPECT_GT(WalkTo(agent, Goal), 0);
  // The total is taken after the walk, so neither coming back nor walking on may add a report.
  EXPECT_EQ(e.errors().total(), c.onMesh ? 0u : 1u) << errorText.str();
}

// The first two moves stay on the floor, one of about 8.5 units and one of 0.2. The third keeps x
// and z and changes only the height, so being 10 units down is what takes the agent off the mesh.
INSTANTIATE_TEST_SUITE_P(
    Moves, FollowTest,
    ::testing::Values(FollowCase{.name = "CarriedAcrossTheFloor", .movedTo = Vec3(3, 0, 3), .onMesh = true},
                      FollowCase{.name = "Nudged", .movedTo = Vec3(-5, 0, 0.2f), .onMesh = true},
                      FollowCase{.name = "SunkUnderTheFloor", .movedTo = Vec3(-5, -10, 0), .onMesh = false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nav_test
