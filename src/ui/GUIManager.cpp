/*
 * Switches the interface between the main menu, play and the two result screens, and hands the
 * remaining calls to the sections that carry them out. SetUIState clears away what the new state
 * replaces and leaves the showing to a later step, run after a short delay or once the dim
 * background is in. When a showing completes, the callback from SettleWhenShown records the state
 * as active. From the moment a guarded showing reports that it started until that callback,
 * _isTransition turns further switches away. OnCreate connects the sections before OnStart asks
 * for the first state.
 */
#include "ui/GUIManager.h"

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "game/GameplayManager.h"
#include "game/LevelManager.h"
#include "game/PlayerPreferences.h"
#include "presentation/AnimationManager.h"
#include "presentation/AudioManager.h"
#include "ui/CanvasLayout.h"
#include "ui/UiParts.h"

namespace UI {

void GUIManager::OnCreate() {
  // The flags are static and outlive an engine, so a new serial clears whatever an earlier engine
  // left set; otherwise a transition cut short could block every later switch.
  if (flagsEngine_ != engine().serial()) {
    flagsEngine_ = engine().serial();
    _isTransition = false;
    _floatingTextOnGoing = false;
  }
  engine::Object& root = object();
  engine::Object& safeArea = Part(root, "SafeArea");

  _audioManager = &scene().RequireWithTag<Managers::AudioManager>("AudioManager");
  _animManager = &scene().RequireWithTag<AnimationManager>("AnimationManager");
  engine::Camera& mainCamera = scene().RequireWithTag<engine::Camera>("MainCamera");
  levelPath_.LoadSprites();

  // Runs before the sections look up their elements, so an incomplete canvas fails here with the
  // path named.
  CheckCanvasLayout(root);
  dimBackground_.Find(safeArea);
  swipeTutorial_.Find(safeArea);
  levelPath_.Find(safeArea);
  resultScreens_.Find(root);
  hud_.Find(safeArea, mainCamera);
  resultScreens_.ListenToButtons(Bind([](GUIManager& g, ButtonType b) { g.LevelSuccessButtons(b); }),
                                 Bind([](GUIManager& g, ButtonType b) { g.LevelFailButtons(b); }));
}

void GUIManager::OnStart() {
  levelManager = &scene().RequireWithTag<LevelManager>("LevelManager");
  sceneManager = &scene().RequireWithTag<GameplayManager>("SceneManager");
  SetUIState(UIState::MainMenu, true, 0.0f, 1.0f);
}

void GUIManager::OnTick() {
  // An engine without an input module is accepted; the key is then simply not read.
  const engine::Input* input = engine().FindModule<engine::Input>();
  if (input != nullptr && input->GetKeyDown("H")) SetUIState(UIState::InGame, true, 0.0f, 1.0f);
}

void GUIManager::SetUIState(UIState uiState, bool delayBeforeTransition, float levelCoinCollectedAmount,
                            float gainedMultiplier) {
  // A request made during a guarded showing is dropped, not queued, so the caller gets no later
  // switch from it.
  if (_isTransition) return;
  PlayerPreferences& prefs = PlayerPreferences::Instance();
  // Read again at every switch, so the sections show the level and coins as last recorded.
  CurrentLevel = prefs.GetLevel();
  CurrentCoinAmount = prefs.coins();

  Callback step;
  switch (uiState) {
    case UIState::MainMenu:
      hud_.KillLevelProgressSection();
      KillResultScreens();
      // The coin total as it is when the step runs.
      step = Bind([](GUIManager& g) {
        g.hud_.ResetCoinNumerator(g.CurrentCoinAmount);
        GuardWhileShowing(
            g.levelPath_.InitLevelsSection(g.CurrentLevel, g.SettleWhenShown(UIState::MainMenu)));
        g.swipeTutorial_.InitControlsSection();
        g.hud_.InitCollectibleSection(g.CurrentCoinAmount);
      });
      break;
    case UIState::InGame:
      hud_.ResetCoinNumerator(0);
      levelPath_.KillLevelsSection(Bind([](GUIManager& g) { g.swipeTutorial_.HideAtOnce(); }));
      swipeTutorial_.KillControlsSection();
      KillResultScreens();
      step = Bind([](GUIManager& g) {
        g.hud_.InitCollectibleSection(g.CurrentCoinAmount);
        g.hud_.InitLevelProgressSection(g.SettleWhenShown(UIState::InGame));
      });
      break;
    case UIState::FailLevel:
      // The result screens wait for the dim background instead of the timer, so
      // delayBeforeTransition has no effect on them. If the background is still up, its callback
      // never runs and the request ends here.
      dimBackground_.DoDimBg(Bind([](GUIManager& g) {
        GuardWhileShowing(g.resultScreens_.InitLevelFailedSectionUi(g.SettleWhenShown(UIState::FailLevel)));
      }));
      return;
    case UIState::SucessLevel: {
      // Copied by value because the callback runs after this call has returned and its parameters
      // are gone.
      const float c = levelCoinCollectedAmount;
      const float m = gainedMultiplier;
      dimBackground_.DoDimBg(Bind([c, m](GUIManager& g) {
        GuardWhileShowing(g.resultScreens_.InitLevelSuccessSectionUi(
            c, m, g.hud_, g.SettleWhenShown(UIState::SucessLevel)));
      }));
      return;
    }
    default:
      throw engine::ArgumentOutOfRange("uiState", static_cast<long long>(uiState));
  }
  Anim().RunAfterSomeTime(delayBeforeTransition ? 0.25f : 0.1f, std::move(step), false);
}

// Only ever raises the flag: a showing that did not start leaves it as it was, since no completion
// might follow to lower it.
void GUIManager::GuardWhileShowing(bool started) {
  if (started) _isTransition = true;
}

// Builds the callback that ends a showing. It lowers the flag before recording the state, so
// switches are accepted again from then on.
GUIManager::Callback GUIManager::SettleWhenShown(UIState state) {
  return Bind([state](GUIManager& g) {
    _isTransition = false;
    g.Settle(state);
  });
}

void GUIManager::Settle(UIState state) {
  // The time marks a real change of state; settling into the state that is already active keeps
  // the earlier time.
  if (guiActiveState != state) guiActiveStateChangedAt_ = engine().time().time;
  guiActiveState = state;
}

// A result screen takes the dim background with it.
void GUIManager::KillResultScreens() {
  // Each kill reports whether it acted, and the background fades only then, so a switch with no
  // result screen up leaves it alone.
  if (resultScreens_.KillLevelSuccessSectionUi()) dimBackground_.KillDimBg();
  if (resultScreens_.KillLevelFailedSectionUi()) dimBackground_.KillDimBg();
}

void GUIManager::LevelSuccessButtons(ButtonType buttonType) {
  LeaveResultScreen(buttonType, &LevelManager::OnLevelSuccess);
}

void GUIManager::LevelFailButtons(ButtonType buttonType) {
  LeaveResultScreen(buttonType, &LevelManager::OnLevelFail);
}

// Shared exit of both result screens; `record` is the LevelManager method that books the outcome.
// A press that TakePress declines changes nothing, which is why that test precedes every effect.
void GUIManager::LeaveResultScreen(ButtonType buttonType, void (LevelManager::*record)()) {
  if (!resultScreens_.TakePress()) return;
  if (buttonType != ButtonType::Rewarded && buttonType != ButtonType::Normal)
    throw engine::ArgumentOutOfRange("buttonType", static_cast<long long>(buttonType));
  // The order counts: the session ends, the outcome is booked, and only then does SetUIState read
  // the level and coins, so the menu shows the values after booking.
  sceneManager.Require("GameplayManager on the object tagged \"SceneManager\"").EndSession();
  (levelManager.Require("LevelManager on the object tagged \"LevelManager\"").*record)();
  SetUIState(UIState::MainMenu, true, 0.0f, 1.0f);
  Audio().Play(Managers::UISound::Button);
}

void GUIManager::SetPlayer(engine::Transform& player) {
  hud_.SetPlayer(player);
}

engine::Slider* GUIManager::LevelProgressBar() const {
  return hud_.levelProgressBar();
}

void GUIManager::SetLevelProgressBar(engine::Slider* slider) {
  hud_.SetLevelProgressBar(slider);
}

void GUIManager::GuiActiveState(bool activeState, engine::Object& guiName) {
  guiName.SetActive(activeState);
}

void GUIManager::AddCollectibleToUI(int amountToAdd, float iconSpreadFactor, float animSpeedMultiplier,
                                    bool /*textActive*/, bool centerPlayer, engine::Vec3 fromPosition) {
  hud_.AddCollectibleToUI(amountToAdd, iconSpreadFactor, animSpeedMultiplier, centerPlayer, fromPosition);
}

void GUIManager::KillCollectibleSection() {
  hud_.KillCollectibleSection();
}

void GUIManager::UpdateRacingPos(int playerPos) {
  hud_.UpdateRacingPos(playerPos);
}

void GUIManager::AddFloatingText(float amountToAdd, float textAnimDuration, engine::Vec3 textStartPos) {
  // The flag is passed with its old value and raised afterwards, so the HUD can tell whether a
  // floating text was already under way.
  hud_.AddFloatingText(amountToAdd, textAnimDuration, textStartPos, _floatingTextOnGoing);
  _floatingTextOnGoing = true;
}

void GUIManager::FloatingTextComplete() {
  // Lowered by the callback, when the HUD runs it, and not by this call itself.
  hud_.FloatingTextComplete([] { _floatingTextOnGoing = false; });
}

// The managers are reached through handles filled in OnCreate; Require names the missing object
// and its tag when one is not there.
AnimationManager& GUIManager::Anim() const {
  return _animManager.Require("AnimationManager on the object tagged \"AnimationManager\"");
}

Managers::AudioManager& GUIManager::Audio() const {
  return _audioManager.Require("AudioManager on the object tagged \"AudioManager\"");
}

}  // namespace UI
