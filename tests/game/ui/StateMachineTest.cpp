// The interface's states as the game and the player see them: what each request shows, when it
// settles, and the requests the transition guard drops.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/UiFixture.h"

namespace {

using UI::UIState;
using ui_test::Frame;
using ui_test::MainMenuScene;
using ui_test::UiScene;

// Drives the interface through its states with SetUIState and checks when guiActiveState changes
// and which sections are active afterwards. The timing checks come in pairs: just before the
// expected moment the old state must still hold, and just after it the new one must. This slack of
// a frame and a half on either side absorbs the rounding of times to whole frames. UiScene is used
// where the start-up itself matters, MainMenuScene where a test begins from the menu. The later
// tests send requests at awkward moments and check whether they are taken or dropped.
constexpr double Slack = 1.5 * Frame;

TEST(UiStates, TheMainMenuSettlesAtAThirdOfASecondWithTheStoredCoinTotal) {
  // Times in this test are absolute, counted from the scene's start, so 0.35 needs no starting
  // time added to it.
  UiScene game({{"coin", 1234}, {"level", 3}});
  EXPECT_EQ(game.engine().errors().total(), 0u) << game.ErrorsText();
  EXPECT_EQ(game.ui().guiActiveState, UIState::Preload);

  game.RunUntil(0.35 - Slack);
  // The state changes when the showing has finished and not when it is requested, so Preload is
  // still reported while the menu is already fading in.
  EXPECT_EQ(game.ui().guiActiveState, UIState::Preload);
  EXPECT_TRUE(UI::GUIManager::isTransition());  // the level path is fading in
  game.RunUntil(0.35 + Slack);
  EXPECT_EQ(game.ui().guiActiveState, UIState::MainMenu);
  EXPECT_FALSE(UI::GUIManager::isTransition());
  EXPECT_NEAR(game.ui().guiActiveStateChangedAt(), 0.35, Slack);

  for (const char* shown :
       {"SafeArea/LevelsSection", "SafeArea/ControllerSection", "SafeArea/CollectibleSection"})
    EXPECT_TRUE(game.Active(shown)) << shown;
  for (const char* hidden :
       {"SafeArea/CurrentLevelProgress", "SafeArea/DIMBg", "LevelSuccessSection", "LevelFailedSection"})
    EXPECT_FALSE(game.Active(hidden)) << hidden;
  EXPECT_EQ(game.CoinCounter(), "1234");

  // Both start-up requests were taken, but the path was built once: box 3 (the current level)
  // carries a single pulse.
  game.RunFor(1.0);
  // Kill returns how many tweens it ended. A path built twice would have left two pulses on the
  // box.
  EXPECT_EQ(game.tweens().Kill(game.Find("SafeArea/LevelsSection/LevelBox3").transform()), 1);
}

// Each request from a settled state, the time it takes to settle and what it leaves on screen.
TEST(UiStates, EachRequestSettlesAfterItsSectionsHaveFadedIn) {
  struct Case {
    const char* name;
    // Empty means that the request is made straight from the menu.
    std::vector<UIState> before;  // settled one after the other first
    UIState request;
    // The delay adds 0.15 s in both pairs below: in game settles after 0.8 s instead of 0.65 s,
    // and the menu after 0.5 s instead of 0.35 s.
    bool delay;
    double settlesAfter;
    // The two lists name the sections that matter to the case and need not cover the whole screen:
    // "succeeded", for one, does not mention the coin counter's section.
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
  };
  const std::vector<Case> cases = {
      {.name = "in game",
       .before = {},
       .request = UIState::InGame,
       .delay = true,
       .settlesAfter = 0.8,
       .shown = {"SafeArea/CollectibleSection", "SafeArea/CurrentLevelProgress"},
       .hidden = {"SafeArea/LevelsSection", "SafeArea/ControllerSection", "SafeArea/DIMBg"}},
      {.name = "in game without delay",
       .before = {},
       .request = UIState::InGame,
       .delay = false,
       .settlesAfter = 0.65,
       .shown = {"SafeArea/CollectibleSection", "SafeArea/CurrentLevelProgress"},
       .hidden = {"SafeArea/LevelsSection"}},
      {.name = "failed",
       .before = {UIState::InGame},
       .request = UIState::FailLevel,
       .delay = true,
       .settlesAfter = 0.75,
       .shown = {"SafeArea/DIMBg", "LevelFailedSection", "SafeArea/CurrentLevelProgress",
                 "SafeArea/CollectibleSection"},
       .hidden = {"LevelSuccessSection"}},
      {.name = "succeeded",
       .before = {UIState::InGame},
       .request = UIState::SucessLevel,
       .delay = true,
       .settlesAfter = 0.75,
       .shown = {"SafeArea/DIMBg", "LevelSuccessSection", "SafeArea/CurrentLevelProgress"},
       .hidden = {"LevelFailedSection"}},
      {.name = "back to the menu",
       .before = {UIState::InGame, UIState::FailLevel},
       .request = UIState::MainMenu,
       .delay = true,
       .settlesAfter = 0.5,
       .shown = {"SafeArea/LevelsSection", "SafeArea/ControllerSection", "SafeArea/CollectibleSection"},
       .hidden = {"SafeArea/CurrentLevelProgress", "SafeArea/DIMBg", "LevelFailedSection"}},
      {.name = "back to the menu without delay",
       .before = {UIState::InGame, UIState::SucessLevel},
       .request = UIState::MainMenu,
       .delay = false,
       .settlesAfter = 0.35,
       .shown = {"SafeArea/LevelsSection"},
       .hidden = {"LevelSuccessSection", "SafeArea/DIMBg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MainMenuScene game;
    for (UIState s : c.before) {
      game.ui().SetUIState(s, true, 0, 1);
      game.RunUntilSettled(s);
      // Fatal, since timing a request from the wrong starting state would tell nothing.
      ASSERT_EQ(game.ui().guiActiveState, s);
      // Settling is not the end of all movement: a result screen's normal button is still to grow.
      // The wait lets such late animations finish before the timed request.
      game.RunFor(2.5);
    }
    // Remembered because the state must stay the same until the new one settles, whichever one the
    // case starts from.
    const UIState was = game.ui().guiActiveState;
    const double t0 = game.Now();
    game.ui().SetUIState(c.request, c.delay, 0, 1);
    game.RunUntil(t0 + c.settlesAfter - Slack);
    EXPECT_EQ(game.ui().guiActiveState, was);
    game.RunUntil(t0 + c.settlesAfter + Slack);
    EXPECT_EQ(game.ui().guiActiveState, c.request);
    game.RunFor(1.0);  // hiding fades are over
    // Sections of the earlier state can belong here too: a result screen leaves the race position
    // active beneath it.
    for (const char* s : c.shown)
      EXPECT_TRUE(game.Active(s)) << s;
    for (const char* s : c.hidden)
      EXPECT_FALSE(game.Active(s)) << s;
    EXPECT_EQ(game.engine().errors().total(), 0u) << game.ErrorsText();
  }
}

TEST(UiStates, TheCoinCounterShowsTheStoredTotalInTheMenuAndTheRunsCoinsInGame) {
  MainMenuScene game({{"coin", 75}});
  game.ui().SetUIState(UIState::InGame, true, 0, 1);
  // Read before a single frame has run, so the counter is reset by the request itself and not by
  // the fade that follows.
  EXPECT_EQ(game.CoinCounter(), "0");  // at once
  game.RunUntilSettled(UIState::InGame);
  game.ui().SetUIState(UIState::FailLevel, true, 0, 1);
  game.RunUntilSettled(UIState::FailLevel);
  game.ui().SetUIState(UIState::MainMenu, true, 0, 1);
  // The stored total returns a quarter of a second after the menu is requested. This stops just
  // short of that moment, and the next step of two slacks ends just past it.
  game.RunFor(0.25 - Slack);
  EXPECT_EQ(game.CoinCounter(), "0");
  game.RunFor(2 * Slack);
  EXPECT_EQ(game.CoinCounter(), "75");
}

TEST(UiStates, RequestsWhileASectionFadesInAreDropped) {
  UiScene game;
  // Inside the start-up fade, which ends at 0.35 s.
  game.RunUntil(0.2);
  ASSERT_TRUE(UI::GUIManager::isTransition());  // the level path is fading in
  game.ui().SetUIState(UIState::InGame, true, 0, 1);
  // Long enough for an in-game request to settle (0.8 s), so this also shows that the request was
  // dropped and not put off until the fade had ended.
  game.RunFor(2.0);
  EXPECT_EQ(game.ui().guiActiveState, UIState::MainMenu);
  EXPECT_FALSE(game.Active("SafeArea/CurrentLevelProgress"));
  EXPECT_TRUE(game.Active("SafeArea/LevelsSection"));

  game.ui().SetUIState(UIState::SucessLevel, true, 3, 1);
  // Half a second falls between the section's appearance at 0.25 s and the settling at 0.75 s,
  // while the guard is up.
  game.RunFor(0.5);
  ASSERT_TRUE(UI::GUIManager::isTransition());  // the success screen is showing
  game.ui().SetUIState(UIState::MainMenu, true, 0, 1);
  game.RunFor(2.0);
  EXPECT_EQ(game.ui().guiActiveState, UIState::SucessLevel);
  EXPECT_TRUE(game.Active("LevelSuccessSection"));
}

TEST(UiStates, AFailureDuringTheInGameFadeInIsShownOverTheHud) {
  MainMenuScene game;
  game.ui().SetUIState(UIState::InGame, true, 0, 1);
  // Half-way through the 0.8 s that in game takes. The failure is still taken, so an unsettled
  // state is not by itself a reason to drop a request.
  game.RunFor(0.4);
  const double t0 = game.Now();
  game.ui().SetUIState(UIState::FailLevel, true, 0, 1);
  // The usual 0.75 s counts from the failure's own request; the unfinished in-game showing does
  // not hold it up.
  EXPECT_NEAR(game.RunUntilSettled(UIState::FailLevel), t0 + 0.75, Slack);
  EXPECT_TRUE(game.Active("SafeArea/CurrentLevelProgress"));
  EXPECT_TRUE(game.Active("LevelFailedSection"));
}

TEST(UiStates, AResultScreenIsNotShownWhileTheDimBackgroundIsUp) {
  MainMenuScene game;
  game.ui().SetUIState(UIState::FailLevel, true, 0, 1);
  // With the failure settled, a fade-in still under way cannot be what stops the next request.
  game.RunUntilSettled(UIState::FailLevel);
  game.ui().SetUIState(UIState::SucessLevel, true, 10, 2);
  game.RunFor(2.0);
  EXPECT_EQ(game.ui().guiActiveState, UIState::FailLevel);
  EXPECT_FALSE(game.Active("LevelSuccessSection"));
}

TEST(UiStates, TheHKeySwitchesTheMenuToInGameWithoutStartingARun) {
  MainMenuScene game;
  const double t0 = game.Now();
  game.PressKey("H");
  // One frame for the key to be noticed, then the 0.8 s of a delayed in-game request.
  EXPECT_NEAR(game.RunUntilSettled(UIState::InGame), t0 + Frame + 0.8, Slack);
  // The gameplay keeps a state of its own, which the key leaves at the menu while the interface
  // moves on.
  EXPECT_EQ(game.gameplay().state, SceneState::MainMenu);
  EXPECT_FALSE(game.Active("SafeArea/LevelsSection"));
}

}  // namespace
