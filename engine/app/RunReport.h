#pragma once

// The run report, the JSON summary of a run: what `--report` writes at exit on the desktop and
// what the browser page reads back for its tests.

#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"

namespace engine {

class Engine;

// The run's times, its `frames`, every error reported, the stored preferences and the game's own
// state (GameDescription::report).
nlohmann::json RunReport(Engine& engine, std::uint64_t frames, const GameDescription& game);

}  // namespace engine
