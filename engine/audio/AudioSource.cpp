/*
 * Turns a component's settings into backend voices and remembers their ids: voice_ for its own
 * clip, oneShots_ for overlapping sounds. Each call looks the backend up afresh through Module,
 * which gives nothing off a scene. Setters store the value first and then pass it on to a sounding
 * own voice, so settings hold even when nothing plays. Disabling and destruction both end in Stop,
 * which releases both kinds of voice.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/resources/FieldReader.h"

namespace engine {

// voice_ and oneShots_ are left at their defaults: a copy sharing voice ids could stop or change
// the sounds of the source it came from.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip_(other.clip_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      loop_(other.loop_),
      playOnAwake_(other.playOnAwake_) {}

Audio* AudioSource::Module() const {
  // The owner is tested first because object() is asked for its scene next. On a scene, Audio::Of
  // may add the module, so this lookup can change the engine.
  if (!hasOwner() || object().scene() == nullptr) return nullptr;
  return &Audio::Of(engine());
}

AudioBackend* AudioSource::Backend() const {
  Audio* audio = Module();
  return audio != nullptr ? &audio->backend() : nullptr;
}

VoiceStart AudioSource::Voice(std::shared_ptr<const SoundClip> clip, float gain, bool loop,
                              bool oneShot) const {
  VoiceStart v;
  v.clip = std::move(clip);
  v.gain = gain;
  v.pitch = pitch_;
  v.loop = loop;
  v.oneShot = oneShot;
  v.source = this;
  v.sourceName = object().name();
  v.time = engine().time().time;
  return v;
}

void AudioSource::SetClip(std::shared_ptr<const SoundClip> clip) {
  // Setting the same clip again returns before StopOwn, so the sound goes on without a break.
  if (clip == clip_) return;
  StopOwn();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = volume;
  if (voice_ != 0) {
    if (AudioBackend* b = Backend()) b->SetGain(voice_, volume_);
  }
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = pitch;
  if (voice_ != 0) {
    if (AudioBackend* b = Backend()) b->SetPitch(voice_, pitch_);
  }
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (voice_ != 0) {
    if (AudioBackend* b = Backend()) b->SetLoop(voice_, loop_);
  }
}

void AudioSource::Play() {
  AudioBackend* b = Backend();
  if (b == nullptr || !isActiveAndEnabled()) return;
  // The old voice ends before the new one starts, so a repeated Play restarts the clip and voice_
  // never loses track of a sounding voice.
  StopOwn();
  if (clip_ == nullptr) return;
  voice_ = b->Start(Voice(clip_, volume_, loop_, false));
}

void AudioSource::Stop() {
  StopOwn();
  StopOneShots();
}

bool AudioSource::isPlaying() const {
  if (voice_ == 0) return false;
  AudioBackend* b = Backend();
  return b != nullptr && b->IsPlaying(voice_);
}

void AudioSource::PlayOneShot(std::shared_ptr<const SoundClip> clip, float volumeScale) {
  Audio* audio = Module();
  if (audio == nullptr || !isActiveAndEnabled()) return;
  if (clip == nullptr) {
    // A caller's mistake, not worth stopping its hook for; --strict runs still fail on it.
    engine().errors().Report(object().name() + "/AudioSource.PlayOneShot", "no clip to play");
    return;
  }
  // Pruning at each start keeps the list from growing with ids of finished sounds.
  DropEndedOneShots();
  // With volume 0.5 and a scale of 0.5 the voice starts at gain 0.25. Its id is kept so that Stop
  // can reach it; 0 means that nothing started.
  if (const VoiceId v = audio->StartOneShot(Voice(std::move(clip), volume_ * volumeScale, false, true));
      v != 0)
    oneShots_.push_back(v);
}

std::size_t AudioSource::oneShotsPlaying() const {
  DropEndedOneShots();
  return oneShots_.size();
}

void AudioSource::DropEndedOneShots() const {
  if (oneShots_.empty()) return;
  AudioBackend* b = Backend();
  // Without a backend every id is dropped, since nothing can be sounding.
  std::erase_if(oneShots_, [b](VoiceId v) { return b == nullptr || !b->IsPlaying(v); });
}

void AudioSource::StopOwn() {
  if (voice_ == 0) return;
  if (AudioBackend* b = Backend()) b->Stop(voice_);
  voice_ = 0;
}

void AudioSource::StopOneShots() {
  if (oneShots_.empty()) return;
  if (AudioBackend* b = Backend()) {
    for (VoiceId v : oneShots_)
      b->Stop(v);
  }
  oneShots_.clear();
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_ != nullptr) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroyed() {
  Stop();
}

void AudioSource::ReadFields(FieldReader& r) {
  if (r.Has("clip")) clip_ = r.GetSound("clip");
  volume_ = r.GetFloat("volume", volume_);
  // The negated comparison also catches NaN, and isfinite rules out infinity. Pitch below is
  // checked for finiteness only, so a negative one is accepted.
  if (!(volume_ >= 0.0f) || !std::isfinite(volume_)) r.Fail("volume", "expected a volume of 0 or more");
  pitch_ = r.GetFloat("pitch", pitch_);
  if (!std::isfinite(pitch_)) r.Fail("pitch", "expected a finite number");
  loop_ = r.GetBool("loop", loop_);
  playOnAwake_ = r.GetBool("playOnAwake", playOnAwake_);
}

}  // namespace engine
