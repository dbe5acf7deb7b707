/*
 * Checks how rigid bodies move: by velocity, force, gravity, a requested pose or their transform,
 * and what stops them. The tests set up a body through the fixture, run fixed steps of 0.02
 * seconds and compare the resulting pose and velocity with values worked out by hand. Bodies from
 * the fixture's helper have gravity off unless a test asks for it, so a speed stays as it was set.
 * Kinematic bodies follow what is written into them, while dynamic ones also answer to contacts
 * and forces.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <limits>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::ForceMode;
using engine::RigidBody;
using engine::RigidBodyConstraints;

// Has to equal the engine's fixed step, because the expected distances and turns are worked out
// with it.
constexpr float Dt = 0.02f;

// The turn of a constant angular velocity over dt.
engine::Quat Turn(Vec3 w, float dt) {
  // A zero velocity has no axis, and w / speed would divide by zero, so it gives the identity; the
  // row with all rotation frozen needs that. Otherwise (0, 2, 0) over 0.02 turns 0.04 radians
  // about y.
  const float speed = glm::length(w);
  return speed > 0 ? glm::angleAxis(speed * dt, w / speed) : engine::IdentityQuat();
}

// In 60 steps the crate would travel 6 units, from -3 to 3, if nothing stopped it. The boxes meet
// with the crate's centre at -1, and the limit of -0.95 leaves the solver a little overlap. The
// wall's pose is compared exactly, since a kinematic body must not give way at all.
TEST_F(PhysicsTest, AKinematicBodyIsPushedByNothing) {
  Object& wall = Make("Wall", Vec3(0));
  Box(wall, Vec3(1));
  Body(wall, true);
  Object& crate = Make("Crate", Vec3(-3, 0, 0));
  Box(crate, Vec3(1));
  RigidBody& crateBody = Body(crate, false);
  crateBody.SetVelocity(Vec3(5, 0, 0));
  Step(60);
  EXPECT_EQ(wall.transform().position(), Vec3(0));
  EXPECT_EQ(wall.transform().rotation(), engine::IdentityQuat());
  EXPECT_LT(crate.transform().position().x, -0.95f);  // stopped at the wall, not through it
  EXPECT_LT(crateBody.velocity().x, 0.5f);
  // Staying pressed against the wall is one contact, not a new one for each step.
  EXPECT_EQ(Of(wall).collisionBegins, 1);
  EXPECT_EQ(Of(crate).collisionBegins, 1);
}

// A kinematic body's push is measured over the last step alone, also when it has been moving for
// a while with no dynamic body about.
TEST_F(PhysicsTest, ACrateMetLateIsPushedAtTheKinematicBodysSpeed) {
  Object& paddle = Make("Paddle", Vec3(0));
  Box(paddle, Vec3(1));
  Body(paddle, true).SetVelocity(Vec3(2, 0, 0));
  Step(50);  // a second alone: two units
  ASSERT_NEAR(paddle.transform().position().x, 2.0f, 1e-3f);
  // The paddle's front is at 2 + 0.5 = 2.5, just where the crate's back face is, so the push
  // starts right away.
  Object& crate = Make("Crate", Vec3(3.0f, 0, 0));
  Box(crate, Vec3(1));
  RigidBody& crateBody = Body(crate, false);
  Step(10);
  EXPECT_GT(crateBody.velocity().x, 1.0f);  // pushed ahead
  // Were the two units travelled alone taken as the move of one step, the push would be 2 / 0.02 =
  // 100 units a second. The upper limits here and on the position rule that out.
  EXPECT_LT(crateBody.velocity().x, 4.5f);  // at about the paddle's speed, not flung
  EXPECT_GT(crate.transform().position().x, 3.2f);
  EXPECT_LT(crate.transform().position().x, 4.0f);
}

// One push and the velocity it must leave after a step. With angular set, both the input and the
// result are angular; mode counts for Add alone, as Set takes no mode.
struct Push {
  friend void PrintTo(const Push& c, std::ostream* os) { *os << c.name; }
  const char* name;
  RigidBodyConstraints frozen;
  bool angular;
  enum class How { Set, Add } how;
  ForceMode mode;
  Vec3 input;
  float mass;
  Vec3 velocityAfterOneStep;
};

class PushTest : public PhysicsTest, public ::testing::WithParamInterface<Push> {};

TEST_P(PushTest, VelocitiesForcesAndFrozenAxes) {
  const Push& p = GetParam();
  Object& crate = Make("Crate", Vec3(0));
  Box(crate, Vec3(1));
  RigidBody& body = Body(crate, false);
  body.SetMass(p.mass);
  // Drag would take something off the turning speed within the step, and the result is compared to
  // within 1e-4.
  body.SetAngularDrag(0);
  body.SetConstraints(p.frozen);
  if (p.angular) {
    if (p.how == Push::How::Set)
      body.SetAngularVelocity(p.input);
    else
      body.AddTorque(p.input, p.mode);
  } else {
    if (p.how == Push::How::Set)
      body.SetVelocity(p.input);
    else
      body.AddForce(p.input, p.mode);
  }
  Step();
  const Vec3 v = p.angular ? body.angularVelocity() : body.velocity();
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(v[i], p.velocityAfterOneStep[i], 1e-4f) << "axis " << i;
  if (p.angular) {
    // A torque or a spin must turn the crate in place, without any drift.
    EXPECT_EQ(crate.transform().position(), Vec3(0));
    // Compares a turned axis and not the quaternions, as q and -q stand for the same rotation.
    const Vec3 turned = crate.transform().rotation() * Vec3(1, 0, 0);
    const Vec3 expected = Turn(p.velocityAfterOneStep, Dt) * Vec3(1, 0, 0);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(turned[i], expected[i], 1e-4f) << "axis " << i;
  } else {
    // The new velocity already counts in the step it was given: 1, 2, 3 moves the crate by 0.02,
    // 0.04, 0.06.
    const Vec3 moved = crate.transform().position();
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(moved[i], p.velocityAfterOneStep[i] * Dt, 1e-5f) << "axis " << i;
  }
}

using C = RigidBodyConstraints;
// An impulse is divided by mass: 4 / 2 = 2. A force also acts for the length of the step: 100 *
// 0.02 / 2 = 1. An acceleration leaves mass out: 50 * 0.02 = 1, whatever the 4. The angular Add
// rows use VelocityChange, so the crate's inertia does not enter into them.
INSTANTIATE_TEST_SUITE_P(
    Cases, PushTest,
    ::testing::Values(
        Push{"SetVelocity", C::None, false, Push::How::Set, ForceMode::Force, {1, 2, 3}, 1, {1, 2, 3}},
        Push{"SetVelocityXAndZFrozen",
             C::FreezePositionX | C::FreezePositionZ,
             false,
             Push::How::Set,
             ForceMode::Force,
             {1, 2, 3},
             1,
             {0, 2, 0}},
        Push{"VelocityChange",
             C::None,
             false,
             Push::How::Add,
             ForceMode::VelocityChange,
             {1, 2, 3},
             5,
             {1, 2, 3}},
        Push{"VelocityChangeYFrozen",
             C::FreezePositionY,
             false,
             Push::How::Add,
             ForceMode::VelocityChange,
             {1, 2, 3},
             1,
             {1, 0, 3}},
        Push{"ImpulseScalesByMass",
             C::None,
             false,
             Push::How::Add,
             ForceMode::Impulse,
             {4, 0, 0},
             2,
             {2, 0, 0}},
        Push{"ForceActsOverTheStep",
             C::None,
             false,
             Push::How::Add,
             ForceMode::Force,
             {100, 0, 0},
             2,
             {1, 0, 0}},
        Push{"AccelerationIgnoresMass",
             C::None,
             false,
             Push::How::Add,
             ForceMode::Acceleration,
             {50, 0, 0},
             4,
             {1, 0, 0}},
        Push{"AngularVelocityChange",
             C::None,
             true,
             Push::How::Add,
             ForceMode::VelocityChange,
             {1, 2, 3},
             1,
             {1, 2, 3}},
        Push{"AngularVelocityChangeXAndZFrozen",
             C::FreezeRotationX | C::FreezeRotationZ,
             true,
             Push::How::Add,
             ForceMode::VelocityChange,
             {1, 2, 3},
             1,
             {0, 2, 0}},
        Push{"SetAngularVelocityAllFrozen",
             C::FreezeRotation,
             true,
             Push::How::Set,
             ForceMode::Force,
             {1, 2, 3},
             1,
             {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// One mix of body kind, gravity flag and world gravity. A body falls only if it is dynamic and
// uses gravity.
struct Fall {
  friend void PrintTo(const Fall& c, std::ostream* os) { *os << c.name; }
  const char* name;
  bool kinematic;
  bool gravity;
  Vec3 worldGravity;
  float yAfterFiftySteps;
};

class GravityTest : public PhysicsTest, public ::testing::WithParamInterface<Fall> {};

TEST_P(GravityTest, GravityPullsDynamicBodiesThatUseIt) {
  world.SetGravity(GetParam().worldGravity);
  Object& crate = Make("Crate", Vec3(0));
  Box(crate, Vec3(1));
  Body(crate, GetParam().kinematic, GetParam().gravity);
  Step(50);
  // For 50 steps the sum is 0.0004 * 50 * 51 / 2 = 0.51, so 9.81 gives 5.0031. The continuous
  // formula would give 4.905, which the tolerance of 1e-3 tells apart.
  EXPECT_NEAR(crate.transform().position().y, GetParam().yAfterFiftySteps, 1e-3f);
  EXPECT_EQ(crate.transform().position().x, 0.0f);
}

// Bullet integrates velocity first: after n steps y = g dt^2 n (n + 1) / 2.
INSTANTIATE_TEST_SUITE_P(Cases, GravityTest,
                         ::testing::Values(Fall{"DynamicWithGravity", false, true, {0, -9.81f, 0}, -5.0031f},
                                           Fall{"DynamicWithoutGravity", false, false, {0, -9.81f, 0}, 0},
                                           Fall{"KinematicAsksForGravity", true, true, {0, -9.81f, 0}, 0},
                                           Fall{"WeakerWorldGravity", false, true, {0, -1, 0}, -0.51f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ignored, Trigger and BodyDetectsNothing are three ways to let the crate fall through; only the
// trigger still reports that it passed.
struct Landing {
  friend void PrintTo(const Landing& c, std::ostream* os) { *os << c.name; }
  const char* name;
  enum class Ground { Solid, Ignored, Trigger, BodyDetectsNothing } ground;
  bool restsOnGround;
  int collisionBegins;
  int triggerBegins;
};

class LandingTest : public PhysicsTest, public ::testing::WithParamInterface<Landing> {};

// The ground's top face is at y = 0, so a crate of size 1 comes to rest with its centre at 0.5.
// Three seconds leave enough time for the drop of 1.5 units and for settling.
TEST_P(LandingTest, AFallingBoxMeetsTheGround) {
  const Landing& p = GetParam();
  Object& ground = Make("Ground", Vec3(0, -0.5f, 0));
  auto& groundBox = Box(ground, Vec3(10, 1, 10), p.ground == Landing::Ground::Trigger);
  Object& crate = Make("Crate", Vec3(0, 2, 0));
  auto& crateBox = Box(crate, Vec3(1));
  RigidBody& body = Body(crate, false, true);
  if (p.ground == Landing::Ground::Ignored) world.IgnoreCollision(groundBox, crateBox);
  if (p.ground == Landing::Ground::BodyDetectsNothing) body.SetDetectCollisions(false);
  Step(150);
  const float y = crate.transform().position().y;
  if (p.restsOnGround) {
    EXPECT_NEAR(y, 0.5f, 0.02f);
    EXPECT_NEAR(body.velocity().y, 0.0f, 0.05f);
  } else {
    // An unhindered fall of 150 steps ends at about y = -42, far below this limit.
    EXPECT_LT(y, -5.0f);
  }
  // A resting box stays in contact: one begin, no end.
  EXPECT_EQ(Of(crate).collisionBegins, p.collisionBegins);
  // Zero in each row: the solid ground keeps its contact, and in the other rows no collision
  // begins.
  EXPECT_EQ(Of(crate).collisionEnds, 0);
  EXPECT_EQ(Of(ground).collisionBegins, p.collisionBegins);
  EXPECT_EQ(Of(crate).triggerBegins, p.triggerBegins);
  // The crate leaves the trigger ground at the bottom, so one begin is matched by one end;
  // elsewhere both are zero.
  EXPECT_EQ(Of(crate).triggerEnds, p.triggerBegins);
}

INSTANTIATE_TEST_SUITE_P(Grounds, LandingTest,
                         ::testing::Values(Landing{"Solid", Landing::Ground::Solid, true, 1, 0},
                                           Landing{"IgnoredPair", Landing::Ground::Ignored, false, 0, 0},
                                           Landing{"Trigger", Landing::Ground::Trigger, false, 0, 1},
                                           Landing{"BodyDetectsNothing", Landing::Ground::BodyDetectsNothing,
                                                   false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Touching {
  friend void PrintTo(const Touching& c, std::ostream* os) { *os << c.name; }
  const char* name;
  bool trigger;
  int contacts;
};

class TouchingTest : public PhysicsTest, public ::testing::WithParamInterface<Touching> {};

// A kinematic box gliding on the ground's top face: solids that touch are in contact, triggers need
// to overlap.
TEST_P(TouchingTest, FacesThatJustTouch) {
  // The ground's top and the slider's underside are both at y = 0, so the boxes share a face and
  // overlap by nothing. Being kinematic, the slider stays at exactly this height.
  Object& ground = Make("Ground", Vec3(0, -0.5f, 0));
  Box(ground, Vec3(10, 1, 10), GetParam().trigger);
  Object& slider = Make("Slider", Vec3(0, 0.5f, 0));
  Box(slider, Vec3(1));
  Body(slider, true).SetVelocity(Vec3(5, 0, 0));
  // At 0.1 a step the slider is at x = 2 here, well inside the ground's edge at 5. No end may have
  // come by now, or the contact is flickering.
  Step(20);
  EXPECT_EQ(Of(slider).collisions + Of(slider).triggers, GetParam().contacts);
  EXPECT_EQ(Of(slider).collisionEnds + Of(slider).triggerEnds, 0);
  // Brings the slider to x = 12, with its rear at 11.5, so a contact it had must be over.
  Step(100);  // off the edge
  EXPECT_EQ(Of(slider).collisions + Of(slider).triggers, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TouchingTest,
                         ::testing::Values(Touching{"Solid", false, 1}, Touching{"Trigger", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameter says whether the body is kinematic; both kinds must pass the same checks.
class MoveTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MoveTest, MovePositionArrivesWithTheNextStep) {
  Object& crate = Make("Crate", Vec3(0));
  Box(crate, Vec3(1));
  RigidBody& body = Body(crate, GetParam());
  body.MovePosition(Vec3(5, 1, 0));
  body.MoveRotation(engine::EulerToQuat(Vec3(0, 90, 0)));
  // The request waits for the step, and until then the transform keeps the old pose.
  EXPECT_EQ(crate.transform().position(), Vec3(0));
  Step();
  EXPECT_NEAR(glm::length(crate.transform().position() - Vec3(5, 1, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(crate.transform().eulerAngles().y, 90.0f, 1e-3f);
  // Five units in one step amount to 250 a second. A body left with that as its velocity would go
  // on by another five here.
  Step();
  EXPECT_NEAR(glm::length(crate.transform().position() - Vec3(5, 1, 0)), 0.0f, 1e-5f);  // and stays
}

INSTANTIATE_TEST_SUITE_P(Bodies, MoveTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Kinematic" : "Dynamic"); });

// Places a moving body by its own transform and then by its parent's. Each time the body has to
// take over the new pose and go on at 0.02 a step, from 10 to 10.02 and on to 10.04.
TEST_F(PhysicsTest, ADynamicBodyPlacedByItsTransformGoesOnFromThere) {
  Object& holder = scene.CreateObject("Holder");
  holder.transform().SetPosition(Vec3(0, 3, 0));
  Object& crate = Make("Crate", Vec3(0, 3, 0), &holder);
  Box(crate, Vec3(1));
  RigidBody& body = Body(crate, false);
  body.SetVelocity(Vec3(1, 0, 0));
  Step(5);
  EXPECT_NEAR(crate.transform().position().x, 0.1f, 1e-5f);
  crate.transform().SetPosition(Vec3(10, 3, 0));
  Step();
  EXPECT_NEAR(crate.transform().position().x, 10.02f, 1e-4f);
  holder.transform().SetPosition(Vec3(0, 6, 0));  // moved with its parent
  Step();
  EXPECT_NEAR(crate.transform().position().y, 6.0f, 1e-4f);
  EXPECT_NEAR(crate.transform().position().x, 10.04f, 1e-4f);
  // Being placed is not a movement, so neither jump may show up in the velocity.
  EXPECT_NEAR(body.velocity().x, 1.0f, 1e-5f);
}

// Turning kinematic must drop the speed of 3, and turning dynamic again must drop the 2 written in
// between. If that were kept, the last ten steps would add another 2 * 0.2 = 0.4 on z.
TEST_F(PhysicsTest, SwitchingKinematicStartsFromRestAndKeepsThePose) {
  Object& crate = Make("Crate", Vec3(0));
  Box(crate, Vec3(1));
  RigidBody& body = Body(crate, false);
  body.SetVelocity(Vec3(3, 0, 0));
  Step(10);
  const Vec3 at = crate.transform().position();
  body.SetKinematic(true);
  EXPECT_EQ(body.velocity(), Vec3(0));
  Step(10);
  EXPECT_EQ(crate.transform().position(), at);
  body.SetVelocity(Vec3(0, 0, 2));  // a kinematic body moves by the velocity written into it
  Step(10);
  EXPECT_NEAR(crate.transform().position().z, at.z + 0.4f, 1e-5f);
  body.SetKinematic(false);
  Step(10);
  EXPECT_NEAR(crate.transform().position().z, at.z + 0.4f, 1e-5f);
}

// Zero mass, a velocity that is not a number, an infinite force, negative drag and a negative size
// must throw at the call itself, before a step could use them.
TEST_F(PhysicsTest, BadValuesAreRefused) {
  Object& crate = Make("Crate", Vec3(0));
  RigidBody& body = Body(crate, false);
  auto& box = Box(crate, Vec3(1));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_THROW(body.SetMass(0), engine::Error);
  EXPECT_THROW(body.SetVelocity(Vec3(nan, 0, 0)), engine::Error);
  EXPECT_THROW(body.AddForce(Vec3(0, std::numeric_limits<float>::infinity(), 0)), engine::Error);
  EXPECT_THROW(body.SetDrag(-1), engine::Error);
  EXPECT_THROW(box.SetSize(Vec3(-1, 1, 1)), engine::Error);
  // A refused value leaves the old one in place: the mass is still the default of 1, and the box
  // keeps the size it was made with.
  EXPECT_EQ(body.mass(), 1.0f);
  EXPECT_EQ(box.size(), Vec3(1));
}

}  // namespace
}  // namespace physics_test
