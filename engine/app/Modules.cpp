#include "engine/app/Modules.h"

#include "engine/canvas/CanvasComponents.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/resources/Content.h"
#include "engine/storage/FileAnalytics.h"
#include "engine/storage/FilePreferences.h"

namespace engine {

void RegisterEngineComponents() { RegisterCanvasComponents(); }

void InstallModules(Engine& engine, const AppContext& context) {
  engine.EmplaceModule<Content>(context.contentDir);
  engine.EmplaceModule<Input>();
  engine.EmplaceModule<FilePreferences>(context.dataDir);
  engine.AddModule(std::make_unique<FileAnalytics>(context.dataDir, [&engine] { return engine.WallClockNow(); }));
}

}  // namespace engine
