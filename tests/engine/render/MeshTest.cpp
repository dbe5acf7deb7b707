/*
 * Checks mesh geometry and who owns it: the built-in primitives, meshes built through Set, and the
 * MeshFilter that hands them out. The primitive tests run once per shape and compare winding,
 * normals and bounds. The Mesh tests follow the version number, which has to rise with every
 * accepted change and stay put when Set refuses its input. The MeshFilter test shows that writing
 * to an own mesh leaves the shared primitive as it was.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Errors.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace {

using engine::Mesh;
using engine::Vec3;

struct PrimitiveCase {
  const char* name;
  Vec3 size;
  bool closed;  // a solid: every face points away from the centre
};

// GoogleTest finds this overload by argument lookup and prints the shape's name instead of the raw
// bytes of the struct.
void PrintTo(const PrimitiveCase& c, std::ostream* os) {
  *os << c.name;
}

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

// Every triangle winds clockwise seen from the side it faces (the renderer culls the others),
// and the stored normals agree with the winding.
TEST_P(PrimitiveTest, FacesWindClockwiseFromOutsideAndNormalsAgree) {
  const PrimitiveCase& c = GetParam();
  const auto mesh = Mesh::Primitive(c.name);
  ASSERT_NE(mesh, nullptr);
  // Has to pass before the loop below, which uses the indices on positions and normals without a
  // check of its own.
  ASSERT_NO_THROW(mesh->Validate());
  ASSERT_FALSE(mesh->triangles.empty());
  EXPECT_NEAR(mesh->bounds().size().x, c.size.x, 1e-4f);
  EXPECT_NEAR(mesh->bounds().size().y, c.size.y, 1e-4f);
  EXPECT_NEAR(mesh->bounds().size().z, c.size.z, 1e-4f);
  EXPECT_NEAR(glm::length(mesh->bounds().center), 0.0f, 1e-4f);
  for (std::size_t i = 0; i < mesh->triangles.size(); i += 3) {
    const Vec3 a = mesh->positions[mesh->triangles[i]], b = mesh->positions[mesh->triangles[i + 1]],
               d = mesh->positions[mesh->triangles[i + 2]];
    // For a clockwise triangle this product points towards the viewer: (0,0,0), (0,2,0), (1,0,0)
    // gives (0,0,-2), towards someone on the -z side. A triangle without area gives zero and fails
    // the strict comparison below.
    const Vec3 face = glm::cross(b - a, d - a);
    const Vec3 normal = mesh->normals[mesh->triangles[i]];
    EXPECT_GT(glm::dot(face, normal), 0.0f) << c.name << " triangle " << i / 3;
    // The mean of the corners is also the direction from the centre, as the bounds were found to
    // be centred on the origin. The flat shapes contain the origin, so for them the product would
    // be zero.
    if (c.closed) {
      EXPECT_GT(glm::dot(face, (a + b + d) / 3.0f), 0.0f) << c.name << " triangle " << i / 3;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, PrimitiveTest,
    ::testing::Values(PrimitiveCase{.name = "Cube", .size = {1, 1, 1}, .closed = true},
                      PrimitiveCase{.name = "Quad", .size = {1, 1, 0}, .closed = false},
                      PrimitiveCase{.name = "Plane", .size = {10, 0, 10}, .closed = false},
                      PrimitiveCase{.name = "Sphere", .size = {1, 1, 1}, .closed = true},
                      PrimitiveCase{.name = "Cylinder", .size = {1, 2, 1}, .closed = true},
                      PrimitiveCase{.name = "Capsule", .size = {1, 2, 1}, .closed = true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshTest, TheQuadFacesACameraLookingAlongPlusZ) {
  const auto quad = Mesh::Primitive("Quad");
  for (const Vec3& n : quad->normals)
    EXPECT_EQ(n, Vec3(0, 0, -1));
  EXPECT_EQ(Mesh::Primitive("Teapot"), nullptr);
}

TEST(MeshTest, BuiltMeshesGetNormalsBoundsAndANewVersionOnEveryChange) {
  Mesh m("Built");
  const auto v0 = m.version();
  // One triangle, clockwise seen from -z.
  m.Set({{0, 0, 0}, {0, 2, 0}, {1, 0, 0}}, {0, 1, 2});
  EXPECT_GT(m.version(), v0);
  ASSERT_EQ(m.normals.size(), 3u);
  for (const Vec3& n : m.normals)
    EXPECT_EQ(n, Vec3(0, 0, -1));
  EXPECT_EQ(m.bounds().min(), Vec3(0, 0, 0));
  EXPECT_EQ(m.bounds().max(), Vec3(1, 2, 0));

  const auto v1 = m.version();
  // A direct write to positions is announced with MarkChanged. The new height is looked for in the
  // bounds only after RecalculateBounds, which raises the version once more.
  m.positions[1].y = 4;
  m.MarkChanged();
  EXPECT_GT(m.version(), v1);
  const auto v2 = m.version();
  m.RecalculateBounds();
  EXPECT_GT(m.version(), v2);
  EXPECT_EQ(m.bounds().max(), Vec3(1, 4, 0));

  // A copy is another mesh to the GPU caches.
  const Mesh copy = m;
  EXPECT_NE(copy.id(), m.id());
  EXPECT_EQ(copy.positions, m.positions);
}

TEST(MeshTest, ABadMeshIsRefusedAndTheOldOneKept) {
  struct Case {
    const char* what;
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> triangles;
    std::vector<Vec3> normals;
    const char* parameter;
  };
  // Each case breaks one rule: index 3 where three positions allow 0 to 2, two indices where a
  // multiple of three is needed, and one normal for three positions.
  const std::vector<Case> cases = {
      {.what = "an index past the positions",
       .positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
       .triangles = {0, 1, 3},
       .normals = {},
       .parameter = "triangles"},
      {.what = "a partial triangle",
       .positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
       .triangles = {0, 1},
       .normals = {},
       .parameter = "triangles"},
      {.what = "normals of another count",
       .positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
       .triangles = {0, 1, 2},
       .normals = {{0, 0, 1}},
       .parameter = "normals"},
  };
  for (const Case& c : cases) {
    Mesh m("Kept");
    m.Set({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2});
    const auto before = m.positions;
    const auto version = m.version();
    try {
      m.Set(c.positions, c.triangles, c.normals);
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const engine::ArgumentOutOfRange& e) {
      EXPECT_EQ(e.parameter(), c.parameter) << c.what;
    }
    // A refused Set must leave both the data and the version alone, so the input has to be checked
    // before anything is stored.
    EXPECT_EQ(m.positions, before) << c.what;
    EXPECT_EQ(m.version(), version) << c.what;
  }
}

TEST(MeshFilterTest, AnOwnMeshIsACopyThatLeavesTheSharedOneAlone) {
  engine::MeshFilter a;
  a.SetSharedMesh(Mesh::Primitive("Cube"));
  EXPECT_FALSE(a.hasOwnMesh());
  // Primitive returns the same object for the same name, which is why the pointers can be compared
  // here and below.
  EXPECT_EQ(a.drawnMesh(), Mesh::Primitive("Cube"));

  // The first mesh() call makes the copy. Without it the write below would deform the cube of
  // everyone who shares it.
  Mesh& own = a.mesh();
  own.positions[0] = Vec3(5, 5, 5);
  own.MarkChanged();
  EXPECT_TRUE(a.hasOwnMesh());
  EXPECT_NE(a.drawnMesh(), Mesh::Primitive("Cube"));
  EXPECT_NE(Mesh::Primitive("Cube")->positions[0], Vec3(5, 5, 5));

  // A placed copy deforms on its own.
  engine::MeshFilter b(a);
  b.mesh().positions[0] = Vec3(7, 7, 7);
  // The filter b was copied while a had its own mesh; if both held the same one, this would read
  // 7.
  EXPECT_EQ(a.mesh().positions[0], Vec3(5, 5, 5));

  // Going back to a shared mesh drops the own one.
  a.SetSharedMesh(Mesh::Primitive("Sphere"));
  EXPECT_FALSE(a.hasOwnMesh());
  EXPECT_EQ(a.drawnMesh(), Mesh::Primitive("Sphere"));
}

}  // namespace
