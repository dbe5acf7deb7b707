#pragma once

// Plays every sound of the game, from the object tagged "AudioManager". At creation it loads the
// two sound catalogues and makes its six sources on its own object: gameplay effects, flaps,
// interface sounds, the looping flight sound, and the two single-sound wing channels. Effects are
// one-shots that overlap on a shared source, at the caller's volume multiplier and pitch.

#include <map>

#include "engine/core/Component.h"
#include "presentation/GameAudio.h"
#include "presentation/SoundEffect.h"

namespace engine {
class AudioSource;
}

namespace Managers {

class AudioManager : public engine::Component {
 public:
  AudioManager() = default;
  // A copy starts unset; its own creation step loads and makes everything.
  AudioManager(const AudioManager& other) : engine::Component(other) {}

  // Loads the catalogues clip by clip and makes the sources. A clip missing at its path raises
  // the loader's FileNotFound there: the entries after it and the sources are not set up.
  void OnCreate() override;

  // The effect's clip once on the effect source at base volume × volumeMultiplier, after the
  // source's pitch is set to pitchSet (which stays for later effects).
  void Play(SoundEffect effect, float volumeMultiplier, float pitchSet);
  // The same on the flap source.
  void PlayFlap(SoundEffect effect, float volumeMultiplier, float pitchSet);
  // The interface sound once at its base volume; no pitch is touched.
  void Play(UISound sound);
  // Starts the flight loop at full volume, unless it is playing (or fading out).
  void PlayFlyingAudio();
  // Fades the flight loop out over 1 s, then stops it; nothing when it is not playing.
  void StopFlyingAudio();
  // Plays the other of the two collect sounds (B first) at `pitch`, unless one is playing.
  void PlayWingCollectedAudio(float pitch);
  // Plays the wing-added source from the start unless it is playing; it is silent (volume 0).
  void PlayWingAddedAudio();

  // The catalogues, as loaded so far.
  const std::map<SoundEffect, GameAudio>& soundEffects() const { return _soundEffects; }
  const std::map<UISound, GameAudio>& uiSounds() const { return _uiSounds; }

 private:
  // Raises KeyNotFound for a value outside the catalogue.
  const GameAudio& Entry(SoundEffect effect) const;
  const GameAudio& Entry(UISound sound) const;
  engine::AudioSource& Source(engine::AudioSource* source) const;

  engine::AudioSource* _soundEffectSource = nullptr;
  engine::AudioSource* _soundEffectSourceFlap = nullptr;
  engine::AudioSource* _uiSource = nullptr;
  engine::AudioSource* _flyingSource = nullptr;
  engine::AudioSource* _wingAddedSource = nullptr;
  engine::AudioSource* _wingCollectedSource = nullptr;

  std::map<SoundEffect, GameAudio> _soundEffects;
  std::map<UISound, GameAudio> _uiSounds;
};

}  // namespace Managers

// Registers "AudioManager" for content.
void RegisterAudioManager();
