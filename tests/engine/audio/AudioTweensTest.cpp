/*
 * Runs volume tweens on a live audio source and checks the value at chosen moments, the completion
 * callback and the tween count. The fixture advances time through Run, so each expectation belongs
 * to the time run so far. A tween can end by finishing, by being stopped or with its source, and
 * only finishing calls back.
 */
#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "engine/audio/AudioTweens.h"
#include "engine/tween/Ease.h"

namespace {

using AudioTweensTest = AudioFixture;

TEST_F(AudioTweensTest, VolumeTweensFromItsValueWithTheDefaultEaseAndCallsBackAtTheEnd) {
  auto& s = NewSource();
  s.SetClip(MakeClip("Hum", 1.0));
  s.SetLoop(true);
  s.Play();
  s.SetVolume(0.8f);
  int completed = 0;
  engine::TweenVolume(s, 0.0f, 1.0f, [&] { ++completed; });

  Run(0.5);
  const float expected = 0.8f * (1.0f - engine::EaseValue(engine::DefaultEase, 0.5f));
  EXPECT_NEAR(s.volume(), expected, 1e-5f);
  EXPECT_NEAR(backend.SoundingOn(s).at(0).volume, expected, 1e-5f);  // what is heard follows
  EXPECT_EQ(completed, 0);

  Run(0.5);
  EXPECT_FLOAT_EQ(s.volume(), 0.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(s.isPlaying());  // a fade only fades
}

TEST_F(AudioTweensTest, StoppingLeavesTheVolumeWhereItStandsWithoutCompleting) {
  auto& s = NewSource();
  int completed = 0;
  engine::TweenVolume(s, 0.0f, 1.0f, [&] { ++completed; });
  engine::TweenVolume(s, 0.5f, 2.0f);
  Run(0.25);
  const float now = s.volume();
  // Both tweens on the source are counted, since the second did not replace the first.
  EXPECT_EQ(engine::StopTweens(s), 2);
  Run(1.0);
  EXPECT_FLOAT_EQ(s.volume(), now);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(engine::StopTweens(s), 0);
}

TEST_F(AudioTweensTest, TweenEndsSilentlyWithItsSource) {
  auto& s = NewSource();
  int completed = 0;
  engine::TweenVolume(s, 0.0f, 1.0f, [&] { ++completed; });
  Run(0.25);
  h.scene().Destroy(s.object());
  Run(1.0);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

}  // namespace
