/*
 * Checks which trigger and collision events objects are told about as colliders move, overlap,
 * leave, change or are ignored. Most tests build a small scene with the fixture's helpers, run
 * fixed steps, and compare the counters, the recorded contacts and the shared journal with numbers
 * that follow from the box positions. Contacts changed by movement are read after a Step, which
 * delivers them; those cut by destroying, deactivating or disabling are read straight after the
 * call. An event goes to the collider's own object and, where the body sits on another object, to
 * that one too.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <sstream>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::RigidBody;

// Drives its object along a velocity each physics step, the way game code does.
struct Driver : engine::Component {
  // Velocity leaves the hook idle, because the test sets the body's speed once before stepping.
  // The other two act again in each physics step, by rewriting the velocity or by moving the
  // transform.
  enum class Mode { Velocity, VelocityEveryStep, Transform };
  Mode mode = Mode::Velocity;
  Vec3 velocity{0.0f};
  void OnPhysicsStep() override {
    // Needs a RigidBody on the same object, since the result of GetComponent is dereferenced
    // directly; the test adds the body before the driver.
    if (mode == Mode::VelocityEveryStep) object().GetComponent<RigidBody>()->SetVelocity(velocity);
    // Covers the same ground as a body with this velocity: 12 * 0.02 = 0.24 units a step, so the
    // checks on distance hold for either way of moving.
    if (mode == Mode::Transform)
      transform().SetPosition(transform().position() + velocity * engine().time().fixedDeltaTime);
  }
};

struct Sweep {
  // GoogleTest finds PrintTo by argument-dependent lookup when it prints a parameter; without it
  // the struct would be shown as raw bytes.
  friend void PrintTo(const Sweep& c, std::ostream* os) { *os << c.name; }
  const char* name;
  bool kinematic;
  Driver::Mode mode;
  enum class Shape { Box, Ball, Capsule } shape = Shape::Box;  // the probe's; each narrower than a step
};

class SweepTest : public PhysicsTest, public ::testing::WithParamInterface<Sweep> {};

// The cells fill x from 1.5 to 6.5 and the probe covers 0.24 a step. After step 10 it is at 2.40,
// inside the first cell, and after step 11 at 2.64, inside the second, so a single step holds both
// an end and a begin. It is past the last cell at step 28 (6.72), which leaves time for a stray
// late event to show up.
TEST_P(SweepTest, AMovingTriggerTouchesEachBoxOfARowOnce) {
  std::vector<Object*> cells;
  for (int i = 0; i < 5; ++i) {
    Object& cell = Make("Cell" + std::to_string(i), Vec3(2.0f + static_cast<float>(i), 0, 0));
    cell.SetTag("CollectibleWall");
    // Boxes of size 1 at a spacing of 1 share their faces, so there is no gap in which the probe
    // would touch nothing. The cells have no body and are static.
    Box(cell, Vec3(1), true);
    cells.push_back(&cell);
  }
  Object& probe = Make("Probe", Vec3(0));
  // Narrower than a step, so that it leaves one box and enters the next at once.
  if (GetParam().shape == Sweep::Shape::Ball) {
    auto& ball = probe.AddComponent<engine::SphereCollider>();
    ball.SetRadius(0.05f);
    ball.SetTrigger(true);
  } else if (GetParam().shape == Sweep::Shape::Capsule) {
    auto& capsule = probe.AddComponent<engine::CapsuleCollider>();
    capsule.SetRadius(0.04f);
    capsule.SetHeight(0.4f);
    capsule.SetTrigger(true);
  } else {
    Box(probe, Vec3(0.1f), true);
  }
  RigidBody& body = Body(probe, GetParam().kinematic);
  auto& driver = probe.AddComponent<Driver>();
  driver.mode = GetParam().mode;
  driver.velocity = Vec3(12, 0, 0);
  // Set once and never again: the body itself has to keep this speed for the whole second.
  if (driver.mode == Driver::Mode::Velocity) body.SetVelocity(driver.velocity);

  Step(50);  // one second

  EXPECT_NEAR(probe.transform().position().x, 12.0f, 1e-3f);
  EXPECT_EQ(probe.transform().position().y, 0.0f);
  const Contacts& seen = Of(probe);
  EXPECT_EQ(seen.triggerBegins, 5);
  EXPECT_EQ(seen.triggerEnds, 5);
  EXPECT_EQ(seen.collisionBegins, 0);
  // Each next box began before the last one ended: the count only reached zero at the far end.
  int zeros = 0;
  // Replays what the probe was told, as a running count. Moving from one cell to the next gives 1,
  // 2, 1 when the begin comes first; an end told first would give 1, 0, 1 and add a zero.
  int count = 0;
  for (const std::string& line : journal) {
    // The receiver's name opens a journal line, so a match at position 0 keeps the probe's own
    // lines. The cells' lines mention Probe as well, but further on.
    if (line.rfind("Probe ", 0) != 0) continue;
    // Whatever is not a trigger begin counts as an end, which relies on the probe having no
    // collision lines.
    count += line.find(" +trigger ") != std::string::npos ? 1 : -1;
    if (count == 0) ++zeros;
  }
  EXPECT_EQ(zeros, 1);
  for (Object* cell : cells) {
    EXPECT_EQ(Of(*cell).triggerBegins, 1) << cell->name();
    EXPECT_EQ(Of(*cell).triggerEnds, 1) << cell->name();
  }
  // An ASSERT, because the lines below index into the vector. Five begins and five ends make ten.
  ASSERT_EQ(seen.seen.size(), 10u);
  EXPECT_EQ(seen.seen[0].other, cells[0]);
  // otherBody is the object whose body moves the other collider: null seen from the probe, as a
  // cell has no body, and the probe itself seen from a cell.
  EXPECT_EQ(seen.seen[0].otherBody, nullptr);
  EXPECT_EQ(Of(*cells[0]).seen[0].otherBody, &probe);
  EXPECT_EQ(world.contactCount(), 0u);
}

// The names end up in the test names, where GoogleTest wants them unique and made of letters,
// digits and underscores. Rows without a shape use the box.
INSTANTIATE_TEST_SUITE_P(
    Movers, SweepTest,
    ::testing::Values(Sweep{"KinematicByVelocity", true, Driver::Mode::Velocity},
                      Sweep{"KinematicByTransform", true, Driver::Mode::Transform},
                      Sweep{"DynamicVelocityEveryStep", false, Driver::Mode::VelocityEveryStep},
                      Sweep{"KinematicBall", true, Driver::Mode::Velocity, Sweep::Shape::Ball},
                      Sweep{"KinematicCapsule", true, Driver::Mode::Velocity, Sweep::Shape::Capsule}),
    [](const auto& info) { return std::string(info.param.name); });

// A level is built in one frame: hundreds of trigger boxes join the world together. Bodies at rest
// among them and bodies passing over them are told of each box they overlap, as with a few boxes.
class BatchTest : public PhysicsTest, public ::testing::WithParamInterface<int> {};

// The bodies are in the world first and the boxes arrive around them within a single step, so the
// begins must come from the boxes joining and not from a body moving.
TEST_P(BatchTest, BoxesPlacedTogetherTouchTheBodiesOverThem) {
  Object& resting = Make("Resting", Vec3(0.5f, 0, 0.5f));  // on the corner of four cells
  Box(resting, Vec3(0.2f), true);
  Body(resting, true);
  Object& passing = Make("Passing", Vec3(0, 0, 2));
  Box(passing, Vec3(0.2f), true);
  RigidBody& mover = Body(passing, true);
  Step(3);  // both settled in the world before the level comes

  const int side = GetParam();
  // Splits the side around zero: 6 gives -3 to 2 and 30 gives -15 to 14. The cells that the counts
  // below depend on, x from 0 to 1 and z from -2 to 2, exist at both sizes.
  for (int x = -side / 2; x < side - side / 2; ++x) {
    for (int z = -side / 2; z < side - side / 2; ++z) {
      Object& cell = Make("Cell", Vec3(static_cast<float>(x), 0, static_cast<float>(z)));
      // At 0.9 wide, neighbours are 0.1 apart. The resting box reaches from 0.4 to 0.6, so it
      // overlaps both the cell that ends at 0.45 and the one that starts at 0.55, on x and on z:
      // four cells.
      Box(cell, Vec3(0.9f), true);
    }
  }
  Step(1);
  EXPECT_EQ(Of(resting).triggers, 4) << "the four cells around the corner";
  EXPECT_EQ(Of(passing).triggers, 1);

  mover.SetVelocity(Vec3(0, 0, -50));  // one cell a step, towards the resting one
  Step(4);
  // The mover stands at z = 2, then 1, 0, -1 and -2: one begin before it set off and four on the
  // way. Just the last cell is still touched.
  EXPECT_EQ(Of(passing).triggerBegins, 5);
  EXPECT_EQ(Of(passing).triggers, 1);
  // Still four: the further steps must not begin the resting body's contacts a second time.
  EXPECT_EQ(Of(resting).triggerBegins, 4);
}

// A few boxes and a level's worth.
INSTANTIATE_TEST_SUITE_P(Sizes, BatchTest, ::testing::Values(6, 30),
                         [](const auto& info) { return "Side" + std::to_string(info.param); });

// One way to break a contact without moving anything, applied to the probe, which has a body, or
// to the cell, which has none.
struct Leave {
  friend void PrintTo(const Leave& c, std::ostream* os) { *os << c.name; }
  const char* name;
  bool onProbe;  // else on the cell it overlaps
  enum class Action { Destroy, Deactivate, DisableCollider, DisableBody } action;
  int ownCountAfter;  // the leaving side is told only when its object stays
};

class LeaveTest : public PhysicsTest, public ::testing::WithParamInterface<Leave> {};

// The two boxes overlap from x = 0 to 0.5, so one step puts both counts at 1 before the action
// under test.
TEST_P(LeaveTest, TheOtherSideIsToldAtOnce) {
  Object& probe = Make("Probe", Vec3(0));
  Box(probe, Vec3(1), true);
  Body(probe, true);
  Object& cell = Make("Cell", Vec3(0.5f, 0, 0));
  Box(cell, Vec3(1), true);
  Step();
  ASSERT_EQ(Of(probe).triggers, 1);
  ASSERT_EQ(Of(cell).triggers, 1);

  Object& target = GetParam().onProbe ? probe : cell;
  Object& other = GetParam().onProbe ? cell : probe;
  // Taken before the action and last read before the next step; the Destroy rows count on the
  // component still being there right after the call.
  Contacts& own = Of(target);
  switch (GetParam().action) {
    case Leave::Action::Destroy:
      scene.Destroy(target);
      break;
    case Leave::Action::Deactivate:
      target.SetActive(false);
      break;
    case Leave::Action::DisableCollider:
      target.GetComponent<engine::BoxCollider>()->SetEnabled(false);
      break;
    // Fits rows with onProbe set, as the cell has no RigidBody to find. With its body off, the
    // probe's collider is static like the cell's, and two static colliders make no contact.
    case Leave::Action::DisableBody:
      target.GetComponent<RigidBody>()->SetEnabled(false);
      break;
  }
  EXPECT_EQ(Of(other).triggers, 0);  // before any further step
  EXPECT_EQ(Of(other).triggerEnds, 1);
  EXPECT_EQ(own.triggers, GetParam().ownCountAfter);
  // More steps must neither bring the contact back nor leave it in the world's own count, although
  // neither box has moved.
  Step(3);
  EXPECT_EQ(Of(other).triggers, 0);
  EXPECT_EQ(Of(other).triggerBegins, 1);
  EXPECT_EQ(world.contactCount(), 0u);

  // Coming back is a fresh overlap, found by the next step: the other side's count goes 1, 0, 1.
  if (GetParam().action == Leave::Action::Deactivate) {
    target.SetActive(true);
    Step();
    EXPECT_EQ(Of(other).triggers, 1);
  }
}

// The last number is the leaving side's count. An object destroyed or deactivated hears no end and
// keeps its 1; one that merely lost its collider or body is still listening and drops to 0.
INSTANTIATE_TEST_SUITE_P(
    Ways, LeaveTest,
    ::testing::Values(Leave{"DestroyingTheCell", false, Leave::Action::Destroy, 1},
                      Leave{"DeactivatingTheCell", false, Leave::Action::Deactivate, 1},
                      Leave{"DisablingTheCellsCollider", false, Leave::Action::DisableCollider, 0},
                      Leave{"DestroyingTheProbe", true, Leave::Action::Destroy, 1},
                      Leave{"DeactivatingTheProbe", true, Leave::Action::Deactivate, 1},
                      Leave{"DisablingTheProbesBody", true, Leave::Action::DisableBody, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The body's object has no collider of its own, so its count comes entirely from the child's box.
// Deactivating the child must therefore end the contact for the body's object as well as for the
// cell.
TEST_F(PhysicsTest, ALeavingChildColliderEndsItsBodysContactsToo) {
  Object& body = Make("Body", Vec3(0));
  Body(body, true);
  Object& part = Make("Part", Vec3(0), &body);
  Box(part, Vec3(1), true);
  Object& cell = Make("Cell", Vec3(0.5f, 0, 0));
  Box(cell, Vec3(1), true);
  Step();
  ASSERT_EQ(Of(body).triggers, 1);
  part.SetActive(false);
  EXPECT_EQ(Of(body).triggers, 0);  // the body's object stays, so its count stays true
  EXPECT_EQ(Of(part).triggers, 1);  // the part itself went inactive and is told nothing
  EXPECT_EQ(Of(cell).triggers, 0);
}

// The tag and the name change after the collider was added but before the first step. The journal
// line is put together inside the hook, so it would show old values if the hook ran any earlier.
TEST_F(PhysicsTest, TagAndNameAreReadAtDelivery) {
  Object& probe = Make("Probe", Vec3(0));
  Box(probe, Vec3(1), true);
  Body(probe, true);
  Object& cell = Make("Cell", Vec3(0.5f, 0, 0));
  cell.SetTag("Coin");
  Box(cell, Vec3(1), true);
  cell.SetTag("Trap");
  cell.SetName("Spikes");
  Step();
  // One contact gives two lines, one for each receiver. The probe was never given a tag and
  // reports Untagged.
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[0], "Probe +trigger Spikes:Trap via Probe");
  EXPECT_EQ(journal[1], "Spikes +trigger Probe:Untagged via Spikes");
}

// A part that stands still meets the grid's boxes it met in the step before, unless something
// it depends on changed meanwhile: each change below must still be heard at the next step.
struct StandingChange {
  friend void PrintTo(const StandingChange& c, std::ostream* os) { *os << c.name; }
  const char* name;
  int triggers;  // the probe's count after the change
};

class StandingTest : public PhysicsTest, public ::testing::WithParamInterface<StandingChange> {};

// The probe reaches from -0.25 to 0.25, inside Under (-0.5 to 0.5) and short of Next, which starts
// at x = 1.5. The count is therefore 1 before the change.
TEST_P(StandingTest, AStandingProbeHearsEveryChangeAroundIt) {
  Object& probe = Make("Probe", Vec3(0));
  auto& probeBox = Box(probe, Vec3(0.5f), true);
  Body(probe, true);
  Object& under = Make("Under", Vec3(0));
  auto& underBox = Box(under, Vec3(1), true);
  Box(Make("Next", Vec3(2, 0, 0)), Vec3(1), true);
  Step(3);  // standing: the last two steps could answer from the first one's look-up
  ASSERT_EQ(Of(probe).triggers, 1);
  // The row's name picks the change, so the strings here and in the list of rows must match
  // exactly. A name that matches none changes nothing and leaves the count at 1.
  const std::string change = GetParam().name;
  if (change == "PlacedOnIt") Box(Make("Placed", Vec3(0, 0.2f, 0)), Vec3(1), true);
  if (change == "BoxUnderItDestroyed") scene.Destroy(under);
  if (change == "BoxUnderItMovedAway") under.transform().SetPosition(Vec3(0, 0, 5));
  // A turn about y leaves the centre in place, so the overlap and the count of 1 must survive.
  if (change == "BoxUnderItTurnedOffTheAxes") under.transform().SetEulerAngles(Vec3(0, 30, 0));
  if (change == "PairIgnored") world.IgnoreCollision(probeBox, underBox);
  // Half of 3.5 is 1.75, past the 1.5 where Next starts, and Under is still covered: two contacts.
  if (change == "ProbeGrownToTheNextBox") probeBox.SetSize(Vec3(3.5f, 0.5f, 0.5f));
  if (change == "ProbeMovedOntoTheNextBox") probe.transform().SetPosition(Vec3(2, 0, 0));
  if (change == "ProbeCentreMovedOffBoth") probeBox.SetCenter(Vec3(0, 0, 5));
  // The first step has to notice the change; in the second the probe stands still again and must
  // come to the same answer.
  Step(2);
  EXPECT_EQ(Of(probe).triggers, GetParam().triggers);
}

INSTANTIATE_TEST_SUITE_P(Changes, StandingTest,
                         ::testing::Values(StandingChange{"PlacedOnIt", 2},
                                           StandingChange{"BoxUnderItDestroyed", 0},
                                           StandingChange{"BoxUnderItMovedAway", 0},
                                           StandingChange{"BoxUnderItTurnedOffTheAxes", 1},
                                           StandingChange{"PairIgnored", 0},
                                           StandingChange{"ProbeGrownToTheNextBox", 2},
                                           StandingChange{"ProbeMovedOntoTheNextBox", 1},
                                           StandingChange{"ProbeCentreMovedOffBoth", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Parts {
  friend void PrintTo(const Parts& c, std::ostream* os) { *os << c.name; }
  const char* name;
  bool twoParts;  // the ignored part shares its body with another, still touching
};

class IgnoreTest : public PhysicsTest, public ::testing::WithParamInterface<Parts> {};

TEST_P(IgnoreTest, AnIgnoredPairGivesNoEvents) {
  Object& body = Make("Body", Vec3(0));
  Body(body, true);
  Object& near = Make("Near", Vec3(0), &body);
  auto& nearBox = Box(near, Vec3(1));
  Object& wall = Make("Wall", Vec3(0.5f, 0, 0));
  auto& wallBox = Box(wall, Vec3(1));
  Object* far = nullptr;
  if (GetParam().twoParts) {
    // Ten units up, a second part of the same body overlaps a wall of its own. Its contact must
    // stay at 1 through each switch: ignoring goes by pairs of colliders, not by bodies.
    Box(Make("FarPart", Vec3(0, 10, 0), &body), Vec3(1));
    far = &Make("Far", Vec3(0.5f, 10, 0));
    Box(*far, Vec3(1));
  }
  // Set before the first step, so the pair never begins. The query swaps the arguments, since
  // their order must not matter.
  world.IgnoreCollision(nearBox, wallBox);
  EXPECT_TRUE(world.IsIgnoringCollision(wallBox, nearBox));
  Step(3);
  EXPECT_EQ(Of(wall).collisionBegins, 0);
  EXPECT_EQ(Of(near).collisionBegins, 0);
  if (far != nullptr) {
    EXPECT_EQ(Of(*far).collisions, 1);
  }

  // Passing false lifts the ignoring, and the next step begins the contact that was held back.
  // Ignoring the pair once more then ends a contact already running, with exactly one end.
  world.IgnoreCollision(nearBox, wallBox, false);
  Step();
  EXPECT_EQ(Of(wall).collisions, 1);
  world.IgnoreCollision(wallBox, nearBox);
  Step();
  EXPECT_EQ(Of(wall).collisions, 0);
  EXPECT_EQ(Of(wall).collisionEnds, 1);
  if (far != nullptr) {
    EXPECT_EQ(Of(*far).collisions, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, IgnoreTest,
                         ::testing::Values(Parts{"TwoColliders", false}, Parts{"OnePartOfABody", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Placement {
  friend void PrintTo(const Placement& c, std::ostream* os) { *os << c.name; }
  const char* name;
  bool onChild;
};

class ChildTest : public PhysicsTest, public ::testing::WithParamInterface<Placement> {};

// If the box sits on the body's object, holder and body are the same object, which must hear one
// begin and not one for each role. If it sits on a child, both objects hear it once.
TEST_P(ChildTest, ABodysColliderReportsToItsObjectAndTheBodysOnce) {
  Object& body = Make("Body", Vec3(0));
  Body(body, true);
  Object& holder = GetParam().onChild ? Make("Part", Vec3(0), &body) : body;
  auto& box = Box(holder, Vec3(1), true);
  Object& cell = Make("Cell", Vec3(0.5f, 0, 0));
  Box(cell, Vec3(1), true);
  Step();
  EXPECT_EQ(box.attachedRigidBody(), body.GetComponent<RigidBody>());
  EXPECT_EQ(Of(body).triggerBegins, 1);
  EXPECT_EQ(Of(holder).triggerBegins, 1);
  ASSERT_EQ(Of(body).seen.size(), 1u);
  // Even in the record kept by the body's object, ownCollider is the box that touched, wherever it
  // sits.
  EXPECT_EQ(Of(body).seen[0].ownCollider, &box);
  EXPECT_EQ(Of(body).seen[0].other, &cell);
  ASSERT_EQ(Of(cell).seen.size(), 1u);
  // The cell sees the two roles apart: other is the object holding the collider, otherBody the one
  // holding the body.
  EXPECT_EQ(Of(cell).seen[0].other, &holder);
  EXPECT_EQ(Of(cell).seen[0].otherCollider, &box);
  EXPECT_EQ(Of(cell).seen[0].otherBody, &body);
}

INSTANTIATE_TEST_SUITE_P(Where, ChildTest,
                         ::testing::Values(Placement{"OnTheBody", false}, Placement{"OnAChild", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Left and Right sit at x = -3 and 3, each reaching half a unit into the wall at -3.5 or 3.5. The
// wall's record must name the part that touches it, and the body's object counts both contacts.
TEST_F(PhysicsTest, EachSolidPartOfABodyReportsAsItself) {
  Object& body = Make("Body", Vec3(0));
  Body(body, true);
  auto& left = Box(Make("Left", Vec3(-3, 0, 0), &body), Vec3(1));
  auto& right = Box(Make("Right", Vec3(3, 0, 0), &body), Vec3(1));
  Object& westWall = Make("WestWall", Vec3(-3.5f, 0, 0));
  Box(westWall, Vec3(1));
  Object& eastWall = Make("EastWall", Vec3(3.5f, 0, 0));
  Box(eastWall, Vec3(1));
  Step();
  ASSERT_EQ(Of(westWall).seen.size(), 1u);
  EXPECT_EQ(Of(westWall).seen[0].otherCollider, &left);
  ASSERT_EQ(Of(eastWall).seen.size(), 1u);
  EXPECT_EQ(Of(eastWall).seen[0].otherCollider, &right);
  EXPECT_EQ(Of(body).collisions, 2);

  // Turning the body half a turn swaps which part meets which wall (begins come before ends).
  body.transform().SetEulerAngles(Vec3(0, 180, 0));
  Step();
  // Left is now at x = 3 and Right at -3. The west wall has heard Left begin, Right begin and Left
  // end: three records, with the new part ahead of the old one's end.
  ASSERT_EQ(Of(westWall).seen.size(), 3u);
  EXPECT_EQ(Of(westWall).seen[1].otherCollider, &right);
  EXPECT_EQ(Of(westWall).seen[2].otherCollider, &left);
  ASSERT_EQ(Of(eastWall).seen.size(), 3u);
  EXPECT_EQ(Of(eastWall).seen[1].otherCollider, &left);
  EXPECT_EQ(Of(body).collisions, 2);
}

struct Change {
  friend void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }
  const char* name;
  enum class Kind { Move, ScaleUp, ScaledParent, Centre } kind;
};

class StaticTest : public PhysicsTest, public ::testing::WithParamInterface<Change> {};

// The cell has no body, so nothing but its transform, its parent's transform or its collider's
// centre can bring it to the probe, which reaches from -0.25 to 0.25.
TEST_P(StaticTest, StaticCollidersFollowTheirTransforms) {
  Object& probe = Make("Probe", Vec3(0));
  Box(probe, Vec3(0.5f), true);
  Body(probe, true);
  Object& parent = scene.CreateObject("Parent");
  // The scale has to be there before the cell is placed, as Make sets a world position. Scaling
  // the parent by 4 afterwards would carry the cell from 1.5 to 6.
  if (GetParam().kind == Change::Kind::ScaledParent) parent.transform().SetLocalScale(Vec3(4, 1, 1));
  Object& cell = Make("Cell", Vec3(1.5f, 0, 0), &parent);  // reaches from 1 to 2 unscaled
  engine::BoxCollider& box = Box(cell, Vec3(1), true);
  Step();
  if (GetParam().kind == Change::Kind::ScaledParent) {
    EXPECT_EQ(Of(probe).triggers, 1);                // 4 wide from the start: from -0.5 to 3.5
    parent.transform().SetPosition(Vec3(10, 0, 0));  // and it goes with its parent
  } else {
    EXPECT_EQ(Of(probe).triggers, 0);
    if (GetParam().kind == Change::Kind::Move) cell.transform().SetPosition(Vec3(0.5f, 0, 0));
    if (GetParam().kind == Change::Kind::ScaleUp) cell.transform().SetLocalScale(Vec3(4, 1, 1));
    if (GetParam().kind == Change::Kind::Centre) box.SetCenter(Vec3(-1, 0, 0));  // now from 0 to 1
  }
  // Moved, the cell reaches from 0 to 1; scaled by 4, from -0.5 to 3.5; both cover the probe.
  // Under the moved parent it has gone to 9.5 and beyond, so that contact is over.
  Step();
  EXPECT_EQ(Of(probe).triggers, GetParam().kind == Change::Kind::ScaledParent ? 0 : 1);
}

// Trigger boxes on the world axes and boxes turned off them are held apart (the first in a hash of
// cells, the rest in Bullet's world); a box that turns from one kind to the other keeps its contacts,
// and a ray finds either kind.
TEST_F(PhysicsTest, ABoxTurningOffTheAxesKeepsItsContacts) {
  Object& probe = Make("Probe", Vec3(0));
  Box(probe, Vec3(0.5f), true);
  Body(probe, true);
  Object& cell = Make("Cell", Vec3(0.25f, 0, 0));
  Box(cell, Vec3(1), true);
  Step();
  ASSERT_EQ(Of(probe).triggerBegins, 1);
  // The order matters: 45 and 30 are off the axes, 90 and 0 lie along them again, so each turn
  // takes the box from one kind to the other.
  for (const float degrees : {45.0f, 90.0f, 30.0f, 0.0f}) {
    cell.transform().SetRotation(engine::EulerToQuat(Vec3(0, degrees, 0)));
    Step();
    EXPECT_EQ(Of(probe).triggers, 1) << degrees;
    engine::RaycastHit hit;
    // The ray starts at y = 5 and the cell's top is at 0.5, a distance of 4.5 that no turn about y
    // changes. The probe's top is lower, at 0.25, so the cell is hit first.
    ASSERT_TRUE(world.Raycast(Vec3(0.25f, 5, 0), Vec3(0, -1, 0), 10, hit, true)) << degrees;
    EXPECT_EQ(hit.object, &cell) << degrees;
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f) << degrees;
  }
  // The first begin is still the only one after four changes of kind; a box removed and added anew
  // would show an end and another begin.
  EXPECT_EQ(Of(probe).triggerBegins, 1);
  EXPECT_EQ(Of(probe).triggerEnds, 0);
  cell.transform().SetPosition(Vec3(3, 0, 0));
  Step();
  EXPECT_EQ(Of(probe).triggerEnds, 1);
}

// ScaledParent is the one row that starts in contact and loses it; the others start apart and gain
// it.
INSTANTIATE_TEST_SUITE_P(Changes, StaticTest,
                         ::testing::Values(Change{"MovedOntoTheProbe", Change::Kind::Move},
                                           Change{"ScaledUp", Change::Kind::ScaleUp},
                                           Change{"UnderAScaledParent", Change::Kind::ScaledParent},
                                           Change{"CentreMovedOntoTheProbe", Change::Kind::Centre}),
                         [](const auto& info) { return std::string(info.param.name); });

// The part's box starts with no body, gets the one of its new parent, and loses it again when
// detached.
TEST_F(PhysicsTest, AColliderChangesHandsWithItsParent) {
  Object& body = Make("Body", Vec3(0));
  RigidBody& rb = Body(body, true);
  Object& part = Make("Part", Vec3(0, 0, 5));
  auto& box = Box(part, Vec3(1), true);
  Object& cell = Make("Cell", Vec3(10, 0, 5));
  Box(cell, Vec3(1), true);
  Step();
  EXPECT_EQ(box.attachedRigidBody(), nullptr);

  part.SetParent(&body);
  rb.SetVelocity(Vec3(50, 0, 0));
  // Ten steps of 50 * 0.02 = 1 unit bring the part to x = 10, on the cell's centre.
  Step(10);  // the part rides along now, through the cell
  EXPECT_EQ(box.attachedRigidBody(), &rb);
  EXPECT_NEAR(part.transform().position().x, 10.0f, 1e-4f);
  EXPECT_EQ(Of(cell).triggers, 1);
  EXPECT_EQ(Of(body).triggers, 1);

  // Let go while it overlaps the cell, so the contact ends because the body is gone. The body's
  // object must hear that end even though the part is no longer its child.
  part.SetParent(nullptr);
  rb.SetVelocity(Vec3(0));
  Step();
  EXPECT_EQ(box.attachedRigidBody(), nullptr);
  EXPECT_EQ(Of(cell).triggers, 0);  // a static collider touches static ones no more
  EXPECT_EQ(Of(body).triggers, 0);
}

TEST_F(PhysicsTest, AThrowingHookIsReportedAndTheOthersStillHear) {
  struct Thrower : engine::Component {
    void OnTriggerBegin(const engine::Contact&) override { throw engine::Error("boom"); }
  };
  std::ostringstream out;
  e.errors().SetOutput(&out);
  // Made without Make, which would add Contacts first; here the throwing component comes before
  // the counting one. The journal pointer stays null, so Note just records the contact.
  Object& probe = scene.CreateObject("Probe");
  probe.AddComponent<Thrower>();
  probe.AddComponent<Contacts>();
  Box(probe, Vec3(1), true);
  Body(probe, true);
  Box(Make("Cell", Vec3(0.5f, 0, 0)), Vec3(1), true);
  Step();
  EXPECT_EQ(Of(probe).triggers, 1);
  ASSERT_EQ(e.errors().entries().size(), 1u);
  // An error is filed under object name, component type and hook.
  EXPECT_EQ(e.errors().entries()[0].where, "Probe/Thrower.OnTriggerBegin");
}

// Which body an object's colliders (and those of its children) move with, as bodies on the same
// object come and go: always the first enabled one in component order.
TEST_F(PhysicsTest, CollidersMoveWithTheFirstEnabledBodyOfTheirObject) {
  // The holder's own box and a child's box are watched together, because both must change to the
  // same body at the same step.
  Object& holder = Make("Holder", Vec3(0));
  RigidBody& first = Body(holder, true);
  auto& own = Box(holder, Vec3(1), true);
  RigidBody& second = Body(holder, true);
  Object& child = Make("Child", Vec3(0, 0, 2), &holder);
  auto& below = Box(child, Vec3(1), false);
  struct Case {
    const char* what;
    bool firstEnabled, secondEnabled;
    RigidBody* expected;
  };
  // The rows are run in sequence on the same objects, each starting from the state the row before
  // left, so their order is part of the test. Null means that the colliders are static.
  const Case cases[] = {
      {.what = "both", .firstEnabled = true, .secondEnabled = true, .expected = &first},
      {.what = "the first gone", .firstEnabled = false, .secondEnabled = true, .expected = &second},
      {.what = "neither", .firstEnabled = false, .secondEnabled = false, .expected = nullptr},
      {.what = "the second back", .firstEnabled = false, .secondEnabled = true, .expected = &second},
      {.what = "the first back", .firstEnabled = true, .secondEnabled = true, .expected = &first},
      {.what = "only the first", .firstEnabled = true, .secondEnabled = false, .expected = &first},
  };
  for (const auto& c : cases) {
    // Adds the row's text to a failure message, which could not otherwise tell the passes of the
    // loop apart.
    SCOPED_TRACE(c.what);
    first.SetEnabled(c.firstEnabled);
    second.SetEnabled(c.secondEnabled);
    Step();
    EXPECT_EQ(own.attachedRigidBody(), c.expected);
    EXPECT_EQ(below.attachedRigidBody(), c.expected);
  }
}

}  // namespace
}  // namespace physics_test
