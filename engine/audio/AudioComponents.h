#pragma once

namespace engine {

// Registers "AudioSource" for content.
void RegisterAudioComponents();

}  // namespace engine
