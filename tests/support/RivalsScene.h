#pragma once

// The rivals scene (Scenes/Rivals), headless as the app runs it, with what its tests need: frames
// that feed pointer input, swipes as a player makes them, the rivals by name, and copies of the
// rival templates placed where a test wants them. The wall clock is the test's own.

#include <functional>
#include <stdexcept>
#include <string>

#include "character/CharMovement.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/RigidBody.h"
#include "game/GameplayManager.h"
#include "rivals/Bot.h"
#include "rivals/Enemy.h"
#include "support/GameScene.h"
#include "ui/GUIManager.h"

namespace rivals_test {

class RivalsScene : public testing_support::GameScene {
 public:
  explicit RivalsScene(const char* path = "Scenes/Rivals") : GameScene("rivals", path) {}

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

  // A swipe as the autoplay draws it, 300 pixels, released two frames after the press.
  void Swipe(Direction d) {
    const engine::Vec2 from(360.0f, 780.0f);
    const engine::Vec2 drag = SwipeDrag(d);
    Frame([&](engine::Input& in) { in.PressMouse(0, from); });
    Frame();
    Frame([&](engine::Input& in) { in.ReleaseMouse(0, from + drag); });
  }
};

}  // namespace rivals_test
