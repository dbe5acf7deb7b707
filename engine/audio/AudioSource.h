#pragma once

// A sound player on an object: its own clip, played from the start with Play() (once or in a
// loop), and one-shots that overlap on top of it without becoming its clip.
//
// - Volume, pitch and loop changes reach the source's own clip at once, while it sounds.
// - Each one-shot takes the source's volume (times its own scale) and pitch when it starts and
//   keeps them: a later change of the source's pitch does not bend a one-shot already sounding.
// - One-shots take their voices from the audio module's pool, shared by every source; none is
//   cut off to make room for another (see Audio::StartOneShot).
// - isPlaying() answers for the source's own clip only, never for its one-shots.
// - Stop() ends everything the source plays. So do disabling it, deactivating its object and
//   destroying it; with playOnAwake, enabling it plays its clip from the start.
// - Giving it another clip stops its own clip (not its one-shots).
// - Volumes and pitches are kept as given; what is heard takes values below 0 as 0.
//
// Content fields: clip (a resource path), volume, pitch, loop, playOnAwake.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"
#include "engine/resources/Assets.h"

namespace engine {

class Audio;

class AudioSource : public Component {
 public:
  AudioSource() = default;
  // The settings, not what is playing.
  AudioSource(const AudioSource& other);

  const std::shared_ptr<const SoundClip>& clip() const { return clip_; }
  void SetClip(std::shared_ptr<const SoundClip> clip);
  float volume() const { return volume_; }
  void SetVolume(float volume);
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }

  // Plays the clip from the start (nothing without a clip, or while disabled or inactive).
  void Play();
  void Stop();
  bool isPlaying() const;
  // Plays `clip` once at volume × volumeScale, overlapping whatever the source plays.
  void PlayOneShot(std::shared_ptr<const SoundClip> clip, float volumeScale = 1.0f);
  // One-shots sounding now.
  std::size_t oneShotsPlaying() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroyed() override;
  void ReadFields(FieldReader& reader) override;

 private:
  // Nullptr off the scene (a template's prototype plays nothing).
  AudioBackend* Backend() const;
  Audio* Module() const;
  VoiceStart Voice(std::shared_ptr<const SoundClip> clip, float gain, bool loop, bool oneShot) const;
  void StopOwn();
  void StopOneShots();
  void DropEndedOneShots() const;

  std::shared_ptr<const SoundClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool playOnAwake_ = true;
  VoiceId voice_ = 0;
  mutable std::vector<VoiceId> oneShots_;  // oldest first
};

}  // namespace engine
