#pragma once

// The audio module: the engine's backend for sound, advanced once a frame (after the timers, with
// the other modules). Sources find it through Audio::Of; an engine that was given none gets a
// headless one on first use, so that components that play sounds work in any test.
//
//   engine.EmplaceModule<engine::Audio>(engine, engine::Audio::OpenBackend());  // a real run
//   engine.EmplaceModule<engine::Audio>(engine);                               // headless

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Module.h"

namespace engine {

class Engine;
class HeadlessAudioBackend;

class Audio : public Module {
 public:
  // One-shots of every source draw their voices from one pool of this size. The game's worst
  // moment is a success screen: the coin sound at the pay-out and one per arriving icon, up to
  // 21 within a second, besides whatever else still sounds.
  static constexpr std::size_t OneShotVoices = 32;

  // Without a backend, headless.
  explicit Audio(Engine& engine, std::unique_ptr<AudioBackend> backend = nullptr);
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;
  ~Audio() override;

  // The engine's audio module, added headless when it has none.
  static Audio& Of(Engine& engine);

  // OpenAL on the default device (or the one named). When no device opens, this is reported on
  // `report` (standard error when nullptr), once in the process, and the backend is headless:
  // the game plays on silently.
  static std::unique_ptr<AudioBackend> OpenBackend(std::ostream* report = nullptr,
                                                   const char* deviceName = nullptr);

  Engine& engine() const { return engine_; }
  AudioBackend& backend() const { return *backend_; }
  // The backend when it is the headless one, else nullptr.
  HeadlessAudioBackend* headless() const;

  // Starts a one-shot on a voice of the shared pool. When every voice of the pool is sounding the
  // one-shot is dropped (nothing already heard is cut off), and that is reported once to the
  // engine's error log; 0 then, or when the backend cannot play it. While the backend's output does
  // not run (a browser before the first touch) nothing starts and nothing is counted: 0.
  VoiceId StartOneShot(const VoiceStart& start);
  // One-shot voices sounding now, of every source; none while the output does not run.
  std::size_t oneShotsSounding();

  void Update() override;

 private:
  void DropEndedOneShots();

  Engine& engine_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<VoiceId> oneShots_;
};

}  // namespace engine
