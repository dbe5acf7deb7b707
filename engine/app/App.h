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
  // The file in dataDir that a running game holds locked (the app names it after the game's data
  // folder: <dataFolder>.lock).
  std::string lockFile = "data.lock";
  // The analytics' session id; empty: made from the clock and the process id, as on the desktop.
  std::string sessionId;
};

// What the game tells the app about itself. The engine names no game: every name a player sees
// or a stored file carries comes from here.
struct GameDescription {
  // The command's name, in messages ("<program>: ...") and the help text.
  std::string program;
  // The window's title; a recorded replay's header begins with it ("# <title> input recording").
  std::string title;
  // The help text's line on what the game is.
  std::string summary;
  // The folder of the saves: $XDG_DATA_HOME/<dataFolder> or ~/.local/share/<dataFolder> on the
  // desktop, /<dataFolder> in a browser, unless --data-dir names another; the lock held in it is
  // <dataFolder>.lock.
  std::string dataFolder;
  std::string bootScene;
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
  // Set by a program's main, never by a caller that goes on after the run: once a headless run has
  // saved and written everything, the process leaves with its exit code without taking the engine
  // down, which is a tenth of a short run's work. A save still to be tried again, a window or a GL
  // context, and a build under the sanitizers (whose leak check must see the teardown) always
  // take the engine down first.
  bool leaveWhenDone = false;
};

int RunApp(int argc, char** argv, const GameDescription& game);

// The folder of the running executable.
std::filesystem::path ExecutableFolder();

}  // namespace engine
