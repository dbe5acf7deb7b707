#pragma once

namespace engine {

// Registers "Camera" and "VirtualCamera" for content.
void RegisterCameraComponents();

}  // namespace engine
