#include "engine/app/App.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "engine/app/AppCore.h"
#include "engine/app/LaunchChecks.h"
#include "engine/app/desktop/SdlWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/input/Input.h"
#include "engine/input/Replay.h"
#include "engine/input/ReplayRecorder.h"
#include "engine/render/Renderer.h"
#include "engine/render/desktop/GlContext.h"
#include "engine/resources/Assets.h"
#include "engine/storage/Analytics.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/OutputFile.h"
#include "engine/storage/Preferences.h"

namespace engine {

std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : exe.parent_path();
}

namespace {

// The sanitizers' leak check runs as the process exits and must find the engine taken down.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(leak_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

// Everything is saved and written: what is still buffered for the terminal goes out, and the
// process ends without running a destructor (the kernel takes back the memory and the lock).
void LeaveNow(int code) {
  if constexpr (Sanitized) return;
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(code);
}

constexpr double HeadlessFrame = 1.0 / 60.0;
constexpr double HeadlessEpoch = 1767225600.0;  // 2026-01-01 00:00 UTC: headless dates never vary

// The desktop's run: a window (or none, headless), replays and recordings, a screenshot, the
// report's file, the saves' last chance, and the exit code.
class Run {
 public:
  Run(const GameDescription& game, AppContext context) : game_(game), core_(game, std::move(context)) {}

  // Whether the process may leave now without taking the engine down: a headless run without a GL
  // context whose stores took every change (a store still holding one tries again as it closes).
  bool MayLeave() const { return core_.options().headless && offscreen_ == nullptr && allSaved_; }

  int Execute() {
    const AppOptions& o = core_.options();
    Engine& engine = core_.CreateEngine({}, o.headless ? std::optional<double>(HeadlessEpoch) : std::nullopt);
    if (!o.headless) {
      try {
        window_ = std::make_unique<SdlWindow>(game_.title, o.deviceWidth, o.deviceHeight);
      } catch (const Error& e) {
        std::cerr << game_.program << ": " << e.what() << ".\n"
                  << "Run with --headless to play without a window (for example: " << game_.program
                  << " --headless --seconds 5).\n";
        return 1;
      }
    }

    if (o.headless && !o.screenshot.empty()) {
      // A headless screenshot still draws with OpenGL, in a context of its own.
      std::string why;
      offscreen_ = OffscreenGlContext::Create(&why, game_.program);
      if (!offscreen_) {
        std::cerr << game_.program << ": --screenshot needs an OpenGL context (" << why << ")\n";
        return 1;
      }
    }

    core_.Install(window_ != nullptr || offscreen_ != nullptr);
    if (!o.replay.empty()) replay_ = Replay::Load(o.replay);
    if (!o.record.empty()) recorder_ = std::make_unique<ReplayRecorder>(o.record, game_.title);
    core_.LoadScene();

    Loop();
    if (recorder_) recorder_->Finish(engine.time().unscaledTime);
    if (!o.screenshot.empty() && !screenshotTaken_) TakeScreenshot();
    const std::size_t errorsBefore = engine.errors().total();
    SaveStorage();
    allSaved_ = engine.errors().total() == errorsBefore;
    WriteReport();
    // An output asked for that is not there whole is a failed run, whatever else went well.
    if (screenshotFailed_ || reportFailed_) return 1;
    if (o.strict && engine.errors().total() > 0) {
      std::cerr << game_.program << ": " << engine.errors().total() << " error(s) were reported (--strict)\n";
      return 3;
    }
    return 0;
  }

 private:
  bool Finished() {
    const AppOptions& o = core_.options();
    if (core_.StopAsked()) return true;
    if (o.seconds || !o.headless) return false;
    const bool inputDone = !replay_ || replay_->finished();
    return inputDone && core_.GameDone();
  }

  void Loop() {
    Engine& engine = core_.engine();
    Renderer& renderer = engine.GetModule<Renderer>();
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!Finished()) {
      double dt = HeadlessFrame;
      Input& input = core_.BeginFrame();
      if (window_) {
        if (!window_->PumpEvents(input, engine.screen())) break;
        window_->SetSwapInterval(engine.screen().vSyncCount > 0 ? 1 : 0);
        const auto now = Clock::now();
        dt = std::chrono::duration<double>(now - last).count();
        last = now;
      }
      const double frameEnd = engine.time().unscaledTime + dt;
      const Vec2 screenSize(static_cast<float>(engine.screen().width),
                            static_cast<float>(engine.screen().height));
      if (replay_) replay_->ApplyFrame(frameEnd, screenSize, input);
      core_.Advance(dt, [&] {
        if (recorder_) recorder_->RecordFrame(frameEnd, input);
      });
      if (window_) {
        renderer.Render(window_->drawableWidth(), window_->drawableHeight());
        window_->Present();
      }
      const AppOptions& o = core_.options();
      if (!o.screenshot.empty() && !screenshotTaken_ && o.screenshotAt &&
          engine.time().time + 1e-9 >= *o.screenshotAt) {
        TakeScreenshot();
      }
      if (window_) Pace(last);
    }
  }

  void TakeScreenshot() {
    screenshotTaken_ = true;
    Renderer& renderer = core_.engine().GetModule<Renderer>();
    if (!window_) renderer.Render(0, 0);
    const std::string& path = core_.options().screenshot;
    std::string error;
    try {
      const std::vector<std::uint8_t> png = EncodePng(renderer.CapturePixels());
      error = WriteOutputFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (!error.empty()) {
      std::cerr << game_.program << ": cannot write the screenshot to " << ShownName(path) << ": " << error
                << "\n";
      screenshotFailed_ = true;
    }
  }

  // The last chance for a save or an analytics line that failed to be written; what is still not
  // on disk counts as an error of the run.
  void SaveStorage() { core_.engine().SaveModules(); }

  // Holds the window to the frame rate the game asked for.
  void Pace(std::chrono::steady_clock::time_point frameStart) {
    const int fps = core_.engine().screen().targetFrameRate;
    if (fps <= 0) return;
    const auto budget = std::chrono::duration<double>(1.0 / fps);
    const auto spent = std::chrono::steady_clock::now() - frameStart;
    if (spent < budget) std::this_thread::sleep_for(budget - spent);
  }

  void WriteReport() {
    const std::string& path = core_.options().report;
    if (path.empty()) return;
    const nlohmann::json r = core_.Report();
    // Every text in it is valid UTF-8 already (errors are escaped where they are reported); should
    // one slip through, it is written replaced rather than lose the whole report.
    const std::string text = r.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (std::string error = WriteOutputFile(path, text); !error.empty()) {
      std::cerr << game_.program << ": cannot write the report to " << ShownName(path) << ": " << error
                << "\n";
      reportFailed_ = true;
    }
  }

  const GameDescription& game_;
  std::unique_ptr<SdlWindow> window_;  // outlives the engine, whose renderer holds GL objects
  std::unique_ptr<OffscreenGlContext> offscreen_;
  bool screenshotTaken_ = false;
  bool screenshotFailed_ = false;
  bool reportFailed_ = false;
  bool allSaved_ = false;
  AppCore core_;
  std::optional<Replay> replay_;
  std::unique_ptr<ReplayRecorder> recorder_;
};

}  // namespace

int RunApp(int argc, char** argv, const GameDescription& game) {
  std::optional<AppOptions> options = ReadCommandLine(argc, argv, game, Platform::Desktop);
  if (!options) return 2;
  AppContext context;
  context.options = std::move(*options);
  const AppOptions& o = context.options;
  if (o.help) {
    std::cout << UsageText(game.program, game.summary, game.dataFolder, game.options);
    return 0;
  }
  if (o.headless && !o.seconds && o.replay.empty() && !(game.drivesItself && game.drivesItself())) {
    std::cerr << game.program << ": --headless needs --seconds, --replay or a mode that plays by itself\n";
    return 2;
  }
  // Every name from the command line is checked before the run: a bad one is a message and an
  // exit code, never an exception out of the file system.
  try {
    context.contentDir =
        o.contentDir.empty() ? ExecutableFolder() / "content" : std::filesystem::path(o.contentDir);
    if (std::string problem = ContentFolderProblem(context.contentDir); !problem.empty()) {
      std::cerr << game.program << ": " << problem << "\n";
      return 1;
    }
    context.dataDir =
        o.dataDir.empty() ? DefaultDataFolder(game.dataFolder) : std::filesystem::path(o.dataDir);
    context.lockFile = game.dataFolder + ".lock";
    if (std::string problem = DataFolderProblem(context.dataDir); !problem.empty()) {
      std::cerr << game.program << ": " << problem << "\n";
      return 1;
    }
    if (std::string problem = OutputClashProblem(o, context.dataDir); !problem.empty()) {
      std::cerr << game.program << ": " << problem << "\n";
      return 2;
    }
    // Outputs never make folders: one that cannot be written is said before the run, not after it.
    if (std::string problem = OutputFolderProblem(o); !problem.empty()) {
      std::cerr << game.program << ": " << problem << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << game.program << ": " << EscapeText(e.what()) << "\n";
    return 1;
  }

  try {
    Run run(game, context);
    const int code = run.Execute();
    if (game.leaveWhenDone && run.MayLeave()) LeaveNow(code);
    return code;
  } catch (const std::exception& e) {
    // Content that cannot load, a replay that cannot be read: say what, and stop cleanly.
    std::cerr << game.program << ": " << EscapeText(e.what()) << "\n";
    return 1;
  }
}

}  // namespace engine
