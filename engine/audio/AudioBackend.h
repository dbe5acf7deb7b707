#pragma once

// Where the sources' sounds go. A voice is one clip sounding once or in a loop with its own gain
// and pitch: a source's own clip is one voice, each of its one-shots another. OpenAlBackend plays
// voices through OpenAL Soft; HeadlessAudioBackend plays nothing and keeps the same state on the
// game clock, so that tests and headless runs need no sound card.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/resources/Assets.h"

namespace engine {

class AudioSource;

// Never reused within a backend; 0 is no voice.
using VoiceId = std::uint64_t;

struct VoiceStart {
  std::shared_ptr<const SoundClip> clip;
  float gain = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool oneShot = false;
  const AudioSource* source = nullptr;  // who asked; only ever compared, never followed
  std::string sourceName;               // the name of the source's object
  double time = 0.0;                    // game time of the start
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;

  // 0 when nothing can sound: no clip, an empty clip, or no voice to be had.
  virtual VoiceId Start(const VoiceStart& start) = 0;
  virtual void Stop(VoiceId voice) = 0;
  // False once the voice has ended or was stopped.
  virtual bool IsPlaying(VoiceId voice) = 0;
  // What is heard takes a gain below 0 as 0, and a pitch below 0 as 0 (the voice holds still).
  virtual void SetGain(VoiceId voice, float gain) = 0;
  virtual void SetPitch(VoiceId voice, float pitch) = 0;
  virtual void SetLoop(VoiceId voice, bool loop) = 0;
  // Once a frame, with the game clock.
  virtual void Update(double gameTime) = 0;
  // Voices started and not yet known to have ended.
  virtual std::size_t voiceCount() const = 0;
  // Whether what plays is heard now. A browser holds its sound until the player first touches the
  // page, and suspends it with a hidden tab: its voices neither sound nor end meanwhile.
  virtual bool outputRuns() { return true; }
};

}  // namespace engine
