/*
 * Plays voices by pairing each voice id with an OpenAL source that holds the clip's buffer. Start
 * takes the buffer from a per-clip cache and the source from a free list, or makes them. Stop, or
 * a poll that finds the source ended, puts the source back on the list and forgets the id, so
 * later calls with that id change nothing. Polls happen in IsPlaying and Update, so voiceCount can
 * include ended voices until the next one. The current context is shared state, so methods working
 * on sources or buffers first make this backend's own current.
 */
#include "engine/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <iostream>
#include <set>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

float NonNegative(float v) {
  return v > 0.0f ? v : 0.0f;
}  // NaN too

}  // namespace

struct OpenAlBackend::Impl {
  struct Buffer {
    ALuint id = 0;
    std::shared_ptr<const SoundClip> clip;  // keeps the address from being reused for another clip
  };

  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::unordered_map<const SoundClip*, Buffer> buffers;
  std::unordered_map<VoiceId, ALuint> voices;
  std::vector<ALuint> freeSources;
  std::size_t sourcesMade = 0;
  std::set<std::string> reported;
  VoiceId next = 1;

  // Each engine may have a device of its own; calls go to this one's context.
  void MakeCurrent() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  // Problems are told once each on standard error; the game plays on without that sound.
  void Report(const std::string& message) {
    if (reported.insert(message).second) std::cerr << "audio: " << message << "\n";
  }

  ALuint BufferFor(const std::shared_ptr<const SoundClip>& clip) {
    if (auto it = buffers.find(clip.get()); it != buffers.end()) return it->second.id;
    const ALenum format = clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // OpenAL holds an error until it is read. Clearing an older one here keeps the check below
    // from blaming this clip for it.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) {
      Report("no buffer for the clip \"" + clip->name + "\"");
      return 0;
    }
    const std::vector<std::int16_t>& samples = clip->pcm();  // read by Start already
    // The size is in bytes: 1000 samples of 16 bits give 2000.
    alBufferData(id, format, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)),
                 clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &id);
      Report("the clip \"" + clip->name + "\" could not be uploaded");
      return 0;
    }
    // Cached only after a good upload, so a clip that failed is tried again at its next start,
    // while Report still tells of it once.
    buffers.emplace(clip.get(), Buffer{id, clip});
    return id;
  }

  ALuint TakeSource() {
    if (!freeSources.empty()) {
      const ALuint s = freeSources.back();
      freeSources.pop_back();
      return s;
    }
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) {
      // Report compares whole texts, so this one is told again only if the count in it has
      // changed.
      Report("out of voices; sounds beyond " + std::to_string(sourcesMade) + " at once are dropped");
      return 0;
    }
    ++sourcesMade;
    return s;
  }

  // The source must be stopped first, as OpenAL refuses to change the buffer of a playing one.
  // Detaching the buffer leaves it free to be deleted later.
  void Recycle(ALuint s) {
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    freeSources.push_back(s);
  }

  // False (and the source back in the pool) once the voice has ended.
  bool StillPlaying(std::unordered_map<VoiceId, ALuint>::iterator it) {
    // On false the entry is erased and the iterator is no longer valid. The state starts as
    // AL_STOPPED, so a query that fails to write it counts as ended.
    ALint state = AL_STOPPED;
    alGetSourcei(it->second, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || state == AL_PAUSED) return true;
    Recycle(it->second);
    voices.erase(it);
    return false;
  }
};

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(const char* deviceName, std::string& error) {
  ALCdevice* device = alcOpenDevice(deviceName);
  if (device == nullptr) {
    error = deviceName != nullptr ? std::string("no sound device \"") + deviceName + "\" could be opened"
                                  : std::string("no sound device could be opened");
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (context == nullptr) {
    // Nothing owns the device yet at this point, so it is closed by hand.
    alcCloseDevice(device);
    error = "the sound device gave no context";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->device = device;
  impl->context = context;
  // The listener belongs to the context, so the new one must be current before the listener is
  // set.
  impl->MakeCurrent();
  alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
  alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
  alListenerf(AL_GAIN, 1.0f);
  // The constructor is private, which std::make_unique could not reach.
  return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

OpenAlBackend::OpenAlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The order matters. Recycling the sounding voices first leaves every source made on the free
// list, so one call deletes them all. Buffers follow, since OpenAL will not delete one still
// attached to a source. The context is released before it is destroyed, and the device is closed
// last.
OpenAlBackend::~OpenAlBackend() {
  Impl& m = *impl_;
  m.MakeCurrent();
  for (auto& [id, s] : m.voices)
    m.Recycle(s);
  m.voices.clear();
  if (!m.freeSources.empty())
    alDeleteSources(static_cast<ALsizei>(m.freeSources.size()), m.freeSources.data());
  for (auto& [clip, b] : m.buffers)
    alDeleteBuffers(1, &b.id);
  if (alcGetCurrentContext() == m.context) alcMakeContextCurrent(nullptr);
  alcDestroyContext(m.context);
  alcCloseDevice(m.device);
}

VoiceId OpenAlBackend::Start(const VoiceStart& start) {
  // A clip's samples are read from its file the first time it plays; a file that changed since it
  // was loaded is raised here, naming it, before anything is started.
  if (start.clip == nullptr || start.clip->pcm().empty()) return 0;
  Impl& m = *impl_;
  m.MakeCurrent();
  const ALuint buffer = m.BufferFor(start.clip);
  if (buffer == 0) return 0;
  const ALuint s = m.TakeSource();
  if (s == 0) return 0;
  // Clears older errors, so that the single check after alSourcePlay answers for all the settings
  // in between.
  alGetError();
  alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
  // A source from the pool still carries the gain, pitch and looping of its last voice, so each is
  // set anew at every start.
  alSourcef(s, AL_GAIN, NonNegative(start.gain));
  alSourcef(s, AL_PITCH, NonNegative(start.pitch));
  alSourcei(s, AL_LOOPING, start.loop ? AL_TRUE : AL_FALSE);
  alSourcePlay(s);
  if (alGetError() != AL_NO_ERROR) {
    // The source goes back to the pool and no id is used up, as ids are given out only after a
    // successful start.
    m.Recycle(s);
    m.Report("the clip \"" + start.clip->name + "\" could not be played");
    return 0;
  }
  const VoiceId id = m.next++;
  m.voices.emplace(id, s);
  return id;
}

void OpenAlBackend::Stop(VoiceId voice) {
  Impl& m = *impl_;
  auto it = m.voices.find(voice);
  if (it == m.voices.end()) return;
  m.MakeCurrent();
  m.Recycle(it->second);
  m.voices.erase(it);
}

bool OpenAlBackend::IsPlaying(VoiceId voice) {
  Impl& m = *impl_;
  auto it = m.voices.find(voice);
  if (it == m.voices.end()) return false;
  m.MakeCurrent();
  return m.StillPlaying(it);
}

void OpenAlBackend::SetGain(VoiceId voice, float gain) {
  Impl& m = *impl_;
  if (auto it = m.voices.find(voice); it != m.voices.end()) {
    m.MakeCurrent();
    alSourcef(it->second, AL_GAIN, NonNegative(gain));
  }
}

void OpenAlBackend::SetPitch(VoiceId voice, float pitch) {
  Impl& m = *impl_;
  if (auto it = m.voices.find(voice); it != m.voices.end()) {
    m.MakeCurrent();
    alSourcef(it->second, AL_PITCH, NonNegative(pitch));
  }
}

void OpenAlBackend::SetLoop(VoiceId voice, bool loop) {
  Impl& m = *impl_;
  if (auto it = m.voices.find(voice); it != m.voices.end()) {
    m.MakeCurrent();
    alSourcei(it->second, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  }
}

void OpenAlBackend::Update(double /*gameTime*/) {
  Impl& m = *impl_;
  if (m.voices.empty()) return;
  m.MakeCurrent();
  for (auto it = m.voices.begin(); it != m.voices.end();) {
    // Taken before the poll, because StillPlaying erases the entry of an ended voice. Erasing from
    // an unordered_map leaves iterators to other entries valid.
    auto next = std::next(it);
    m.StillPlaying(it);
    it = next;
  }
}

std::size_t OpenAlBackend::voiceCount() const {
  return impl_->voices.size();
}

bool OpenAlBackend::outputRuns() {
#ifdef __EMSCRIPTEN__
  // Emscripten's OpenAL plays through a Web Audio context per OpenAL context.
  impl_->MakeCurrent();
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg,hicpp-vararg): EM_ASM's calling convention.
  return EM_ASM_INT({
           const c = AL.currentCtx;
           return c && c.audioCtx && c.audioCtx.state == 'running' ? 1 : 0;
         }) != 0;
#else
  return true;
#endif
}

std::string OpenAlBackend::deviceName() const {
  // This query goes to the device, so no context has to be current. A null answer becomes an empty
  // string, as std::string cannot be built from null.
  const ALCchar* n = alcGetString(impl_->device, ALC_DEVICE_SPECIFIER);
  return n != nullptr ? std::string(n) : std::string();
}

std::size_t OpenAlBackend::bufferCount() const {
  return impl_->buffers.size();
}

std::size_t OpenAlBackend::sourceCount() const {
  return impl_->sourcesMade;
}

}  // namespace engine
