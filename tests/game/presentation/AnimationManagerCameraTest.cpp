/*
 * Checks what the animation manager does to the virtual camera's follow offset, aim offset and
 * noise gains. Offsets set directly are measured from fixed initial values, while animated ones go
 * through a record that captures its start at the call, is advanced by ticks and calls back in the
 * tick after its clock is full. The shake is separate from the records and has its own cool-down.
 * The last test builds its own scene, in which the rig has no camera.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "AnimationManagerFixture.h"
#include "engine/core/ComponentType.h"
#include "presentation/AnimationManager.h"

namespace {

using animation_testing::AnimationManagerTest;
using engine::Vec3;
using testing_support::Near;

// The rest offsets that the manager writes at creation; resets go back to them and camera offsets
// are added to them.
const Vec3 InitialBody(-10, 20, -2.5f);
const Vec3 InitialAim(0, 5, 0);

TEST_F(AnimationManagerTest, CreationPutsTheRigAtItsInitialOffsetsWithoutShake) {
  // The scene's camera came with offsets (1, 2, 3), (4, 5, 6) and gains 7 and 8.
  EXPECT_EQ(body(), InitialBody);
  EXPECT_EQ(aim(), InitialAim);
  EXPECT_EQ(vcam.noise().amplitudeGain, 0.0f);
  EXPECT_EQ(vcam.noise().frequencyGain, 0.0f);
}

TEST_F(AnimationManagerTest, CameraOffsetIsFromTheInitialOffsetNotCumulative) {
  vcam.aim().trackedObjectOffset = Vec3(1, 1, 1);
  anim.SetCameraOffset(Vec3(0, 5, 0));
  EXPECT_EQ(body(), Vec3(-10, 25, -2.5f));
  // Counts from the initial x of -10 and gives -9, and y falls back from 25 to 20 since the
  // earlier offset is dropped.
  anim.SetCameraOffset(Vec3(1, 0, 0));
  EXPECT_EQ(body(), Vec3(-9, 20, -2.5f));
  EXPECT_EQ(aim(), Vec3(1, 1, 1));
  Tick(0.25);
  EXPECT_EQ(body(), Vec3(-9, 20, -2.5f));
}

TEST_F(AnimationManagerTest, ResetCameraAnimatesBackInGameTime) {
  vcam.body().followOffset = Vec3(0, 10, 0);
  vcam.aim().trackedObjectOffset = Vec3(0, 1, 2);
  anim.ResetCamera(0.5f);
  time().timeScale = 0.0f;
  Tick(0.25);  // game time stands: the rig holds where it was
  EXPECT_EQ(body(), Vec3(0, 10, 0));
  EXPECT_EQ(aim(), Vec3(0, 1, 2));
  time().timeScale = 1.0f;
  // Half of the 0.5 s has passed, because the standing frame added nothing, and smoothstep is 0.5
  // there: the body's y is midway between 10 and 20.
  Tick(0.25);
  EXPECT_TRUE(Near(body(), Vec3(-5, 15, -1.25f), 1e-5f));
  EXPECT_TRUE(Near(aim(), Vec3(0, 3, 1), 1e-5f));
  Tick(0.25);
  EXPECT_EQ(body(), InitialBody);
  EXPECT_EQ(aim(), InitialAim);
  Tick(0.25);
  // Over: nothing drives the rig any more.
  vcam.body().followOffset = Vec3(7, 7, 7);
  Tick(0.25);
  EXPECT_EQ(body(), Vec3(7, 7, 7));
}

TEST_F(AnimationManagerTest, ResetCameraAtOnceOrNotAtAll) {
  struct Case {
    float duration;
    Vec3 bodyAfterTick;
  };
  // Zero is at once; a negative duration makes a record that completes without writing.
  const Case cases[] = {{.duration = 0.0f, .bodyAfterTick = InitialBody},
                        {.duration = -1.0f, .bodyAfterTick = Vec3(0, 10, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    vcam.body().followOffset = Vec3(0, 10, 0);
    anim.ResetCamera(c.duration);
    Tick(0.25);
    EXPECT_EQ(body(), c.bodyAfterTick);
    // Nothing is left to drive the rig.
    vcam.body().followOffset = Vec3(7, 7, 7);
    Tick(0.25);
    EXPECT_EQ(body(), Vec3(7, 7, 7));
  }
}

TEST_F(AnimationManagerTest, AnimateCameraStartsFromTheOffsetsOfTheCall) {
  int calls = 0;
  anim.SetCameraOffset(Vec3(10, 0, 0));  // body (0, 20, -2.5)
  anim.AnimateCamera(
      Vec3(0, 0, 0), Vec3(4, 5, 6), 1.0f, [&] { ++calls; }, true);
  time().timeScale = 0.0f;  // a real-time record runs on
  // Half a second of real time: the body is midway from (0, 20, -2.5) to zero and the aim midway
  // from (0, 5, 0) to (4, 5, 6).
  Ticks(2, 0.25);
  EXPECT_TRUE(Near(body(), Vec3(0, 10, -1.25f), 1e-5f));
  EXPECT_TRUE(Near(aim(), Vec3(2, 5, 3), 1e-5f));
  Ticks(2, 0.25);
  EXPECT_EQ(body(), Vec3(0));
  EXPECT_EQ(aim(), Vec3(4, 5, 6));
  Tick(0.25);
  EXPECT_EQ(calls, 1);
}

TEST_F(AnimationManagerTest, ResetDuringACameraRecordJumpsBackThenTheRecordCarriesOn) {
  anim.AnimateCamera(Vec3(0), Vec3(0), 1.0f);
  Ticks(2, 0.25);
  EXPECT_TRUE(Near(body(), InitialBody * 0.5f, 1e-5f));
  anim.StartShakeCam(1.0f);
  // Writes the rest offsets and clears the shake at once, but leaves the record and its clock in
  // place.
  anim.Reset();
  EXPECT_EQ(body(), InitialBody);
  EXPECT_EQ(aim(), InitialAim);
  EXPECT_EQ(vcam.noise().amplitudeGain, 0.0f);
  // The clock is now at 0.75, where smoothstep gives 0.5625 × 1.5 = 0.84375, so 0.15625 of the
  // start is left: a body y of 3.125.
  Tick(0.25);
  // From its own start values, not from where Reset put the rig.
  EXPECT_TRUE(Near(body(), InitialBody * (1.0f - 0.84375f), 1e-5f));
  EXPECT_TRUE(Near(aim(), InitialAim * (1.0f - 0.84375f), 1e-5f));
}

TEST_F(AnimationManagerTest, ResetStopsNoRecord) {
  engine::Object& cube = h.scene().CreateObject("Cube");
  int calls = 0;
  anim.RunAfterSomeTime(0.5f, [&] { ++calls; });
  anim.AnimateScale(&cube, Vec3(3), 0.5f);
  Tick(0.25);
  anim.Reset();
  // The scale record lands on 3 at its full 0.5 s and the timer calls back a tick later, as if
  // Reset had not been called.
  Tick(0.25);
  EXPECT_EQ(cube.transform().localScale(), Vec3(3));
  Tick(0.25);
  EXPECT_EQ(calls, 1);
}

TEST_F(AnimationManagerTest, ShakeHoldsUntilStopped) {
  struct Case {
    const char* how;
    std::function<void(AnimationManager&)> stop;
  };
  const Case cases[] = {
      {.how = "StopShakeCam", .stop = [](AnimationManager& a) { a.StopShakeCam(); }},
      {.how = "Reset", .stop = [](AnimationManager& a) { a.Reset(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    anim.StartShakeCam(2.0f);
    EXPECT_EQ(vcam.noise().amplitudeGain, 2.0f);
    EXPECT_EQ(vcam.noise().frequencyGain, 0.032f);
    Ticks(30, 0.25);
    anim.StartShakeCam(3.0f);  // replaces the amplitude
    Ticks(30, 0.25);
    EXPECT_EQ(vcam.noise().amplitudeGain, 3.0f);
    EXPECT_EQ(vcam.noise().frequencyGain, 0.032f);
    c.stop(anim);
    EXPECT_EQ(vcam.noise().amplitudeGain, 0.0f);
    EXPECT_EQ(vcam.noise().frequencyGain, 0.0f);
  }
}

TEST_F(AnimationManagerTest, ShakeEndsByItselfAfterItsCoolDown) {
  anim.StartShakeCam(2.0f);
  time().fixedDeltaTime = 1.0f;  // few physics steps over the long frames below
  // Lets a very long frame count in full towards game time instead of being cut short.
  time().maximumDeltaTime = 1.0e6f;
  Tick(99999.0);
  Tick(0.5);
  EXPECT_EQ(vcam.noise().amplitudeGain, 2.0f);
  Tick(0.5);  // the cool-down's length is reached in this tick
  EXPECT_EQ(vcam.noise().amplitudeGain, 2.0f);
  Tick(0.25);
  EXPECT_EQ(vcam.noise().amplitudeGain, 0.0f);
  // A new shake counts from zero again.
  anim.StartShakeCam(1.0f);
  // A count carried over from the first shake would already be past its end and would stop this
  // one here.
  Tick(0.25);
  EXPECT_EQ(vcam.noise().amplitudeGain, 1.0f);
}

// Content without a virtual camera: the start reports it, the rig is left alone and every
// record still runs.
TEST(AnimationManagerWithoutCamera, ReportsAtStartAndStillRunsRecords) {
  testing_support::Harness h;
  std::ostringstream errors;
  // Keeps the expected report out of the test's own output.
  h.engine().errors().SetOutput(&errors);
  engine::Object& rigWithoutCamera = h.scene().CreateObject("Virtual Camera");
  rigWithoutCamera.SetTag("VCAM");
  auto& anim = h.scene().CreateObject("AnimationManager").AddComponent<AnimationManager>();
  h.Frame(0.0);
  ASSERT_EQ(h.engine().errors().entries().size(), 1u);
  EXPECT_EQ(h.engine().errors().entries()[0].where, "AnimationManager/AnimationManager.OnStart");
  EXPECT_EQ(h.engine().errors().entries()[0].message,
            "the object tagged \"VCAM\" has no " + engine::ComponentType::Of<engine::VirtualCamera>().name);

  int calls = 0;
  anim.SetCameraOffset(Vec3(1, 0, 0));
  anim.StartShakeCam(2.0f);
  anim.Reset();
  anim.AnimateCamera(Vec3(1), Vec3(2), 0.25f, [&] { ++calls; });
  anim.RunAfterSomeTime(0.25f, [&] { ++calls; });
  // Both clocks reach 0.25 here and call back in the next frame; the camera record has no rig to
  // write to but still counts.
  h.Frame(0.25);
  h.Frame(0.25);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(h.engine().errors().entries().size(), 1u);
}

}  // namespace
