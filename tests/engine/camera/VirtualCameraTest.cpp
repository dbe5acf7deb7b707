/*
 * Checks how a virtual camera component drives the object tagged MainCamera from a follow target
 * and a look-at target. The fixture makes one player serve as both targets; a test moves it or
 * changes the component's body, aim or noise settings, runs frames on the harness, then compares
 * the main camera's transform with a pose worked out by hand. Poses are read only after a frame
 * has run. The last test needs no scene and checks the LookRotation helper alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "support/Harness.h"
#include "support/Near.h"

namespace {

using engine::Vec3;
using engine::VirtualCamera;
using testing_support::Near;

class VirtualCameraTest : public ::testing::Test {
 protected:
  VirtualCameraTest() {
    mainCamera.SetTag("MainCamera");
    rig.SetTag("VCAM");
    vcam.SetFollow(&player.transform());
    vcam.SetLookAt(&player.transform());
    // Damping and noise keep their defaults here, and the tests that expect the full offset after
    // a single frame depend on that.
    vcam.body().followOffset = Vec3(-10, 20, -2.5f);
  }

  // Must stay the first member: the references below are initialised in declaration order from
  // objects created in its scene.
  testing_support::Harness h;
  engine::Object& mainCamera = h.scene().CreateObject("Main Camera");
  engine::Object& rig = h.scene().CreateObject("Virtual Camera");
  engine::Object& player = h.scene().CreateObject("Player");
  VirtualCamera& vcam = rig.AddComponent<VirtualCamera>();
};

TEST_F(VirtualCameraTest, FollowsWithItsOffsetAndLooksAtTheTarget) {
  player.transform().SetPosition(Vec3(3, 0, 4));
  h.Frames(1);
  // Target plus offset: 3 - 10 = -7, 0 + 20 = 20, 4 - 2.5 = 1.5.
  EXPECT_TRUE(Near(mainCamera.transform().position(), Vec3(-7, 20, 1.5f)));
  // Looking down towards +x at the target: forward along the offset's opposite.
  EXPECT_TRUE(Near(mainCamera.transform().forward(), glm::normalize(Vec3(10, -20, 2.5f))));
  // +z is on the left of the screen, -z on the right.
  EXPECT_LT(mainCamera.transform().right().z, 0.0f);
  EXPECT_GT(mainCamera.transform().up().y, 0.0f);

  player.transform().SetPosition(Vec3(20, 1, 4));
  h.Frames(1);
  EXPECT_TRUE(Near(mainCamera.transform().position(), Vec3(10, 21, 1.5f)));
  // The rig's own transform carries the same pose (no noise).
  EXPECT_TRUE(Near(rig.transform().position(), Vec3(10, 21, 1.5f)));
}

TEST_F(VirtualCameraTest, AimOffsetRaisesThePointLookedAt) {
  vcam.aim().trackedObjectOffset = Vec3(0, 5, 0);
  h.Frames(1);
  // The aim point is (0, 5, 0) and the camera stands at (-10, 20, -2.5), so it looks along (10,
  // -15, 2.5).
  EXPECT_TRUE(Near(mainCamera.transform().forward(), glm::normalize(Vec3(10, -15, 2.5f))));
}

TEST_F(VirtualCameraTest, WithoutAFollowTargetItStaysAndKeepsLooking) {
  h.Frames(1);
  // SetFollow is also called with a transform pointer, so the cast says which kind of null is
  // meant.
  vcam.SetFollow(static_cast<engine::Object*>(nullptr));
  player.transform().SetPosition(Vec3(30, 0, 0));
  h.Frames(3);
  EXPECT_TRUE(Near(mainCamera.transform().position(), Vec3(-10, 20, -2.5f)));
  // Only the follow target was cleared, so the view still turns to the player: (30, 0, 0) minus
  // the unmoved (-10, 20, -2.5).
  EXPECT_TRUE(Near(mainCamera.transform().forward(), glm::normalize(Vec3(40, -20, 2.5f))));
  // A destroyed follow target is the same as none.
  vcam.SetFollow(&player);
  // This frame must run before the destroy, so that the camera reaches 30 - 10 = 20 on x, the
  // place it then has to keep.
  h.Frames(1);
  h.scene().Destroy(player);
  h.Frames(1);
  EXPECT_TRUE(Near(mainCamera.transform().position(), Vec3(20, 20, -2.5f)));
}

TEST_F(VirtualCameraTest, DampingApproachesTheTargetWithoutOvershoot) {
  h.Frames(1);
  vcam.body().damping = Vec3(0.5f);
  player.transform().SetPosition(Vec3(10, 0, 0));
  // The first frame was undamped, so this is -10; with the player at x = 10 the camera now heads
  // for 10 - 10 = 0.
  float lastX = mainCamera.transform().position().x;
  h.Frames(1);
  EXPECT_GT(mainCamera.transform().position().x, lastX);
  EXPECT_LT(mainCamera.transform().position().x, 0.0f);  // not there yet
  for (int i = 0; i < 300; ++i) {
    h.Frames(1);
    const float x = mainCamera.transform().position().x;
    // Equality is allowed because the steps shrink near the goal and may become too small to
    // change a float.
    EXPECT_GE(x, lastX);
    EXPECT_LE(x, 0.0f);
    lastX = x;
  }
  EXPECT_NEAR(lastX, 0.0f, 1e-3f);
}

TEST_F(VirtualCameraTest, NoiseIsZeroWithoutGainAndBoundedAndRepeatableWithIt) {
  h.Frames(1);
  const Vec3 rest = mainCamera.transform().position();
  vcam.noise().frequencyGain = 1.0f;  // amplitude 0: nothing moves
  h.Frames(30);
  EXPECT_TRUE(Near(mainCamera.transform().position(), rest, 0.0f));
  EXPECT_EQ(vcam.noisePosition(), Vec3(0.0f));

  // Each call builds its own harness, so runs share no state and differ only in the seed. The
  // target stays at the origin, so what is left after subtracting the follow offset is the noise
  // alone.
  auto shake = [](std::uint32_t seed) {
    testing_support::Harness run;
    engine::Object& cam = run.scene().CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    engine::Object& target = run.scene().CreateObject("Target");
    auto& v = run.scene().CreateObject("Rig").AddComponent<VirtualCamera>();
    v.SetFollow(&target);
    v.SetLookAt(&target);
    v.body().followOffset = Vec3(-10, 20, -2.5f);
    v.noise().amplitudeGain = 2.0f;
    v.noise().frequencyGain = 0.5f;
    v.noise().seed = seed;
    std::vector<Vec3> path;
    for (int i = 0; i < 240; ++i) {
      run.Frames(1);
      path.push_back(cam.transform().position() - Vec3(-10, 20, -2.5f));
    }
    return path;
  };
  const std::vector<Vec3> a = shake(1);
  const std::vector<Vec3> again = shake(1);
  const std::vector<Vec3> other = shake(2);
  EXPECT_EQ(a, again);
  EXPECT_NE(a, other);
  float largest = 0.0f;
  float largestStep = 0.0f;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // At most gain × the profile's amplitude on each camera axis: 2 × 0.25 × √3 in all.
    EXPECT_LE(glm::length(a[i]), 2.0f * 0.25f * 1.7321f);
    largest = std::max(largest, glm::length(a[i]));
    if (i > 0) largestStep = std::max(largestStep, glm::length(a[i] - a[i - 1]));
  }
  EXPECT_GT(largest, 0.05f);     // it does shake
  EXPECT_LT(largestStep, 0.1f);  // smoothly
}

TEST_F(VirtualCameraTest, LookRotationIsLeftHanded) {
  struct Case {
    Vec3 forward, right;
  };
  const Case cases[] = {
      {.forward = Vec3(0, 0, 1), .right = Vec3(1, 0, 0)},
      {.forward = Vec3(1, 0, 0), .right = Vec3(0, 0, -1)},
      {.forward = Vec3(0, 0, -1), .right = Vec3(-1, 0, 0)},
      {.forward = Vec3(0, -1, 0), .right = Vec3(1, 0, 0)},  // straight down still gives a rotation
  };
  for (const Case& c : cases) {
    // The factor 3 shows that the direction need not have unit length.
    const engine::Quat q = engine::LookRotation(c.forward * 3.0f);
    EXPECT_TRUE(Near(q * Vec3(0, 0, 1), c.forward));
    EXPECT_TRUE(Near(q * Vec3(1, 0, 0), c.right));
  }
  EXPECT_EQ(engine::LookRotation(Vec3(0.0f)), engine::IdentityQuat());
}

}  // namespace
