// The result screens: the success screen's figures and pay-out into the coin counter, the failure
// screen, and their buttons, which take one press once armed.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "game/ui/UiFixture.h"

namespace {

using UI::UIState;
using ui_test::Frame;
using ui_test::MainMenuScene;

constexpr double Slack = 1.5 * Frame;

// A run has started; the success screen is requested and its showing has begun.
struct SuccessScreen : MainMenuScene {
  SuccessScreen(float coins, float multiplier) {
    ui().SetUIState(UIState::InGame, true, 0, 1);
    RunUntilSettled(UIState::InGame);
    RunFor(1.0);
    requested = Now();
    ui().SetUIState(UIState::SucessLevel, true, coins, multiplier);
  }
  double requested = 0.0;
};

TEST(ResultScreens, TheSuccessScreenShowsTheMultiplierTheEarnedCoinsAndThePayOut) {
  const struct {
    float coins, multiplier;
    const char *multiplierText, *earned, *rewardedMultiplier, *rewardedAmount, *normalAmount;
    int icons;
  } cases[] = {
      {12, 1.5f, "1.5x", "18", "4.5x", "54", "18", 18},
      {7, 1.1f, "1.1x", "7", "3.3x", "23.1", "7.7", 7},
      {0, 2.0f, "2x", "0", "6x", "0", "0", 0},
      {1000, 3.9f, "3.9x", "3,900", "11.7x", "11700", "3900", 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.multiplierText);
    SuccessScreen game(c.coins, c.multiplier);
    const int soundsBefore = game.CoinSounds();
    // The screen starts to show behind the dim background, 0.25 s after the request.
    game.RunUntil(game.requested + 0.25 - Slack);
    EXPECT_FALSE(game.Active("LevelSuccessSection"));
    game.RunUntil(game.requested + 0.25 + Slack);
    ASSERT_TRUE(game.Active("LevelSuccessSection"));
    const std::array<std::string, 4> titles = {"Great!", "Awesome!", "Perfect!", "Success!"};
    EXPECT_NE(std::find(titles.begin(), titles.end(), game.Label("LevelSuccessSection/TitleText")),
              titles.end());
    EXPECT_EQ(game.Label("LevelSuccessSection/MultiplierAmountText"), c.multiplierText);
    EXPECT_EQ(game.Label("LevelSuccessSection/ButtonRewarded/RewardedMultiplierAmountText"),
              c.rewardedMultiplier);
    EXPECT_EQ(game.Label("LevelSuccessSection/ButtonRewarded/EarnedAmountTextButtonRewarded"),
              c.rewardedAmount);
    EXPECT_EQ(game.Label("LevelSuccessSection/ButtonNormal/NormalMultiplierAmountText"), c.multiplierText);
    EXPECT_EQ(game.Label("LevelSuccessSection/ButtonNormal/EarnedAmountTextButtonNormal"), c.normalAmount);

    // Icons for the earned coins (at most 20) leave for the counter once the screen's coin icon
    // is in, 0.25 s into the showing; the buttons arm at 0.5 s.
    game.RunUntil(game.requested + 0.5 + Slack);
    EXPECT_EQ(game.FlyingIcons(), c.icons);
    game.RunUntil(game.requested + 0.75 - Slack);
    EXPECT_EQ(game.ui().guiActiveState, UIState::InGame);
    game.RunUntil(game.requested + 0.75 + Slack);
    EXPECT_EQ(game.ui().guiActiveState, UIState::SucessLevel);
    game.RunUntil(game.requested + 1.0 + Slack);
    EXPECT_EQ(game.Label("LevelSuccessSection/EarnedAmountText"), c.earned);

    game.RunFor(2.5);
    EXPECT_EQ(game.FlyingIcons(), 0);
    const int paid = static_cast<int>(c.coins * c.multiplier);
    EXPECT_EQ(game.CoinCounter(), std::to_string(paid));
    // The sound at the call, and one per arrival when more than one icon flies.
    EXPECT_EQ(game.CoinSounds() - soundsBefore, 1 + (c.icons >= 2 ? c.icons : 0));
    EXPECT_TRUE(game.ui().buttonsArmed());
    EXPECT_NEAR(game.Scale("LevelSuccessSection/ButtonNormal"), 0.65f, 1e-4);
    const float pulse = game.Scale("LevelSuccessSection/ButtonRewarded");
    EXPECT_GE(pulse, 0.75f - 1e-4);
    EXPECT_LE(pulse, 0.8f + 1e-4);
    EXPECT_EQ(game.engine().errors().total(), 0u) << game.ErrorsText();
  }
}

// The pay-out of a perfect run sends 20 icons, each arrival with its coin sound, most of them within
// a second: every one of those sounds is heard to its end, none cut off for the next.
TEST(ResultScreens, EveryCoinSoundOfThePayOutPlaysToItsEnd) {
  SuccessScreen game(20, 3.9f);
  const std::size_t startsBefore = game.audio().playedCount();
  std::size_t most = 0;
  for (int i = 0; i < 4 * 60; ++i) {
    game.h.Frames(1);
    std::size_t coins = 0;
    for (const auto& v : game.audio().sounding())
      coins += v.clip == "Sound/SFX/CoinPickup" ? 1 : 0;
    most = std::max(most, coins);
  }
  EXPECT_GT(most, 8u);  // more at once than one source could once hold
  std::vector<engine::VoiceId> coinVoices;
  const auto& played = game.audio().played();
  for (std::size_t i = played.size() - (game.audio().playedCount() - startsBefore); i < played.size(); ++i) {
    if (played[i].clip == "Sound/SFX/CoinPickup") coinVoices.push_back(played[i].voice);
  }
  EXPECT_EQ(coinVoices.size(), 21u);  // the one at the call and one per arrival
  for (engine::VoiceId voice : coinVoices) {
    const auto& ended = game.audio().ended();
    const auto it =
        std::find_if(ended.begin(), ended.end(), [voice](const auto& e) { return e.voice == voice; });
    ASSERT_NE(it, ended.end()) << "coin sound " << voice << " is still sounding";
    EXPECT_FALSE(it->stopped) << "coin sound " << voice << " was cut off at " << it->position << " s";
  }
  EXPECT_EQ(game.engine().errors().total(), 0u) << game.ErrorsText();
}

TEST(ResultScreens, TheButtonsTakeOnePressOnceArmed) {
  const struct {
    UIState screen;
    const char* section;
    int level, wins, losses;
  } cases[] = {
      {UIState::SucessLevel, "LevelSuccessSection", 5, 1, 0},
      {UIState::FailLevel, "LevelFailedSection", 4, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section);
    MainMenuScene game({{"level", 4}, {"coin", 30}});
    game.ui().SetUIState(UIState::InGame, true, 0, 1);
    game.RunUntilSettled(UIState::InGame);
    const double t0 = game.Now();
    game.ui().SetUIState(c.screen, true, 5, 1.2f);
    const std::string rewarded = std::string(c.section) + "/ButtonRewarded";
    const std::string normal = std::string(c.section) + "/ButtonNormal";

    // Before the button background is in (0.5 s into the showing), presses do nothing and are
    // not used up.
    game.RunUntil(t0 + 0.6);
    EXPECT_FALSE(game.ui().buttonsArmed());
    game.Tap(rewarded);
    game.Click(normal);
    EXPECT_TRUE(game.Active(c.section));
    EXPECT_EQ(game.prefs().GetInt("level", 1), 4);

    EXPECT_NEAR(game.RunUntilSettled(c.screen), t0 + 0.75, Slack);
    EXPECT_TRUE(game.ui().buttonsArmed());
    game.Tap(rewarded);
    EXPECT_FALSE(game.ui().buttonsArmed());
    EXPECT_EQ(game.prefs().GetInt("level", 1), c.level);
    EXPECT_EQ(game.prefs().GetInt("win_count", 0), c.wins);
    EXPECT_EQ(game.prefs().GetInt("lose_count", 0), c.losses);
    EXPECT_EQ(game.Plays("Sound/SFX/ButtonChoice"), 1);
    EXPECT_EQ(game.gameplay().GetWorld(), nullptr);  // the run has ended and its level is gone

    // A second press, on either button, counts for nothing.
    game.Tap(rewarded);
    game.Click(normal);
    EXPECT_EQ(game.prefs().GetInt("level", 1), c.level);
    EXPECT_EQ(game.prefs().GetInt("win_count", 0) + game.prefs().GetInt("lose_count", 0), 1);
    EXPECT_EQ(game.Plays("Sound/SFX/ButtonChoice"), 1);

    // The menu returns with the stored totals, and the next level has been built.
    game.RunUntilSettled(UIState::MainMenu);
    EXPECT_EQ(game.ui().guiActiveState, UIState::MainMenu);
    game.RunFor(1.0);
    EXPECT_FALSE(game.Active(c.section));
    EXPECT_FALSE(game.Active("SafeArea/DIMBg"));
    EXPECT_EQ(game.CoinCounter(), "30");
    EXPECT_NE(game.gameplay().GetWorld(), nullptr);
    EXPECT_EQ(game.engine().errors().total(), 0u) << game.ErrorsText();
  }
}

TEST(ResultScreens, TheFailureScreenShowsATitleAndTheSameButtonTiming) {
  MainMenuScene game;
  const double t0 = game.Now();
  game.ui().SetUIState(UIState::FailLevel, true, 0, 1);
  game.RunUntil(t0 + 0.25 + Slack);
  ASSERT_TRUE(game.Active("LevelFailedSection"));
  const std::array<std::string, 3> titles = {"Unlucky", "Failed", "Try Again"};
  EXPECT_NE(std::find(titles.begin(), titles.end(), game.Label("LevelFailedSection/TitleText")),
            titles.end());
  EXPECT_NEAR(game.RunUntilSettled(UIState::FailLevel), t0 + 0.75, Slack);
  EXPECT_FLOAT_EQ(game.Alpha("LevelFailedSection/SadFace"), 1.0f);
  EXPECT_FLOAT_EQ(game.Alpha("SafeArea/DIMBg"), 0.5f);
  game.RunUntil(t0 + 0.25 + 1.5 - Slack);
  EXPECT_FLOAT_EQ(game.Scale("LevelFailedSection/ButtonNormal"), 0.0f);
  game.RunUntil(t0 + 0.25 + 2.0 + Slack);
  EXPECT_NEAR(game.Scale("LevelFailedSection/ButtonNormal"), 0.65f, 1e-4);

  // Hiding leaves every element transparent or shrunk, so that the next showing animates in again.
  game.ui().SetUIState(UIState::MainMenu, true, 0, 1);
  game.RunFor(1.0);
  EXPECT_FALSE(game.Active("LevelFailedSection"));
  for (const char* e : {"TitleBg", "TitleText", "SadFace", "ButtonBg"})
    EXPECT_FLOAT_EQ(game.Alpha(std::string("LevelFailedSection/") + e), 0.0f) << e;
  for (const char* e : {"ButtonRewarded", "ButtonNormal"})
    EXPECT_FLOAT_EQ(game.Scale(std::string("LevelFailedSection/") + e), 0.0f) << e;
}

}  // namespace
