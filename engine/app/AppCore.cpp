/*
 * Reads a run's options and carries the run from the engine's creation to its report. CreateEngine
 * comes first, because the later steps dereference the engine it makes; Install follows, because
 * LoadScene and BeginFrame fetch the Content and Input modules it adds. Each frame is then
 * BeginFrame, the caller's gathering of input, and Advance. The loop belongs to the caller:
 * StopAsked and GameDone only answer whether it should end.
 */
#include "engine/app/AppCore.h"

#include <iostream>
#include <utility>

#include "engine/app/Modules.h"
#include "engine/app/RunReport.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/input/Input.h"
#include "engine/resources/Content.h"
#include "engine/resources/ContentWatch.h"
#include "engine/storage/Analytics.h"

namespace engine {

AppOptions ReadOptions(const std::vector<std::string>& args, const GameDescription& game, Platform platform) {
  std::vector<std::string> commandLine;
  std::vector<std::string> address;
  for (const std::string& arg : args) {
    // Only a leading "?" counts, and only in a browser; on the desktop such an argument goes to
    // the option parser unchanged.
    if (platform == Platform::Browser && arg.rfind('?', 0) == 0) {
      address.push_back(arg.substr(1));
    } else {
      commandLine.push_back(arg);
    }
  }
  const std::vector<std::string> fromAddress = AddressArguments(address, game.options);
  commandLine.insert(commandLine.end(), fromAddress.begin(), fromAddress.end());
  AppOptions options = ParseOptions(commandLine, game.options, platform);
  // The browser's page reads the report whenever it likes.
  options.reportOnRequest = platform == Platform::Browser;
  // Runs last, so the game's check sees the options complete, reportOnRequest included.
  if (game.checkOptions) game.checkOptions(options);
  return options;
}

std::optional<AppOptions> ReadCommandLine(int argc, char** argv, const GameDescription& game,
                                          Platform platform) {
  try {
    // Skips the program name in argv[0], so argc must be at least 1. Exceptions other than
    // UsageError pass through to the caller.
    return ReadOptions(std::vector<std::string>(argv + 1, argv + argc), game, platform);
  } catch (const UsageError& e) {
    std::cerr << game.program << ": " << EscapeText(e.what()) << "\n";
    return std::nullopt;
  }
}

std::string SceneToPlay(const AppOptions& options, const GameDescription& game) {
  // "--scene Test" gives "Scenes/Test", while the boot scene is used exactly as the game wrote it,
  // folder included.
  return options.scene.empty() ? game.bootScene : "Scenes/" + options.scene;
}

// The description is kept by reference, so it must outlive this object; the context is owned.
AppCore::AppCore(const GameDescription& game, AppContext context)
    : game_(game), context_(std::move(context)) {}

// Defined here because the header only forward-declares Engine and ContentWatch, and unique_ptr
// needs the complete types to delete them.
AppCore::~AppCore() = default;

Engine& AppCore::CreateEngine(std::function<double()> wallClock, std::optional<double> simulatedEpoch) {
  const AppOptions& o = context_.options;
  EngineOptions eo;
  eo.seed = o.seed;
  // An empty function would overwrite the default clock, so it is not passed on.
  if (wallClock) eo.wallClock = std::move(wallClock);
  engine_ = std::make_unique<Engine>(std::move(eo));
  if (simulatedEpoch) engine_->UseSimulatedClock(*simulatedEpoch);
  engine_->screen().SetDevice(
      o.deviceWidth, o.deviceHeight,
      o.safeArea.value_or(Rect{0, 0, static_cast<float>(o.deviceWidth), static_cast<float>(o.deviceHeight)}));
  return *engine_;
}

void AppCore::Install(bool gl) {
  Engine& engine = *engine_;
  const AppOptions& o = context_.options;
  RegisterEngineComponents();
  if (game_.registerComponents) game_.registerComponents();
  InstallModules(engine, context_, gl);
  // The report is all that reads the run's events back: without one none is kept in memory,
  // with one the newest ReportedEvents.
  if (auto* analytics = engine.FindModule<Analytics>())
    analytics->SetEventsKept(o.KeepsReport() ? AppOptions::ReportedEvents : 0);
  // Before anything is loaded: the watch keeps every scene and template file built from then on.
  if (o.watch) {
    std::string problem;
    watch_ = std::make_unique<ContentWatch>(engine, engine.GetModule<Content>(),
                                            WatchFolder(context_.contentDir, problem));
    if (!problem.empty()) engine.Report(nullptr, "watch", problem + "; edits are not taken in");
  }
  // Last, so that the hook finds the modules installed and the watch already running.
  if (game_.onEngineReady) game_.onEngineReady(engine, context_);
}

void AppCore::LoadScene() {
  Engine& engine = *engine_;
  engine.scene().Load(engine.GetModule<Content>().LoadScene(SceneToPlay(context_.options, game_)));
}

Input& AppCore::BeginFrame() {
  if (watch_) watch_->Poll();
  Input& input = engine_->GetModule<Input>();
  input.BeginFrame();
  return input;
}

void AppCore::Advance(double dt, const std::function<void()>& inputSettled) {
  if (game_.beforeFrame) game_.beforeFrame(*engine_);
  if (inputSettled) inputSettled();
  engine_->Frame(dt);
  // Counted after the engine returns: a frame that throws is not in the report's count.
  ++frames_;
}

bool AppCore::StopAsked() const {
  const AppOptions& o = context_.options;
  if (o.strict && engine_->errors().total() > 0) return true;
  // The margin absorbs rounding in a summed clock: ten steps of 0.1 add up to 0.9999999999999999,
  // which still reaches a limit of 1. Without --seconds this is false.
  return o.seconds && engine_->time().time + 1e-9 >= *o.seconds;
}

bool AppCore::DrivesItself() const {
  return game_.drivesItself && game_.drivesItself();
}

bool AppCore::GameDone() const {
  // A game that drives itself but gives no done hook never counts as done, so its run needs
  // another reason to end.
  return !DrivesItself() || (game_.done && game_.done(*engine_));
}

nlohmann::json AppCore::Report() const {
  return RunReport(*engine_, frames_, game_);
}

}  // namespace engine
