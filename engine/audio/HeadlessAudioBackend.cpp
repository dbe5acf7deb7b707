/*
 * Simulates voices on the game clock without making a sound. Start logs the request and, for a
 * clip with a length, adds an entry to the voice map. Update moves each entry's position on and
 * removes those that reach their end, while Stop removes them early. Both removals go through
 * LogEnd, so a voice leaving the map has one end record.
 */
#include "engine/audio/HeadlessAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Frame times add up in binary fractions; a voice that has reached its end within this is over.
constexpr double EndTolerance = 1e-6;

// NaN fails the comparison and becomes 0, so it cannot spoil a voice's position.
float NonNegative(float v) {
  return v > 0.0f ? v : 0.0f;
}

}  // namespace

VoiceId HeadlessAudioBackend::Start(const VoiceStart& start) {
  if (start.clip == nullptr) return 0;
  Played p;
  p.source = start.source;
  p.object = start.sourceName;
  p.clip = start.clip->name;
  p.volume = start.gain;
  p.pitch = start.pitch;
  p.loop = start.loop;
  p.oneShot = start.oneShot;
  p.time = start.time;
  const double length = start.clip->length();
  // Only read here and advanced below with the entry, so log and voice share one id and an empty
  // clip uses none up.
  if (length > 0.0) p.voice = next_;
  played_.push_back(std::move(p));
  if (played_.size() > PlayedLogLimit) played_.pop_front();
  ++playedCount_;

  if (!(length > 0.0)) return 0;
  Entry e;
  e.voice.id = next_++;
  e.voice.source = start.source;
  e.voice.clip = start.clip->name;
  e.voice.volume = start.gain;
  e.voice.pitch = start.pitch;
  e.voice.loop = start.loop;
  e.voice.oneShot = start.oneShot;
  e.length = length;
  e.lastTime = start.time;
  const VoiceId id = e.voice.id;
  voices_.emplace(id, std::move(e));
  return id;
}

void HeadlessAudioBackend::Stop(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  LogEnd(it->second, true);
  voices_.erase(it);
}

void HeadlessAudioBackend::LogEnd(const Entry& e, bool stopped) {
  ended_.push_back({e.voice.id, e.voice.clip, e.voice.position, stopped});
  if (ended_.size() > PlayedLogLimit) ended_.pop_front();
}

bool HeadlessAudioBackend::IsPlaying(VoiceId voice) {
  return voices_.count(voice) != 0;
}

void HeadlessAudioBackend::SetGain(VoiceId voice, float gain) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.voice.volume = gain;
}

void HeadlessAudioBackend::SetPitch(VoiceId voice, float pitch) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.voice.pitch = pitch;
}

void HeadlessAudioBackend::SetLoop(VoiceId voice, bool loop) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.voice.loop = loop;
}

void HeadlessAudioBackend::Update(double gameTime) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    Entry& e = it->second;
    const double dt = outputRuns_ ? gameTime - e.lastTime : 0.0;
    // Moves on even while the output is held, so the held time is not made up in one jump
    // afterwards.
    e.lastTime = gameTime;
    if (dt > 0.0) e.voice.position += dt * NonNegative(e.voice.pitch);
    if (e.voice.position + EndTolerance >= e.length) {
      if (!e.voice.loop) {
        // Drops the overshoot of the last frame, so the end log shows exactly the clip's length.
        e.voice.position = e.length;
        LogEnd(e, false);
        it = voices_.erase(it);
        continue;
      }
      // Keeps the overshoot so that the loop stays in time: in a 1 s clip, position 1.25 goes on
      // at 0.25.
      e.voice.position = std::fmod(e.voice.position, e.length);
      // A position just short of the end, such as 0.9999995 of 1 s, passes fmod unchanged; it
      // counts as the start of the next round.
      if (e.voice.position + EndTolerance >= e.length) e.voice.position = 0.0;
    }
    ++it;
  }
}

std::vector<HeadlessAudioBackend::Voice> HeadlessAudioBackend::sounding() const {
  std::vector<Voice> out;
  out.reserve(voices_.size());
  for (const auto& [id, e] : voices_)
    out.push_back(e.voice);
  return out;
}

std::vector<HeadlessAudioBackend::Voice> HeadlessAudioBackend::SoundingOn(const AudioSource& source) const {
  std::vector<Voice> out;
  for (const auto& [id, e] : voices_) {
    if (e.voice.source == &source) out.push_back(e.voice);
  }
  return out;
}

}  // namespace engine
