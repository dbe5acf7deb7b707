/*
 * Loads the catalogue sounds into two maps, then serves each play call from one of the sources
 * made beside them. OnCreate has to finish first: the clips come before the sources because three
 * of the sources take a fixed clip from the maps. A call then either looks its sound up and fires
 * a one-shot on a shared source, or starts a source that holds its own clip and ignores the
 * request while that source is still playing.
 */
#include "presentation/AudioManager.h"

#include <string>

#include "common/ResourceLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTweens.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"

namespace Managers {

namespace {

constexpr float FlightFadeSeconds = 1.0f;

}  // namespace

void AudioManager::OnCreate() {
  for (const auto& e : SoundEffectCatalogue) {
    // A key listed twice keeps its first entry, as emplace does not replace.
    _soundEffects.emplace(e.key, GameAudio(ResourceLoader::LoadAudioClip(e.path), e.volume));
  }
  for (const auto& e : UISoundCatalogue) {
    _uiSounds.emplace(e.key, GameAudio(ResourceLoader::LoadAudioClip(e.path), e.volume));
  }

  // Play-on-awake is turned off so that a source stays silent until a play call starts it.
  auto make = [this](bool loop) -> engine::AudioSource& {
    auto& s = object().AddComponent<engine::AudioSource>();
    s.SetPlayOnAwake(false);
    s.SetLoop(loop);
    return s;
  };
  _soundEffectSource = &make(false);
  _soundEffectSourceFlap = &make(false);
  _wingCollectedSource = &make(false);
  // Starting on CollectA makes the first collect sound CollectB, as each play switches the clip
  // first. The volume set here serves both clips.
  _wingCollectedSource->SetClip(Entry(SoundEffect::CollectA).Clip());
  _wingCollectedSource->SetVolume(Entry(SoundEffect::CollectA).Volume());
  _uiSource = &make(false);
  _flyingSource = &make(true);
  _flyingSource->SetClip(Entry(SoundEffect::Flying).Clip());
  _flyingSource->SetVolume(Entry(SoundEffect::Flying).Volume());
  _wingAddedSource = &make(false);
  _wingAddedSource->SetClip(Entry(SoundEffect::WingAdd).Clip());
  _wingAddedSource->SetVolume(Entry(SoundEffect::WingAdd).Volume());
}

const GameAudio& AudioManager::Entry(SoundEffect effect) const {
  auto it = _soundEffects.find(effect);
  if (it == _soundEffects.end())
    throw engine::KeyNotFound("SoundEffect " + std::to_string(static_cast<int>(effect)));
  return it->second;
}

const GameAudio& AudioManager::Entry(UISound sound) const {
  auto it = _uiSounds.find(sound);
  if (it == _uiSounds.end()) throw engine::KeyNotFound("UISound " + std::to_string(static_cast<int>(sound)));
  return it->second;
}

// The pointers stay null until OnCreate has made the sources, so an early call, or one after a
// failed load, raises an error instead of dereferencing null.
engine::AudioSource& AudioManager::Source(engine::AudioSource* source) const {
  if (source == nullptr)
    throw engine::Error("AudioManager: no audio sources (its creation step did not finish)");
  return *source;
}

void AudioManager::Play(SoundEffect effect, float volumeMultiplier, float pitchSet) {
  engine::AudioSource& source = Source(_soundEffectSource);
  const GameAudio& audio = Entry(effect);
  source.SetPitch(pitchSet);
  source.PlayOneShot(audio.Clip(), audio.Volume() * volumeMultiplier);
}

// Flaps have a source of their own, so setting their pitch leaves the effect source's pitch as it
// was.
void AudioManager::PlayFlap(SoundEffect effect, float volumeMultiplier, float pitchSet) {
  engine::AudioSource& source = Source(_soundEffectSourceFlap);
  const GameAudio& audio = Entry(effect);
  source.SetPitch(pitchSet);
  source.PlayOneShot(audio.Clip(), audio.Volume() * volumeMultiplier);
}

void AudioManager::Play(UISound sound) {
  engine::AudioSource& source = Source(_uiSource);
  const GameAudio& audio = Entry(sound);
  source.PlayOneShot(audio.Clip(), audio.Volume());
}

void AudioManager::PlayFlyingAudio() {
  engine::AudioSource& source = Source(_flyingSource);
  if (source.isPlaying()) return;
  // A fade still waiting to run must not stop the new loop.
  engine::StopTweens(source);
  source.Play();
  // A finished fade leaves the volume at 0, so each start has to raise it again. This also
  // replaces the catalogue volume set at creation.
  source.SetVolume(1.0f);
}

void AudioManager::StopFlyingAudio() {
  engine::AudioSource& source = Source(_flyingSource);
  if (!source.isPlaying()) return;
  // The fade ends a second later, when the source may be gone with its object; the handle then
  // gives null and the stop is skipped.
  engine::Handle<engine::AudioSource> target(&source);
  engine::TweenVolume(source, 0.0f, FlightFadeSeconds, [target] {
    if (engine::AudioSource* s = target.Get()) s->Stop();
  });
}

void AudioManager::PlayWingCollectedAudio(float pitch) {
  engine::AudioSource& source = Source(_wingCollectedSource);
  if (source.isPlaying()) return;
  const auto& a = Entry(SoundEffect::CollectA).Clip();
  const auto& b = Entry(SoundEffect::CollectB).Clip();
  // Swaps on the clip now set, so the two alternate B, A, B. A call ignored above does not use up
  // a turn.
  source.SetClip(source.clip() == b ? a : b);
  source.SetPitch(pitch);
  source.Play();
}

void AudioManager::PlayWingAddedAudio() {
  engine::AudioSource& source = Source(_wingAddedSource);
  if (!source.isPlaying()) source.Play();
}

}  // namespace Managers

void RegisterAudioManager() {
  engine::ComponentRegistry::Get().Register<Managers::AudioManager>("AudioManager");
}
