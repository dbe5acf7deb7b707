// The roll's size steps: the set-up shape, one step per unit gained or spent, and the mesh that
// the modifiers deform from them.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/deform/BendModifier.h"
#include "engine/deform/ModifierStack.h"
#include "engine/deform/ScaleModifier.h"
#include "engine/deform/StripMesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "roll/SpiralNew.h"
#include "support/Harness.h"

namespace {

class SpiralNewTest : public ::testing::Test {
 protected:
  testing_support::Harness h;
  engine::Tweens& tweens = h.engine().EmplaceModule<engine::Tweens>(h.engine());
  engine::Object& roll = MakeRoll();
  SpiralNew& spiral = *roll.GetComponent<SpiralNew>();

  // As the player template has it: a strip mesh, a renderer that starts off, the roll component.
  engine::Object& MakeRoll() {
    engine::Object& o = h.scene().CreateObject("Roll");
    o.SetTag("Spiral");
    o.AddComponent<engine::MeshFilter>();
    auto& strip = o.AddComponent<engine::StripMesh>();
    strip.shape = {40.0f, 1.6f, 0.14f, 200};
    strip.OnCreate();  // content reads the shape before creation; here it was set after
    o.AddComponent<engine::MeshRenderer>().SetEnabled(false);
    o.AddComponent<SpiralNew>();
    h.Frames(1);
    return o;
  }
  // Long enough for every 0.1 s step to complete.
  void Settle() { h.Frames(8); }
  float scaleZ() const { return spiral.scaleController().scale().z; }
  float radius() const { return spiral.bendController().radius(); }
  float tilt() const { return spiral.bendController().gizmoRotation().x; }
};

TEST_F(SpiralNewTest, SetUpShowsTheRollAndInstallsItsModifiers) {
  EXPECT_TRUE(roll.GetComponent<engine::MeshRenderer>()->enabled());
  ASSERT_NE(roll.GetComponent<engine::ModifierStack>(), nullptr);
  const std::vector<engine::Modifier*> order = engine::ModifiersOf(roll);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], &spiral.scaleController());
  EXPECT_EQ(order[1], &spiral.bendController());
  EXPECT_EQ(spiral.scaleController().scale(), engine::Vec3(1.0f, 0.5f, 0.1f));
  const engine::BendModifier& bend = spiral.bendController();
  EXPECT_TRUE(bend.useRadius());
  EXPECT_FLOAT_EQ(bend.radius(), -1.0f);
  EXPECT_FLOAT_EQ(bend.direction(), 90.0f);
  EXPECT_EQ(bend.axis(), engine::BendAxis::Y);
  EXPECT_EQ(bend.gizmoRotation(), engine::Vec3(1.2f, 0.0f, 0.0f));
}

struct StepCase {
  const char* name;
  std::vector<bool> calls;  // true: a unit gained
  float scaleZ, radius, tilt;
};

class SpiralSteps : public SpiralNewTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SpiralSteps, EachUnitMovesTheShapeByOneStep) {
  for (bool add : GetParam().calls) {
    spiral.UpdateSpiralSize(add);
    Settle();
  }
  EXPECT_NEAR(scaleZ(), GetParam().scaleZ, 1e-6f);
  EXPECT_NEAR(radius(), GetParam().radius, 1e-6f);
  EXPECT_NEAR(tilt(), GetParam().tilt, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Roll, SpiralSteps,
    ::testing::Values(
        StepCase{.name = "OneGain", .calls = {true}, .scaleZ = 0.135f, .radius = -1.095f, .tilt = 0.8f},
        StepCase{
            .name = "GainThenSpend", .calls = {true, false}, .scaleZ = 0.1f, .radius = -1.0f, .tilt = 0.8f},
        StepCase{.name = "OneSpend", .calls = {false}, .scaleZ = 0.065f, .radius = -0.905f, .tilt = 0.8f},
        StepCase{.name = "TenGains",
                 .calls = std::vector<bool>(10, true),
                 .scaleZ = 0.45f,
                 .radius = -1.95f,
                 .tilt = 0.8f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpiralNewTest, TheRadiusReadRightAfterACallIsTheOneBeforeIt) {
  spiral.UpdateSpiralSize(true);
  EXPECT_FLOAT_EQ(radius(), -1.0f);
  h.Frames(3);  // 0.05 s: halfway
  EXPECT_NEAR(radius(), -1.0475f, 0.01f);
}

TEST_F(SpiralNewTest, TheStepsCarryTheirIds) {
  spiral.UpdateSpiralSize(true);
  for (const char* id : {"asd1", "asd2", "asd3"})
    EXPECT_TRUE(tweens.IsTweening(engine::TweenId(id))) << id;
}

// What the player sees: a roll that grows thicker and longer as material is gathered.
TEST_F(SpiralNewTest, TheDrawnRollGrowsWithTheMaterial) {
  auto& filter = *roll.GetComponent<engine::MeshFilter>();
  const engine::Vec3 flat = filter.sharedMesh()->bounds().size();
  const engine::Vec3 before = filter.drawnMesh()->bounds().size();
  // Set up, the strip is already curled: far shorter than it is long.
  EXPECT_LT(before.z, flat.z * 0.2f);
  for (int i = 0; i < 10; ++i) {
    spiral.UpdateSpiralSize(true);
    Settle();
  }
  const engine::Vec3 after = filter.drawnMesh()->bounds().size();
  // The curl lies across the strip's thickness and length (x and z).
  EXPECT_GT(after.x, before.x * 1.5f);
  EXPECT_GT(after.z, before.z * 1.5f);
}

}  // namespace
