#pragma once

// The rivals' part of the run report, when the scene has any: each enemy's state, heading, target
// and standing, each bot's heading and target, each weapon's state, and the names the enemies and
// bots wear. A scene without rivals adds nothing.

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

void AddRivalsToReport(engine::Engine& engine, nlohmann::json& report);
