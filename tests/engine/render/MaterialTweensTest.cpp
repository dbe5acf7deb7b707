/*
 * Drives colour tweens on mesh renderers through simulated frames and checks the colours that are
 * then drawn. The fixture installs the Tweens module in the engine, TweenColor starts a tween on a
 * renderer, and Run moves time on before the results are read from drawnMaterial.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RenderFixture.h"
#include "engine/render/MaterialTweens.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"

namespace {

using namespace render_test;
using engine::MeshRenderer;

class MaterialTweensTest : public RenderTest {
 protected:
  // Turns seconds into whole frames at 60 to the second, rounding to the nearest: Run(0.25) asks
  // for 15 frames.
  void Run(double seconds) { h.Frames(static_cast<int>(std::lround(seconds * 60.0))); }
  engine::Tweens& tweens = h.engine().EmplaceModule<engine::Tweens>(h.engine());
};

// Halfway through, the colour stands at the eased halfway point; the neighbour that shares the
// material keeps its own colour, and the end is exact.
TEST_F(MaterialTweensTest, AColourRunsToItsEndOnTheRenderersOwnCopy) {
  auto wall = MakeMaterial("Toon", Color(0, 0, 0, 1));
  auto& r = *AddMesh("A", {0, 0, 0}, wall).GetComponent<MeshRenderer>();
  auto& neighbour = *AddMesh("B", {0, 0, 2}, wall).GetComponent<MeshRenderer>();
  int completed = 0;
  engine::TweenColor(r, Color(1, 0.5f, 0, 0), 1.0f, [&] { ++completed; }).SetEase(engine::Ease::Linear);
  engine::TweenColor(r, "_OutlineColor", Color(0, 0, 1, 1), 1.0f);

  Run(0.5);
  const Color half = r.drawnMaterial(0)->color();
  // Alpha runs down from 1 to 0 while green climbs to 0.5, hence 0.5 and 0.25 here. One frame
  // moves a channel by at most 1/60, about 0.017, so the tolerance allows for being a frame off.
  EXPECT_NEAR(half.r, 0.5f, 0.02f);
  EXPECT_NEAR(half.g, 0.25f, 0.02f);
  EXPECT_NEAR(half.a, 0.5f, 0.02f);
  EXPECT_EQ(neighbour.drawnMaterial(0)->color(), Color(0, 0, 0, 1));
  EXPECT_EQ(completed, 0);

  // This brings the total to 1.1 seconds, past the end of both one-second tweens.
  Run(0.6);
  EXPECT_EQ(r.drawnMaterial(0)->color(), Color(1, 0.5f, 0, 0));
  EXPECT_EQ(r.drawnMaterial(0)->GetColor("_OutlineColor"), Color(0, 0, 1, 1));
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(wall->color(), Color(0, 0, 0, 1));
}

TEST_F(MaterialTweensTest, ATweenEndsSilentlyWithItsRendererAndStopsWhereItStands) {
  auto& gone =
      *AddMesh("Gone", {0, 0, 0}, MakeMaterial("Toon", Color(0, 0, 0, 1))).GetComponent<MeshRenderer>();
  auto& stopped =
      *AddMesh("Stopped", {0, 0, 2}, MakeMaterial("Toon", Color(0, 0, 0, 1))).GetComponent<MeshRenderer>();
  int completed = 0;
  engine::TweenColor(gone, Color(1, 1, 1, 1), 1.0f, [&] { ++completed; });
  engine::TweenColor(stopped, Color(1, 1, 1, 1), 1.0f, [&] { ++completed; });
  Run(0.25);
  scene().Destroy(gone.object());
  const Color now = stopped.drawnMaterial(0)->color();
  // The returned 1 is the number of tweens stopped, the single one started on this renderer.
  EXPECT_EQ(engine::StopTweens(stopped), 1);
  Run(1.0);
  EXPECT_EQ(stopped.drawnMaterial(0)->color(), now);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

}  // namespace
