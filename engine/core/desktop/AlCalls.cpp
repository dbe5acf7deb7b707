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
// NOLINTBEGIN(bugprone-macro-parentheses): `params` and `args` are parenthesised lists
#define ROLLBRIDGE_AL(ret, name, params, args, fallback) \
  extern "C" ret AL_APIENTRY name params {               \
    using Fn = ret(AL_APIENTRY*) params;                 \
    static const Fn fn = OpenAl().Function<Fn>(#name);   \
    if (fn == nullptr) return fallback;                  \
    return fn args;                                      \
  }
// NOLINTEND(bugprone-macro-parentheses)

ROLLBRIDGE_AL(ALCdevice*, alcOpenDevice, (const ALCchar* devicename), (devicename), nullptr)
ROLLBRIDGE_AL(ALCboolean, alcCloseDevice, (ALCdevice * device), (device), ALC_FALSE)
ROLLBRIDGE_AL(ALCcontext*, alcCreateContext, (ALCdevice * device, const ALCint* attrlist), (device, attrlist),
              nullptr)
ROLLBRIDGE_AL(void, alcDestroyContext, (ALCcontext * context), (context), void())
ROLLBRIDGE_AL(ALCboolean, alcMakeContextCurrent, (ALCcontext * context), (context), ALC_FALSE)
ROLLBRIDGE_AL(ALCcontext*, alcGetCurrentContext, (void), (), nullptr)
ROLLBRIDGE_AL(const ALCchar*, alcGetString, (ALCdevice * device, ALCenum param), (device, param), "")
ROLLBRIDGE_AL(ALenum, alGetError, (void), (), AL_INVALID_OPERATION)
ROLLBRIDGE_AL(void, alGenSources, (ALsizei n, ALuint* sources), (n, sources), void())
ROLLBRIDGE_AL(void, alDeleteSources, (ALsizei n, const ALuint* sources), (n, sources), void())
ROLLBRIDGE_AL(void, alGenBuffers, (ALsizei n, ALuint* buffers), (n, buffers), void())
ROLLBRIDGE_AL(void, alDeleteBuffers, (ALsizei n, const ALuint* buffers), (n, buffers), void())
ROLLBRIDGE_AL(void, alBufferData,
              (ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei freq),
              (buffer, format, data, size, freq), void())
ROLLBRIDGE_AL(void, alSourcei, (ALuint source, ALenum param, ALint value), (source, param, value), void())
ROLLBRIDGE_AL(void, alSourcef, (ALuint source, ALenum param, ALfloat value), (source, param, value), void())
ROLLBRIDGE_AL(void, alSource3f, (ALuint source, ALenum param, ALfloat v1, ALfloat v2, ALfloat v3),
              (source, param, v1, v2, v3), void())
ROLLBRIDGE_AL(void, alGetSourcei, (ALuint source, ALenum param, ALint* value), (source, param, value), void())
ROLLBRIDGE_AL(void, alSourcePlay, (ALuint source), (source), void())
ROLLBRIDGE_AL(void, alSourceStop, (ALuint source), (source), void())
ROLLBRIDGE_AL(void, alListenerf, (ALenum param, ALfloat value), (param, value), void())
ROLLBRIDGE_AL(void, alListener3f, (ALenum param, ALfloat v1, ALfloat v2, ALfloat v3), (param, v1, v2, v3),
              void())
