#pragma once

// The interface's part of the run report: the settled state with the game time at which it last
// changed, and what the coin counter's label reads.

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

void AddUiToReport(engine::Engine& engine, nlohmann::json& report);
