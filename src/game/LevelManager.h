#pragma once

// Decides which level is played, on the scene object tagged "LevelManager". The stored level
// number grows without end (1, 2, 3, ...) and the five designs are played in a cycle: stored
// level 6 plays design 1 again. Builds the stored level at start-up and again 0.2 s of real time
// after each result, reports level starts and ends to analytics, and passes a run's coins to the
// progress store. A pack played with --pack (PackCampaign) takes the five designs' place in the
// cycle, and its events say which pack they come from.

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

class GameplayManager;
class LevelGrid;
class PackCampaign;

class LevelManager : public engine::Component {
 public:
  LevelManager() = default;
  // A copy starts unset: its own creation finds and counts everything.
  LevelManager(const LevelManager& other) : engine::Component(other) {}

  // First phase: the GameplayManager of the object named "SceneManager", and the designs counted.
  void OnCreate() override;
  // Second phase: builds the stored level. GameplayManager's second phase, whose template
  // catalogue construction reads, is run first when it has not run yet.
  void OnStart() override;

  // Builds the design that stored level `level` plays, or the scene's own (a SceneDesign beside).
  void InitWithLevel(int level);
  // Analytics: level started, with the stored level number.
  void OnLevelStart();
  // The stored level goes up by one, the win is counted and reported, and the next level is built.
  void OnLevelSuccess();
  // The loss is counted and reported, and the same stored level is built again.
  void OnLevelFail();
  // Only the rebuild.
  void OnLevelEnd();
  void GainCoins(int count);
  // Waits 0.2 s of real time (the time scale does not slow it), then builds the stored level.
  engine::Routine PrepareNewLevel();

  // The stored level number of the level now built.
  int currentLevel() const { return currentLevel_; }
  int numLevels() const { return numLevels_; }
  // The design standing: its number in the cycle (1 to numLevels; 0 for the scene's own design,
  // or before the first build) and its grid (nullptr before the first build).
  int currentDesign() const { return currentDesign_; }
  const LevelGrid* currentGrid() const { return currentGrid_; }

 private:
  // The design (1 to numLevels) that a stored level plays. The store reads a level below 1 as 1;
  // one handed to InitWithLevel directly plays design 1.
  int GetRealLevelToPlay(int level) const;

  // NOLINTNEXTLINE(readability-identifier-naming): the data model's name.
  engine::Handle<GameplayManager> sceneManager;
  // The analytics events' properties: none for the main game, the pack's name for a pack.
  nlohmann::json EventProperties() const;

  int numLevels_ = 0;
  int currentLevel_ = 0;
  int currentDesign_ = 0;
  const LevelGrid* currentGrid_ = nullptr;
  const PackCampaign* pack_ = nullptr;  // an engine module: it outlives the scene
};

// Registers "LevelManager" for content.
void RegisterLevelManager();
