#pragma once

// Voices through OpenAL Soft. Every voice is an OpenAL source taken from a pool that grows on
// demand and is reused; each clip is uploaded once into a buffer kept for the backend's life.
// Sources play "2D": relative to the listener and at its position, so nothing fades or pans with
// distance (the game's sounds are all interface and effect sounds, none placed in the world).
//
// Without a sound card: ALSOFT_DRIVERS=null mixes into nothing; the `wave` driver writes what
// would be heard to a WAV file (see docs/audio.md).

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class OpenAlBackend : public AudioBackend {
 public:
  // Opens the named device (nullptr: the default one) with a context of its own; nullptr when
  // it cannot, with the reason in `error`.
  static std::unique_ptr<OpenAlBackend> Open(const char* deviceName, std::string& error);
  OpenAlBackend(const OpenAlBackend&) = delete;
  OpenAlBackend& operator=(const OpenAlBackend&) = delete;
  ~OpenAlBackend() override;

  const char* name() const override { return "openal"; }
  VoiceId Start(const VoiceStart& start) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) override;
  void SetGain(VoiceId voice, float gain) override;
  void SetPitch(VoiceId voice, float pitch) override;
  void SetLoop(VoiceId voice, bool loop) override;
  // Hands the sources of ended voices back to the pool.
  void Update(double gameTime) override;
  std::size_t voiceCount() const override;
  // In a browser, whether its audio context runs; elsewhere always.
  bool outputRuns() override;

  std::string deviceName() const;
  // Clips uploaded so far.
  std::size_t bufferCount() const;
  // OpenAL sources made so far (sounding or in the pool).
  std::size_t sourceCount() const;

 private:
  struct Impl;
  explicit OpenAlBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
