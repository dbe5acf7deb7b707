/*
 * Turns the shader names that materials give into ShaderKind values, matching exactly and
 * case-sensitively, so "toon" or an empty name becomes Lit.
 */
#include "engine/render/Shaders.h"

namespace engine {

bool IsMeshShader(std::string_view name) {
  return name == "Toon" || name == "Lit" || name == "Unlit";
}

std::string MeshShaderList() {
  return "\"Toon\", \"Lit\", \"Unlit\"";
}

ShaderKind ShaderKindOf(std::string_view name) {
  if (name == "Toon") return ShaderKind::Toon;
  if (name == "Unlit") return ShaderKind::Unlit;
  if (name == "Sky") return ShaderKind::Sky;
  return ShaderKind::Lit;
}

}  // namespace engine
