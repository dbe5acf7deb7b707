#pragma once

// The one controller of the interface, on the canvas object tagged "GUIManager".
//
// A small state machine over the interface's sections, each a class of its own that finds its
// elements at creation and shows or hides them by switching their active flags and tweening them:
// the dim background, the result screens, the level path, the HUD (coin counter, in-game progress
// section, floating text) and the swipe tutorial. SetUIState hides the sections of the other
// states at once and shows those of the new state after a short delay (main menu, in game) or
// behind the dim background (the result screens). While a section that raises the transition
// guard is still fading in, further requests are dropped; guiActiveState tells the game which
// state has settled.
//
// Every delay and tween counts game time.

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"
#include "ui/DimBackground.h"
#include "ui/Hud.h"
#include "ui/LevelPath.h"
#include "ui/ResultScreens.h"
#include "ui/SwipeTutorial.h"
#include "ui/UIState.h"

namespace engine {
class Object;
class Slider;
class Transform;
}  // namespace engine

namespace Managers {
class AudioManager;
}
class AnimationManager;
class GameplayManager;
class LevelManager;

namespace UI {

class GUIManager : public engine::Component {
 public:
  using Callback = std::function<void()>;

  static constexpr int LevelCount = 5;
  static constexpr float UiNotSpecificAnimDuration = 0.5f;
  static constexpr float NonRewardedButtonDelay = 1.5f;
  static constexpr float RewardedCoinMultiplier = 3.0f;
  static constexpr const char* LevelFailedSectionUiObjName = "LevelFailedSection";
  static constexpr const char* LevelSuccessSectionUiObjName = "LevelSuccessSection";
  static constexpr UI::GameType GameType = UI::GameType::Race;
  static constexpr const char* LevelProgressSectionObjName = "CurrentLevelProgress";
  static constexpr const char* CollectibleUiObjName = "CollectibleSection";
  static constexpr float AddCollectibleAnimDuration = 1.5f;
  static constexpr float DefaultCollectibleSpreadFactor = -200.0f;
  static constexpr int MaxIconAmount = 20;
  static constexpr UI::ControllerType ControllerType = UI::ControllerType::Swipe;
  static constexpr const char* ControllerUiTitle = "SWIPE TO PLAY";
  static constexpr float ControllSectionFadeInDuration = 0.5f;
  static constexpr float ControllerUiFingerSpeed = 1.0f;
  static constexpr const char* ControllerUiObjName = "ControllerSection";
  static constexpr float LevelsAnimDuration = 0.25f;
  static constexpr const char* LevelsSectionObjName = "LevelsSection";
  static constexpr bool BossLevelActive = true;
  static constexpr bool KeysLevelsActive = true;
  static constexpr int KeyLevelsDivider = 2;
  static constexpr const char* DimObjBgName = "DIMBg";
  static constexpr float DimDuration = 0.25f;
  static constexpr float DimAmount = 0.5f;

  GUIManager() = default;
  // A copy starts unset: its own creation finds everything in its own tree.
  GUIManager(const GUIManager& other) : engine::Component(other) {}

  // First phase: the collaborators, then the sections with their sprites and buttons; a canvas
  // that lacks an element the interface uses is refused here, with the element's path named.
  void OnCreate() override;
  // Second phase: the game's managers, then the main menu (with delay).
  void OnStart() override;
  // The H key switches the interface to the in-game state (without starting a run).
  void OnTick() override;

  // Requests a state. Dropped while the transition guard is raised. Preload or a value outside
  // UIState raises ArgumentOutOfRange ("uiState") after the stored level and coins were re-read.
  // The two numbers matter only for SucessLevel: the coins of the run and the multiplier shown.
  void SetUIState(UIState uiState, bool delayBeforeTransition, float levelCoinCollectedAmount,
                  float gainedMultiplier);

  // The player whose screen position coin icons fly from; set each time a level places it.
  void SetPlayer(engine::Transform& player);
  engine::Object* playerNode() const { return hud_.playerNode(); }

  // The first slider of the in-game progress section.
  engine::Slider* LevelProgressBar() const;
  void SetLevelProgressBar(engine::Slider* slider);

  static void GuiActiveState(bool activeState, engine::Object& guiName);

  // Coin counter. Adds amountToAdd to the counter's label (counted up after a delay) while up to
  // MaxIconAmount coin icons fly into it from the player's screen position (centerPlayer) or from
  // fromPosition, 100 px higher. textActive has no effect.
  void AddCollectibleToUI(int amountToAdd, float iconSpreadFactor, float animSpeedMultiplier, bool textActive,
                          bool centerPlayer, engine::Vec3 fromPosition);
  void KillCollectibleSection();
  // The race position label: "<size=55>2</size><size=9> </size>nd"; only while the in-game
  // section is shown.
  void UpdateRacingPos(int playerPos);
  // A rising "+amount" beside a world position; amounts added while it is up accumulate.
  void AddFloatingText(float amountToAdd, float textAnimDuration, engine::Vec3 textStartPos);
  // Run by name by the timer that AddFloatingText starts: the floating text leaves.
  void FloatingTextComplete();

  // The last state that finished settling.
  UIState guiActiveState = UIState::Preload;
  // Game time at which guiActiveState last took a new value (0 before it first did).
  double guiActiveStateChangedAt() const { return guiActiveStateChangedAt_; }

  // The class-wide flags, for the run report and tests.
  static bool isTransition() { return _isTransition; }
  static bool floatingTextOnGoing() { return _floatingTextOnGoing; }
  // Whether the result screens' buttons take a press now.
  bool buttonsArmed() const { return resultScreens_.buttonsArmed(); }

 private:
  // Runs f on this manager (with the callback's arguments) if it still exists when called.
  template <class F>
  auto Bind(F f) {
    return [self = engine::Handle<GUIManager>(this), f = std::move(f)](auto&&... args) {
      if (GUIManager* g = self.Get()) f(*g, std::forward<decltype(args)>(args)...);
    };
  }
  // A showing that has started raises the guard; the callback from SettleWhenShown lowers it.
  static void GuardWhileShowing(bool started);
  Callback SettleWhenShown(UIState state);
  void Settle(UIState state);
  void KillResultScreens();
  // The result screens' buttons.
  void LevelSuccessButtons(ButtonType buttonType);
  void LevelFailButtons(ButtonType buttonType);
  // The first armed press: ends the run, records its result with `record`, back to the menu.
  void LeaveResultScreen(ButtonType buttonType, void (LevelManager::*record)());
  AnimationManager& Anim() const;
  Managers::AudioManager& Audio() const;

  // NOLINTBEGIN(readability-identifier-naming): the data model's names.
  int CurrentLevel = 1;
  int CurrentCoinAmount = 0;
  engine::Handle<LevelManager> levelManager;
  engine::Handle<GameplayManager> sceneManager;
  // NOLINTEND(readability-identifier-naming)
  engine::Handle<AnimationManager> _animManager;
  // The one handle to the sound player: the HUD's coin sounds and the result buttons' sound.
  engine::Handle<Managers::AudioManager> _audioManager;

  DimBackground dimBackground_{*this};
  ResultScreens resultScreens_{*this};
  LevelPath levelPath_{*this};
  Hud hud_{*this, _audioManager};
  SwipeTutorial swipeTutorial_{*this};

  double guiActiveStateChangedAt_ = 0.0;

  // Class-wide, as the scene holds one controller. Cleared when a controller is made in a new
  // engine, so that every run (and every test) starts with them down.
  static inline bool _isTransition = false;
  static inline bool _floatingTextOnGoing = false;
  static inline std::uint64_t flagsEngine_ = 0;
};

}  // namespace UI
