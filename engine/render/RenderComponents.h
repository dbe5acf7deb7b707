#pragma once

namespace engine {

// Registers MeshFilter, MeshRenderer and Light by their content names.
void RegisterRenderComponents();

}  // namespace engine
