#pragma once

// The shaders materials can name, and what each reads:
//   "Toon"  two tones by the light: "_ColorDimCurve" on the shadowed side, "_Color" on the lit
//           side; an outline of "_OutlineColor" when the material sets it ("_Outline": width in
//           world units, default 0.03). Without "_ColorDimCurve" the dim tone is half of "_Color".
//   "Lit"   "_Color" times (ambient light + the light's colour by the angle to it).
//   "Unlit" flat "_Color".
//   "Sky"   the vertical gradient behind everything, "_Color1" at the bottom, "_Color2" at the top
//           (RenderSettings' sky material only).
// Every mesh shader multiplies by the material's texture when it has one, and fades to the fog.

#include <string>
#include <string_view>

namespace engine {

enum class ShaderKind { Toon, Lit, Unlit, Sky };

// Shaders a MeshRenderer may use (all but "Sky").
bool IsMeshShader(std::string_view name);
// "\"Toon\", \"Lit\", \"Unlit\"" for messages.
std::string MeshShaderList();
// Unknown names draw as Lit.
ShaderKind ShaderKindOf(std::string_view name);

}  // namespace engine
