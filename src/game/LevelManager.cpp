/*
 * Chooses which level design to build and hands its grid to GameplayManager, at start-up and again
 * after each finished level. The level stored in PlayerPreferences is mapped onto the available
 * designs, and the result handlers update those preferences, report to analytics and start a
 * delayed rebuild. The level and design of the last build are kept, so start and finish events
 * describe the level being played.
 */
#include "game/LevelManager.h"

#include <string>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Scene.h"
#include "engine/storage/Analytics.h"
#include "game/GameplayManager.h"
#include "game/Level.h"
#include "game/PackCampaign.h"
#include "game/PlayerPreferences.h"
#include "game/SceneDesign.h"

namespace {

constexpr double RebuildWaitSeconds = 0.2;

}  // namespace

// With a PackCampaign module in the engine, its designs replace the built-in ones for both the
// count and the lookup.
void LevelManager::OnCreate() {
  engine::Object* holder = scene().FindByName("SceneManager");
  sceneManager = holder ? holder->GetComponent<GameplayManager>() : nullptr;
  pack_ = engine().FindModule<PackCampaign>();
  numLevels_ = static_cast<int>(pack_ ? pack_->designs().size() : Level::levels().size());
}

void LevelManager::OnStart() {
  // Construction reads the template catalogue that GameplayManager's second phase loads: that
  // phase runs first, wherever the two objects stand in the scene file.
  if (GameplayManager* gm = sceneManager.Get()) scene().EnsureStarted(*gm);
  InitWithLevel(PlayerPreferences::Instance().GetLevel());
}

int LevelManager::GetRealLevelToPlay(int level) const {
  // Below 1 the cycle would give 0 or a negative design; such a level plays the first design,
  // and the stored value is left as it is.
  if (level < 1 || numLevels_ < 1) return 1;
  // Levels past the last design start over: with 5 designs, level 5 gives 5, level 6 gives 1 and
  // level 7 gives 2.
  return (level - 1) % numLevels_ + 1;
}

void LevelManager::InitWithLevel(int level) {
  GameplayManager* gm = sceneManager.Get();
  if (gm == nullptr)
    throw engine::Error("LevelManager: no GameplayManager on the object named \"SceneManager\"");
  currentLevel_ = level;
  // A SceneDesign on this object takes precedence over pack and built-in designs; design number 0
  // marks that case, as the others count from 1.
  if (const auto* design = object().GetComponent<SceneDesign>()) {
    currentDesign_ = 0;
    currentGrid_ = &design->grid();
    return design->Build(*gm);
  }
  const int real = GetRealLevelToPlay(level);
  currentDesign_ = real;
  const auto index = static_cast<std::size_t>(real - 1);
  if (pack_ != nullptr) {
    currentGrid_ = &pack_->designs()[index].grid;
    // SetupGame picks the level template by this number, so a pack design passes its mood here and
    // not its own number.
    gm->SetupGame(PackCampaign::MoodOf(real), *currentGrid_);
    return;
  }
  currentGrid_ = &Level::levels()[index];
  gm->SetupGame(real, *currentGrid_);
}

nlohmann::json LevelManager::EventProperties() const {
  return pack_ ? pack_->EventProperties(currentDesign_) : nlohmann::json();
}

void LevelManager::OnLevelStart() {
  engine().GetModule<engine::Analytics>().LevelStarted(std::to_string(currentLevel_), EventProperties());
}

// The preferences change before the routine starts, while currentLevel_ still names the level just
// finished until InitWithLevel runs.
void LevelManager::OnLevelSuccess() {
  PlayerPreferences& prefs = PlayerPreferences::Instance();
  prefs.IncreaseLevel();
  prefs.IncreaseWinCount();
  engine().GetModule<engine::Analytics>().LevelFinished(true, 1.0, std::to_string(currentLevel_),
                                                        pack_ ? EventProperties() : nlohmann::json::object());
  engine().timers().StartRoutine(*this, PrepareNewLevel());
}

// The stored level is not advanced here, so the rebuild repeats it.
void LevelManager::OnLevelFail() {
  PlayerPreferences::Instance().IncreaseLoseCount();
  engine().GetModule<engine::Analytics>().LevelFinished(false, 0.0, std::to_string(currentLevel_),
                                                        pack_ ? EventProperties() : nlohmann::json::object());
  engine().timers().StartRoutine(*this, PrepareNewLevel());
}

void LevelManager::OnLevelEnd() {
  engine().timers().StartRoutine(*this, PrepareNewLevel());
}

void LevelManager::GainCoins(int count) {
  PlayerPreferences::Instance().GainCoins(count);
}

// The level is read after the wait, not when the routine is started.
engine::Routine LevelManager::PrepareNewLevel() {
  co_await engine::WaitRealSeconds{RebuildWaitSeconds};
  InitWithLevel(PlayerPreferences::Instance().GetLevel());
}

void RegisterLevelManager() {
  engine::ComponentRegistry::Get().Register<LevelManager>("LevelManager");
}
