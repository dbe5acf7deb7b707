#pragma once

// The roll's part of the run report, when the scene has rollers: for each, its parts and the
// stacks grouped with its own, with the flags that tools read (hidden in the inspector, in a
// group) and each member modifier's kind and offset. A scene without a roller adds nothing.

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

void AddRollToReport(engine::Engine& engine, nlohmann::json& report);
