// The strip a bend rolls up, along each of the three axes.

#include <gtest/gtest.h>

#include <string>

#include "engine/deform/StripMesh.h"
#include "engine/render/Mesh.h"

namespace {

using engine::StripRun;
using engine::Vec3;

// The strip starts at 0 along its run and is centred on the other two axes. From one run to the
// next the axes change places in a cycle (thickness x, width y, run z becomes y, z, x), which is a
// rotation and so keeps the winding.
struct RunCase {
  const char* name;
  StripRun run;
  Vec3 min, max;  // of a strip 4 long, 1 wide, 0.2 thick
  Vec3 facing;    // of the one surface of a strip of no thickness
};

class StripRuns : public ::testing::TestWithParam<RunCase> {};

// Every triangle winds clockwise seen from the side its normals face, as the renderer draws them.
void ExpectFrontsFaceTheNormals(const engine::Mesh& m) {
  // Corners (0,0,0), (0,1,0), (0,0,1) give a front of (1,0,0), which agrees with a normal along
  // +x; swapping two corners flips the sign. The test is strict, so a triangle with no area fails
  // too.
  for (std::size_t i = 0; i < m.triangles.size(); i += 3) {
    const std::uint32_t a = m.triangles[i], b = m.triangles[i + 1], c = m.triangles[i + 2];
    const Vec3 front = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    EXPECT_GT(glm::dot(front, m.normals[a]), 0.0f) << "triangle " << i / 3;
  }
}

TEST_P(StripRuns, TheStripLiesAlongItsRunWithItsFacesOutwards) {
  const RunCase& c = GetParam();
  // The values go by position: length, width, thickness, segments, run. Reordering the fields of
  // the shape would change their meaning here.
  const engine::Mesh box = engine::BuildStripMesh({4.0f, 1.0f, 0.2f, 8, c.run});
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(box.bounds().min()[k], c.min[k], 1e-6f) << k;
    EXPECT_NEAR(box.bounds().max()[k], c.max[k], 1e-6f) << k;
  }
  ExpectFrontsFaceTheNormals(box);

  // Without thickness there is a single surface, so one normal must hold at every point, compared
  // exactly.
  const engine::Mesh sheet = engine::BuildStripMesh({4.0f, 1.0f, 0.0f, 8, c.run});
  for (const Vec3& n : sheet.normals)
    EXPECT_EQ(n, c.facing);
  ExpectFrontsFaceTheNormals(sheet);
}

INSTANTIATE_TEST_SUITE_P(Runs, StripRuns,
                         ::testing::Values(RunCase{.name = "Z",
                                                   .run = StripRun::Z,
                                                   .min = {-0.1f, -0.5f, 0},
                                                   .max = {0.1f, 0.5f, 4},
                                                   .facing = {1, 0, 0}},
                                           RunCase{.name = "X",
                                                   .run = StripRun::X,
                                                   .min = {0, -0.1f, -0.5f},
                                                   .max = {4, 0.1f, 0.5f},
                                                   .facing = {0, 1, 0}},
                                           RunCase{.name = "Y",
                                                   .run = StripRun::Y,
                                                   .min = {-0.5f, 0, -0.1f},
                                                   .max = {0.5f, 4, 0.1f},
                                                   .facing = {0, 0, 1}}),
                         [](const ::testing::TestParamInfo<RunCase>& info) {
                           // The name becomes part of the test's name, so it must be unique among
                           // the cases and hold only letters, digits or underscores.
                           return std::string(info.param.name);
                         });

}  // namespace
