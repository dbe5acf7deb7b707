/*
 * Plays a planned win through the real game in simulated time and checks that the game, the grid
 * model and the plan agree. Launch builds an engine with the boot scene; Verify gives it a design,
 * waits for the main menu, swipes with mouse input, compares each rest with GridRun, then presses
 * the success button and compares the coins. A check that fails throws Parted, which Verify turns
 * into the failure text. After a success the game is kept for the next design, and rebuildPending
 * tells how that one gets built; after a failure it is thrown away.
 */
#include "studio/RealRunVerifier.h"

#include <cmath>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "autoplay/GridRun.h"
#include "character/CharMovement.h"
#include "engine/app/Modules.h"
#include "engine/audio/Audio.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Content.h"
#include "engine/resources/FieldReader.h"
#include "engine/storage/MemoryAnalytics.h"
#include "engine/storage/MemoryPreferences.h"
#include "engine/tween/Tweens.h"
#include "game/GameplayManager.h"
#include "game/LevelManager.h"
#include "game/PlayerPreferences.h"
#include "game/SceneDesign.h"
#include "ui/GUIManager.h"
#include "wiring/GameComponents.h"

namespace {

// The frames and the swipe of a player, as the autoplay gives them.
constexpr double FrameTime = 1.0 / 60.0;
constexpr double SwipeSeconds = 0.1;
constexpr float SwipePixels = 300.0f;
// 2026-01-01, the headless runs' date.
constexpr double Epoch = 1767225600.0;
// Physics steps a new level gets before its first swipe, so that the probes have reported.
constexpr std::uint64_t SettleSteps = 2;
// How long a level may take to stand ready, and a swipe to come to rest (game time).
constexpr double ReadyLimit = 30.0;
constexpr double RestLimit = 120.0;

// The pointer's way for a swipe, with y growing upwards: Up is +300 in y.
engine::Vec2 Drag(Direction d) {
  switch (d) {
    case Direction::Up:
      return {0.0f, SwipePixels};
    case Direction::Down:
      return {0.0f, -SwipePixels};
    case Direction::Left:
      return {-SwipePixels, 0.0f};
    default:
      return {SwipePixels, 0.0f};
  }
}

std::string CellText(GridCell c) {
  return "row " + std::to_string(c.row) + ", column " + std::to_string(c.column);
}

// The rows of a design as a scene's design gives them; codes outside 0 to 7 are empty cells
// either way.
nlohmann::json DesignFields(const LevelGrid& grid, int mood) {
  nlohmann::json rows = nlohmann::json::array();
  for (int r = 0; r < grid.rows(); ++r) {
    std::string row(static_cast<std::size_t>(grid.columns()), '0');
    for (int c = 0; c < grid.columns(); ++c) {
      const std::int32_t code = grid(r, c);
      if (code >= 0 && code <= 7) row[static_cast<std::size_t>(c)] = static_cast<char>('0' + code);
    }
    rows.push_back(std::move(row));
  }
  return {{"mood", mood}, {"rows", std::move(rows)}};
}

// A verification that stopped: thrown inside, caught by Verify.
struct Parted {
  std::string why;
};

}  // namespace

// One running game. The manager pointers are borrowed from the scene inside `engine`, and Launch
// hands the struct out only when those to the managers and the design are set, so Verify uses them
// without checking.
struct RealRunVerifier::Game {
  std::unique_ptr<engine::Engine> engine;
  GameplayManager* gameplay = nullptr;
  LevelManager* levels = nullptr;
  UI::GUIManager* ui = nullptr;
  SceneDesign* design = nullptr;
  // The level manager rebuilds 0.2 s after a result: the next design is built by it.
  bool rebuildPending = false;

  engine::Input& input() { return engine->GetModule<engine::Input>(); }
  double time() const { return engine->time().time; }
  std::uint64_t steps() const { return engine->time().physicsStepCount; }

  void Frame() {
    // BeginFrame comes after the engine's frame, so that a press or release given before Frame is
    // still there for the scene to read.
    engine->Frame(FrameTime);
    input().BeginFrame();
  }
  // Frames until `done`, or a Parted naming `what` after `limit` seconds of game time.
  template <class Done>
  void Until(Done done, double limit, const std::string& what) {
    // The condition is asked before the first frame, so one that already holds costs no time. It
    // is then asked once after each frame, which the conditions that remember something between
    // calls rely on.
    const double start = time();
    while (!done()) {
      if (time() - start > limit)
        throw Parted{what + " within " + std::to_string(static_cast<int>(limit)) + " s"};
      Frame();
    }
  }
  // Null while there is no player, or none that can move; callers ask again each time instead of
  // keeping the pointer, as a rebuild may replace the player.
  CharMovement* Movement() const {
    engine::Object* player = gameplay->GetPlayer();
    return player ? player->GetComponent<CharMovement>() : nullptr;
  }
  // World x is the row and z the column, one unit a cell, rounded to the nearest: x = 2.98 is row
  // 3. The player must exist.
  GridCell PlayerCell() const {
    const engine::Vec3 p = gameplay->GetPlayer()->transform().position();
    return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.z))};
  }
  int StoredCoins() const { return PlayerPreferences::Instance().GetCoins(); }
};

RealRunVerifier::RealRunVerifier(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {
  Launch();
}

RealRunVerifier::~RealRunVerifier() = default;

void RealRunVerifier::Launch() {
  // The old game goes before the new one is built, so this verifier never holds two. game_ is set
  // only at the end: if anything here throws, it stays null and the next Verify launches again.
  game_.reset();
  auto game = std::make_unique<Game>();
  engine::RegisterEngineComponents();
  RegisterGameComponents();
  game->engine = std::make_unique<engine::Engine>();
  engine::Engine& e = *game->engine;
  e.UseSimulatedClock(Epoch);
  // The game's modules as a headless run has them, but the stores in memory: a verification
  // keeps nothing, and thousands of wins need no saves.
  e.EmplaceModule<engine::Content>(contentDir_);
  e.EmplaceModule<engine::Input>();
  e.EmplaceModule<engine::MemoryPreferences>();
  e.EmplaceModule<engine::MemoryAnalytics>([&e] { return e.WallClockNow(); });
  e.EmplaceModule<engine::NavWorld>(e);
  e.EmplaceModule<engine::PhysicsWorld>();
  e.EmplaceModule<engine::Tweens>(e);
  e.EmplaceModule<engine::Audio>(e, nullptr);
  engine::RenderSettings::Of(e);
  e.AddModule(std::make_unique<engine::Renderer>(e, nullptr));
  e.scene().Load(e.GetModule<engine::Content>().LoadScene("Scenes/Main"));
  const engine::Scene& scene = e.scene();
  game->gameplay = scene.FindWithTag<GameplayManager>("SceneManager");
  game->levels = scene.FindWithTag<LevelManager>("LevelManager");
  game->ui = scene.FindWithTag<UI::GUIManager>("GUIManager");
  if (game->gameplay == nullptr || game->levels == nullptr || game->ui == nullptr)
    throw engine::Error(contentDir_.string() + ": the boot scene lacks the game's managers");
  // The component sits on the level manager's own object and stays there; Verify refills it for
  // each design.
  game->design = &game->levels->object().AddComponent<SceneDesign>();
  game->Frame();
  game_ = std::move(game);
}

Verification RealRunVerifier::Verify(const std::string& name, const LevelGrid& grid, int mood,
                                     const AutoplayPlan& plan) {
  // This stands outside the try, so a game that cannot be launched raises out of Verify instead of
  // counting as a failed design.
  if (!game_) Launch();
  Game& g = *game_;
  Verification v;
  // The game may have played other designs already, so time, frames and errors are measured as
  // differences from here.
  const double start = g.time();
  const std::uint64_t startFrame = g.engine->time().frameCount;
  const std::size_t errorsBefore = g.engine->errors().total();
  try {
    if (!plan.won) throw Parted{"the planner found no win to play"};
    const nlohmann::json fields = DesignFields(grid, mood);
    engine::FieldReader reader(fields, name, "", &g.engine->GetModule<engine::Content>());
    g.design->ReadFields(reader);
    // The design's fields must be in place before the level is built. A game that has just paid
    // out a win rebuilds by itself, and a second build is not asked for; a fresh game has nothing
    // pending and is told to build.
    if (!g.rebuildPending) g.levels->InitWithLevel(g.levels->currentLevel());
    g.rebuildPending = false;
    g.Until(
        [&] {
          // The main menu state alone is not enough: the previous design's pay-out ends in that
          // state too, with its world gone. The new world and a player with a move controller show
          // that the rebuild is done.
          CharMovement* m = g.Movement();
          return g.gameplay->GetBuiltLevel() > 0 && g.gameplay->GetWorld() != nullptr && m != nullptr &&
                 m->moveController() != nullptr && g.gameplay->state == SceneState::MainMenu &&
                 g.ui->guiActiveState == UI::UIState::MainMenu;
        },
        ReadyLimit, "the level did not stand ready in the main menu");
    const std::uint64_t ready = g.steps();
    g.Until([&] { return g.steps() >= ready + SettleSteps; }, ReadyLimit, "the level did not settle");

    // The model takes the same swipes in step with the game, so a disagreement is caught at the
    // swipe where it arises.
    GridRun model(grid);
    const engine::Vec2 centre(static_cast<float>(g.engine->screen().width) * 0.5f,
                              static_cast<float>(g.engine->screen().height) * 0.5f);
    for (std::size_t i = 0; i < plan.swipes.size(); ++i) {
      const Direction d = plan.swipes[i];
      const std::string which = "swipe " + std::to_string(i + 1) + " of " +
                                std::to_string(plan.swipes.size()) + " (" + DirectionName(d) + ")";
      // The limit covers the wait for the main menu too. It is looked at only between swipes, so
      // one long swipe can carry the run past it, held back by RestLimit alone.
      if (g.time() - start > DesignTimeLimit) {
        throw Parted{which + ": the run has taken more than " +
                     std::to_string(static_cast<int>(DesignTimeLimit)) + " s of game time"};
      }
      const SwipeOutcome expected = model.Swipe(d);
      ++v.swipes;
      g.input().PressMouse(0, centre);
      const double pressed = g.engine->time().unscaledTime;
      g.Frame();
      // The frame above is the first of the swipe's six: 6 times 1/60 s is 0.1 s. The 1e-9 absorbs
      // rounding in the summed time, which could otherwise add a seventh.
      while (g.engine->time().unscaledTime + 1e-9 < pressed + SwipeSeconds)
        g.Frame();
      g.input().ReleaseMouse(0, centre + Drag(d));
      g.Frame();
      // At rest once a physics step has gone by standing: that step hands a bonus stage over to
      // the win, and stops for good a move the material no longer allows.
      std::optional<std::uint64_t> idleSince;
      // Tells a swipe that rolled from one that did nothing: standing still fails the run below,
      // even when the cell happens to match.
      bool moved = false;
      g.Until(
          [&] {
            // Leaving InGame ends the wait whatever the new state is; the comparison below decides
            // whether a win was due.
            if (g.gameplay->state != SceneState::InGame) return true;
            CharMovement* m = g.Movement();
            if (m == nullptr) return true;
            if (m->moveDirection() != Direction::Idle) {
              moved = true;
              idleSince.reset();
              return false;
            }
            // Idle first seen at step 500 counts as rest from step 501. Any movement in between
            // clears the mark, so a short stop between two moves is not taken for the end.
            if (!idleSince) idleSince = g.steps();
            return g.steps() > *idleSince;
          },
          RestLimit, which + ": the character did not come to rest");
      // The wait also ends when the player has vanished, and PlayerCell would dereference it.
      if (g.gameplay->GetPlayer() == nullptr) throw Parted{which + ": the player is gone"};
      const GridCell at = g.PlayerCell();
      const SceneState state = g.gameplay->state;
      const int walls = g.gameplay->GetBonusWallsPassed();
      std::string game = "came to rest at " + CellText(at) + " with " + std::to_string(g.gameplay->length()) +
                         " units of roll";
      std::string gridSays = "at " + CellText(expected.stop) + " with " + std::to_string(expected.length);
      if (expected.won) {
        game += state == SceneState::WinStage ? ", won with " + std::to_string(walls) + " bonus walls"
                                              : ", not won";
        gridSays += ", won with " + std::to_string(model.bonusWallsBroken()) + " bonus walls";
      }
      // The cell must match in both cases. A winning swipe is then judged by the win and its bonus
      // walls, and its length is not compared; any other swipe must leave the game running with
      // the same length of roll.
      const bool agree =
          at == expected.stop &&
          (expected.won ? state == SceneState::WinStage && walls == model.bonusWallsBroken()
                        : state == SceneState::InGame && g.gameplay->length() == expected.length);
      if (!agree || !moved) {
        std::string why = which + ": the game ";
        why += moved ? game : "did not move and " + game;
        why += "; the grid model " + gridSays;
        throw Parted{why};
      }
      // Swipes the plan lists after the win are not played.
      if (expected.won) break;
    }
    // Reached without a win when the swipes run out first, or when the plan has none.
    if (!model.isWon()) throw Parted{"the plan's swipes did not win on the grid model"};
    v.bonusWalls = g.gameplay->GetBonusWallsPassed();

    // The success screen, and its button's pay-out.
    engine::Object* button = nullptr;
    // A scale the button is not expected to have, so that the first look does not count as
    // settled; two looks in a row must give the same scale.
    engine::Vec3 lastScale(-1.0f);
    g.Until(
        [&] {
          if (g.ui->guiActiveState != UI::UIState::SucessLevel || !g.ui->buttonsArmed()) return false;
          button = g.ui->object().FindPath(std::string(UI::GUIManager::LevelSuccessSectionUiObjName) +
                                           "/ButtonNormal");
          if (button == nullptr || !button->activeInHierarchy()) return false;
          auto* clickable = button->GetComponent<engine::Button>();
          if (clickable == nullptr || !clickable->isInteractable()) return false;
          // Pressed once it has stopped growing in, as a player would.
          const engine::Vec3 scale = button->transform().localScale();
          const bool settled = scale == lastScale;
          lastScale = scale;
          const engine::Rect area = button->GetComponent<engine::RectTransform>()->ScreenRect();
          return settled && area.width > 0.0f && area.height > 0.0f;
        },
        ReadyLimit, "the success screen's button did not come");
    const engine::Rect area = button->GetComponent<engine::RectTransform>()->ScreenRect();
    const engine::Vec2 point(area.x + area.width * 0.5f, area.y + area.height * 0.5f);
    // The store keeps the coins of earlier designs played in this game, so the pay-out is the
    // difference across the press.
    const int before = g.StoredCoins();
    g.input().PressMouse(0, point);
    g.Frame();
    g.input().ReleaseMouse(0, point);
    g.Frame();
    g.Until([&] { return g.gameplay->state == SceneState::MainMenu && g.gameplay->GetWorld() == nullptr; },
            ReadyLimit, "the success screen's button paid nothing out");
    v.coinsPaid = g.StoredCoins() - before;
    // Verify runs no frame after this, and the next call fills in its design before its own first
    // frame, so the pending rebuild finds the new design.
    g.rebuildPending = true;
    // So far the game was held against the grid model; here it is held against the figures the
    // plan itself carries.
    if (v.bonusWalls != plan.bonusWalls || v.coinsPaid != plan.coins) {
      throw Parted{"the game won with " + std::to_string(v.bonusWalls) + " bonus walls and paid " +
                   std::to_string(v.coinsPaid) + " coins; the planner promised " +
                   std::to_string(plan.bonusWalls) + " and " + std::to_string(plan.coins)};
    }
    // A run whose figures all match still fails when the error total has grown since the start;
    // the latest entry is quoted.
    if (g.engine->errors().total() != errorsBefore)
      throw Parted{"the game reported an error: " + g.engine->errors().entries().back().message};
    v.ok = true;
  } catch (const Parted& parted) {
    v.failure = name + ": " + parted.why;
  } catch (const std::exception& e) {
    // Other exceptions, such as one from reading the design's fields, also become this design's
    // failure and do not reach the caller.
    v.failure = name + ": " + e.what();
  }
  // Read before the reset below, which destroys the game that g refers to.
  v.gameSeconds = g.time() - start;
  v.frames = g.engine->time().frameCount - startFrame;
  // The scene is left wherever the run stopped: the next design starts from a new one.
  if (!v.ok) game_.reset();
  return v;
}
