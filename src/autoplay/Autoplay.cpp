/*
 * Drives the game frame by frame as a state machine: each frame it looks up the scene's managers,
 * then runs the one step the current phase calls for, feeding mouse presses and releases to the
 * engine's input. A level goes from WaitForLevel into a loop of Swiping, Releasing and Moving
 * until the run is won or lost, then through WaitForResult, Pressing and Paid back to
 * WaitForLevel. The steps share the record of the level under way, the cursor into its plan and
 * the press and release points, so what one frame presses a later one lets go. Playing enough
 * levels, or giving up, ends in Finished, where no more input is fed.
 */
#include "autoplay/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "character/CharMovement.h"
#include "engine/app/App.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/storage/Preferences.h"
#include "game/GameplayManager.h"
#include "game/Level.h"
#include "game/LevelManager.h"
#include "game/PackCampaign.h"
#include "game/PlayerPreferences.h"
#include "ui/GUIManager.h"

namespace {

// Physics steps a new level gets before its first swipe, so that the probes have reported.
constexpr std::uint64_t SettleSteps = 2;
// FollowRun clears the count when a run ends, and CheckPaid gives up at the tenth press that did
// not lead back to the main menu.
constexpr int PressAttempts = 10;

// Screen directions: a swipe Up drags towards the top of the screen, Right towards its right.
engine::Vec2 Drag(Direction d) {
  switch (d) {
    case Direction::Up:
      return {0.0f, Autoplay::SwipePixels};
    case Direction::Down:
      return {0.0f, -Autoplay::SwipePixels};
    case Direction::Left:
      return {-Autoplay::SwipePixels, 0.0f};
    case Direction::Right:
      return {Autoplay::SwipePixels, 0.0f};
    default:
      return {0.0f, 0.0f};
  }
}

std::string CellText(GridCell c) {
  return "row " + std::to_string(c.row) + ", column " + std::to_string(c.column);
}

// Missing preferences count as zero coins. CheckPaid uses only the difference between two
// readings.
int StoredCoins(engine::Engine& engine) {
  auto* prefs = CampaignPreferences(engine);
  return prefs ? prefs->GetInt(PlayerPreferences::COIN, 0) : 0;
}

}  // namespace

nlohmann::json AutoplayLevel::ToJson() const {
  nlohmann::json j;
  j["storedLevel"] = storedLevel;
  j["design"] = design;
  j["result"] = result;
  j["swipes"] = swipes;
  j["bonusWalls"] = bonusWalls;
  j["coinsPaid"] = coinsPaid;
  j["seconds"] = seconds;
  j["runSeconds"] = runSeconds;
  j["maxRestOffset"] = maxRestOffset;
  // Only the plan's totals go out: the number of swipes, not the swipes or their rest cells.
  j["plan"] = {{"swipes", plan.swipes.size()},
               {"bonusWalls", plan.bonusWalls},
               {"coins", plan.coins},
               {"won", plan.won},
               {"proven", plan.proven}};
  j["notes"] = notes;
  return j;
}

// Earlier checkOptions and beforeFrame hooks are copied and still called, while drivesItself and
// done are replaced outright.
void Autoplay::AddTo(engine::GameDescription& game) {
  // In a browser, ?autoplay=5 is --autoplay --levels 5.
  game.options
      .emplace_back("--autoplay", "",
                    "play by itself: the best swipes for each level, then the result button",
                    [this](const std::string&) { enabled_ = true; })
      .OnPage("autoplay", "--levels");
  game.options.push_back({"--levels", "N", "with --autoplay: how many levels to play in a row (default 1)",
                          [this](const std::string& value) {
                            levels_ = static_cast<int>(engine::ParseInteger("--levels", value, 1, 1'000'000));
                            // Kept apart from the number, since --levels 1 may leave levels_ at
                            // its default and the check below could not tell that it was given.
                            levelsGiven_ = true;
                          }});
  auto check = game.checkOptions;
  game.checkOptions = [this, check](const engine::AppOptions& options) {
    if (levelsGiven_ && !enabled_)
      throw engine::UsageError("--levels counts the levels of --autoplay; add --autoplay");
    // The per-level lines are kept for the report only.
    SetLevelsKept(options.KeepsReport() ? ReportedLevels : 0);
    if (check) check(options);
  };
  auto before = game.beforeFrame;
  game.beforeFrame = [this, before](engine::Engine& engine) {
    if (before) before(engine);
    if (enabled_) BeforeFrame(engine);
  };
  game.drivesItself = [this] { return enabled_; };
  // These hooks move the phase only when --autoplay is given, so otherwise this stays false and
  // does not end a normal run.
  game.done = [this](engine::Engine&) { return finished(); };
}

Autoplay::Scene Autoplay::Find(engine::Engine& engine) {
  // Looked for again until found: a scene without them is waited for (up to LevelWaitLimit).
  const engine::Scene& scene = engine.scene();
  if (!gameplay_.isAlive()) gameplay_ = scene.FindWithTag<GameplayManager>("SceneManager");
  if (!levelManager_.isAlive()) levelManager_ = scene.FindWithTag<LevelManager>("LevelManager");
  if (!ui_.isAlive()) ui_ = scene.FindWithTag<UI::GUIManager>("GUIManager");
  Scene s;
  s.gameplay = gameplay_.Get();
  s.levels = levelManager_.Get();
  s.ui = ui_.Get();
  if (s.gameplay != nullptr) {
    // The movement component is fetched anew each frame, not cached like the managers. Without a
    // player it stays null, which StartWhenReady and FollowRun both test for.
    if (engine::Object* player = s.gameplay->GetPlayer()) s.movement = player->GetComponent<CharMovement>();
  }
  return s;
}

// Plans are keyed by the grid's address, so a design met again is not searched again. A null grid
// gets a default-built plan. References into a std::map stay valid when more plans are added.
const AutoplayPlan& Autoplay::PlanFor(const LevelGrid* grid) {
  // The grids the level manager builds from live as long as the run: one plan each.
  auto it = plans_.find(grid);
  if (it == plans_.end()) {
    AutoplayPlan plan;
    if (grid != nullptr) plan = AutoplayPlanner::Plan(*grid);
    it = plans_.emplace(grid, std::move(plan)).first;
  }
  return it->second;
}

void Autoplay::BeforeFrame(engine::Engine& engine) {
  if (phase_ == Phase::Finished) return;
  const Scene s = Find(engine);
  if (!ManagersPresent(engine, s)) return;
  engine::Input& input = engine.GetModule<engine::Input>();
  // True means StartLevel has already set the phase to Swiping, so the first swipe is pressed in
  // this same frame.
  if (phase_ == Phase::WaitForLevel && !StartWhenReady(engine, s)) return;

  // Applies to every phase after the start, so a result button that never becomes pressable ends
  // here too. A level started at game time 50 is given up at the first frame past 650.
  if (phase_ != Phase::Finished && engine.time().time - levelStart_ > LevelTimeLimit) {
    GiveUp(engine, "the level was not finished within " + std::to_string(static_cast<int>(LevelTimeLimit)) +
                       " s of game time");
    return;
  }

  switch (phase_) {
    case Phase::Swiping:
      NextSwipe(engine, s, input);
      break;
    case Phase::Releasing:
      ReleaseSwipe(engine, input);
      break;
    case Phase::Moving:
      FollowRun(engine, s, input);
      break;
    case Phase::WaitForResult:
      PressResultButton(engine, s, input);
      break;
    case Phase::Pressing:
      // Press, release and check each take a frame of their own, so the button is seen down and
      // then up before CheckPaid judges the outcome.
      input.ReleaseMouse(0, pressPoint_);
      phase_ = Phase::Paid;
      break;
    case Phase::Paid:
      CheckPaid(engine, s);
      break;
    default:
      break;
  }
}

bool Autoplay::ManagersPresent(engine::Engine& engine, const Scene& s) {
  const double game = engine.time().time;
  if (s.gameplay != nullptr && s.levels != nullptr && s.ui != nullptr) {
    // Only an unbroken absence counts: one frame with all three managers sets the clock back to
    // -1, meaning not missing. Gone since game time 12, they are given up on at the first frame
    // past 42.
    missingSince_ = -1.0;
    return true;
  }
  // A scene without its managers never brings a level: it is waited for as long as a level.
  if (missingSince_ < 0.0) missingSince_ = game;
  if (game - missingSince_ > LevelWaitLimit) {
    std::string missing;
    const auto add = [&missing](bool found, const char* what) {
      if (!found) missing += (missing.empty() ? "" : ", ") + std::string(what);
    };
    add(s.gameplay != nullptr, "GameplayManager on the object tagged \"SceneManager\"");
    add(s.levels != nullptr, "LevelManager on the object tagged \"LevelManager\"");
    add(s.ui != nullptr, "GUIManager on the object tagged \"GUIManager\"");
    GiveUp(engine, "the scene has no " + missing + " after " +
                       std::to_string(static_cast<int>(LevelWaitLimit)) + " s of game time");
  }
  return false;
}

bool Autoplay::StartWhenReady(engine::Engine& engine, const Scene& s) {
  const double game = engine.time().time;
  const bool ready = s.gameplay->GetBuiltLevel() > 0 && s.movement != nullptr &&
                     s.movement->moveController() != nullptr && s.gameplay->state == SceneState::MainMenu &&
                     s.ui->guiActiveState == UI::UIState::MainMenu;
  // The wait limit is not tested while a level settles, but waitStart_ stays put if that level
  // lapses, so the settling time still counts towards the limit.
  if (!levelSeen_) {
    if (waitStart_ < 0.0) waitStart_ = game;
    if (game - waitStart_ > LevelWaitLimit) {
      GiveUp(engine,
             "no level stood ready within " + std::to_string(static_cast<int>(LevelWaitLimit)) + " s");
      return false;
    }
  }
  if (!ready) {
    // Losing readiness discards the step noted below, so the settling starts over when the level
    // is ready again.
    levelSeen_ = false;
    return false;
  }
  if (!levelSeen_) {
    levelSeen_ = true;
    levelSeenAtStep_ = engine.time().physicsStepCount;
    return false;
  }
  // A level first seen ready at physics step 100 starts no earlier than step 102.
  if (engine.time().physicsStepCount < levelSeenAtStep_ + SettleSteps) return false;
  // Tested only once a level has settled, so with levels_ at 1 the run ends when the second level
  // stands ready, not straight after the first pay-out.
  if (levelsPlayed_ >= levels_) {
    phase_ = Phase::Finished;
    return false;
  }
  StartLevel(engine, s);
  return true;
}

void Autoplay::ReleaseSwipe(engine::Engine& engine, engine::Input& input) {
  // Measured in unscaled time, so slowing or pausing the game clock does not stretch the swipe.
  // The small term absorbs rounding: pressed at 2.0, a frame at 2.1 releases even if the sum comes
  // out a hair larger.
  if (engine.time().unscaledTime + 1e-9 < pressedAt_ + SwipeSeconds) return;
  input.ReleaseMouse(0, releasePoint_);
  phase_ = Phase::Moving;
  moved_ = false;
  idleSince_.reset();
}

void Autoplay::FollowRun(engine::Engine& engine, const Scene& s, engine::Input& input) {
  const SceneState state = s.gameplay->state;
  // The end of the run is tested before the movement component, so a player already gone after a
  // win or loss does not count as a failure.
  if (state == SceneState::WinStage || state == SceneState::DeadStage) {
    current_.runSeconds = engine.time().time - runStart_;
    current_.bonusWalls = s.gameplay->GetBonusWallsPassed();
    current_.result = state == SceneState::WinStage ? "won" : "lost";
    if (s.movement != nullptr) CheckRest(s);
    phase_ = Phase::WaitForResult;
    pressAttempts_ = 0;
    // No real scale should equal -1 on each axis, so the first look at the button counts as still
    // changing and at least two frames pass before a press.
    lastButtonScale_ = engine::Vec3(-1.0f);
    return;
  }
  if (s.movement == nullptr) {
    GiveUp(engine, "the player is gone during the run");
    return;
  }
  if (s.movement->moveDirection() != Direction::Idle) {
    moved_ = true;
    idleSince_.reset();
    return;
  }
  // At rest once a physics step has gone by standing: that step hands a bonus stage over to the
  // win, and stops for good a move the material no longer allows.
  if (!idleSince_) idleSince_ = engine.time().physicsStepCount;
  // If standing still is first seen at step 50, the next swipe waits for step 51 or later.
  if (engine.time().physicsStepCount <= *idleSince_) return;
  idleSince_.reset();
  // Must come before NextSwipe, which overwrites the swipe count, direction and plan cursor that
  // this check reads.
  CheckRest(s);
  // Set before the call, because NextSwipe moves the phase on to Releasing, or to Finished when it
  // gives up.
  phase_ = Phase::Swiping;
  NextSwipe(engine, s, input);
}

void Autoplay::PressResultButton(engine::Engine& engine, const Scene& s, engine::Input& input) {
  // Each early return below leaves the phase unchanged, so the button is looked for again next
  // frame.
  engine::Object* button = ResultButton(s);
  if (button == nullptr) return;
  auto* rect = button->GetComponent<engine::RectTransform>();
  auto* clickable = button->GetComponent<engine::Button>();
  if (rect == nullptr || clickable == nullptr || !clickable->isInteractable() || !s.ui->buttonsArmed())
    return;
  // Pressed once it has stopped growing in, as a player would.
  const engine::Vec3 scale = button->transform().localScale();
  const engine::Rect area = rect->ScreenRect();
  const bool settled = scale == lastButtonScale_;
  lastButtonScale_ = scale;
  if (!settled || area.width <= 0.0f || area.height <= 0.0f) return;
  pressPoint_ = engine::Vec2(area.x + area.width * 0.5f, area.y + area.height * 0.5f);
  // Read afresh at every press, just before it, so the difference taken later covers only what
  // followed that press.
  coinsBefore_ = StoredCoins(engine);
  input.PressMouse(0, pressPoint_);
  phase_ = Phase::Pressing;
}

void Autoplay::CheckPaid(engine::Engine& engine, const Scene& s) {
  // The press counts as taken once the main menu is back and the run's world is gone. With 120
  // coins before and 150 now, coinsPaid is 30.
  if (s.gameplay->state == SceneState::MainMenu && s.gameplay->GetWorld() == nullptr) {
    current_.coinsPaid = StoredCoins(engine) - coinsBefore_;
    current_.seconds = engine.time().time - levelStart_;
    FinishLevel(engine, current_.result);
  } else if (++pressAttempts_ >= PressAttempts) {
    GiveUp(engine, "the result screen took no press");
  } else {
    phase_ = Phase::WaitForResult;
    lastButtonScale_ = engine::Vec3(-1.0f);
  }
}

void Autoplay::StartLevel(engine::Engine& engine, const Scene& s) {
  current_ = AutoplayLevel();
  current_.storedLevel = s.levels->currentLevel();
  // A pack's design goes by its number in the pack; the main game's is its real level number.
  current_.design = s.levels->currentDesign() > 0 ? s.levels->currentDesign() : s.gameplay->GetBuiltLevel();
  // Copied into the record, so the level's line keeps its own plan.
  current_.plan = PlanFor(s.levels->currentGrid());
  if (!current_.plan.won) current_.notes.push_back("the planner found no winning plan for this design");
  levelStart_ = engine.time().time;
  // A stand-by value until NextSwipe sets the real start at the first swipe.
  runStart_ = levelStart_;
  nextSwipe_ = 0;
  extraSwipes_ = 0;
  swiping_ = Direction::Idle;
  phase_ = Phase::Swiping;
}

void Autoplay::NextSwipe(engine::Engine& engine, const Scene& s, engine::Input& input) {
  Direction d = Direction::Idle;
  if (nextSwipe_ < current_.plan.swipes.size()) {
    // Moves the cursor one past the swipe being fed; CheckRest relies on that to match a rest to
    // its planned cell.
    d = current_.plan.swipes[nextSwipe_++];
  } else {
    // The plan is spent without a win: head on towards the bonus run through whatever is open.
    if (extraSwipes_++ >= ExtraSwipes) {
      // The count is tested before it is raised, so 40 extra swipes go through and the 41st call
      // ends here.
      GiveUp(engine, "no win after the plan and " + std::to_string(ExtraSwipes) + " more swipes");
      return;
    }
    const auto& open = s.movement->suitableDirs();
    const auto has = [&](Direction x) { return std::find(open.begin(), open.end(), x) != open.end(); };
    // The count is already raised, so the first extra swipe prefers Left, the second Right, and so
    // on. Up goes before either and Down comes last.
    const Direction side = extraSwipes_ % 2 ? Direction::Left : Direction::Right;
    const Direction other = side == Direction::Left ? Direction::Right : Direction::Left;
    for (Direction x : {Direction::Up, side, other, Direction::Down}) {
      if (has(x)) {
        d = x;
        break;
      }
    }
    // With nothing open, Up is fed anyway. It uses up an extra swipe, so a blocked character still
    // reaches the limit.
    if (d == Direction::Idle) d = Direction::Up;
  }
  if (current_.swipes == 0) runStart_ = engine.time().time;
  ++current_.swipes;
  swiping_ = d;
  // On a 1080 by 1920 screen the press is at (540, 960), and a swipe Up releases at (540, 1260).
  const engine::Vec2 centre(static_cast<float>(engine.screen().width) * 0.5f,
                            static_cast<float>(engine.screen().height) * 0.5f);
  pressPoint_ = centre;
  releasePoint_ = centre + Drag(d);
  pressedAt_ = engine.time().unscaledTime;
  input.PressMouse(0, pressPoint_);
  phase_ = Phase::Releasing;
}

void Autoplay::CheckRest(const Scene& s) {
  engine::Object* player = s.gameplay->GetPlayer();
  if (player == nullptr) return;
  const engine::Vec3 p = player->transform().position();
  // Cells are one unit apart, with x giving the row and z the column. A rest at x 3.04, z 6.98 is
  // row 3, column 7, and its offset is the larger deviation, 0.04.
  const GridCell at{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.z))};
  const float offset =
      std::max(std::fabs(p.x - static_cast<float>(at.row)), std::fabs(p.z - static_cast<float>(at.column)));
  current_.maxRestOffset = std::max(current_.maxRestOffset, offset);
  // Needs at least one swipe fed, which holds because FollowRun calls this only after a release.
  const std::size_t index = static_cast<std::size_t>(current_.swipes - 1);
  const std::string which = "swipe " + std::to_string(current_.swipes) + " (" + DirectionName(swiping_) + ")";
  // Limited to a run still in play, so a run that ended before any movement was seen is not noted
  // as a swipe that failed to move.
  if (!moved_ && s.gameplay->state == SceneState::InGame) current_.notes.push_back(which + " did not move");
  // Only planned swipes are compared. After a plan of 5, the sixth swipe has index 5 while the
  // cursor stays at 5, so it is skipped.
  if (index < current_.plan.restCells.size() && nextSwipe_ == index + 1) {
    const GridCell expected = current_.plan.restCells[index];
    if (!(expected == at)) {
      // A difference is only noted; the remaining planned swipes are still fed.
      current_.notes.push_back(which + " came to rest at " + CellText(at) + "; the plan expected " +
                               CellText(expected));
    }
  }
}

// Gives null for any other screen, a missing section or a button not active in the hierarchy, and
// PressResultButton then waits.
engine::Object* Autoplay::ResultButton(const Scene& s) const {
  const char* section = nullptr;
  if (s.ui->guiActiveState == UI::UIState::SucessLevel) section = "LevelSuccessSection";
  if (s.ui->guiActiveState == UI::UIState::FailLevel) section = "LevelFailedSection";
  if (section == nullptr) return nullptr;
  engine::Object* holder =
      s.ui->object().FindBelow([&section](const engine::Object& o) { return o.name() == section; });
  engine::Object* button = holder ? holder->FindChild("ButtonNormal") : nullptr;
  return button != nullptr && button->activeInHierarchy() ? button : nullptr;
}

// The level counts even when no lines are kept. With room for 1000, the 1001st pushes out the
// first, and Report then gives 1 as playedDropped.
void Autoplay::Keep(AutoplayLevel level) {
  ++levelsPlayed_;
  if (kept_ == 0) return;
  if (played_.size() >= kept_) played_.erase(played_.begin());
  played_.push_back(std::move(level));
}

void Autoplay::FinishLevel(engine::Engine& engine, const std::string& result) {
  // CheckPaid passes current_.result itself, so result must not be read after current_ is reset
  // below.
  current_.result = result;
  Keep(current_);
  current_ = AutoplayLevel();
  levelSeen_ = false;
  // The next level's wait limit runs from here, not from the first level's wait.
  waitStart_ = engine.time().time;
  phase_ = Phase::WaitForLevel;
}

void Autoplay::GiveUp(engine::Engine& engine, const std::string& why) {
  failed_ = true;
  // A design of 0 means no level is under way, as before the first start or between levels. Then
  // only the reason is reported and no level is counted.
  if (current_.design != 0) {
    current_.result = "stuck";
    current_.notes.push_back(why);
    current_.seconds = engine.time().time - levelStart_;
    Keep(current_);
  }
  // Reported, so that a strict run fails: the game could not be played through.
  engine.Report(nullptr, "Autoplay", why);
  phase_ = Phase::Finished;
}

nlohmann::json Autoplay::Report() const {
  nlohmann::json j;
  j["levels"] = levels_;
  // Also true after giving up, so only failed tells a completed run from an abandoned one.
  j["finished"] = finished();
  j["failed"] = failed_;
  j["levelsPlayed"] = levelsPlayed_;
  j["played"] = nlohmann::json::array();
  for (const auto& level : played_)
    j["played"].push_back(level.ToJson());
  // The oldest lines let go to keep a long run's memory flat.
  j["playedDropped"] = levelsPlayed_ - static_cast<int>(played_.size());
  return j;
}
