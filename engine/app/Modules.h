#pragma once

// The one place that lists the engine's modules: which components they register and which
// frame modules a run gets.

#include "engine/app/App.h"

namespace engine {

class Engine;

// Registers every engine component class under its content name (idempotent).
void RegisterEngineComponents();

// Adds the frame modules of a run to the engine, in frame order. With `gl`, the renderer draws
// through OpenGL in the context current now; without, it gathers frames headless.
void InstallModules(Engine& engine, const AppContext& context, bool gl);

}  // namespace engine
