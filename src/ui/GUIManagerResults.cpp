// The result screens: the success screen with its figures and pay-out, the failure screen, and
// their buttons, which end the run.

#include <string>

#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/NumberText.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"
#include "game/GameplayManager.h"
#include "game/LevelManager.h"
#include "presentation/AudioManager.h"
#include "ui/GUIManager.h"
#include "ui/UiParts.h"
#include "ui/UiTweens.h"

namespace UI {

namespace {

// Writes to a text found by its path below the screen. A missing element raises an error that
// names the full path.
void SetText(const engine::Object& screen, std::string_view path, std::string text) {
  engine::Object* o = screen.FindPath(path);
  if (o == nullptr)
    throw engine::Error("the interface has no \"" + PathOf(screen) + "/" + std::string(path) + "\"");
  TextOn(*o).SetText(std::move(text));
}

// Formats a multiplier for display: 1.5 becomes "1.5x".
std::string Times(float value) {
  return engine::FormatGeneral(value) + "x";
}

}  // namespace

// Brings the button to scale 0.75 and then swings it between 0.75 and 0.8 without end. The loop
// count of -1 means it never finishes by itself, so the Kill methods of both screens must kill the
// transform's tweens.
void GUIManager::StartButtonPulse(engine::Object& button) {
  engine::Transform* t = &button.transform();
  engine::Tweens* tweens = &Tweens();
  tweens->LocalScale(*t, 0.75f, 0.25f).OnComplete([tweens, t] {
    tweens->LocalScale(*t, 0.8f, 0.25f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
  });
}

void GUIManager::InitLevelSuccessSectionUi(float levelCoinCollectedAmount, float gainedMultiplier) {
  engine::Object& screen = Section(_levelSuccessSectionUi, LevelSuccessSectionUiObjName);
  // A screen already shown is left as it is, which also keeps the coins from being paid into the
  // counter twice.
  if (screen.activeSelf()) return;
  screen.SetActive(true);
  engine::Tweens& tweens = Tweens();
  const float c = levelCoinCollectedAmount;
  const float m = gainedMultiplier;
  const float product = c * m;
  // The cast drops the fraction: 7 coins at 1.5 make 10.5, and 10 is what the figure counts up to
  // and what goes to the coin counter.
  const int earned = static_cast<int>(product);

  FadeTo(tweens, ImageAt(screen, "TitleBg"), 1.0f, UiNotSpecificAnimDuration);
  engine::Text& title = TextAt(screen, "TitleText");
  FadeTo(tweens, title, 1.0f, UiNotSpecificAnimDuration);
  title.SetText(_successTexts[static_cast<std::size_t>(engine().random().Range(0, 4))]);

  engine::Text& multiplier = TextAt(screen, "MultiplierAmountText");
  FadeTo(tweens, multiplier, 1.0f, UiNotSpecificAnimDuration);
  multiplier.SetText(Times(m));

  engine::Object& icon = Part(screen, "CollectibleIcon");
  // Taken now and captured by value, so the flight below starts from where the icon stood when the
  // screen opened.
  const engine::Vec3 p = icon.transform().position();

  engine::Text& amount = TextAt(screen, "EarnedAmountText");
  FadeTo(tweens, amount, 1.0f, UiNotSpecificAnimDuration);
  engine::Text* amountPtr = &amount;
  tweens
      .Counter(
          0, earned, 0.75f, [amountPtr](const std::string& s) { amountPtr->SetText(s); }, true)
      .SetTarget(amount);

  // The pay-out into the coin counter waits for the icon's 0.25 s fade. AddCollectibleToUI raises
  // the start by 100, so the -50 here puts the coins 50 above the icon and 75 to its right.
  FadeTo(tweens, ImageOn(icon), 1.0f, 0.25f).OnComplete(Bind([earned, p](GUIManager& g) {
    g.AddCollectibleToUI(earned, 100.0f, 1.0f, false, false, engine::Vec3(p.x + 75.0f, p.y - 50.0f, p.z));
  }));

  // The rewarded button shows the figures with the extra factor of 3: for 7 coins at 1.5 it reads
  // "4.5x" and 31.5.
  SetText(screen, "ButtonRewarded/RewardedMultiplierAmountText", Times(m * RewardedCoinMultiplier));
  SetText(screen, "ButtonRewarded/EarnedAmountTextButtonRewarded",
          engine::FormatGeneral(c * RewardedCoinMultiplier * m));

  // Raised before the fade that lowers it, so state requests are dropped until the button
  // background is in. The same callback arms the buttons, so a press is not accepted while the
  // guard from this showing is up.
  _isTransition = true;
  FadeTo(tweens, ImageAt(screen, "ButtonBg"), 1.0f, UiNotSpecificAnimDuration)
      .OnComplete(Bind([](GUIManager& g) {
        _isTransition = false;
        g._buttonState = true;
        g.Settle(UIState::SucessLevel);
      }));

  StartButtonPulse(Part(screen, "ButtonRewarded"));
  FadeTo(tweens, ImageAt(screen, "RewardedIcon"), 1.0f, UiNotSpecificAnimDuration);

  SetText(screen, "ButtonNormal/NormalMultiplierAmountText", Times(m));
  SetText(screen, "ButtonNormal/EarnedAmountTextButtonNormal", engine::FormatGeneral(product));
  // Held back 1.5 s while the rewarded button grows at once; it reaches full size 2 s after the
  // screen opens.
  tweens.LocalScale(Part(screen, "ButtonNormal").transform(), 0.65f, UiNotSpecificAnimDuration)
      .SetDelay(NonRewardedButtonDelay);
}

void GUIManager::InitLevelFailedSectionUi() {
  engine::Object& screen = Section(_levelFailedSectionUi, LevelFailedSectionUiObjName);
  // As on the success screen, a second request while it is shown must not restart the animations.
  if (screen.activeSelf()) return;
  screen.SetActive(true);
  engine::Tweens& tweens = Tweens();

  FadeTo(tweens, ImageAt(screen, "TitleBg"), 1.0f, UiNotSpecificAnimDuration);
  engine::Text& title = TextAt(screen, "TitleText");
  FadeTo(tweens, title, 1.0f, UiNotSpecificAnimDuration);
  title.SetText(_failTexts[static_cast<std::size_t>(engine().random().Range(0, 3))]);
  // The sad face comes and goes with the title.
  FadeTo(tweens, TextAt(screen, "SadFace"), 1.0f, UiNotSpecificAnimDuration);

  _isTransition = true;
  // Half a second after opening, this one callback lowers the guard, arms the buttons and settles
  // the state. No coins are paid out on this screen.
  FadeTo(tweens, ImageAt(screen, "ButtonBg"), 1.0f, UiNotSpecificAnimDuration)
      .OnComplete(Bind([](GUIManager& g) {
        _isTransition = false;
        g._buttonState = true;
        g.Settle(UIState::FailLevel);
      }));

  StartButtonPulse(Part(screen, "ButtonRewarded"));
  tweens.LocalScale(Part(screen, "ButtonNormal").transform(), 0.65f, UiNotSpecificAnimDuration)
      .SetDelay(NonRewardedButtonDelay);
}

void GUIManager::KillLevelSuccessSectionUi() {
  engine::Object& screen = Section(_levelSuccessSectionUi, LevelSuccessSectionUiObjName);
  if (!screen.activeSelf()) return;
  engine::Tweens& tweens = Tweens();
  FadeTo(tweens, TextAt(screen, "TitleText"), 0.0f, 0.25f);
  FadeTo(tweens, TextAt(screen, "MultiplierAmountText"), 0.0f, 0.25f);
  FadeTo(tweens, TextAt(screen, "EarnedAmountText"), 0.0f, 0.5f);
  FadeTo(tweens, ImageAt(screen, "CollectibleIcon"), 0.0f, 0.25f);
  FadeTo(tweens, ImageAt(screen, "ButtonBg"), 0.0f, 0.25f);

  engine::Transform& rewarded = Part(screen, "ButtonRewarded").transform();
  // The pulse loops forever and would keep working against the shrink to zero if it were not
  // killed first.
  tweens.Kill(rewarded);
  tweens.LocalScale(rewarded, 0.0f, 0.25f);
  FadeTo(tweens, ImageAt(screen, "RewardedIcon"), 0.0f, 0.25f);
  engine::Transform& normal = Part(screen, "ButtonNormal").transform();
  // If the screen is left within its first 2 s, the delayed growth is still waiting or running.
  // Killing it keeps the button from growing back during the fade-out.
  tweens.Kill(normal);
  tweens.LocalScale(normal, 0.0f, 0.25f);

  engine::Handle<engine::Object> h(&screen);
  // The switch-off hangs on this 0.3 s fade, which outlasts the 0.25 s shrinking of both buttons,
  // so they are gone before the screen is.
  FadeTo(tweens, ImageAt(screen, "TitleBg"), 0.0f, 0.3f).OnComplete([h] {
    if (engine::Object* o = h.Get()) o->SetActive(false);
  });
  // Reached only when the screen was shown, so a call for a hidden screen leaves the dim
  // background alone.
  KillDimBg();
}

void GUIManager::KillLevelFailedSectionUi() {
  engine::Object& screen = Section(_levelFailedSectionUi, LevelFailedSectionUiObjName);
  if (!screen.activeSelf()) return;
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
  // Here the normal button's shrink is the longest animation, 0.3 s against 0.25 s for the others,
  // so its end switches the screen off.
  tweens.LocalScale(normal, 0.0f, 0.3f).OnComplete([h] {
    if (engine::Object* o = h.Get()) o->SetActive(false);
  });
  KillDimBg();
}

void GUIManager::LevelSuccessButtons(ButtonType buttonType) {
  if (!_buttonState) return;
  // Disarmed before anything else, so that a second press during the fade-out cannot end the run
  // twice. The buttons are armed again when a result screen has next finished showing.
  _buttonState = false;
  if (buttonType != ButtonType::Rewarded && buttonType != ButtonType::Normal)
    throw engine::ArgumentOutOfRange("buttonType", static_cast<long long>(buttonType));
  // The order matters: the session ends, the result is recorded, and only then is the menu
  // requested, because SetUIState reads the stored level and coins again.
  sceneManager.Require("GameplayManager on the object tagged \"SceneManager\"").EndSession();
  levelManager.Require("LevelManager on the object tagged \"LevelManager\"").OnLevelSuccess();
  SetUIState(UIState::MainMenu, true, 0.0f, 1.0f);
  Audio().Play(Managers::UISound::Button);
}

void GUIManager::LevelFailButtons(ButtonType buttonType) {
  if (!_buttonState) return;
  // One press per showing, shared with the success screen through the same flag.
  _buttonState = false;
  if (buttonType != ButtonType::Rewarded && buttonType != ButtonType::Normal)
    throw engine::ArgumentOutOfRange("buttonType", static_cast<long long>(buttonType));
  sceneManager.Require("GameplayManager on the object tagged \"SceneManager\"").EndSession();
  levelManager.Require("LevelManager on the object tagged \"LevelManager\"").OnLevelFail();
  // The request can pass because the buttons were armed in the same callback that lowered the
  // guard. The last two arguments have no bearing on the main menu.
  SetUIState(UIState::MainMenu, true, 0.0f, 1.0f);
  Audio().Play(Managers::UISound::Button);
}

}  // namespace UI
