// OpenAL Soft's functions as the engine calls them, opened on the first call (SharedLibrary.h).
// A function the engine starts to use is added here; the link names any that is missing.

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/core/desktop/SharedLibrary.h"

namespace {

engine::SharedLibrary& OpenAl() {
  static auto* const library = new engine::SharedLibrary("libopenal.so.1");  // lives to the end
  return *library;
}

}  // namespace

// `fallback` is what the call answers when the library cannot be had: no device, no context, an
// error code.
#define ENGINE_AL_CALL(ret, name, params, args, fallback) \
  ENGINE_FORWARD_CALL(OpenAl(), AL_APIENTRY, ret, name, params, args, fallback)

ENGINE_AL_CALL(ALCdevice*, alcOpenDevice, (const ALCchar* devicename), (devicename), nullptr)
ENGINE_AL_CALL(ALCboolean, alcCloseDevice, (ALCdevice * device), (device), ALC_FALSE)
ENGINE_AL_CALL(ALCcontext*, alcCreateContext, (ALCdevice * device, const ALCint* attrlist),
               (device, attrlist), nullptr)
ENGINE_AL_CALL(void, alcDestroyContext, (ALCcontext * context), (context), void())
ENGINE_AL_CALL(ALCboolean, alcMakeContextCurrent, (ALCcontext * context), (context), ALC_FALSE)
ENGINE_AL_CALL(ALCcontext*, alcGetCurrentContext, (void), (), nullptr)
ENGINE_AL_CALL(const ALCchar*, alcGetString, (ALCdevice * device, ALCenum param), (device, param), "")
ENGINE_AL_CALL(ALenum, alGetError, (void), (), AL_INVALID_OPERATION)
ENGINE_AL_CALL(void, alGenSources, (ALsizei n, ALuint* sources), (n, sources), void())
ENGINE_AL_CALL(void, alDeleteSources, (ALsizei n, const ALuint* sources), (n, sources), void())
ENGINE_AL_CALL(void, alGenBuffers, (ALsizei n, ALuint* buffers), (n, buffers), void())
ENGINE_AL_CALL(void, alDeleteBuffers, (ALsizei n, const ALuint* buffers), (n, buffers), void())
ENGINE_AL_CALL(void, alBufferData,
               (ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei freq),
               (buffer, format, data, size, freq), void())
ENGINE_AL_CALL(void, alSourcei, (ALuint source, ALenum param, ALint value), (source, param, value), void())
ENGINE_AL_CALL(void, alSourcef, (ALuint source, ALenum param, ALfloat value), (source, param, value), void())
ENGINE_AL_CALL(void, alSource3f, (ALuint source, ALenum param, ALfloat v1, ALfloat v2, ALfloat v3),
               (source, param, v1, v2, v3), void())
ENGINE_AL_CALL(void, alGetSourcei, (ALuint source, ALenum param, ALint* value), (source, param, value),
               void())
ENGINE_AL_CALL(void, alSourcePlay, (ALuint source), (source), void())
ENGINE_AL_CALL(void, alSourceStop, (ALuint source), (source), void())
ENGINE_AL_CALL(void, alListenerf, (ALenum param, ALfloat value), (param, value), void())
ENGINE_AL_CALL(void, alListener3f, (ALenum param, ALfloat v1, ALfloat v2, ALfloat v3), (param, v1, v2, v3),
               void())
