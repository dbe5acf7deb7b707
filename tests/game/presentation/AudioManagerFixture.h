#pragma once

// An AudioManager on its object in a headless engine with the game's generated clips, frames of
// 1/64 s, and its six sources by the order they were made in.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/resources/Content.h"
#include "engine/tween/Tweens.h"
#include "presentation/AudioManager.h"
#include "support/Harness.h"

class AudioManagerFixture : public ::testing::Test {
 protected:
  static constexpr double Frame = 1.0 / 64.0;
  // The sources in the order the manager makes them.
  enum Channel { Effects = 0, Flaps = 1, WingCollected = 2, Interface = 3, Flight = 4, WingAdded = 5 };

  AudioManagerFixture() {
    h.engine().errors().SetOutput(&errorText);
    holder.SetTag("AudioManager");
    manager = &holder.AddComponent<Managers::AudioManager>();
    sources = holder.GetComponents<engine::AudioSource>();
  }

  engine::AudioSource& source(Channel c) const { return *sources.at(c); }
  void Run(double seconds) { h.Frames(static_cast<int>(std::lround(seconds / Frame))); }
  // Frames until the channel's own clip has ended (at most ten seconds).
  void RunUntilQuiet(Channel c) {
    for (int i = 0; i < 640 && source(c).isPlaying(); ++i)
      h.Frames(1);
    ASSERT_FALSE(source(c).isPlaying());
  }

  testing_support::Harness h{1, Frame};
  engine::Content& content = h.engine().EmplaceModule<engine::Content>(ROLLBRIDGE_CONTENT_DIR);
  engine::Tweens& tweens = h.engine().EmplaceModule<engine::Tweens>(h.engine());
  engine::Audio& audio = h.engine().EmplaceModule<engine::Audio>(h.engine());
  engine::HeadlessAudioBackend& backend = *audio.headless();
  engine::Object& holder = h.scene().CreateObject("AudioManager");
  Managers::AudioManager* manager = nullptr;
  std::vector<engine::AudioSource*> sources;
  std::ostringstream errorText;
};
