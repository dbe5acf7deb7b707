#include "game/GameplayManager.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "character/CharAnimator.h"
#include "character/CharMovement.h"
#include "common/ResourceLoader.h"
#include "engine/animation/Animator.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/canvas/TextMesh.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/NumberText.h"
#include "engine/core/Scene.h"
#include "engine/deform/BendModifier.h"
#include "engine/math/Color.h"
#include "engine/render/MaterialTweens.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Content.h"
#include "engine/tween/Tweens.h"
#include "game/LevelManager.h"
#include "game/RunRules.h"
#include "presentation/AnimationManager.h"
#include "presentation/AudioManager.h"
#include "presentation/LevelMood.h"
#include "roll/SpiralNew.h"
#include "ui/GUIManager.h"

namespace {

using Managers::SoundEffect;

// The key is what Place and SpawnVfx look a template up by; the path is what ResourceLoader loads
// it from.
struct CatalogueEntry {
  const char* key;
  const char* path;
};

// In loading order.
constexpr CatalogueEntry TemplateCatalogue[] = {
    {"Player", "Prefabs/Player/Player"},
    {"StaticWall", "Prefabs/SceneObjects/StaticWall"},
    {"CollectibleWall", "Prefabs/SceneObjects/CollectibleWall"},
    {"ConsumableWall", "Prefabs/SceneObjects/ConsumableWall"},
    {"Ground", "Prefabs/SceneObjects/Ground"},
    {"BonusWall", "Prefabs/EndLevel/EndLevelWall"},
};

constexpr CatalogueEntry VfxCatalogue[] = {
    {"Confetti", "Prefabs/VFX/Confetti"},   {"Cloud", "Prefabs/VFX/fly/CloudSystem"},
    {"Color", "Prefabs/VFX/fly/ColorExpo"}, {"Wind", "Prefabs/VFX/fly/WindSystem"},
    {"InAir", "Prefabs/VFX/fly/InAirVfx"},  {"GainCoin", "Prefabs/VFX/CollectibleVfx"},
};

// The level number is appended as it is, without padding: level 3 loads "Prefabs/Level/Level3".
constexpr const char* LevelTemplatePrefix = "Prefabs/Level/Level";
constexpr const char* FinishLineMaterial = "Prefabs/EndLevel/finishLineMat";

constexpr float PlayerHeight = 0.3f;
constexpr float GroundTileHeight = -0.5f;
// A ground piece sits a little lower than the wall it replaces.
constexpr float GroundRollDrop = 0.1f;
// Where the character's feet sit on a roll of radius 0.
constexpr float PlayerCharBaseHeight = -0.4f;
constexpr float PopBasePitch = 0.5f;
constexpr float PopPitchPerUnit = 0.035f;
const engine::Vec3 EffectLift(0.0f, 2.0f, 0.0f);

// The template key placed for a cell code; nullptr for codes that place nothing.
const char* TemplateKeyFor(std::int32_t code) {
  switch (code) {
    case StartCell:
      return "Player";
    case CollectibleCell:
      return "CollectibleWall";
    case ConsumableCell:
      return "ConsumableWall";
    // The three sectors share one template; CreateEntities passes the sector on to the mood after
    // placing the wall.
    case StaticWallSector1:
    case StaticWallSector2:
    case StaticWallSector3:
      return "StaticWall";
    case BonusCell:
      return "BonusWall";
    default:
      return nullptr;
  }
}

// The first active object of a tree that carries the tag, the root included.
engine::Object* FindTagged(engine::Object& root, const char* tag) {
  if (!root.activeInHierarchy()) return nullptr;
  if (root.CompareTag(tag)) return &root;
  // Below an inactive object nothing is active in the hierarchy.
  return root.FindBelow(
      [tag](const engine::Object& o) { return o.activeInHierarchy() && o.CompareTag(tag); });
}

}  // namespace

// The order counts: PreloadVfxs looks up each effect with at(), which throws for a key that
// LoadResources has not filled in. If loading throws, the manager handles are already set, but the
// main menu is not asked for here.
void GameplayManager::OnStart() {
  const engine::Scene& s = scene();
  levelManager = &s.RequireWithTag<LevelManager>("LevelManager");
  uiManager = &s.RequireWithTag<UI::GUIManager>("GUIManager");
  audioManager = &s.RequireWithTag<Managers::AudioManager>("AudioManager");
  animManager = &s.RequireWithTag<AnimationManager>("AnimationManager");
  vcam = &s.RequireWithTag<engine::VirtualCamera>("VCAM");
  LoadResources();
  PreloadVfxs();
  uiManager.Require("GUIManager").SetUIState(UI::UIState::MainMenu, false, 0.0f, 1.0f);
}

// Null while no level is built, since ClearLevel resets the handle, so callers have to check the
// result.
SpiralNew* GameplayManager::GetSpiral() const {
  return spiral.Get();
}

// Names a template's file for error messages, from the content root, the catalogue path and the
// ".json" ending that catalogue paths leave out.
std::string GameplayManager::TemplateFile(const std::string& path) const {
  const auto& content = engine().GetModule<engine::Content>();
  return content.DisplayName(content.root() / (path + ".json"));
}

void GameplayManager::LoadResources() {
  // The first template that fails stops the loading; where it failed is kept, so that what cannot
  // be placed later for want of it names the same file.
  const auto load = [this](const CatalogueEntry& e) {
    try {
      return ResourceLoader::LoadTemplate(e.path);
    } catch (const engine::ContentError& error) {
      catalogueStoppedAt_ = {error.file(), error.jsonPath()};
      throw;
    } catch (const std::exception&) {
      // Other exceptions carry no file of their own, so the template's file is recorded and the
      // place within it stays empty.
      catalogueStoppedAt_ = {TemplateFile(e.path), ""};
      throw;
    }
  };
  // The right side of the assignment is evaluated first, so a template that fails to load leaves
  // no empty entry under its key. Prototype and SpawnVfx depend on that, as they test only whether
  // the key is there. Entries loaded before the failure stay usable.
  for (const auto& e : TemplateCatalogue)
    templates_[e.key] = load(e);
  for (const auto& e : VfxCatalogue)
    vfxs[e.key] = load(e);
}

// Does not return: it throws a ContentError that points at the file where loading stopped, or
// KeyNotFound when no stop was recorded and the key itself is unknown. Callers use their iterator
// straight after this call, so it must go on throwing on every path.
void GameplayManager::NotInCatalogue(const std::string& key) const {
  if (!catalogueStoppedAt_.file.empty()) {
    throw engine::ContentError(
        catalogueStoppedAt_.file, catalogueStoppedAt_.path,
        "the catalogues stopped loading here at start-up, so there is no \"" + key + "\" to place");
  }
  throw engine::KeyNotFound(key);
}

// Each effect is placed once, unseen and briefly, so that it is ready before its first real use.
void GameplayManager::PreloadVfxs() {
  engine::Object* camera = scene().FindWithTag("MainCamera");
  for (const auto& e : VfxCatalogue) {
    engine::Object& copy = scene().Instantiate(vfxs.at(e.key)->root(), camera);
    // The copy sits 10 units along the camera's own z axis, and the zero scale on the next line is
    // what keeps it from being seen.
    copy.transform().SetLocalPosition(engine::Vec3(0.0f, 0.0f, 10.0f));
    copy.transform().SetLocalScale(engine::Vec3(0.0f));
    scene().Destroy(copy, 0.1f);
  }
}

void GameplayManager::SetupGame(int level, const LevelGrid& levelDesign) {
  // Normally EndSession has cleared the last level; a rebuild without it must not stack levels.
  if (world.isAlive() || player.isAlive()) ClearLevel();
  const std::string path = LevelTemplatePrefix + std::to_string(level);
  std::shared_ptr<const engine::Template> levelT = ResourceLoader::LoadTemplate(path);
  const auto* mood = levelT->root().GetComponent<Entities::LevelMood>();
  if (mood == nullptr)
    throw engine::ContentError(TemplateFile(path), "/root/components",
                               "the level template has no LevelMood on its root");
  levelTemplate_ = levelT;
  moodSetter = mood;
  world = &scene().Instantiate(levelT->root(), nullptr, engine::Vec3(0.0f), engine::IdentityQuat());
  CreateEntities(levelDesign);
  builtLevel_ = level;
}

const engine::Object& GameplayManager::Prototype(const std::string& key) const {
  auto it = templates_.find(key);
  if (it == templates_.end()) NotInCatalogue(key);
  return it->second->root();
}

engine::Object& GameplayManager::Place(const std::string& key, float x, float y, float z) {
  return Place(Prototype(key), x, y, z);
}

engine::Object& GameplayManager::Place(const engine::Object& prototype, float x, float y, float z) {
  return scene().Instantiate(prototype, &world.Require("level world"), engine::Vec3(x, y, z),
                             engine::IdentityQuat());
}

void GameplayManager::CreateEntities(const LevelGrid& levelDesign) {
  placedPerCellCode_.fill(0);
  groundTiles_ = 0;
  // Each prototype is looked up at the first cell that needs it, not at every cell, so that a
  // missing one still stops construction there.
  std::array<const engine::Object*, std::tuple_size_v<decltype(placedPerCellCode_)>> prototypes{};
  const engine::Object* groundTile = nullptr;
  const int rows = levelDesign.GetLength(0);
  const int columns = levelDesign.GetLength(1);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const std::int32_t code = levelDesign(r, c);
      const char* key = TemplateKeyFor(code);
      if (key == nullptr) continue;
      const float x = static_cast<float>(r);
      const float z = static_cast<float>(c);
      const engine::Object*& prototype = prototypes[static_cast<std::size_t>(code)];
      if (prototype == nullptr) prototype = &Prototype(key);
      engine::Object& placed = Place(*prototype, x, code == StartCell ? PlayerHeight : 0.0f, z);
      ++placedPerCellCode_[static_cast<std::size_t>(code)];
      switch (code) {
        case StartCell:
          SetUpPlayer(placed, r, c);
          break;
        case CollectibleCell: {
          if (groundTile == nullptr) groundTile = &Prototype("Ground");
          engine::Object& tile = Place(*groundTile, x, GroundTileHeight, z);
          ++groundTiles_;
          moodSetter->SetCollectibleWall(placed);
          moodSetter->SetGround(tile);
          break;
        }
        case ConsumableCell:
          moodSetter->SetConsumableWall(placed);
          break;
        case StaticWallSector1:
        case StaticWallSector2:
        case StaticWallSector3:
          moodSetter->SetStaticWall(placed, code - 3);
          break;
        case BonusCell:
          DressBonusWall(placed);
          break;
        default:
          break;
      }
    }
  }
}

void GameplayManager::SetUpPlayer(engine::Object& placed, int row, int column) {
  player = &placed;
  auto* animator = placed.GetComponent<CharAnimator>();
  if (animator == nullptr) throw engine::Error("the player template has no CharAnimator");
  // The controller that plays the character model's clips sits among the player's children.
  animator->SetUp(placed.GetComponentInChildren<engine::Animator>());

  engine::Object* roll = FindTagged(placed, "Spiral");
  if (roll == nullptr) throw engine::Error("the player template has no roll tagged \"Spiral\"");
  spiral = roll->GetComponent<SpiralNew>();
  if (!spiral.isAlive()) throw engine::Error("the player's roll tagged \"Spiral\" has no SpiralNew");
  moodSetter->SetRoll(*roll);

  playerChar = placed.FindChild("PlayerChar");
  if (!playerChar.isAlive()) throw engine::Error("the player template has no child named \"PlayerChar\"");
  uiManager.Require("GUIManager").SetPlayer(placed.transform());
  engine::VirtualCamera& camera = vcam.Require("virtual camera");
  camera.SetFollow(&placed.transform());
  camera.SetLookAt(&placed.transform());

  engine::Object& tile =
      Place("Ground", static_cast<float>(row), GroundTileHeight, static_cast<float>(column));
  ++groundTiles_;
  moodSetter->SetGround(tile);
}

// Walls are numbered from 1 in the order CreateEntities meets them, row by row, and ClearLevel
// sets the count back to 0. The label shows 1 + n / 10, so wall 5 reads "x1.5".
void GameplayManager::DressBonusWall(engine::Object& wall) {
  static const int colorId = engine::Material::PropertyToID("_Color");
  const int n = ++curPlacedBonusWall;
  auto* label = wall.GetComponentInChildren<engine::TextMesh>();
  if (label == nullptr) throw engine::Error("the bonus wall template has no 3D text label");
  label->SetText("x" + engine::FormatGeneral(static_cast<float>(n) / 10.0f + 1.0f));
  wall.SetName("BonusWall");
  engine::Object* realWall = wall.FindChild("RealWall");
  auto* renderer = realWall ? realWall->GetComponent<engine::MeshRenderer>() : nullptr;
  if (renderer == nullptr)
    throw engine::Error("the bonus wall template has no child \"RealWall\" with a renderer");
  // Wall 1 is the finish line and takes its own material; the hues begin with wall 2.
  if (n == 1) {
    renderer->SetSharedMaterial(ResourceLoader::LoadMaterial(FinishLineMaterial));
  } else {
    // Single precision throughout, as the colours were tuned.
    const float hue = 0.2f + 0.8f * static_cast<float>(n) / static_cast<float>(numBonusWalls);
    // The hue rises with the wall's number: if numBonusWalls were 20, wall 5 would get 0.2 + 0.8 *
    // 5 / 20 = 0.4 and wall 20 would get 1.0.
    renderer->material().SetColor(colorId, engine::HsvToRgb(hue, 0.95f, 0.8f));
  }
}

// May be called with nothing built, as it destroys only what is still alive. Resetting the handles
// makes SetupGame and GetSpiral see no level from here on, whenever the destruction takes effect.
// The level template and its mood are kept until the next SetupGame replaces them.
void GameplayManager::ClearLevel() {
  if (engine::Object* w = world.Get()) scene().Destroy(*w);
  world.Reset();
  if (engine::Object* p = player.Get()) scene().Destroy(*p);
  player.Reset();
  spiral.Reset();
  playerChar.Reset();
  curPlacedBonusWall = 0;
  placedPerCellCode_.fill(0);
  groundTiles_ = 0;
  builtLevel_ = 0;
}

void GameplayManager::EndSession() {
  state = SceneState::MainMenu;
  isThereCoinVfx_ = false;
  isBonusStageActive_ = false;
  bonusWallsPassed_ = 0;
  // Coins counted before a death still count.
  levelManager.Require("LevelManager").GainCoins(RunRules::Payout(bonusMultiplier, numCoins));
  numCoins = 0;
  bonusMultiplier = RunRules::StartMultiplier;
  length_ = 1;
  ClearLevel();
  animManager.Require("AnimationManager").Reset();
}

void GameplayManager::StartGame() {
  // Also the scene state: the interface still shows the main menu for a moment after the start,
  // and a second start must not report the level started twice.
  if (state != SceneState::MainMenu) return;
  if (uiManager.Require("GUIManager").guiActiveState != UI::UIState::MainMenu) return;
  levelManager.Require("LevelManager").OnLevelStart();
  state = SceneState::InGame;
  uiManager.Require("GUIManager").SetUIState(UI::UIState::InGame, true, 0.0f, 1.0f);
}

void GameplayManager::HandleMove(bool) {}

// Adds or takes one unit of roll. At length 0 a further loss is ignored, so the length does not
// fall below 0, while a gain still works from there. After a death neither has any effect.
void GameplayManager::UpdateLength(bool positive) {
  if (state == SceneState::DeadStage) return;
  if (length_ <= 0 && !positive) return;
  length_ += positive ? 1 : -1;
  SpiralNew& roll = spiral.Require("roll");
  roll.UpdateSpiralSize(positive);
  // The roll's own resize has not advanced yet: this is the radius before the step. It is
  // negative and grows in size with the roll, so the character rides higher on a thicker roll.
  const float r = roll.bendController().radius();
  const engine::Vec3 rollAt = roll.transform().localPosition();
  engine::Object& character = playerChar.Require("player character");
  // With a radius of -0.5 the target height is -0.4 + 0.5 = 0.1. The x and z come from the roll,
  // so the character stays over it.
  engine().GetModule<engine::Tweens>().LocalMove(
      character.transform(), engine::Vec3(rollAt.x, PlayerCharBaseHeight - r, rollAt.z), 0.085f);
  // Outside the bonus stage the pitch climbs with the length: at length 10 it is 0.5 + 0.035 * 10
  // = 0.85. In the bonus stage it stays at 0.5.
  const float pitch =
      isBonusStageActive_ ? PopBasePitch : PopBasePitch + PopPitchPerUnit * static_cast<float>(length_);
  audioManager.Require("AudioManager").Play(SoundEffect::Pop, 1.0f, pitch);
}

void GameplayManager::GainCoin(engine::Vec3 pos) {
  if (state == SceneState::DeadStage) return;
  ++numCoins;
  if (!isThereCoinVfx_) {
    SpawnVfx("GainCoin", pos + EffectLift, 1.0f, {});
    isThereCoinVfx_ = true;
    engine::Handle<GameplayManager> self(this);
    animManager.Require("AnimationManager").RunAfterSomeTime(1.0f, [self] {
      if (GameplayManager* gm = self.Get()) gm->isThereCoinVfx_ = false;
    });
  }
  // The interface names the spread and the speed a picked-up coin's icon flies with.
  uiManager.Require("GUIManager")
      .AddCollectibleToUI(1, UI::GUIManager::DefaultCollectibleSpreadFactor,
                          UI::GUIManager::AddCollectibleAnimDuration, true, true, engine::Vec3(0.0f));
}

// Lays a piece of the wall template as ground, 0.1 below the given point. As Place puts it under
// the level world, it belongs to the level like the pieces from the grid.
void GameplayManager::CreateGroundRoll(engine::Vec3 pos) {
  if (state == SceneState::DeadStage) return;
  engine::Object& piece = Place("CollectibleWall", pos.x, pos.y - GroundRollDrop, pos.z);
  // No longer a collectible for the player, but still walkable for the probes.
  piece.SetTag("Ground");
  auto* renderer = piece.GetComponent<engine::MeshRenderer>();
  // Without a renderer or a mood the piece still lies there and can be walked on; only the tint is
  // left out.
  if (renderer == nullptr || moodSetter == nullptr) return;
  engine::TweenColor(*renderer, moodSetter->GetGroundColor(), 0.01f).SetEase(engine::Ease::InOutExpo);
}

// The first wall opens the bonus stage and sets the coins; each later one adds a step to the
// multiplier, so three walls give BonusStageCoins and two steps. AutoplayPlanner::Payout repeats
// this count, one float addition at a time, so a change here has to be made there too.
void GameplayManager::BonusWallPassed() {
  if (state == SceneState::DeadStage) return;
  ++bonusWallsPassed_;
  if (isBonusStageActive_) {
    bonusMultiplier += RunRules::MultiplierStep;
    return;
  }
  // Whatever was counted before the finish line is replaced.
  numCoins = RunRules::BonusStageCoins;
  isBonusStageActive_ = true;
  audioManager.Require("AudioManager").Play(SoundEffect::FinishLine, 1.0f, 1.0f);
}

void GameplayManager::RunWinStage() {
  // Die has the same guard, so whichever of the two comes first decides the run, and later calls
  // of either do nothing.
  if (state != SceneState::InGame) return;
  // Settled before the success screen and EndSession read it, so that both work with the same
  // figure. A lost run skips this step.
  bonusMultiplier = RunRules::SettledMultiplier(bonusMultiplier);
  state = SceneState::WinStage;
  if (engine::Object* p = player.Get()) SpawnVfx("Confetti", p->transform().position() + EffectLift, 3.5f, p);
  audioManager.Require("AudioManager").Play(SoundEffect::Success, 1.0f, 1.0f);
  engine::Handle<GameplayManager> self(this);
  animManager.Require("AnimationManager").RunAfterSomeTime(3.0f, [self] {
    GameplayManager* gm = self.Get();
    if (gm == nullptr) return;
    // The coins and multiplier are read when the delayed call runs, so coins gained during the
    // wait are shown too.
    gm->uiManager.Require("GUIManager")
        .SetUIState(UI::UIState::SucessLevel, true, static_cast<float>(gm->numCoins), gm->bonusMultiplier);
  });
}

void GameplayManager::Die() {
  if (state != SceneState::InGame) return;
  // Set before anything else, because UpdateLength, GainCoin, CreateGroundRoll and BonusWallPassed
  // all return at once in this state.
  state = SceneState::DeadStage;
  // The character stops in the step of the contact; from here on nothing more is counted, so
  // that the failure screen pays what was earned before the death.
  if (engine::Object* p = player.Get()) {
    if (auto* movement = p->GetComponent<CharMovement>()) movement->Stop();
  }
  // The camera stays where it is and keeps looking at the player.
  if (engine::VirtualCamera* camera = vcam.Get()) camera->SetFollow(static_cast<engine::Transform*>(nullptr));
  audioManager.Require("AudioManager").Play(SoundEffect::FallDeath, 1.0f, 1.0f);
  engine::Handle<GameplayManager> self(this);
  animManager.Require("AnimationManager").RunAfterSomeTime(2.5f, [self] {
    // The run's coins are not passed to this screen; they stay in numCoins until EndSession pays
    // them.
    if (GameplayManager* gm = self.Get())
      gm->uiManager.Require("GUIManager").SetUIState(UI::UIState::FailLevel, true, 0.0f, 1.0f);
  });
}

// Places a copy of an effect at pos, with the template's own rotation, and has it destroyed after
// duration. With an empty parent, as GainCoin passes, the copy lies outside the level world, so
// ClearLevel leaves it to run out by itself.
void GameplayManager::SpawnVfx(const std::string& vfxKey, engine::Vec3 pos, float duration,
                               engine::Handle<engine::Object> parent) {
  auto it = vfxs.find(vfxKey);
  if (it == vfxs.end()) NotInCatalogue(vfxKey);
  const engine::Object& prototype = it->second->root();
  engine::Object& copy =
      scene().Instantiate(prototype, parent.Get(), pos, prototype.transform().localRotation());
  scene().Destroy(copy, duration);
}

namespace {

const char* StateName(SceneState s) {
  switch (s) {
    case SceneState::MainMenu:
      return "MainMenu";
    case SceneState::InGame:
      return "InGame";
    case SceneState::DeadStage:
      return "DeadStage";
    case SceneState::WinStage:
      return "WinStage";
  }
  // Reached only by a value that has no case above.
  return "?";
}

}  // namespace

// Gives the run as it stands at the moment of the call; after EndSession the counters are already
// reset. The player entry is null when no player is placed, and its direction is missing without a
// CharMovement, so readers have to allow for both.
nlohmann::json GameplayManager::RunReport() const {
  nlohmann::json run;
  run["state"] = StateName(state);
  run["length"] = length_;
  run["coins"] = numCoins;
  run["multiplier"] = bonusMultiplier;
  run["bonusStage"] = isBonusStageActive_;
  run["bonusWalls"] = bonusWallsPassed_;
  nlohmann::json p = nullptr;
  if (engine::Object* o = player.Get()) {
    const engine::Vec3 at = o->transform().position();
    const engine::Vec3 forward = o->transform().forward();
    p = nlohmann::json::object();
    p["position"] = {at.x, at.y, at.z};
    // Degrees about the vertical axis, as the movement faces it: Up 90, Left 0, Right 180, Down -90.
    p["facing"] = std::atan2(forward.x, forward.z) * engine::RadToDeg;
    if (const auto* m = o->GetComponent<CharMovement>()) p["direction"] = DirectionName(m->moveDirection());
  }
  run["player"] = p;
  return run;
}

// RegisterGameComponents calls this, so that content can name the class.
void RegisterGameplayManager() {
  engine::ComponentRegistry::Get().Register<GameplayManager>("GameplayManager");
}
