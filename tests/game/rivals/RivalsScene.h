#pragma once

// The rivals scene (Scenes/Rivals), headless as the app runs it, with what its tests need: frames
// that feed pointer input, swipes as a player makes them, the rivals by name, and copies of the
// rival templates placed where a test wants them. The wall clock is the test's own.

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "character/CharMovement.h"
#include "engine/app/App.h"
#include "engine/app/Modules.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/RigidBody.h"
#include "engine/resources/Content.h"
#include "engine/storage/Preferences.h"
#include "game/GameComponents.h"
#include "game/GameplayManager.h"
#include "rivals/Bot.h"
#include "rivals/Enemy.h"
#include "support/Harness.h"
#include "support/Process.h"
#include "ui/GUIManager.h"

namespace rivals_test {

class RivalsScene {
  testing_support::TempDir data_{"rivals"};  // outlives the engine that writes into it

 public:
  static constexpr double FrameTime = 1.0 / 60.0;

  explicit RivalsScene(const char* path = "Scenes/Rivals") {
    engine().SetWallClock([this] { return wallClock; });
    engine::RegisterEngineComponents();
    RegisterGameComponents();
    engine::AppContext context;
    context.options.headless = true;
    context.contentDir = ROLLBRIDGE_CONTENT_DIR;
    context.dataDir = data_.path();
    engine::InstallModules(engine(), context, false);
    scene().Load(content().LoadScene(path));
  }

  testing_support::Harness h;
  double wallClock = 1000.0;

  engine::Engine& engine() { return h.engine(); }
  engine::Scene& scene() { return h.scene(); }
  engine::Content& content() { return engine().GetModule<engine::Content>(); }
  engine::Input& input() { return engine().GetModule<engine::Input>(); }
  engine::Preferences& prefs() { return engine().GetModule<engine::Preferences>(); }
  GameplayManager& gameplay() { return scene().RequireWithTag<GameplayManager>("SceneManager"); }
  UI::GUIManager& ui() { return scene().RequireWithTag<UI::GUIManager>("GUIManager"); }
  engine::Object& player() { return Need(gameplay().GetPlayer(), "no player stands"); }
  CharMovement& movement() { return *player().GetComponent<CharMovement>(); }
  engine::Vec3 position() { return player().transform().position(); }
  engine::Object& Named(const std::string& name) {
    return Need(scene().FindByName(name), "no object named " + name);
  }
  Enemy& enemy(const std::string& name) {
    return Need(Named(name).GetComponent<Enemy>(), name + " is no enemy");
  }
  Bot& bot(const std::string& name) { return Need(Named(name).GetComponent<Bot>(), name + " is no bot"); }
  float DistanceToPlayer(const engine::Object& o) {
    return glm::distance(o.transform().position(), position());
  }

  // A copy of a template at a world position, in the level's world, as scene content is.
  engine::Object& Place(const std::string& path, const std::string& name, engine::Vec3 at) {
    engine::Object& o = scene().Instantiate(content().LoadTemplate(path)->root(), gameplay().GetWorld(), at,
                                            engine::IdentityQuat());
    o.SetName(name);
    return o;
  }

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
  // Frames until `done` holds, at most `seconds` of them; false when it never did.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / FrameTime); ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  // Until the arena stands and the main menu has settled, so that a swipe starts the run.
  void Settle() {
    if (!RunUntil(
            [this] {
              return gameplay().GetPlayer() != nullptr && ui().guiActiveState == UI::UIState::MainMenu;
            },
            10.0)) {
      throw std::runtime_error("the arena never stood ready in the main menu");
    }
    Frames(2);
  }

  // A swipe as the autoplay makes it: 300 pixels in 0.1 s.
  void Swipe(Direction d) {
    const engine::Vec2 from(360.0f, 780.0f);
    const engine::Vec2 drag = d == Direction::Up     ? engine::Vec2(0, 300)
                              : d == Direction::Down ? engine::Vec2(0, -300)
                              : d == Direction::Left ? engine::Vec2(-300, 0)
                                                     : engine::Vec2(300, 0);
    Frame([&](engine::Input& in) { in.PressMouse(0, from); });
    Frame();
    Frame([&](engine::Input& in) { in.ReleaseMouse(0, from + drag); });
  }

  std::string ErrorsText() {
    std::string all;
    for (const auto& e : engine().errors().entries())
      all += e.where + ": " + e.message + "\n";
    return all;
  }

 private:
  template <class T>
  static T& Need(T* p, const std::string& what) {
    if (p == nullptr) throw std::runtime_error(what);
    return *p;
  }
};

}  // namespace rivals_test
