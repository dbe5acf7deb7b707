#pragma once

// What a run is on every platform: the options read through the one table, the engine set up with
// its modules and the game's components, live editing, the scene chosen, one frame, when the run
// is over and its report. The desktop's shell (engine/app/desktop) adds the window, the files and
// the exit codes; the browser's (engine/app/web) the canvas, the page and the saves' copy in
// IndexedDB. What both do is written here once, so that the two cannot drift apart.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"

namespace engine {

class ContentWatch;
class Engine;
class Input;

// Reads the command line through the option table and checks it with the game's own check. In a
// browser, arguments that begin with "?" are the page's address options ("?seed=3"), and the
// desktop's own options are refused. Raises UsageError.
AppOptions ReadOptions(const std::vector<std::string>& args, const GameDescription& game, Platform platform);

// ReadOptions on the process's arguments. A usage error is said on standard error after the
// program's name, and gives nullopt: the process then exits with code 2.
std::optional<AppOptions> ReadCommandLine(int argc, char** argv, const GameDescription& game,
                                          Platform platform);

// The scene a run plays: the one --scene names, or the game's boot scene.
std::string SceneToPlay(const AppOptions& options, const GameDescription& game);

class AppCore {
 public:
  AppCore(const GameDescription& game, AppContext context);
  ~AppCore();
  AppCore(const AppCore&) = delete;
  AppCore& operator=(const AppCore&) = delete;

  // The engine, seeded, with the device's screen. `wallClock` replaces its clock when set; a
  // `simulatedEpoch` makes its clock the headless runs' simulated one.
  Engine& CreateEngine(std::function<double()> wallClock = {}, std::optional<double> simulatedEpoch = {});
  // Once the shell has its drawing surface: every component registered, the modules installed
  // (`gl`: the renderer draws through the OpenGL context current now), the report's events kept
  // when a report may be asked for, live editing started when asked, then the game's hook.
  void Install(bool gl);
  // Loads the scene to play. An unknown one is a missing file, named in the message.
  void LoadScene();

  // Starts a frame: edits made to the content are taken in, and the input is cleared for the
  // shell to gather the frame's own.
  Input& BeginFrame();
  // Runs a frame of `dt` real seconds once its input is in: the game's hook, then `inputSettled`
  // (a recording takes the frame's input there, the game's own included), then the engine.
  void Advance(double dt, const std::function<void()>& inputSettled = {});

  // True once the run must end whatever drives it: an error under --strict, or --seconds reached.
  bool StopAsked() const;
  // True when the game does not drive itself, or once its driving is over.
  bool GameDone() const;
  bool DrivesItself() const;

  // The run report as of now.
  nlohmann::json Report() const;

  Engine& engine() { return *engine_; }
  bool hasEngine() const { return engine_ != nullptr; }
  const AppOptions& options() const { return context_.options; }
  const AppContext& context() const { return context_; }
  const GameDescription& game() const { return game_; }
  std::uint64_t frames() const { return frames_; }

 private:
  const GameDescription& game_;
  AppContext context_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<ContentWatch> watch_;  // goes before the engine it edits
  std::uint64_t frames_ = 0;
};

}  // namespace engine
