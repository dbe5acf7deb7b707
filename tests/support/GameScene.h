#pragma once

// For the game's tests, which link the game (the support library itself knows only the engine):
// the game's components and the engine's modules installed as the headless app installs them, and
// one of the game's scenes run headless over a data folder of its own, with a wall clock that is
// the test's own so that gesture durations are exact.

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "engine/app/App.h"
#include "engine/app/Modules.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/resources/Content.h"
#include "engine/storage/Preferences.h"
#include "game/Direction.h"
#include "support/Harness.h"
#include "support/Process.h"
#include "wiring/GameComponents.h"

namespace testing_support {

// Content from `contentDir` (the build's own unless a test made a changed copy); preferences and
// analytics in `dataDir`; silent, since tests have no sound device.
inline void InstallGameModules(engine::Engine& engine, const std::string& dataDir,
                               const std::string& contentDir = ROLLBRIDGE_CONTENT_DIR) {
  engine::RegisterEngineComponents();
  RegisterGameComponents();
  engine::AppContext context;
  context.options.headless = true;
  context.contentDir = contentDir;
  context.dataDir = dataDir;
  engine::InstallModules(engine, context, false);
}

class GameScene {
  TempDir data_;  // outlives the engine that writes into it

 public:
  static constexpr double FrameTime = 1.0 / 60.0;

  // `label` names the data folder; `stored`: preference values already on disk before the launch.
  GameScene(const std::string& label, const std::string& scenePath,
            const std::map<std::string, int>& stored = {})
      : data_(label) {
    engine().SetWallClock([this] { return wallClock; });
    InstallGameModules(engine(), data_.path());
    for (const auto& [key, value] : stored)
      prefs().SetInt(key, value);
    scene().Load(content().LoadScene(scenePath));
  }

  Harness h;
  double wallClock = 1000.0;

  engine::Engine& engine() { return h.engine(); }
  engine::Scene& scene() { return h.scene(); }
  engine::Content& content() { return engine().GetModule<engine::Content>(); }
  engine::Input& input() { return engine().GetModule<engine::Input>(); }
  engine::Preferences& prefs() { return engine().GetModule<engine::Preferences>(); }

  // One frame: `feed` adds this frame's input events.
  void Frame(const std::function<void(engine::Input&)>& feed = {}) {
    input().BeginFrame();
    if (feed) feed(input());
    wallClock += FrameTime;
    h.Frame(FrameTime);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      Frame();
  }
  void RunFor(double seconds) { Frames(static_cast<int>(seconds / FrameTime + 0.5)); }

  // A swipe's drag as the autoplay makes it: 300 pixels.
  static engine::Vec2 SwipeDrag(Direction d) {
    return d == Direction::Up     ? engine::Vec2(0, 300)
           : d == Direction::Down ? engine::Vec2(0, -300)
           : d == Direction::Left ? engine::Vec2(-300, 0)
                                  : engine::Vec2(300, 0);
  }

  std::string ErrorsText() { return h.ErrorsText(); }

 protected:
  template <class T>
  static T& Need(T* p, const std::string& what) {
    if (p == nullptr) throw std::runtime_error(what);
    return *p;
  }
};

}  // namespace testing_support
