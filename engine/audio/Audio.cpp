#include "engine/audio/Audio.h"

#include <atomic>
#include <iostream>
#include <string>

#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Engine.h"

namespace engine {

Audio::Audio(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : engine_(engine), backend_(std::move(backend)) {
  if (backend_ == nullptr) backend_ = std::make_unique<HeadlessAudioBackend>();
}

Audio::~Audio() = default;

Audio& Audio::Of(Engine& engine) {
  if (Audio* a = engine.FindModule<Audio>()) return *a;
  return engine.EmplaceModule<Audio>(engine);
}

std::unique_ptr<AudioBackend> Audio::OpenBackend(std::ostream* report, const char* deviceName) {
  std::string error;
  if (auto openal = OpenAlBackend::Open(deviceName, error)) return openal;
  static std::atomic<bool> told{false};
  // exchange returns the earlier value, so one caller alone sees false and reports, even when
  // several threads open backends at the same time.
  if (!told.exchange(true)) {
    (report != nullptr ? *report : std::cerr) << "audio: " << error << "; playing on without sound\n";
  }
  return std::make_unique<HeadlessAudioBackend>();
}

VoiceId Audio::StartOneShot(const VoiceStart& start) {
  // Nothing would be heard, and a held browser context would play every one at once when it is
  // let go: a one-shot of that moment is not started, so it neither sounds nor fills the pool.
  if (!backend_->outputRuns()) {
    oneShots_.clear();
    return 0;
  }
  DropEndedOneShots();
  if (oneShots_.size() >= OneShotVoices) {
    engine_.errors().Report("Audio", "all " + std::to_string(OneShotVoices) +
                                         " one-shot voices were sounding; a one-shot was dropped");
    return 0;
  }
  const VoiceId v = backend_->Start(start);
  if (v != 0) oneShots_.push_back(v);
  return v;
}

std::size_t Audio::oneShotsSounding() {
  DropEndedOneShots();
  return oneShots_.size();
}

void Audio::DropEndedOneShots() {
  // Voices of a held output never end; they are not what fills the pool.
  if (!backend_->outputRuns()) {
    oneShots_.clear();
    return;
  }
  std::erase_if(oneShots_, [this](VoiceId v) { return !backend_->IsPlaying(v); });
}

HeadlessAudioBackend* Audio::headless() const {
  return dynamic_cast<HeadlessAudioBackend*>(backend_.get());
}

void Audio::Update() {
  backend_->Update(engine_.time().time);
}

}  // namespace engine
