#pragma once

namespace engine {

// Registers "Animator" for content.
void RegisterAnimationComponents();

}  // namespace engine
