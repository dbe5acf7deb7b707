#pragma once

// An engine with headless audio and the tween runner, frames of 1/64 s (exact in binary, so that
// clip ends fall on frames), and clips made to measure.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "support/Harness.h"

// A mono clip of that many seconds at 44.1 kHz with a quiet tone in it.
inline std::shared_ptr<const engine::SoundClip> MakeClip(const std::string& name, double seconds) {
  auto clip = std::make_shared<engine::SoundClip>();
  clip->name = name;
  clip->samples.resize(static_cast<std::size_t>(std::lround(seconds * clip->sampleRate)));
  for (std::size_t i = 0; i < clip->samples.size(); ++i) {
    clip->samples[i] = static_cast<std::int16_t>(3000.0 * std::sin(static_cast<double>(i) * 0.05));
  }
  return clip;
}

class AudioFixture : public ::testing::Test {
 protected:
  static constexpr double Frame = 1.0 / 64.0;

  AudioFixture() { h.engine().errors().SetOutput(&errorText); }

  // Frames of 1/64 s covering `seconds` of game time at time scale 1.
  void Run(double seconds) { h.Frames(static_cast<int>(std::lround(seconds / Frame))); }

  engine::AudioSource& NewSource(const std::string& name = "Speaker") {
    return h.scene().CreateObject(name).AddComponent<engine::AudioSource>();
  }

  std::size_t SoundingOn(const engine::AudioSource& s) const { return backend.SoundingOn(s).size(); }

  testing_support::Harness h{1, Frame};
  engine::Tweens& tweens = h.engine().EmplaceModule<engine::Tweens>(h.engine());
  engine::Audio& audio = h.engine().EmplaceModule<engine::Audio>(h.engine());
  engine::HeadlessAudioBackend& backend = *audio.headless();
  std::ostringstream errorText;
};
