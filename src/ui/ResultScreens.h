#pragma once

// The result screens, shown over the dim background at the end of a run: the success screen
// ("LevelSuccessSection") with the multiplier, the earned coins and their pay-out into the coin
// counter, and the failure screen ("LevelFailedSection"). Each has a rewarded button that pulses
// and a normal one that grows in late; the four buttons share one arming.

#include <array>
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "ui/UIState.h"
#include "ui/UiSection.h"

namespace engine {
class Object;
}

namespace UI {

class Hud;

class ResultScreens : public UiSection {
 public:
  using UiSection::UiSection;
  using ButtonListener = std::function<void(ButtonType)>;

  void Find(engine::Object& root);
  // Presses on the success screen's buttons go to onSuccess, those on the failure screen's to
  // onFail, with the button's type.
  void ListenToButtons(const ButtonListener& onSuccess, const ButtonListener& onFail);

  // Shows the screen for the run's coins and multiplier and pays trunc(coins x multiplier) into
  // `hud`'s counter; onShown runs when the buttons have armed. Returns false, and starts nothing,
  // when the screen is already shown.
  bool InitLevelSuccessSectionUi(float levelCoinCollectedAmount, float gainedMultiplier, Hud& hud,
                                 Callback onShown);
  bool InitLevelFailedSectionUi(Callback onShown);
  // Fade the screen out; false, and nothing happens, when it is not shown.
  bool KillLevelSuccessSectionUi();
  bool KillLevelFailedSectionUi();

  // A press counts once the buttons have armed, and only the first: true for that one, which
  // disarms them until the next showing.
  bool TakePress();
  bool buttonsArmed() const { return _buttonState; }

 private:
  engine::Object& SuccessScreen() const;
  engine::Object& FailScreen() const;
  // Once the buttons' background is in: the buttons arm, then onShown runs.
  Callback ArmThen(Callback onShown);
  void StartButtonPulse(engine::Object& button);

  const std::array<std::string, 4> _successTexts = {"Great!", "Awesome!", "Perfect!", "Success!"};
  const std::array<std::string, 3> _failTexts = {"Unlucky", "Failed", "Try Again"};
  engine::Handle<engine::Object> _rewardedSuccessButton;
  engine::Handle<engine::Object> _rewardedFailButton;
  engine::Handle<engine::Object> _normalSuccessButton;
  engine::Handle<engine::Object> _normalFailButton;
  bool _buttonState = false;
  engine::Handle<engine::Object> _levelFailedSectionUi;
  engine::Handle<engine::Object> _levelSuccessSectionUi;
};

}  // namespace UI
