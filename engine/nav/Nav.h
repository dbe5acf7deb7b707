#pragma once

// The navigation module: the baked mesh of the scene's walkable ground and the crowd of agents
// walking on it. Recast and Detour stay behind these headers.

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavSettings.h"
#include "engine/nav/NavWalkable.h"
#include "engine/nav/NavWorld.h"
