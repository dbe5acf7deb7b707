#pragma once

// Plays a design's plan in the real game, headless and in process: the boot scene with its
// managers, the level built from the design by the game's own construction, the swipes fed
// through the pointer input as a player gives them, the character moved by the physics steps
// and its contacts, the win stage, the success screen and the press on its button that pays the
// coins out. Each swipe's rest is held against the grid model's, so a disagreement between the
// two names the swipe where they part.
//
// The engine, its content and the boot scene are made once and reused from design to design:
// after each win the level manager's own rebuild builds the next design.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "autoplay/AutoplayPlanner.h"
#include "game/Level.h"

namespace engine {
class Engine;
}
class SceneDesign;

struct Verification {
  bool ok = false;
  // What went wrong, naming the design and the swipe; empty when ok.
  std::string failure;
  int swipes = 0;      // swipes fed
  int bonusWalls = 0;  // broken in the real run
  int coinsPaid = 0;   // what the success screen's button paid into the stored coins
  double gameSeconds = 0.0;
  std::uint64_t frames = 0;
};

class RealRunVerifier {
 public:
  // A level whose run takes longer than this (game time) is given up.
  static constexpr double DesignTimeLimit = 600.0;

  // Content from `contentDir`; preferences and analytics stay in memory. Raises engine::Error
  // when the boot scene cannot be loaded.
  explicit RealRunVerifier(std::filesystem::path contentDir);
  ~RealRunVerifier();
  RealRunVerifier(const RealRunVerifier&) = delete;
  RealRunVerifier& operator=(const RealRunVerifier&) = delete;

  // Plays `plan` on `grid` (coloured as level `mood`, 1 to 5) and checks that the real run rests
  // where the grid model does after every swipe, with the same roll, and wins with the plan's
  // bonus walls and coins. `name` heads every failure.
  Verification Verify(const std::string& name, const LevelGrid& grid, int mood, const AutoplayPlan& plan);

 private:
  struct Game;
  // A fresh engine and boot scene; after a failure the scene is in no known state, so the next
  // design gets a new one.
  void Launch();

  std::filesystem::path contentDir_;
  std::unique_ptr<Game> game_;
};
