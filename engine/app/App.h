#pragma once

// The program around the engine: parses the command line, sets up the engine and its modules,
// loads the boot scene and runs it in a window or headless until the run is over.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Options.h"

namespace engine {

class Engine;

struct AppContext {
  AppOptions options;
  std::filesystem::path contentDir;
  std::filesystem::path dataDir;
};

// What the game tells the app about itself.
struct GameDescription {
  std::string program = "rollbridge";
  std::string bootScene = "Scenes/Main";
  std::vector<OptionSpec> options;  // the game's own command-line options
  // Checks the options together once all are read; raises UsageError (exit code 2).
  std::function<void(const AppOptions&)> checkOptions;
  std::function<void()> registerComponents;
  // After the engine and its modules exist, before the boot scene loads.
  std::function<void(Engine&, const AppContext&)> onEngineReady;
  // Every frame, after the frame's input was gathered and before the engine advances.
  std::function<void(Engine&)> beforeFrame;
  // True when the game drives itself (autoplay): a headless run then needs no --seconds or --replay.
  std::function<bool()> drivesItself;
  // True once the game's own driving is over; a headless run without --seconds then ends.
  std::function<bool(Engine&)> done;
  // Adds the game's state to the run report.
  std::function<void(Engine&, nlohmann::json&)> report;
};

int RunApp(int argc, char** argv, const GameDescription& game);

// The folder of the running executable.
std::filesystem::path ExecutableFolder();

}  // namespace engine
