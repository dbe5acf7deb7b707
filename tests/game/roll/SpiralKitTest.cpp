// The spiral kit's geometry: the square spiral and angle helpers, the scaffold's boxes, and the
// placement queries along it, which never fail.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "roll/MathUtil.h"
#include "roll/Spiral.h"
#include "roll/SpiralPlotter.h"
#include "support/Harness.h"

namespace {

using engine::Vec3;

class SpiralKitTest : public ::testing::Test {
 protected:
  testing_support::Harness h;

  Spiral& Scaffold(int length) {
    engine::Object& o = h.scene().CreateObject("Scaffold " + std::to_string(length));
    Spiral& s = o.AddComponent<Spiral>();
    // A length of 1 skips UpdateLength, so that case shows what the component's own set-up builds.
    // Any other value, 0 included, goes through the rebuild.
    if (length != 1) s.UpdateLength(length);
    return s;
  }
};

std::vector<float> Floats(engine::Vec2 v) {
  return {v.x, v.y};
}
std::vector<float> Floats(Vec3 v) {
  return {v.x, v.y, v.z};
}

struct Figure {
  std::string what;
  // Deferred so that the value is computed inside the loop below, under the trace that names the
  // figure.
  std::function<std::vector<float>()> actual;
  std::vector<float> expected;
};

TEST_F(SpiralKitTest, TheListedFiguresHold) {
  Spiral& one = Scaffold(1);
  Spiral& three = Scaffold(3);
  Spiral& corrected = Scaffold(0);
  std::vector<Figure> figures = {
      {"SpiralPos(-1)", [] { return Floats(MathUtil::SpiralPos(-1)); }, {0, 0}},
      {"AngularPos(90)", [] { return Floats(MathUtil::AngularPos(90)); }, {0, 1}},
      {"one segment: vertices, triangle indices",
       [&] {
         return std::vector<float>{float(one.GetVertices().size()), float(one.GetTriangles().size())};
       },
       {8, 36}},
      {"one segment spans x, y, z",
       [&] {
         const engine::Bounds b = one.GetMesh()->bounds();
         return std::vector<float>{b.min().x, b.max().x, b.min().y, b.max().y, b.min().z, b.max().z};
       },
       {0, 2, 0, 0.3f, 0, 0.8f}},
      {"UpdateLength(0): length, vertices",
       [&] {
         return std::vector<float>{float(corrected.GetLength()), float(corrected.GetVertices().size())};
       },
       {1, 8}},
      {"three segments: vertex 8", [&] { return Floats(three.GetVertices()[8]); }, {0, 0, 0.8f}},
      {"three segments: vertex 23", [&] { return Floats(three.GetVertices()[23]); }, {0, 0, 2.4f}},
      {"GetPlacementAlongLength(1), one segment: angle",
       [&] { return Floats(one.GetPlacementAlongLength(1).angle); },
       {-1, 0, 0}},
      {"GetPlacementAlongLength(1), three segments: angle, position",
       [&] {
         // Three segments have 24 vertices, and the angle needs corners idx, idx + 1 and idx + 4,
         // so the highest usable idx is 24 - 5 = 19. Entry 19 / 4 = 4 of the top line lies at z =
         // 4 × 0.4 = 1.6.
         const SpiralPlacementModel p = three.GetPlacementAlongLength(1);
         return std::vector<float>{p.angle.x, p.angle.y, p.angle.z, p.position.x, p.position.y, p.position.z};
       },
       {-1, 0, 0, 1, 0.3f, 1.6f}},
  };
  // Neighbouring entries are one unit apart. Indices 0 to 7 circle the origin, which index -1
  // stands for, and index 8 steps down to (-1, -2), outside that ring.
  const std::vector<std::vector<float>> ring = {{0, -1}, {1, -1}, {1, 0},   {1, 1},  {0, 1},
                                                {-1, 1}, {-1, 0}, {-1, -1}, {-1, -2}};
  // The lambda captures i by value because it runs only after this loop has ended.
  for (int i = 0; i <= 8; ++i)
    figures.push_back({"SpiralPos(" + std::to_string(i) + ")", [i] { return Floats(MathUtil::SpiralPos(i)); },
                       ring[static_cast<std::size_t>(i)]});

  for (const Figure& f : figures) {
    SCOPED_TRACE(f.what);
    const std::vector<float> got = f.actual();
    // Stops the test on a size mismatch, since the loop below indexes both vectors by the same k.
    ASSERT_EQ(got.size(), f.expected.size());
    for (std::size_t k = 0; k < got.size(); ++k)
      EXPECT_NEAR(got[k], f.expected[k], 1e-6f) << "component " << k;
  }
}

// Segment 1 of two: the same twelve triangles as segment 0, eight vertices further on, each
// facing out of its own box, and the mesh drawn is exactly the scaffold.
TEST_F(SpiralKitTest, EachSegmentIsAClosedBoxOfItsOwn) {
  Spiral& two = Scaffold(2);
  const std::vector<int> box = {0, 2, 1, 0, 3, 2, 2, 3, 4, 2, 4, 5, 1, 2, 5, 1, 5, 6,
                                0, 7, 4, 0, 4, 3, 5, 4, 7, 5, 7, 6, 0, 6, 7, 0, 1, 6};
  const std::vector<int>& t = two.GetTriangles();
  ASSERT_EQ(t.size(), 72u);
  for (std::size_t i = 0; i < box.size(); ++i) {
    EXPECT_EQ(t[i], box[i]) << i;
    EXPECT_EQ(t[36 + i], box[i] + 8) << i;
  }
  const std::vector<Vec3>& v = two.GetVertices();
  for (std::size_t i = 0; i < t.size(); i += 3) {
    const Vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
    // The middle of the triangle's own box: the first 36 indices belong to z 0 to 0.8, the rest to
    // 0.8 to 1.6.
    const Vec3 centre(1.0f, 0.15f, i < 36 ? 0.4f : 1.2f);
    // The normal given by the winding must point the same way as the line from the box's middle to
    // the triangle's. For triangle 0 (corners 0, 2, 1) the normal is (0, 0, -0.6) and the offset's
    // z is -0.4, so the product is 0.24. Reversed winding gives a negative value and a triangle
    // without area gives 0, and both fail.
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - centre), 0.0f) << "triangle " << i / 3;
  }

  const engine::Object& o = two.object();
  EXPECT_NE(o.GetComponent<engine::MeshRenderer>(), nullptr);
  const auto drawn = o.GetComponent<engine::MeshFilter>()->drawnMesh();
  // Compares addresses: the filter must draw the scaffold's own mesh object, not an equal copy.
  EXPECT_EQ(drawn.get(), two.GetMesh().get());
  EXPECT_EQ(drawn->positions, v);
  EXPECT_EQ(std::vector<int>(drawn->triangles.begin(), drawn->triangles.end()), t);
  EXPECT_EQ(drawn->normals.size(), v.size());
}

struct QueryCase {
  const char* name;
  int length;  // 0: a scaffold never set up
  float percent;
  Vec3 position, angle;
};

class SpiralQueries : public SpiralKitTest, public ::testing::WithParamInterface<QueryCase> {};

void PrintTo(const QueryCase& c, std::ostream* os) {
  *os << c.name;
}

// Position: entry idx / 4 of the top centre line, (1, 0.3, 0.4 j); angle from vertices idx, idx + 1, idx + 4.
TEST_P(SpiralQueries, AQueryAnswersAPointOnTheTopLineAndNeverFails) {
  const QueryCase& c = GetParam();
  // Belongs to no object, so no set-up has run on it. The query must still answer, with the start
  // of the top line and straight up.
  Spiral unbuilt;
  const Spiral& s = c.length == 0 ? unbuilt : Scaffold(c.length);
  const SpiralPlacementModel p = s.GetPlacementAlongLength(c.percent);
  // A NaN in the answer fails here too, because a NaN difference is never within the tolerance.
  EXPECT_NEAR(glm::distance(p.position, c.position), 0.0f, 1e-6f);
  EXPECT_NEAR(glm::distance(p.angle, c.angle), 0.0f, 1e-5f);
}

const float Nan = std::numeric_limits<float>::quiet_NaN();
// Perpendicular to the plane through corners 0, 1 and 4 of a box, (0, 0, 0), (2, 0, 0) and (0,
// 0.3, 0.8).
const Vec3 FrontFace = glm::normalize(Vec3(0, 0.8f, -0.3f));  // idx at a box's first vertex

// Two segments have 16 vertices, so idx is percent × 16, rounded. 0.15625 gives 2.5, which goes to
// 2 and top line entry 0; 0.21875 gives 3.5, which goes to 4 and entry 1. Both fractions are exact
// in a float, so they really are ties. Results below zero and NaN land on idx 0, and anything past
// the end on idx 16 - 5 = 11, entry 2.
INSTANTIATE_TEST_SUITE_P(
    Queries, SpiralQueries,
    ::testing::Values(
        QueryCase{.name = "BeforeTheScaffoldIsBuilt",
                  .length = 0,
                  .percent = 0.5f,
                  .position = {1, 0.3f, 0},
                  .angle = {0, 1, 0}},
        QueryCase{
            .name = "Halfway", .length = 2, .percent = 0.5f, .position = {1, 0.3f, 0.8f}, .angle = FrontFace},
        QueryCase{.name = "AHalfRoundsToEvenDown",
                  .length = 2,
                  .percent = 0.15625f,
                  .position = {1, 0.3f, 0},
                  .angle = {0, -0.936329f, -0.351123f}},
        QueryCase{.name = "AHalfRoundsToEvenUp",
                  .length = 2,
                  .percent = 0.21875f,
                  .position = {1, 0.3f, 0.4f},
                  .angle = {0, 0, 1}},
        QueryCase{
            .name = "BelowZero", .length = 2, .percent = -3.0f, .position = {1, 0.3f, 0}, .angle = FrontFace},
        QueryCase{
            .name = "NotANumber", .length = 2, .percent = Nan, .position = {1, 0.3f, 0}, .angle = FrontFace},
        QueryCase{.name = "FarPastTheEnd",
                  .length = 2,
                  .percent = 1e30f,
                  .position = {1, 0.3f, 0.8f},
                  .angle = {-1, 0, 0}}),
    [](const ::testing::TestParamInfo<QueryCase>& info) { return std::string(info.param.name); });

// Every index a query can land on gives a unit direction. At 5 and 7 past a multiple of 8 (not in
// the last box) two of the three corners are one point, shared with the next box, and the answer
// is the scaffold's up; the plotter passes it on unchanged.
TEST_F(SpiralKitTest, EveryIndexGivesAUnitDirectionAndTheCoincidingCornersTheScaffoldsUp) {
  const Vec3 up(0, 1, 0);
  // For example, index 5 takes corners 5, 6 and 9, and both 6 and 9 are (2, 0, 0.8); index 7 takes
  // 7, 8 and 11, where 7 and 8 are both (0, 0, 0.8). Such corners span no plane, so no
  // perpendicular can be worked out.
  const struct {
    int length;
    int idx;
    Vec3 angle;
  } cases[] = {{6, 5, up},       {6, 7, up},        {6, 13, up},           {6, 39, up},
               {3, 15, up},      {2, 0, FrontFace}, {2, 4, Vec3(0, 0, 1)}, {2, 6, Vec3(0, 0, 1)},
               {2, 8, FrontFace}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << c.length << ", index " << c.idx);
    Spiral& s = Scaffold(c.length);
    // Inverts the query's scaling: multiplied by the vertex count and rounded, it comes back to
    // idx.
    const float percent = static_cast<float>(c.idx) / static_cast<float>(8 * c.length);
    EXPECT_NEAR(glm::distance(s.GetPlacementAlongLength(percent).angle, c.angle), 0.0f, 1e-5f);
  }
  for (int length : {1, 2, 6}) {
    Spiral& s = Scaffold(length);
    // Runs through the last four indices as well, which the query pulls back to the fifth vertex
    // from the end.
    for (int idx = 0; idx < 8 * length; ++idx) {
      const Vec3 a =
          s.GetPlacementAlongLength(static_cast<float>(idx) / static_cast<float>(8 * length)).angle;
      ASSERT_TRUE(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z)) << length << " " << idx;
      EXPECT_NEAR(glm::length(a), 1.0f, 1e-5f) << length << " " << idx;
    }
  }
  // The plotter's query of the same place, as a caller of the kit makes it: 6 segments, 0.1.
  engine::Object& o = h.scene().CreateObject("Plotted");
  o.AddComponent<SpiralPlotter>();
  o.GetComponent<Spiral>()->UpdateLength(6);
  // 0.1 × 48 vertices is 4.8, which rounds to index 5, one of the coinciding corners.
  EXPECT_NEAR(glm::distance(o.GetComponent<SpiralPlotter>()->GetSpiralPlacement(0.1f).angle, up), 0.0f,
              1e-6f);
}

TEST_F(SpiralKitTest, FindObjectsWithTagSearchesBelowDepthFirst) {
  engine::Scene& scene = h.scene();
  engine::Object& root = scene.CreateObject("Root");
  root.SetTag("Coin");  // never tested itself
  // The return type is spelled out because a deduced one would drop the reference.
  auto make = [&](const char* name, engine::Object& parent, const char* tag) -> engine::Object& {
    engine::Object& o = scene.CreateObject(name, &parent);
    o.SetTag(tag);
    return o;
  };
  engine::Object& a = make("A", root, "Coin");
  make("A1", a, "Coin");
  engine::Object& a2 = make("A2", a, "Untagged");
  make("A2x", a2, "Coin");
  make("B", root, "Trap");
  make("C", root, "Coin").SetActive(false);  // inactive objects count
  make("D", root, "Coin");
  // No frame runs between this and the search, so a destroyed object has to be left out at once.
  scene.Destroy(*root.FindChild("D"));

  std::vector<std::string> names;
  for (const engine::Object* o : MathUtil::FindObjectsWithTag(root.transform(), "Coin"))
    names.push_back(o->name());
  // A parent comes before its children. A2 does not match, yet the search still goes below it and
  // finds A2x.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "A1", "A2x", "C"}));
  EXPECT_TRUE(MathUtil::FindObjectsWithTag(root.transform(), "Ground").empty());
}

}  // namespace
