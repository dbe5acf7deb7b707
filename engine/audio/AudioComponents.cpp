/*
 * Enters AudioSource in the shared component registry under the name content uses.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentType.h"

namespace engine {

void RegisterAudioComponents() {
  ComponentRegistry::Get().Register<AudioSource>("AudioSource");
}

}  // namespace engine
