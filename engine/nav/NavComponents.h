#pragma once

namespace engine {

// Registers NavAgent, NavSettings (with its operation "Rebake") and NavWalkable by those names.
void RegisterNavComponents();

}  // namespace engine
