#include <gtest/gtest.h>

#include "DeformFixture.h"

namespace {

using deform_test::DeformTest;
using deform_test::FlatStrip;
using deform_test::Pi;
using engine::BendAxis;
using engine::Vec3;

engine::BendModifier& RadiusBend(engine::ModifierStack& stack, BendAxis axis, float direction, float radius) {
  auto& bend = stack.object().AddComponent<engine::BendModifier>();
  bend.SetUseRadius(true);
  bend.SetRadius(radius);
  bend.SetAxis(axis);
  bend.SetDirection(direction);
  return bend;
}

// Where the strip runs and which way it curls, for each axis and direction.
struct Frame {
  BendAxis axis;
  float direction;
  Vec3 run, normal;
};
const Frame Frames[] = {
    {BendAxis::X, 0, {0, 1, 0}, {0, 0, 1}},
    {BendAxis::X, 90, {0, 0, 1}, {0, -1, 0}},
    {BendAxis::Y, 0, {1, 0, 0}, {0, 0, 1}},
    {BendAxis::Y, 90, {0, 0, 1}, {-1, 0, 0}},
    {BendAxis::Z, 0, {1, 0, 0}, {0, 1, 0}},
    {BendAxis::Z, 90, {0, 1, 0}, {-1, 0, 0}},
    {BendAxis::Y, 45, glm::normalize(Vec3(1, 0, 1)), glm::normalize(Vec3(-1, 0, 1))},
};

Vec3 AxisVector(BendAxis a) {
  return a == BendAxis::X ? Vec3(1, 0, 0) : (a == BendAxis::Y ? Vec3(0, 1, 0) : Vec3(0, 0, 1));
}

// A strip as long as the circumference closes a circle: every point lies at the radius from
// the centre, which sits on the normal's side (the other side for a negative radius), the two
// ends meet, the middle lies a diameter across, and the normals point along the radius.
TEST_F(DeformTest, AStripOneTurnLongClosesACircle) {
  for (const Frame& f : Frames) {
    for (float radius : {1.5f, -1.5f}) {
      SCOPED_TRACE(testing::Message() << "axis " << static_cast<int>(f.axis) << " direction " << f.direction
                                      << " radius " << radius);
      const Vec3 axis = AxisVector(f.axis);
      const int stations = 65;
      auto& stack = StackWith(FlatStrip(f.run, axis, f.normal, 2 * Pi * std::abs(radius), stations));
      RadiusBend(stack, f.axis, f.direction, radius);
      h.Frames(1);
      const engine::Mesh& m = Drawn(stack);
      const Vec3 centre = f.normal * radius;
      for (std::size_t i = 0; i < m.positions.size(); ++i) {
        const Vec3 d = m.positions[i] - centre;
        const Vec3 radial = d - axis * glm::dot(d, axis);
        ASSERT_NEAR(glm::length(radial), std::abs(radius), 1e-4f) << i;
        ASSERT_NEAR(std::abs(glm::dot(glm::normalize(radial), m.normals[i])), 1.0f, 1e-4f) << i;
      }
      const std::size_t last = m.positions.size() - 2;
      EXPECT_NEAR(glm::distance(m.positions[0], m.positions[last]), 0.0f, 1e-4f);
      const Vec3 middle = m.positions[stations - 1];  // station 32 of 64, its first point
      EXPECT_NEAR(glm::distance(middle - axis * glm::dot(middle, axis), f.normal * (2 * radius)), 0.0f,
                  1e-4f);
      // The mesh's bounds follow: the circle is a diameter wide along both axes across the bend axis.
      EXPECT_NEAR(glm::dot(m.bounds().size(), Vec3(1) - axis), 4 * std::abs(radius), 1e-3f);
    }
  }
}

// A strip longer than a turn rolls up like a carpet: each turn lies one thickness inside the
// one before, so the outer face of each turn lies on the inner face of the turn before. Without
// stacking, the second turn runs through the first.
TEST_F(DeformTest, ALongStripRollsUpInLayersOneThicknessApart) {
  const float r = 1.0f, t = 0.2f;
  // Turn j starts after a run of 2 pi j r - pi t j^2: at 1.8 pi and 3.2 pi here.
  engine::StripShape shape;
  shape.length = 3.2f * Pi;
  shape.thickness = t;
  shape.segments = 160;  // stations 0.02 pi apart: the second turn starts at 90, the third at 160
  const engine::Mesh strip = engine::BuildStripMesh(shape);
  // The strip's faces: the +x face first, then the -x one, two points a station (y = -0.5
  // first on the +x face, second on the -x face).
  const std::size_t stations = 161;
  auto outer = [](std::size_t station) { return 2 * station; };
  auto inner = [&](std::size_t station) { return 2 * stations + 2 * station + 1; };
  const Vec3 centre(-r, 0, 0);
  auto fromCentre = [&](Vec3 p) { return glm::length(Vec3(p.x, 0, p.z) - centre); };
  for (bool layered : {true, false}) {
    SCOPED_TRACE(layered);
    auto& stack = StackWith(strip);
    RadiusBend(stack, BendAxis::Y, 90, r).SetStackLayers(layered);
    h.Frames(1);
    const std::vector<Vec3>& p = Drawn(stack).positions;
    EXPECT_NEAR(fromCentre(p[outer(0)]), r + t / 2, 1e-4f);
    if (layered) {
      EXPECT_NEAR(glm::distance(p[outer(90)], p[inner(0)]), 0.0f, 1e-4f);
      EXPECT_NEAR(glm::distance(p[outer(160)], p[inner(90)]), 0.0f, 1e-4f);
      EXPECT_NEAR(fromCentre(p[inner(160)]), r - 2 * t - t / 2, 1e-4f);
      for (const Vec3& q : p)
        EXPECT_LE(fromCentre(q), r + t / 2 + 1e-4f);
    } else {
      EXPECT_NEAR(glm::distance(p[outer(100)], p[outer(0)]), 0.0f, 1e-4f);
    }
  }
}

// Without a radius, the angle is spread over the mesh's length along the run.
TEST_F(DeformTest, AnAngleBendsTheWholeLengthByThatAngle) {
  const float length = 3.0f;
  for (float angle : {90.0f, -90.0f, 180.0f}) {
    SCOPED_TRACE(angle);
    auto& stack = StackWith(FlatStrip({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, length, 31));
    auto& bend = stack.object().AddComponent<engine::BendModifier>();
    bend.SetAxis(BendAxis::Y);
    bend.SetAngle(angle);
    h.Frames(1);
    const engine::Mesh& m = Drawn(stack);
    const float radius = length / (angle * engine::DegToRad);
    EXPECT_NEAR(bend.effectiveRadius(), radius, 1e-5f);
    const Vec3 end = m.positions[m.positions.size() - 1];
    const float turn = angle * engine::DegToRad;
    EXPECT_NEAR(end.x, radius * std::sin(turn), 1e-4f);
    EXPECT_NEAR(end.z, radius * (1 - std::cos(turn)), 1e-4f);
    // The end's face has turned by the angle.
    const Vec3 n = m.normals[m.normals.size() - 1];
    EXPECT_NEAR(n.z, std::cos(turn), 1e-4f);
  }
}

// The gizmo places the bend's frame: moved, the strip bends round a point moved with it; turned,
// the run turns with it.
TEST_F(DeformTest, TheGizmoPlacesTheBendsFrame) {
  const float r = 1.0f;
  const engine::Mesh strip = FlatStrip({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 2 * Pi * r, 65);
  struct Case {
    float direction;
    Vec3 rotation, position;
    bool bends;
    Vec3 centre;  // of the circle, in the mesh's space
    float radius;
  };
  const Case cases[] = {
      {.direction = 0,
       .rotation = {0, 0, 0},
       .position = {0, 0, 0},
       .bends = true,
       .centre = {0, 0, 1},
       .radius = 1},
      {.direction = 0,
       .rotation = {0, 0, 0},
       .position = {0, 0, 2},
       .bends = true,
       .centre = {0, 0, 3},
       .radius = 3},  // the strip lies 2 outside the bend's own line
      {.direction = 90,
       .rotation = {0, 0, 0},
       .position = {0, 0, 0},
       .bends = false,
       .centre = {},
       .radius = 0},  // the run is +z: the strip lies across it
      {.direction = 90,
       .rotation = {0, 90, 0},
       .position = {0, 0, 0},
       .bends = true,
       .centre = {0, 0, 1},
       .radius = 1},  // the gizmo turns the run back onto +x
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    auto& stack = StackWith(strip);
    auto& bend = RadiusBend(stack, BendAxis::Y, c.direction, r);
    bend.SetGizmoRotation(c.rotation);
    bend.SetGizmoPosition(c.position);
    h.Frames(1);
    const std::vector<Vec3>& p = Drawn(stack).positions;
    if (!c.bends) {
      for (std::size_t i = 0; i < p.size(); ++i)
        EXPECT_NEAR(glm::distance(p[i], strip.positions[i]), 0.0f, 1e-5f);
      continue;
    }
    for (const Vec3& q : p)
      EXPECT_NEAR(glm::length(Vec3(q.x, 0, q.z) - c.centre), c.radius, 1e-4f);
    EXPECT_NEAR(glm::distance(p[0], p[p.size() - 2]), 0.0f, 1e-4f);
  }
}

}  // namespace
