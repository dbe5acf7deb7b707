/*
 * Sets up the default sky gradient, keeps one settings module per engine and looks for the font
 * file on disk.
 */
#include "engine/render/RenderSettings.h"

#include <cstdlib>

#include "engine/core/Engine.h"

namespace engine {

RenderSettings::RenderSettings() : skyMaterial(std::make_shared<Material>("Sky", "Sky")) {
  skyMaterial->SetColor("_Color1", Color(0.85f, 0.9f, 1.0f, 1.0f));
  skyMaterial->SetColor("_Color2", Color(0.35f, 0.55f, 0.9f, 1.0f));
}

RenderSettings& RenderSettings::Of(Engine& engine) {
  if (auto* s = engine.FindModule<RenderSettings>()) return *s;
  return engine.EmplaceModule<RenderSettings>();
}

std::filesystem::path RenderSettings::ResolvedFontFile() const {
  std::error_code ec;
  // A font that was set but is missing gives an empty path, with no fallback to the system's
  // fonts. The error_code keeps the check from throwing.
  if (!fontFile.empty())
    return std::filesystem::is_regular_file(fontFile, ec) ? fontFile : std::filesystem::path();
  std::vector<std::filesystem::path> candidates = {DefaultFontFile, "/usr/share/fonts/TTF/DejaVuSans.ttf",
                                                   "/usr/share/fonts/dejavu/DejaVuSans.ttf"};
  // HOME may be unset, and a path must not be built from null.
  if (const char* home = std::getenv("HOME")) {
    candidates.emplace_back(std::filesystem::path(home) / ".local/share/fonts/DejaVuSans.ttf");
  }
  for (const auto& c : candidates) {
    if (std::filesystem::is_regular_file(c, ec)) return c;
  }
  return {};
}

}  // namespace engine
