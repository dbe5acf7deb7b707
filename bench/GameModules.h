#pragma once

// The game's components and the engine's modules installed as the headless app installs them,
// for the benchmarks that run the real boot scene: content from the build's folder, preferences
// and analytics in `data`, silent audio that follows the game clock, and drawing through OpenGL
// only when `gl` is set (with a context current).

#include <filesystem>

#include "engine/app/App.h"
#include "engine/app/Modules.h"
#include "engine/core/Engine.h"
#include "wiring/GameComponents.h"

inline void InstallGameModules(engine::Engine& engine, const std::filesystem::path& data, bool gl) {
  engine::RegisterEngineComponents();
  RegisterGameComponents();
  engine::AppContext context;
  context.contentDir = ROLLBRIDGE_CONTENT_DIR;
  context.dataDir = data;
  context.options.headless = true;
  engine::InstallModules(engine, context, gl);
}
