#pragma once

// Plays levels by itself, through the same pointer input a player gives: for each level it takes
// the planner's best swipes for the design standing, swipes them at the moments a player could
// (the main menu settled for the first one, the character at rest for each next one), then
// presses the result screen's normal button, and goes on with the next level. It checks each
// rest against the plan and notes where the real run differs.
//
// The app calls BeforeFrame once a frame, after the frame's input was gathered and before the
// engine advances, so what it feeds is recorded by --record like any other input.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "autoplay/AutoplayPlanner.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"

namespace engine {
class Engine;
class Input;
class Object;
struct GameDescription;
}  // namespace engine

class CharMovement;
class GameplayManager;
class LevelManager;
namespace UI {
class GUIManager;
}

// What one autoplayed level came to.
struct AutoplayLevel {
  int storedLevel = 0;
  int design = 0;
  std::string result;          // "won", "lost", or "stuck" when it could not be finished
  int swipes = 0;              // swipes fed
  int bonusWalls = 0;          // bonus walls broken
  int coinsPaid = 0;           // what the result added to the stored coins
  double seconds = 0.0;        // game time from the level standing ready to the result press
  double runSeconds = 0.0;     // game time from the first swipe to the end of the run
  float maxRestOffset = 0.0f;  // farthest a rest was from the centre of its cell
  AutoplayPlan plan;
  std::vector<std::string> notes;  // where the real run differed from the plan

  nlohmann::json ToJson() const;
};

class Autoplay {
 public:
  // Seconds between a swipe's press and its release, and how far it drags.
  static constexpr double SwipeSeconds = 0.1;
  static constexpr float SwipePixels = 300.0f;
  // A level that takes longer than this (game time) is given up.
  static constexpr double LevelTimeLimit = 600.0;
  // Swipes tried beyond the plan before a level is given up.
  static constexpr int ExtraSwipes = 40;
  // How long (game time) a level may take to stand ready, the scene's managers to be found
  // included, before autoplay gives up.
  static constexpr double LevelWaitLimit = 30.0;
  // The per-level lines a run report keeps: the newest this many. Without a report none is kept.
  static constexpr std::size_t ReportedLevels = 1000;

  explicit Autoplay(int levels = 1) : levels_(levels) {}

  // Adds --autoplay and --levels to the game's command line and, when --autoplay is given,
  // drives the run through the app's frame hooks. The object must outlive the run.
  void AddTo(engine::GameDescription& game);

  bool enabled() const { return enabled_; }
  int levels() const { return levels_; }
  void SetLevels(int levels) { levels_ = levels; }

  // One frame's decisions; feeds the engine's input.
  void BeforeFrame(engine::Engine& engine);
  // The levels asked for were played (or one was given up) and the next level stands.
  bool finished() const { return phase_ == Phase::Finished; }
  bool failed() const { return failed_; }
  // The levels played (or given up), the newest of them as many as are kept (all unless the
  // command line says there is no report to keep them for).
  const std::vector<AutoplayLevel>& played() const { return played_; }
  int levelsPlayed() const { return levelsPlayed_; }
  void SetLevelsKept(std::size_t most) { kept_ = most; }
  // The per-level lines and the overall state, for the run report.
  nlohmann::json Report() const;

 private:
  enum class Phase { WaitForLevel, Swiping, Releasing, Moving, WaitForResult, Pressing, Paid, Finished };

  struct Scene {
    GameplayManager* gameplay = nullptr;
    LevelManager* levels = nullptr;
    UI::GUIManager* ui = nullptr;
    CharMovement* movement = nullptr;
  };
  Scene Find(engine::Engine& engine);
  // The steps of a frame, by phase. ManagersPresent gives up once the scene's managers have been
  // missing too long; StartWhenReady waits for the next level to stand ready and settle, and is
  // true once it has started it.
  bool ManagersPresent(engine::Engine& engine, const Scene& s);
  bool StartWhenReady(engine::Engine& engine, const Scene& s);
  void ReleaseSwipe(engine::Engine& engine, engine::Input& input);
  // The run after a swipe: its end, or the character at rest and the next swipe.
  void FollowRun(engine::Engine& engine, const Scene& s, engine::Input& input);
  // Presses the result screen's button once it has settled in.
  void PressResultButton(engine::Engine& engine, const Scene& s, engine::Input& input);
  // After the press: the pay-out seen, or the press tried again.
  void CheckPaid(engine::Engine& engine, const Scene& s);
  void StartLevel(engine::Engine& engine, const Scene& s);
  void NextSwipe(engine::Engine& engine, const Scene& s, engine::Input& input);
  void CheckRest(const Scene& s);
  engine::Object* ResultButton(const Scene& s) const;
  void FinishLevel(engine::Engine& engine, const std::string& result);
  void Keep(AutoplayLevel level);
  void GiveUp(engine::Engine& engine, const std::string& why);
  const AutoplayPlan& PlanFor(const LevelGrid* grid);

  engine::Handle<GameplayManager> gameplay_;
  engine::Handle<LevelManager> levelManager_;
  engine::Handle<UI::GUIManager> ui_;
  bool enabled_ = false;
  bool levelsGiven_ = false;
  int levels_;
  Phase phase_ = Phase::WaitForLevel;
  bool failed_ = false;
  std::map<const LevelGrid*, AutoplayPlan> plans_;
  std::vector<AutoplayLevel> played_;
  std::size_t kept_ = static_cast<std::size_t>(-1);
  int levelsPlayed_ = 0;
  AutoplayLevel current_;

  std::uint64_t levelSeenAtStep_ = 0;
  bool levelSeen_ = false;
  double waitStart_ = -1.0;
  double missingSince_ = -1.0;  // game time since the scene's managers have been missing
  double levelStart_ = 0.0;
  double runStart_ = 0.0;
  std::size_t nextSwipe_ = 0;
  int extraSwipes_ = 0;
  Direction swiping_ = Direction::Idle;
  bool moved_ = false;
  std::optional<std::uint64_t> idleSince_;
  double pressedAt_ = 0.0;
  engine::Vec2 pressPoint_{0.0f};
  engine::Vec2 releasePoint_{0.0f};
  int coinsBefore_ = 0;
  engine::Vec3 lastButtonScale_{-1.0f};
  int pressAttempts_ = 0;
};
