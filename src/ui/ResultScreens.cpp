/*
 * Runs the two end-of-run screens as pairs of show and hide methods. Find must come first, because
 * ListenToButtons and the show and hide methods go through the handles it stores. Showing
 * activates the screen, starts its fades and, when the button background is in, arms the buttons
 * through ArmThen; a press handler then asks TakePress whether its press counts. Hiding fades the
 * parts out and deactivates the screen at the end. As the active flag tells whether a screen is
 * shown, a repeated call to show changes nothing.
 */
#include "ui/ResultScreens.h"

#include <string>
#include <utility>

#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/NumberText.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"
#include "ui/GUIManager.h"
#include "ui/Hud.h"
#include "ui/UiParts.h"
#include "ui/UiTweens.h"

namespace UI {

namespace {

constexpr float FadeDuration = GUIManager::UiNotSpecificAnimDuration;

// Reaches labels nested below a child, such as those inside the buttons, by a slash-separated
// path. A missing label throws with its full path.
void SetText(const engine::Object& screen, std::string_view path, std::string text) {
  engine::Object* o = screen.FindPath(path);
  if (o == nullptr)
    throw engine::Error("the interface has no \"" + PathOf(screen) + "/" + std::string(path) + "\"");
  TextOn(*o).SetText(std::move(text));
}

std::string Times(float value) {
  return engine::FormatGeneral(value) + "x";
}

}  // namespace

void ResultScreens::Find(engine::Object& root) {
  engine::Object& success = Part(root, GUIManager::LevelSuccessSectionUiObjName);
  engine::Object& failed = Part(root, GUIManager::LevelFailedSectionUiObjName);
  _levelSuccessSectionUi = &success;
  _levelFailedSectionUi = &failed;
  _rewardedSuccessButton = &Part(success, "ButtonRewarded");
  _normalSuccessButton = &Part(success, "ButtonNormal");
  _rewardedFailButton = &Part(failed, "ButtonRewarded");
  _normalFailButton = &Part(failed, "ButtonNormal");
}

// The listeners are copied into the button callbacks, so the arguments need not outlive this call.
// Both screens' buttons are required here, including those of a screen that is not shown.
void ResultScreens::ListenToButtons(const ButtonListener& onSuccess, const ButtonListener& onFail) {
  const auto listen = [](const engine::Handle<engine::Object>& button, const ButtonListener& call,
                         ButtonType type) {
    On<engine::Button>(button.Require("result screen's button of the interface"), "Button")
        .AddListener([call, type] { call(type); });
  };
  listen(_rewardedSuccessButton, onSuccess, ButtonType::Rewarded);
  listen(_normalSuccessButton, onSuccess, ButtonType::Normal);
  listen(_rewardedFailButton, onFail, ButtonType::Rewarded);
  listen(_normalFailButton, onFail, ButtonType::Normal);
}

engine::Object& ResultScreens::SuccessScreen() const {
  return _levelSuccessSectionUi.Require("success screen (\"LevelSuccessSection\") of the interface");
}

engine::Object& ResultScreens::FailScreen() const {
  return _levelFailedSectionUi.Require("failure screen (\"LevelFailedSection\") of the interface");
}

// Tests and clears the flag in one step, so when both buttons are pressed in quick succession the
// second press gets false.
bool ResultScreens::TakePress() {
  if (!_buttonState) return false;
  _buttonState = false;
  return true;
}

// The flag is set before the callback runs, so onShown already sees buttonsArmed() as true. The
// callback captures this, and the section is used again when the fade completes.
UiSection::Callback ResultScreens::ArmThen(Callback onShown) {
  return Guarded([this, shown = std::move(onShown)] {
    _buttonState = true;
    if (shown) shown();
  });
}

// Grows the button to 0.75 first, then swings it between 0.75 and 0.8. The swing starts from the
// completion callback because it takes its lower end from the scale the button has reached.
void ResultScreens::StartButtonPulse(engine::Object& button) {
  engine::Transform* t = &button.transform();
  engine::Tweens* tweens = &Tweens();
  tweens->LocalScale(*t, 0.75f, 0.25f).OnComplete([tweens, t] {
    tweens->LocalScale(*t, 0.8f, 0.25f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
  });
}

bool ResultScreens::InitLevelSuccessSectionUi(float levelCoinCollectedAmount, float gainedMultiplier,
                                              Hud& hud, Callback onShown) {
  engine::Object& screen = SuccessScreen();
  if (screen.activeSelf()) return false;
  screen.SetActive(true);
  engine::Tweens& tweens = Tweens();
  const float c = levelCoinCollectedAmount;
  const float m = gainedMultiplier;
  const float product = c * m;
  // The cast drops the fraction: 15 coins at 1.5 make 22.5, of which 22 are counted up and paid
  // out. The button labels further down are formatted from the float values instead.
  const int earned = static_cast<int>(product);

  FadeTo(tweens, ImageAt(screen, "TitleBg"), 1.0f, FadeDuration);
  engine::Text& title = TextAt(screen, "TitleText");
  FadeTo(tweens, title, 1.0f, FadeDuration);
  // The bounds go with the four entries of _successTexts; a change to that list needs a change
  // here.
  title.SetText(_successTexts[static_cast<std::size_t>(owner().engine().random().Range(0, 4))]);

  engine::Text& multiplier = TextAt(screen, "MultiplierAmountText");
  FadeTo(tweens, multiplier, 1.0f, FadeDuration);
  multiplier.SetText(Times(m));

  engine::Object& icon = Part(screen, "CollectibleIcon");
  // Read now and captured by value, so the coins start from where the icon stood when the screen
  // opened.
  const engine::Vec3 p = icon.transform().position();

  engine::Text& amount = TextAt(screen, "EarnedAmountText");
  FadeTo(tweens, amount, 1.0f, FadeDuration);
  engine::Text* amountPtr = &amount;
  // The label counts up from 0 to the earned amount in 0.75 s. The tween is tied to the label as
  // its target.
  tweens
      .Counter(
          0, earned, 0.75f, [amountPtr](const std::string& s) { amountPtr->SetText(s); }, true)
      .SetTarget(amount);

  Hud* counter = &hud;
  // The pay-out waits until the icon has faded in, then starts 75 to the right of it and 50 below.
  // The HUD is held by plain pointer, so it must outlive this fade.
  FadeTo(tweens, ImageOn(icon), 1.0f, 0.25f).OnComplete(Guarded([counter, earned, p] {
    counter->AddCollectibleToUI(earned, 100.0f, 1.0f, false, engine::Vec3(p.x + 75.0f, p.y - 50.0f, p.z));
  }));

  SetText(screen, "ButtonRewarded/RewardedMultiplierAmountText",
          Times(m * GUIManager::RewardedCoinMultiplier));
  SetText(screen, "ButtonRewarded/EarnedAmountTextButtonRewarded",
          engine::FormatGeneral(c * GUIManager::RewardedCoinMultiplier * m));

  // Arming hangs on this fade alone and does not wait for the normal button, which starts growing
  // after its own delay.
  FadeTo(tweens, ImageAt(screen, "ButtonBg"), 1.0f, FadeDuration).OnComplete(ArmThen(std::move(onShown)));

  StartButtonPulse(Part(screen, "ButtonRewarded"));
  FadeTo(tweens, ImageAt(screen, "RewardedIcon"), 1.0f, FadeDuration);

  SetText(screen, "ButtonNormal/NormalMultiplierAmountText", Times(m));
  SetText(screen, "ButtonNormal/EarnedAmountTextButtonNormal", engine::FormatGeneral(product));
  tweens.LocalScale(Part(screen, "ButtonNormal").transform(), 0.65f, FadeDuration)
      .SetDelay(GUIManager::NonRewardedButtonDelay);
  return true;
}

// Follows the success screen's pattern without a multiplier or pay-out, so it needs no HUD.
bool ResultScreens::InitLevelFailedSectionUi(Callback onShown) {
  engine::Object& screen = FailScreen();
  if (screen.activeSelf()) return false;
  screen.SetActive(true);
  engine::Tweens& tweens = Tweens();

  FadeTo(tweens, ImageAt(screen, "TitleBg"), 1.0f, FadeDuration);
  engine::Text& title = TextAt(screen, "TitleText");
  FadeTo(tweens, title, 1.0f, FadeDuration);
  // The bounds go with the three entries of _failTexts.
  title.SetText(_failTexts[static_cast<std::size_t>(owner().engine().random().Range(0, 3))]);
  // The sad face comes and goes with the title.
  FadeTo(tweens, TextAt(screen, "SadFace"), 1.0f, FadeDuration);

  FadeTo(tweens, ImageAt(screen, "ButtonBg"), 1.0f, FadeDuration).OnComplete(ArmThen(std::move(onShown)));

  StartButtonPulse(Part(screen, "ButtonRewarded"));
  tweens.LocalScale(Part(screen, "ButtonNormal").transform(), 0.65f, FadeDuration)
      .SetDelay(GUIManager::NonRewardedButtonDelay);
  return true;
}

bool ResultScreens::KillLevelSuccessSectionUi() {
  engine::Object& screen = SuccessScreen();
  if (!screen.activeSelf()) return false;
  engine::Tweens& tweens = Tweens();
  FadeTo(tweens, TextAt(screen, "TitleText"), 0.0f, 0.25f);
  FadeTo(tweens, TextAt(screen, "MultiplierAmountText"), 0.0f, 0.25f);
  FadeTo(tweens, TextAt(screen, "EarnedAmountText"), 0.0f, 0.5f);
  FadeTo(tweens, ImageAt(screen, "CollectibleIcon"), 0.0f, 0.25f);
  FadeTo(tweens, ImageAt(screen, "ButtonBg"), 0.0f, 0.25f);

  engine::Transform& rewarded = Part(screen, "ButtonRewarded").transform();
  // The pulse loops without end and also writes the scale, so it must be gone before the button
  // shrinks.
  tweens.Kill(rewarded);
  tweens.LocalScale(rewarded, 0.0f, 0.25f);
  FadeTo(tweens, ImageAt(screen, "RewardedIcon"), 0.0f, 0.25f);
  engine::Transform& normal = Part(screen, "ButtonNormal").transform();
  // The growth may still be waiting out its delay; left alive, it could bring the button back
  // after the shrink.
  tweens.Kill(normal);
  tweens.LocalScale(normal, 0.0f, 0.25f);

  engine::Handle<engine::Object> h(&screen);
  // At 0.3 s this outlasts the button shrinks of 0.25 s, so the buttons are gone before the screen
  // is deactivated. The handle covers a screen destroyed meanwhile.
  FadeTo(tweens, ImageAt(screen, "TitleBg"), 0.0f, 0.3f).OnComplete([h] {
    if (engine::Object* o = h.Get()) o->SetActive(false);
  });
  return true;
}

bool ResultScreens::KillLevelFailedSectionUi() {
  engine::Object& screen = FailScreen();
  if (!screen.activeSelf()) return false;
  engine::Tweens& tweens = Tweens();
  FadeTo(tweens, ImageAt(screen, "TitleBg"), 0.0f, 0.25f);
  FadeTo(tweens, TextAt(screen, "TitleText"), 0.0f, 0.25f);
  FadeTo(tweens, TextAt(screen, "SadFace"), 0.0f, 0.25f);
  FadeTo(tweens, ImageAt(screen, "ButtonBg"), 0.0f, 0.25f);

  engine::Transform& rewarded = Part(screen, "ButtonRewarded").transform();
  tweens.Kill(rewarded);
  tweens.LocalScale(rewarded, 0.0f, 0.25f);
  engine::Transform& normal = Part(screen, "ButtonNormal").transform();
  tweens.Kill(normal);
  engine::Handle<engine::Object> h(&screen);
  // Here the normal button's shrink is the longest tween at 0.3 s, so it carries the deactivation.
  tweens.LocalScale(normal, 0.0f, 0.3f).OnComplete([h] {
    if (engine::Object* o = h.Get()) o->SetActive(false);
  });
  return true;
}

}  // namespace UI
