#pragma once

// The audio module: the engine's backend for sound, advanced once a frame (after the timers, with
// the other modules). Sources find it through Audio::Of; an engine that was given none gets a
// headless one on first use, so that components that play sounds work in any test.
//
//   engine.EmplaceModule<engine::Audio>(engine, engine::Audio::OpenBackend());  // a real run
//   engine.EmplaceModule<engine::Audio>(engine);                               // headless

#include <iosfwd>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Module.h"

namespace engine {

class Engine;
class HeadlessAudioBackend;

class Audio : public Module {
 public:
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

  void Update() override;

 private:
  Engine& engine_;
  std::unique_ptr<AudioBackend> backend_;
};

}  // namespace engine
