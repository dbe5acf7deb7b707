#pragma once

// Plays nothing and keeps what a listener would hear: each voice runs through its clip on the
// game clock at its pitch (a clip of 1 s at pitch 2 ends after 0.5 s of game time; the time scale
// slows it like everything else), a looping voice runs until stopped. It also keeps a log of
// every start, so that tests can see what played, on which source, at what volume, pitch and time.

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class HeadlessAudioBackend : public AudioBackend {
 public:
  // One start of a voice, as asked for.
  struct Played {
    const AudioSource* source = nullptr;
    std::string object;  // the source's object
    std::string clip;    // the clip's resource path
    float volume = 0.0f;
    float pitch = 0.0f;
    bool loop = false;
    bool oneShot = false;
    double time = 0.0;  // game time
  };
  // A voice sounding now, with its current settings.
  struct Voice {
    VoiceId id = 0;
    const AudioSource* source = nullptr;
    std::string clip;
    float volume = 0.0f;
    float pitch = 0.0f;
    bool loop = false;
    bool oneShot = false;
    double position = 0.0;  // seconds into the clip
  };

  // The log keeps the newest starts only, so that a long headless run does not grow without end.
  static constexpr std::size_t PlayedLogLimit = 4096;

  const char* name() const override { return "headless"; }
  VoiceId Start(const VoiceStart& start) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) override;
  void SetGain(VoiceId voice, float gain) override;
  void SetPitch(VoiceId voice, float pitch) override;
  void SetLoop(VoiceId voice, bool loop) override;
  void Update(double gameTime) override;
  std::size_t voiceCount() const override { return voices_.size(); }

  const std::deque<Played>& played() const { return played_; }
  std::size_t playedCount() const { return playedCount_; }
  void ClearPlayed() { played_.clear(); }
  // Oldest first.
  std::vector<Voice> sounding() const;
  // The voices sounding now for one source, oldest first.
  std::vector<Voice> SoundingOn(const AudioSource& source) const;

 private:
  struct Entry {
    Voice voice;
    double length = 0.0;    // seconds of clip
    double lastTime = 0.0;  // game time the position was last brought up to
  };

  std::map<VoiceId, Entry> voices_;  // by id, which is start order
  std::deque<Played> played_;
  std::size_t playedCount_ = 0;
  VoiceId next_ = 1;
};

}  // namespace engine
