// The main menu's swipe hint: the hand's cycle of fades and slides, the breathing caption, and a
// fresh set of loops for each showing.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/ui/UiFixture.h"

namespace {

using UI::UIState;
using ui_test::Frame;
using ui_test::MainMenuScene;

constexpr double Slack = 1.5 * Frame;
const std::string Finger = "SafeArea/ControllerSection/Finger";
const std::string Caption = "SafeArea/ControllerSection/Text";

struct Sample {
  double t;  // seconds since the tutorial started to show
  float alpha, x;
};

// Takes the menu down and up again, and samples the hand every frame from the moment the tutorial
// shows again.
std::vector<Sample> ShowAgainAndWatch(MainMenuScene& game, double seconds) {
  game.ui().SetUIState(UIState::InGame, true, 0, 1);
  game.RunUntilSettled(UIState::InGame);
  game.ui().SetUIState(UIState::FailLevel, true, 0, 1);
  game.RunUntilSettled(UIState::FailLevel);
  game.ui().SetUIState(UIState::MainMenu, true, 0, 1);
  while (!game.Active("SafeArea/ControllerSection"))
    game.h.Frames(1);
  const double shown = game.Now() - Frame;  // the sequence advanced in that frame already
  std::vector<Sample> out;
  while (game.Now() - shown < seconds) {
    engine::Object& f = game.Find(Finger);
    out.push_back({game.Now() - shown, game.Alpha(Finger), f.transform().localPosition().x});
    game.h.Frames(1);
  }
  return out;
}

TEST(SwipeTutorial, TheHandFadesInSlidesLeftThenRightAndFadesOutEvery3Point2Seconds) {
  MainMenuScene game;
  const float rest = game.Find(Finger).transform().localPosition().x;
  const std::vector<Sample> samples = ShowAgainAndWatch(game, 2 * 3.2 + 0.1);
  ASSERT_FALSE(samples.empty());

  // What the hand shows between moments of a cycle (edges left out by a frame and a half).
  constexpr float Fading = -1.0f;
  const float left = -150.0f, right = 200.0f;
  const struct {
    double from, to;
    float alpha;  // Fading: strictly between 0 and 1
    float xLow, xHigh;
  } spans[] = {
      {0.0, 0.5, 0.0f, rest, rest},       // hidden at rest
      {0.5, 0.75, Fading, rest, rest},    // fading in
      {0.75, 0.8, 1.0f, rest, rest},      // in, about to slide
      {0.8, 1.45, 1.0f, left, rest},      // sliding left
      {1.45, 1.6, Fading, left, left},    // fading out on the left
      {1.6, 2.1, 0.0f, left, left},       // hidden
      {2.1, 2.35, Fading, left, left},    // fading in again
      {2.35, 2.4, 1.0f, left, left},      // in
      {2.4, 3.05, 1.0f, left, right},     // sliding right
      {3.05, 3.2, Fading, right, right},  // fading out on the right
      {3.2, 3.7, 0.0f, rest, rest},       // the next cycle starts at rest, hidden
      {3.95, 4.0, 1.0f, rest, rest},      // and is in again 0.75 s into it
  };
  int checked = 0;
  for (const Sample& s : samples) {
    for (const auto& span : spans) {
      if (s.t < span.from + Slack || s.t > span.to - Slack) continue;
      SCOPED_TRACE("at " + std::to_string(s.t));
      ++checked;
      if (span.alpha == Fading) {
        EXPECT_GT(s.alpha, 0.0f);
        EXPECT_LT(s.alpha, 1.0f);
      } else {
        EXPECT_FLOAT_EQ(s.alpha, span.alpha);
      }
      EXPECT_GE(s.x, span.xLow - 1e-3f);
      EXPECT_LE(s.x, span.xHigh + 1e-3f);
    }
  }
  EXPECT_GT(checked, 180);
}

TEST(SwipeTutorial, TheCaptionBreathesAfterFadingIn) {
  MainMenuScene game;
  EXPECT_EQ(game.Label(Caption), "SWIPE TO PLAY");
  float lowAlpha = 1.0f, lowScale = 1.0f;
  for (int i = 0; i < 90; ++i) {
    game.h.Frames(1);
    lowAlpha = std::min(lowAlpha, game.Alpha(Caption));
    lowScale = std::min(lowScale, game.Scale(Caption));
    EXPECT_GE(game.Alpha(Caption), 0.5f - 1e-4f);
    EXPECT_GE(game.Scale(Caption), 0.9f - 1e-4f);
  }
  EXPECT_NEAR(lowAlpha, 0.5f, 0.02f);
  EXPECT_NEAR(lowScale, 0.9f, 0.01f);
}

TEST(SwipeTutorial, EachShowingRunsOneHandSequenceAndOnePairOfCaptionLoops) {
  MainMenuScene game;  // two main menu requests at start-up
  ShowAgainAndWatch(game, 1.5);
  for (const char* id : {"SwipeAnimSeq", "TextAnimFade", "TextAnimScale"})
    EXPECT_EQ(game.tweens().Kill(engine::TweenId(id)), 1) << id;

  // Hiding rewinds the hand to rest and stops the loops.
  MainMenuScene hidden;
  const float rest = hidden.Find(Finger).transform().localPosition().x;
  hidden.RunFor(1.2);  // the hand is sliding
  hidden.ui().SetUIState(UIState::InGame, true, 0, 1);
  hidden.RunFor(0.25 + Slack);
  EXPECT_FALSE(hidden.Active("SafeArea/ControllerSection"));
  for (const char* id : {"SwipeAnimSeq", "TextAnimFade", "TextAnimScale"})
    EXPECT_FALSE(hidden.tweens().IsTweening(engine::TweenId(id))) << id;
  EXPECT_FLOAT_EQ(hidden.Find(Finger).transform().localPosition().x, rest);
  EXPECT_FLOAT_EQ(hidden.Alpha(Finger), 0.0f);
}

}  // namespace
