#pragma once

namespace engine {

// Registers "ModifierStack", "ScaleModifier", "BendModifier" and "StripMesh" for content.
void RegisterDeformComponents();

}  // namespace engine
