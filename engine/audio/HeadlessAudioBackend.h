#pragma once

// Plays nothing and keeps what a listener would hear: each voice runs through its clip on the
// game clock at its pitch (a clip of 1 s at pitch 2 ends after 0.5 s of game time; the time scale
// slows it like everything else), a looping voice runs until stopped. It also keeps a log of
// every start, so that tests can see what played, on which source, at what volume, pitch and time,
// and a log of every end, so that they can see whether a sound was heard to its end or cut off.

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
    VoiceId voice = 0;  // 0: nothing sounded (an empty clip)
  };
  // How a voice ended: at the end of its clip, or stopped before it.
  struct Ended {
    VoiceId voice = 0;
    std::string clip;
    double position = 0.0;  // seconds into the clip when it ended
    bool stopped = false;   // cut off by Stop, not ended by itself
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
  bool outputRuns() override { return outputRuns_; }
  // As a browser's suspended sound: while held, voices keep their places and nothing ends.
  void SetOutputRuns(bool runs) { outputRuns_ = runs; }

  const std::deque<Played>& played() const { return played_; }
  // The newest PlayedLogLimit ends, oldest first.
  const std::deque<Ended>& ended() const { return ended_; }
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

  void LogEnd(const Entry& e, bool stopped);

  std::map<VoiceId, Entry> voices_;  // by id, which is start order
  std::deque<Played> played_;
  std::deque<Ended> ended_;
  std::size_t playedCount_ = 0;
  VoiceId next_ = 1;
  bool outputRuns_ = true;
};

}  // namespace engine
