#pragma once

// The gameplay controller, on the scene object named and tagged "SceneManager". It finds its
// collaborators, loads the catalogues of cell templates and effects once, warms the effects up,
// and builds each level from a design grid: the placed copy of the level template (`world`) is
// the parent of every cell object, ground tile and the player. It keeps the state of the run.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"
#include "game/Level.h"
#include "game/RunRules.h"

namespace engine {
class Object;
class Template;
class VirtualCamera;
}  // namespace engine

namespace Entities {
class LevelMood;
}
namespace Managers {
class AudioManager;
}
namespace UI {
class GUIManager;
}
class AnimationManager;
class LevelManager;
class SpiralNew;

enum class SceneState : std::int32_t { MainMenu = 0, InGame = 1, DeadStage = 2, WinStage = 3 };

class GameplayManager : public engine::Component {
 public:
  GameplayManager() = default;
  // A copy starts unset: its own start-up finds and loads everything.
  GameplayManager(const GameplayManager& other) : engine::Component(other) {}

  // Second creation phase: collaborators, catalogues, effect warm-up, the main menu.
  void OnStart() override;

  // Builds a level: `level` is the real level number (1 to 5), `levelDesign` its grid. A level
  // still standing is cleared first (without a pay-out), so that two never overlap.
  void SetupGame(int level, const LevelGrid& levelDesign);

  // Pays out the run's coins, destroys the level and resets the camera rig.
  void EndSession();

  // The run. StartGame acts only while the interface has settled on the main menu; RunWinStage
  // and Die only while the run is in game, so each acts once per run. Die stops the character at
  // once, and from then on the counting operations (length, coins, ground, bonus walls) do
  // nothing.
  void StartGame();
  void HandleMove(bool positive);
  // One unit of roll material gained (true) or spent; a spend with none left does nothing.
  void UpdateLength(bool positive);
  void GainCoin(engine::Vec3 pos);
  // Lays a ground piece where a gap was bridged.
  void CreateGroundRoll(engine::Vec3 pos);
  // The first bonus wall starts the bonus stage with 20 coins; each later one adds 0.1 to the
  // multiplier (RunRules).
  void BonusWallPassed();
  void RunWinStage();
  void Die();
  // Shows the effect stored under `vfxKey` at `pos` for `duration` seconds, under `parent` when
  // it is given and still exists, else at the top level. An unknown key raises KeyNotFound, or a
  // ContentError naming the file where the catalogues stopped loading at start-up.
  void SpawnVfx(const std::string& vfxKey, engine::Vec3 pos, float duration,
                engine::Handle<engine::Object> parent = {});

  // Run state.
  SceneState state = SceneState::MainMenu;
  int length() const { return length_; }
  bool isBonusStageActive() const { return isBonusStageActive_; }

  // What the current level is made of, for tests and the run report.
  engine::Object* GetWorld() const { return world.Get(); }
  engine::Object* GetPlayer() const { return player.Get(); }
  engine::Object* GetPlayerChar() const { return playerChar.Get(); }
  SpiralNew* GetSpiral() const;
  const Entities::LevelMood* GetMoodSetter() const { return moodSetter; }
  // The real level number of the level standing now; 0 while none stands whole.
  int GetBuiltLevel() const { return builtLevel_; }
  int GetNumBonusWalls() const { return numBonusWalls; }
  int GetCurPlacedBonusWall() const { return curPlacedBonusWall; }
  // Cells of each code (0 to 7) that placed an object in the current level, and the ground
  // tiles laid under them.
  const std::array<int, 8>& GetPlacedPerCellCode() const { return placedPerCellCode_; }
  int GetGroundTiles() const { return groundTiles_; }
  int GetNumCoins() const { return numCoins; }
  float GetBonusMultiplier() const { return bonusMultiplier; }
  // Bonus walls broken in this run, for the run report.
  int GetBonusWallsPassed() const { return bonusWallsPassed_; }
  // The run for the run report: scene state, roll length, coins, multiplier, bonus stage, and
  // the player's position, direction and facing (null while no player stands).
  nlohmann::json RunReport() const;
  bool isThereCoinVfx() const { return isThereCoinVfx_; }

  using Catalogue = std::map<std::string, std::shared_ptr<const engine::Template>>;
  const Catalogue& GetTemplates() const { return templates_; }
  const Catalogue& GetVfxs() const { return vfxs; }

 private:
  void LoadResources();
  // The file a template of the given resource path was loaded from, as content errors name it.
  std::string TemplateFile(const std::string& path) const;
  // A key the catalogues lack: a ContentError naming where their loading stopped when it did,
  // else KeyNotFound.
  [[noreturn]] void NotInCatalogue(const std::string& key) const;
  void PreloadVfxs();
  void CreateEntities(const LevelGrid& levelDesign);
  void ClearLevel();
  const engine::Object& Prototype(const std::string& key) const;
  engine::Object& Place(const std::string& key, float x, float y, float z);
  engine::Object& Place(const engine::Object& prototype, float x, float y, float z);
  void SetUpPlayer(engine::Object& placed, int row, int column);
  void DressBonusWall(engine::Object& wall);

  // NOLINTBEGIN(readability-identifier-naming): the data model's names.
  engine::Handle<LevelManager> levelManager;
  engine::Handle<UI::GUIManager> uiManager;
  engine::Handle<Managers::AudioManager> audioManager;
  engine::Handle<AnimationManager> animManager;
  engine::Handle<engine::VirtualCamera> vcam;
  // NOLINTEND(readability-identifier-naming)

  Catalogue templates_;
  // NOLINTNEXTLINE(readability-identifier-naming): the data model's name.
  Catalogue vfxs;
  engine::ContentSource catalogueStoppedAt_;  // the file and JSON path where loading failed, if it did

  // The stored level template, whose mood colours the cells; it is never placed as such, so
  // its mood's creation step never runs. Held so that `moodSetter` stays valid.
  std::shared_ptr<const engine::Template> levelTemplate_;
  // NOLINTBEGIN(readability-identifier-naming): the data model's names.
  const Entities::LevelMood* moodSetter = nullptr;
  engine::Handle<engine::Object> world;
  engine::Handle<engine::Object> player;
  engine::Handle<SpiralNew> spiral;
  engine::Handle<engine::Object> playerChar;
  // NOLINTEND(readability-identifier-naming)
  int builtLevel_ = 0;

  // NOLINTBEGIN(readability-identifier-naming): the data model's names.
  int numBonusWalls = RunRules::BonusWallCount;
  int curPlacedBonusWall = 0;
  // NOLINTEND(readability-identifier-naming)
  std::array<int, 8> placedPerCellCode_{};
  int groundTiles_ = 0;

  int length_ = 1;
  bool isBonusStageActive_ = false;
  // NOLINTBEGIN(readability-identifier-naming): the data model's names.
  int numCoins = 0;
  float bonusMultiplier = RunRules::StartMultiplier;
  bool isThereCoinVfx_ = false;  // a coin effect was spawned less than 1 s ago
  // NOLINTEND(readability-identifier-naming)
  int bonusWallsPassed_ = 0;
};

// Registers "GameplayManager" for content.
void RegisterGameplayManager();
