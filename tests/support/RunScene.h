#pragma once

// The game's real boot scene, headless as the app runs it, with what the run's tests need: frames
// that feed pointer input, swipes as a player makes them, small hand-made level grids, and the
// player's components. The wall clock is the test's own, so that gesture durations are exact.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "character/CharAnimator.h"
#include "character/CharCollecter.h"
#include "character/CharMovement.h"
#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/storage/Analytics.h"
#include "game/GameplayManager.h"
#include "game/Level.h"
#include "game/LevelManager.h"
#include "support/GameScene.h"
#include "ui/GUIManager.h"

namespace run_test {

// A grid from rows written top row last, as a level reads from its start upwards: rows[0] is row 0.
inline LevelGrid Grid(const std::vector<std::string>& rows) {
  LevelGrid g(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      g.Set(static_cast<int>(r), static_cast<int>(c), rows[r][c] - '0');
  }
  return g;
}

class RunScene : public testing_support::GameScene {
 public:
  explicit RunScene(const std::map<std::string, int>& stored = {})
      : GameScene("run", "Scenes/Main", stored) {}

  engine::HeadlessAudioBackend& audio() { return *engine().GetModule<engine::Audio>().headless(); }
  const std::vector<nlohmann::json>& events() { return engine().GetModule<engine::Analytics>().events(); }
  GameplayManager& gameplay() { return *Tagged("SceneManager").GetComponent<GameplayManager>(); }
  LevelManager& levels() { return *Tagged("LevelManager").GetComponent<LevelManager>(); }
  UI::GUIManager& ui() { return *Tagged("GUIManager").GetComponent<UI::GUIManager>(); }
  engine::Object& player() { return Need(gameplay().GetPlayer(), "no player stands"); }
  CharMovement& movement() { return *player().GetComponent<CharMovement>(); }
  CharCollecter& collecter() { return *player().GetComponent<CharCollecter>(); }
  CharAnimator& animator() { return *player().GetComponent<CharAnimator>(); }
  engine::Vec3 position() { return player().transform().position(); }
  engine::Object& Tagged(const char* tag) {
    return Need(scene().FindWithTag(tag), std::string("no object tagged ") + tag);
  }

  // Until the level stands and the main menu has settled, so that a swipe starts the run.
  void Settle() {
    for (int i = 0; i < 600; ++i) {
      if (gameplay().GetPlayer() != nullptr && ui().guiActiveState == UI::UIState::MainMenu &&
          movement().moveController() != nullptr) {
        Frames(2);  // the probes report in the first steps
        return;
      }
      Frame();
    }
    throw std::runtime_error("the level never stood ready in the main menu");
  }

  // Builds a hand-made design in place of the level standing (with level 1's mood) and settles.
  void Build(const LevelGrid& grid) {
    gameplay().SetupGame(1, grid);
    Settle();
  }

  // A press at `from` and its release at `from + drag`, `seconds` apart on the wall clock.
  void Gesture(engine::Vec2 drag, double seconds, engine::Vec2 from = {360.0f, 780.0f}) {
    Frame([&](engine::Input& in) { in.PressMouse(0, from); });
    const double pressed = wallClock;
    Frames(2);
    wallClock = pressed + seconds - FrameTime;  // the release frame adds one frame
    Frame([&](engine::Input& in) { in.ReleaseMouse(0, from + drag); });
  }
  // A swipe as the autoplay makes it: 300 pixels in 0.1 s.
  void Swipe(Direction d) { Gesture(SwipeDrag(d), 0.1); }
  // Until the character has stopped (it stands for a physics step).
  void UntilRest() {
    for (int i = 0; i < 3000; ++i) {
      Frame();
      if (movement().moveDirection() == Direction::Idle) {
        Frames(2);
        return;
      }
    }
    throw std::runtime_error("the character never came to rest");
  }

  // The pops played so far, by pitch.
  std::vector<float> PopPitches() {
    std::vector<float> out;
    for (const auto& p : audio().played()) {
      if (p.clip == "Sound/SFX/WeaponCollect" && p.volume == 0.55f) out.push_back(p.pitch);
    }
    return out;
  }
  int Played(const std::string& clip) {
    int n = 0;
    for (const auto& p : audio().played())
      n += p.clip == clip;
    return n;
  }
};

}  // namespace run_test
