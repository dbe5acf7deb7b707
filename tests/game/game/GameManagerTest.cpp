/*
 * Checks the logical display size and frame settings that GameManager gives the engine's screen
 * once it is added to a scene, across several device sizes.
 */
#include "game/GameManager.h"

#include <gtest/gtest.h>

#include "support/Harness.h"

namespace {

TEST(GameManager, TheDisplayIs720WideWithTheScreensAspect) {
  // The expected height is 720 * h / w as a whole number: 1170 x 2532 gives 1558.15, so 1558.
  const struct {
    int w, h, height;
  } cases[] = {
      {1080, 2340, 1560}, {1080, 1920, 1280}, {1440, 3200, 1600}, {720, 1280, 1280}, {1170, 2532, 1558}};
  for (const auto& c : cases) {
    testing_support::Harness h;
    h.engine().screen().SetDevice(c.w, c.h, {0, 0, static_cast<float>(c.w), static_cast<float>(c.h)});
    h.scene().CreateObject("Game").AddComponent<GameManager>();
    const engine::Screen& s = h.engine().screen();
    EXPECT_EQ(s.width, 720);
    EXPECT_EQ(s.height, c.height) << c.w << "x" << c.h;
    EXPECT_EQ(s.vSyncCount, 0);
    EXPECT_EQ(s.targetFrameRate, 60);
    EXPECT_EQ(s.refreshRate, 60);
  }
}

}  // namespace
