#pragma once

// The scene's global render settings, read by the renderer every frame: linear distance fog,
// the sky material (a two-colour vertical gradient: "_Color1" bottom, "_Color2" top), ambient
// light, the light used when the scene has no Light component, and the font file.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Module.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/resources/Material.h"

namespace engine {

class Engine;

class RenderSettings : public Module {
 public:
  RenderSettings();

  // The engine's settings, added on first use.
  static RenderSettings& Of(Engine& engine);

  // Fog: the colour reaches the surface at fogStartDistance (camera distance, world units) and
  // covers it at fogEndDistance.
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;

  // Shared by the whole scene; colouring it recolours the sky. Null: the frame clears to the main camera's
  // background colour.
  std::shared_ptr<Material> skyMaterial;

  Color ambientLight{0.4f, 0.4f, 0.4f, 1.0f};
  // Used when no active Light component exists: the direction the light travels, and its colour.
  Vec3 lightDirection{0.35f, -0.8f, 0.48f};
  Color lightColor{1.0f, 1.0f, 1.0f, 1.0f};

  // A TrueType file; empty: DejaVu Sans from the system's fonts.
  std::filesystem::path fontFile;

  static constexpr const char* DefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // The file text is drawn with: fontFile, else DejaVu Sans where the system keeps it; empty
  // when neither exists.
  std::filesystem::path ResolvedFontFile() const;
};

}  // namespace engine
