// The browser's shell around the application core (engine/app/AppCore): the page's canvas, its
// messages and its calls. Built by the browser build only (engine/CMakeLists.txt picks the
// platform's folder; the guard keeps tools that read every file, clang-tidy, quiet on the
// desktop). The browser drives the frames: each animation frame runs one engine frame and draws
// it, nothing blocks and nothing sleeps. A hidden tab gets no frames: the game pauses.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/app/App.h"
#include "engine/app/AppCore.h"
#include "engine/app/web/WebCanvas.h"
#include "engine/app/web/WebSync.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Renderer.h"
#include "engine/storage/UtcTime.h"

namespace engine {

std::filesystem::path ExecutableFolder() {
  return "/";
}

namespace {

// The frames of a game that drives itself, as a headless run's.
constexpr double SteadyFrame = 1.0 / 60.0;
// A frame's real time never counts for more than this: a tab that comes back, or a long stall,
// must not make the game jump.
constexpr double LongestFrame = 0.1;
// A test page that runs ahead (docs/web.md) plays steady frames for this long in each animation
// frame, however little real time has passed: the same frames, sooner.
constexpr double AheadBudgetMs = 30.0;

// NOLINTBEGIN(cppcoreguidelines-pro-type-vararg,hicpp-vararg): EM_ASM's calling convention.
// Eight hex digits from the browser's random source.
std::string TabNonce() {
  const auto n =
      static_cast<unsigned>(EM_ASM_INT({ return crypto.getRandomValues(new Uint32Array(1))[0] | 0; }));
  char text[9];
  std::snprintf(text, sizeof text, "%08x", n);
  return text;
}

bool TestRunsAhead() {
  return EM_ASM_INT({ return window.engineTest && window.engineTest.ahead ? 1 : 0; }) != 0;
}
// NOLINTEND(cppcoreguidelines-pro-type-vararg,hicpp-vararg)

// NOLINTBEGIN(cppcoreguidelines-pro-type-vararg,hicpp-vararg): EM_ASM's calling convention.
void TellPage(const char* event) {
  EM_ASM(
      {
        if (Module.onGameEvent) Module.onGameEvent(UTF8ToString($0));
      },
      event);
}
// NOLINTEND(cppcoreguidelines-pro-type-vararg,hicpp-vararg)

class WebRun {
 public:
  WebRun(const GameDescription& game, AppContext context) : core_(game, std::move(context)) {}

  void Start() {
    steady_ = core_.DrivesItself();
    ahead_ = steady_ && TestRunsAhead();
    std::function<double()> clock;
    if (steady_) {
      // Its clock follows the game's from the page's start, as a headless run's does.
      const double start = emscripten_date_now() / 1000.0;
      clock = [this, start] {
        return start + (core_.hasEngine() ? core_.engine().time().unscaledTime : 0.0);
      };
    }
    core_.CreateEngine(std::move(clock));
    canvas_ = std::make_unique<WebCanvas>("#canvas");
    core_.Install(true);
    // The canvas has the game screen's shape and a drawing buffer in the screen's own pixels: the
    // frame is drawn in those (sharp at 3x), filling whatever buffer the browser granted.
    core_.engine().GetModule<Renderer>().backend().SetDrawToViewport(true);
    sync_ = std::make_unique<WebSync>(core_.context().dataDir);
    core_.LoadScene();
  }

  void Frame() {
    const double now = emscripten_get_now() / 1000.0;
    const double real = last_ < 0 ? SteadyFrame : std::clamp(now - last_, 0.0, LongestFrame);
    last_ = now;
    Engine& engine = core_.engine();
    canvas_->FitToPage();
    // A game that drives itself plays the headless runs' steady frames, as many as the real time
    // asks: its figures do not hang on the machine's speed, and it keeps pace where it can.
    int steps = 1;
    double dt = real;
    if (steady_) {
      backlog_ += real;
      steps = static_cast<int>(backlog_ / SteadyFrame);
      backlog_ -= steps * SteadyFrame;
      dt = SteadyFrame;
    }
    if (ahead_) {
      steps = 0;
      do {
        ++steps;
        if (Step(dt, steps == 1)) break;
      } while (emscripten_get_now() - now * 1000.0 < AheadBudgetMs);
    } else {
      for (int i = 0; i < steps; ++i) {
        if (Step(dt, i == 0)) break;
      }
    }
    Renderer& renderer = engine.GetModule<Renderer>();
    // A lost context leaves the game running and the screen as the browser left it; once restored,
    // what the GPU held is made again and drawing goes on.
    if (canvas_->TakeRestored()) {
      renderer.backend().ContextRestored();
      TellPage("context-restored");
    } else if (canvas_->contextLost() && !lostTold_) {
      renderer.backend().ContextLost();
      TellPage("context-lost");
    }
    lostTold_ = canvas_->contextLost();
    if (steps > 0 && !canvas_->contextLost())
      renderer.Render(canvas_->drawableWidth(), canvas_->drawableHeight());
    if (core_.frames() > 0 && !firstTold_) {
      firstTold_ = true;
      TellPage("first-frame");
    }
    if (stopped_ == Stop::Finished) {
      emscripten_cancel_main_loop();
      TellPage("finished");
    } else if (stopped_ == Stop::Paused) {
      stopped_ = Stop::No;
      emscripten_pause_main_loop();
      TellPage("paused");
    }
    workMs_ = emscripten_get_now() - now * 1000.0;
  }

  // The browser gives no frames to a hidden tab; the clock must not count the time away.
  void Resumed() {
    last_ = -1;
    backlog_ = 0;
  }
  // Holds the game at game time `seconds`, its frame left on the canvas, until resumed.
  void PauseAt(double seconds) { pauseAt_ = seconds; }

  int DrawCalls() { return core_.engine().GetModule<Renderer>().drawCalls(); }
  // How long the last frame took to run and draw, in milliseconds (the GPU may still be drawing).
  double WorkMs() const { return workMs_; }

  const std::string& program() const { return core_.game().program; }

  // What `--report` writes on the desktop.
  std::string Report() {
    Engine& engine = core_.engine();
    nlohmann::json r = core_.Report();
    // What the page shows, for its tests: the frame's draw calls, size and interface texts.
    Renderer& renderer = engine.GetModule<Renderer>();
    r["drawCalls"] = renderer.drawCalls();
    r["screen"] = {engine.screen().width, engine.screen().height};
    if (const auto* gl = dynamic_cast<const GlBackend*>(&renderer.backend()))
      r["drawn"] = {gl->targetWidth(), gl->targetHeight()};
    r["texts"] = nlohmann::json::array();
    for (const CanvasDraw& d : renderer.lastFrame().canvas) {
      if (d.kind != "Text") continue;
      const Rect& b = d.screenRect;
      r["texts"].push_back({{"text", d.text},
                            {"rect", {b.x, b.y, b.width, b.height}},
                            {"color", {d.color.r, d.color.g, d.color.b, d.color.a}}});
    }
    return r.dump();
  }

 private:
  enum class Stop { No, Paused, Finished };

  // One engine frame of `dt` real seconds, shortened to end at a stop; true when it reached one.
  bool Step(double dt, bool drainInput) {
    Engine& engine = core_.engine();
    const double scale = engine.time().timeScale;
    for (const std::optional<double>& at : {core_.options().seconds, pauseAt_}) {
      if (at && scale > 0.0) dt = std::min(dt, std::max(0.0, *at - engine.time().time) / scale);
    }
    Input& input = core_.BeginFrame();
    if (drainInput) canvas_->DrainEvents(input, engine.screen());
    core_.Advance(dt);
    sync_->AfterFrame();
    if (!doneTold_ && core_.DrivesItself() && core_.GameDone()) {
      doneTold_ = true;
      TellPage("autoplay-done");
    }
    if (core_.StopAsked()) {
      stopped_ = Stop::Finished;
    } else if (pauseAt_ && engine.time().time + 1e-9 >= *pauseAt_) {
      pauseAt_.reset();
      stopped_ = Stop::Paused;
    }
    return stopped_ != Stop::No;
  }

  std::unique_ptr<WebCanvas> canvas_;  // outlives the engine, whose renderer holds GL objects
  AppCore core_;
  std::unique_ptr<WebSync> sync_;
  bool steady_ = false;
  bool ahead_ = false;
  bool lostTold_ = false;
  double backlog_ = 0;
  double last_ = -1;
  double workMs_ = 0;
  std::optional<double> pauseAt_;
  Stop stopped_ = Stop::No;
  bool firstTold_ = false;
  bool doneTold_ = false;
};

// The one run of the page; never destroyed, since the page ends it.
WebRun* theRun = nullptr;
std::string report;

void RunFrame() {
  try {
    theRun->Frame();
  } catch (const std::exception& e) {
    emscripten_cancel_main_loop();
    std::cerr << theRun->program() << ": " << e.what() << "\n";
    TellPage("failed");
  }
}

EM_BOOL OnVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* e, void* /*user*/) {
  if (e->hidden) {
    emscripten_pause_main_loop();
  } else {
    theRun->Resumed();
    emscripten_resume_main_loop();
  }
  return EM_FALSE;
}

}  // namespace

int RunApp(int argc, char** argv, const GameDescription& game) {
  std::optional<AppOptions> options = ReadCommandLine(argc, argv, game, Platform::Browser);
  if (!options) {
    TellPage("failed");
    return 2;
  }
  AppContext context;
  context.options = std::move(*options);
  // The page's file system: the content packed with the program, and the saves where the page
  // mounts IndexedDB's copy of them (web/storage.js).
  context.contentDir = "/content";
  context.dataDir = "/" + game.dataFolder;
  context.lockFile = game.dataFolder + ".lock";
  // Every tab is process 42 to the program: the session is told apart by a random part instead.
  context.sessionId = CompactUtc(emscripten_date_now() / 1000.0) + "-" + TabNonce();
  try {
    theRun = new WebRun(game, context);  // NOLINT(cppcoreguidelines-owning-memory): lives as long as the page
    theRun->Start();
  } catch (const std::exception& e) {
    std::cerr << game.program << ": " << e.what() << "\n";
    TellPage("failed");
    return 1;
  }
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
  // Frames on the browser's animation frame; never returns (main's locals stay alive).
  emscripten_set_main_loop(RunFrame, 0, EM_TRUE);
  return 0;
}

}  // namespace engine

// NOLINTBEGIN(readability-identifier-naming): the page calls these by their C names.
// For the page and its tests: the run's report as JSON, as `--report` writes it on the desktop.
extern "C" EMSCRIPTEN_KEEPALIVE const char* engine_report() {
  using engine::report;
  report = engine::theRun ? engine::theRun->Report() : std::string("{}");
  return report.c_str();
}

// The last frame's draw calls and time at work, cheap enough to ask every frame (the bench).
extern "C" EMSCRIPTEN_KEEPALIVE int engine_draw_calls() {
  return engine::theRun ? engine::theRun->DrawCalls() : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE double engine_frame_work_ms() {
  return engine::theRun ? engine::theRun->WorkMs() : 0;
}

// For the tests: hold the game at a game time (the page hears "paused"), and let it go on.
extern "C" EMSCRIPTEN_KEEPALIVE void engine_pause_at(double seconds) {
  if (engine::theRun) engine::theRun->PauseAt(seconds);
}
extern "C" EMSCRIPTEN_KEEPALIVE void engine_resume() {
  if (engine::theRun == nullptr) return;
  engine::theRun->Resumed();
  emscripten_resume_main_loop();
}
// NOLINTEND(readability-identifier-naming)

#endif  // __EMSCRIPTEN__
