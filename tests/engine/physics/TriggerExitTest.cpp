// A trigger that slides off a box stops touching it on the step its edge passes the box's, not
// when the pair leaves the broadphase: the character's probes decide where it stops by this.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

struct Slide {
  friend void PrintTo(const Slide& c, std::ostream* os) { *os << c.name; }
  const char* name;
  float step;     // how far the probe moves each physics step
  Vec3 boxScale;  // the box's object scale; its collider size makes it 0.9 across either way
  Vec3 colliderSize;
};

class TriggerExitTest : public PhysicsTest, public ::testing::WithParamInterface<Slide> {};

TEST_P(TriggerExitTest, EachBoxTouchesExactlyWhileItOverlaps) {
  const Slide& c = GetParam();
  std::vector<Object*> cells;
  for (int i = 0; i < 3; ++i) {
    Object& cell = Make("Cell" + std::to_string(i), Vec3(2.0f + static_cast<float>(i), -0.5f, 0.0f));
    cell.transform().SetLocalScale(c.boxScale);
    Box(cell, c.colliderSize, true);
    cells.push_back(&cell);
  }
  // A thin, tall probe on a kinematic body, as the move controller carries them.
  Object& controller = Make("Controller", Vec3(0.0f, -0.5f, 0.0f));
  Body(controller, true);
  Object& probe = Make("Probe", Vec3(0.0f, -0.5f, 0.0f), &controller);
  Box(probe, Vec3(0.2f, 1.6f, 0.6f), true);

  int checked = 0;
  while (controller.transform().position().x < 5.0f) {
    controller.transform().SetPosition(controller.transform().position() + Vec3(c.step, 0, 0));
    Step();
    const float x = controller.transform().position().x;
    for (int i = 0; i < 3; ++i) {
      // Apart by the gap between the probe's and the cell's nearest sides; below 0 they overlap.
      const float gap = std::fabs(x - (2.0f + static_cast<float>(i))) - (0.1f + 0.45f);
      if (std::fabs(gap) < 1e-3f) continue;  // touching faces: either answer will do
      EXPECT_EQ(Of(*cells[static_cast<std::size_t>(i)]).triggers, gap < 0.0f ? 1 : 0)
          << "cell " << i << " with the probe at " << x;
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
  for (Object* cell : cells) {
    EXPECT_EQ(Of(*cell).triggerBegins, 1);
    EXPECT_EQ(Of(*cell).triggerEnds, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, TriggerExitTest,
    ::testing::Values(Slide{"GroundTileSlowly", 0.01f, Vec3(1), Vec3(0.9f, 1.0f, 0.9f)},
                      Slide{"GroundTileAtRunningSpeed", 0.24f, Vec3(1), Vec3(0.9f, 1.0f, 0.9f)},
                      Slide{"ScaledSlabSlowly", 0.01f, Vec3(0.9f, 0.3f, 0.9f), Vec3(1.0f, 2.0f, 1.0f)},
                      Slide{"ScaledSlabAtRunningSpeed", 0.24f, Vec3(0.9f, 0.3f, 0.9f),
                            Vec3(1.0f, 2.0f, 1.0f)}),
    [](const auto& info) { return std::string(info.param.name); });

// A level's cells go into the grid by the hundred and leave together or one by one; whatever is
// left, a probe over a cell touches that cell and nothing else, and over an emptied place nothing.
TEST_F(PhysicsTest, APartlyTakenDownLevelIsFoundCellByCell) {
  constexpr int Side = 20;
  std::vector<Object*> cells;
  auto place = [&](int x, int z) {
    Object& cell = Make("Cell", Vec3(static_cast<float>(x), 0.0f, static_cast<float>(z)));
    Box(cell, Vec3(0.9f, 1.0f, 0.9f), true);
    cells.push_back(&cell);
  };
  for (int x = 0; x < Side; ++x) {
    for (int z = 0; z < Side; ++z)
      place(x, z);
  }
  Object& controller = Make("Controller", Vec3(-5.0f, 0.0f, 0.0f));
  Body(controller, true);
  Object& probe = Make("Probe", Vec3(-5.0f, 0.0f, 0.0f), &controller);
  Box(probe, Vec3(0.2f, 0.2f, 0.2f), true);
  Step();

  // All but the cells of one diagonal go, then cells come back where the rest of the first row stood.
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i % (Side + 1) != 0) scene.Destroy(*cells[i]);
  }
  scene.FlushDestroyed();
  for (int z = 1; z < Side; ++z)
    place(0, z);
  auto standing = [&](int x, int z) { return x == z || (x == 0 && z > 0); };

  for (int x = -1; x <= Side; ++x) {
    for (int z = -1; z <= Side; ++z) {
      controller.transform().SetPosition(Vec3(static_cast<float>(x), 0.0f, static_cast<float>(z)));
      Step();
      const bool inside = x >= 0 && z >= 0 && x < Side && z < Side;
      EXPECT_EQ(Of(probe).triggers, inside && standing(x, z) ? 1 : 0) << "over " << x << ", " << z;
    }
  }
}

}  // namespace
}  // namespace physics_test
