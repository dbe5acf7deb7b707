// The HUD: the coin counter and its flying coin icons, the race position label and the floating
// text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "game/ui/UiFixture.h"

namespace {

using engine::Vec3;
using UI::UIState;
using ui_test::Frame;
using ui_test::MainMenuScene;

// Time moves in whole frames, so an event can show up to a frame late. Checks made this much
// before and after an expected moment do not depend on which frame it falls in.
constexpr double Slack = 1.5 * Frame;
// Ends with a slash so that an element's name can be appended directly.
const std::string Counter = "SafeArea/CollectibleSection/";

// The main menu has settled and a run has started: the counter reads 0.
struct InGameScene : MainMenuScene {
  InGameScene() {
    ui().SetUIState(UIState::InGame, true, 0, 1);
    RunUntilSettled(UIState::InGame);
    RunFor(0.5);
  }
  // Gives the position at the moment of the call, so take it before running more frames if it is
  // to match where something started.
  Vec3 PlayerOnScreen() {
    return engine::Camera::Main(engine().scene())
        ->WorldToScreenPoint(gameplay().GetPlayer()->transform().position());
  }
  // The flying icons are siblings of the counter's own icon and share its name, so that one is
  // left out by its address. The pointers are good only until an icon lands and is destroyed;
  // fetch them again after running frames.
  std::vector<engine::Object*> Icons() {
    std::vector<engine::Object*> out;
    engine::Object& section = Find("SafeArea/CollectibleSection");
    for (std::size_t i = 0; i < section.childCount(); ++i) {
      if (section.child(i).name() == "CollectibleIcon" &&
          &section.child(i) != &Find(Counter + "CollectibleIcon"))
        out.push_back(&section.child(i));
    }
    return out;
  }
};

// The times scale with the speed: counting begins 0.75 s and ends 1.5 s after the call at speed 1,
// and at 0.5 s and 1.0 s at speed 1.5. The pay-out of 25 flies as only 20 icons, yet the counter
// must still gain 25.
TEST(Hud, CoinsFlyIntoTheCounterWhichCountsThemUp) {
  const struct {
    const char* name;
    int amount;
    float spread, speed;
    bool fromPlayer;
    int icons, sounds;
    double countFrom, countTo;  // seconds after the call
  } cases[] = {
      {"a coin picked up", 1, -200, 1.5f, true, 1, 1, 0.5, 1.0},
      {"a pay-out of 25", 25, 100, 1.0f, false, 20, 21, 0.75, 1.5},
      {"nothing", 0, 100, 1.0f, false, 0, 1, 0.75, 1.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InGameScene game;
    // Starting from 3 tells adding apart from replacing. The two seconds let this count finish
    // before the sounds are counted and the icon's resting place and size are noted.
    game.ui().AddCollectibleToUI(3, 100, 1, false, false, Vec3(100, 100, 0));
    game.RunFor(2.0);
    ASSERT_EQ(game.CoinCounter(), "3");
    const int sounds = game.CoinSounds();
    const engine::Vec3 hudIcon = game.Find(Counter + "CollectibleIcon").transform().position();
    const float hudScale = game.Scale(Counter + "CollectibleIcon");

    const double t0 = game.Now();
    const Vec3 from(300, 500, 0);
    game.ui().AddCollectibleToUI(c.amount, c.spread, c.speed, true, c.fromPlayer, from);
    // Worked out in the same frame as the call, before the player can move on. With fromPlayer
    // set, the position passed in is not where the icons start.
    const Vec3 start = (c.fromPlayer ? game.PlayerOnScreen() : from) + Vec3(0, 100, 0);
    EXPECT_EQ(game.CoinSounds() - sounds, 1);
    const std::vector<engine::Object*> icons = game.Icons();
    ASSERT_EQ(static_cast<int>(icons.size()), c.icons);
    for (engine::Object* icon : icons) {
      EXPECT_NEAR(icon->transform().position().x, start.x, 1e-3);
      EXPECT_NEAR(icon->transform().position().y, start.y, 1e-3);
      EXPECT_NEAR(icon->transform().localScale().x, hudScale * 0.1f, 1e-5);
    }

    // Each icon first scatters by the spread, on each axis towards its sign and at most its size.
    game.RunUntil(t0 + 0.375 / c.speed - Slack);
    // The icons are fetched again because frames have run since the first list was made.
    for (engine::Object* icon : game.Icons()) {
      const Vec3 d = icon->transform().position() - start;
      for (float v : {d.x, d.y}) {
        // The product is not negative when both have the same sign: a spread of -200 allows only
        // offsets from -200 to 0 on either axis.
        EXPECT_GE(v * c.spread, 0.0f);
        EXPECT_LE(std::abs(v), std::abs(c.spread) + 1e-3f);
      }
    }
    game.RunUntil(t0 + c.countFrom - Slack);
    EXPECT_EQ(game.CoinCounter(), "3");
    game.RunUntil(t0 + c.countTo + Slack);
    EXPECT_EQ(game.CoinCounter(), std::to_string(3 + c.amount));
    // Leaves time for the last icons to land after the count has ended.
    game.RunFor(1.0);
    EXPECT_EQ(game.Icons().size(), 0u);
    // One more sound per arrival when more than one icon flew.
    EXPECT_EQ(game.CoinSounds() - sounds, c.sounds);
    // The counter's own icon must end where and as large as it was before the flight.
    EXPECT_FLOAT_EQ(game.Scale(Counter + "CollectibleIcon"), hudScale);
    EXPECT_EQ(game.Find(Counter + "CollectibleIcon").transform().position(), hudIcon);
  }
}

TEST(Hud, AnIconPopsTheCounterWhenItArrives) {
  InGameScene game;
  game.ui().AddCollectibleToUI(1, -200, 1.5f, true, true, Vec3(0));
  const std::vector<engine::Object*> icons = game.Icons();
  ASSERT_EQ(icons.size(), 1u);
  // Watched through a handle, because the icon is destroyed on arrival and a plain pointer could
  // not tell.
  const engine::Handle<engine::Object> icon(icons[0]);
  float largest = 0.0f;
  // The time limit keeps an icon that never arrives from hanging the test.
  while (icon.isAlive() && game.Now() < 10.0)
    game.h.Frames(1);
  // The pop is brief, so the largest scale is gathered frame by frame; by the end of these frames
  // the background must be back at its normal size.
  for (int i = 0; i < 20; ++i) {
    largest = std::max(largest, game.Scale(Counter + "CollectibleBG"));
    game.h.Frames(1);
  }
  EXPECT_GT(largest, 1.1f);
  EXPECT_FLOAT_EQ(game.Scale(Counter + "CollectibleBG"), 1.0f);
}

TEST(Hud, ASecondCoinCompletesTheFirstCountAndAddsItsOwn) {
  InGameScene game;
  game.ui().AddCollectibleToUI(1, -200, 1.5f, true, true, Vec3(0));
  // At this speed counting begins only after 0.5 s, so at 0.2 s the counter still reads 0.
  game.RunFor(0.2);
  EXPECT_EQ(game.CoinCounter(), "0");
  game.ui().AddCollectibleToUI(1, -200, 1.5f, true, true, Vec3(0));
  EXPECT_EQ(game.CoinCounter(), "1");  // the first count jumped to its end
  EXPECT_EQ(game.Icons().size(), 2u);
  // Long enough for the second count, which ends 1.0 s after its own call.
  game.RunFor(1.5);
  EXPECT_EQ(game.CoinCounter(), "2");
}

// Starts from the main menu rather than InGameScene, since the count has to be running when the
// run begins. The second check comes after the count would have ended, so a late update from it
// would show.
TEST(Hud, StartingARunCompletesARunningCountAndReadsZero) {
  MainMenuScene game({{"coin", 40}});
  game.ui().AddCollectibleToUI(5, 100, 1, false, false, Vec3(300, 300, 0));
  game.ui().SetUIState(UIState::InGame, true, 0, 1);
  EXPECT_EQ(game.CoinCounter(), "0");
  game.RunFor(2.0);
  EXPECT_EQ(game.CoinCounter(), "0");
}

TEST(Hud, TheCounterCanBeHiddenByContent) {
  MainMenuScene game;
  game.ui().KillCollectibleSection();
  // The section stays active while its elements fade and is switched off after half a second, so
  // it is checked just before and just after that moment.
  game.RunFor(0.5 - Slack);
  EXPECT_TRUE(game.Active("SafeArea/CollectibleSection"));
  game.RunFor(2 * Slack);
  EXPECT_FALSE(game.Active("SafeArea/CollectibleSection"));
  for (const char* e : {"CollectibleBG", "CollectibleIcon", "CollectibleText"})
    EXPECT_FLOAT_EQ(game.Alpha(Counter + e), 0.0f) << e;
}

// Only 1, 2 and 3 have a suffix of their own, so 21 reads "th". Every position differs from the
// one before it, which each pop needs, and 1 comes last because the checks after the loop build on
// it.
TEST(Hud, TheRacePositionLabelShowsTheNumberLargeWithItsSuffix) {
  const struct {
    int position;
    const char* suffix;
  } cases[] = {{2, "nd"}, {3, "rd"}, {4, "th"}, {11, "th"}, {12, "th"}, {13, "th"}, {21, "th"}, {1, "st"}};
  const std::string label = "SafeArea/CurrentLevelProgress/RaceTypeLevelText";
  InGameScene game;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    game.ui().UpdateRacingPos(c.position);
    EXPECT_EQ(game.Label(label),
              "<size=55>" + std::to_string(c.position) + "</size><size=9> </size>" + std::string(c.suffix));
    EXPECT_FLOAT_EQ(game.Scale(label), 1.5f);  // popped
    game.RunFor(0.5);
    EXPECT_FLOAT_EQ(game.Scale(label), 1.0f);
  }
  // The same position again changes nothing, and no pop.
  game.ui().UpdateRacingPos(1);
  EXPECT_FLOAT_EQ(game.Scale(label), 1.0f);

  // While the in-game section is hidden, nothing changes.
  game.ui().SetUIState(UIState::FailLevel, true, 0, 1);
  game.RunUntilSettled(UIState::FailLevel);
  game.ui().SetUIState(UIState::MainMenu, true, 0, 1);
  game.RunUntilSettled(UIState::MainMenu);
  // Without this the last check would prove nothing, as the section has to be hidden when the new
  // position arrives.
  ASSERT_FALSE(game.Active("SafeArea/CurrentLevelProgress"));
  game.ui().UpdateRacingPos(2);
  EXPECT_EQ(game.Label(label), "<size=55>1</size><size=9> </size>st");
}

// The label shows the sum with no needless zeros: 1 and 2 give "+3", 1.5 and 2 give "+3.5".
TEST(Hud, AmountsAddedWhileTheFloatingTextIsUpAccumulateInPlace) {
  const struct {
    float first, second;
    const char* shown;
  } cases[] = {{1, 2, "+3"}, {1.5f, 2, "+3.5"}, {0.25f, 0.5f, "+0.75"}};
  const std::string label = Counter + "CollectedAmountText";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    InGameScene game;
    const Vec3 p = game.gameplay().GetPlayer()->transform().position();
    const Vec3 onScreen = engine::Camera::Main(game.engine().scene())->WorldToScreenPoint(p);
    const double t0 = game.Now();
    game.ui().AddFloatingText(c.first, 0.3f, p);
    EXPECT_TRUE(UI::GUIManager::floatingTextOnGoing());
    // Well inside the first amount's 1.75 s, so the second one finds the text still up.
    game.RunFor(1.0);
    EXPECT_FLOAT_EQ(game.Alpha(label), 1.0f);
    const double t1 = game.Now();
    // The second amount comes from another place in the world, but the text must stay by the
    // first: 50 pixels right of and above that point on the screen.
    game.ui().AddFloatingText(c.second, 0.3f, p + Vec3(5, 0, 5));
    EXPECT_EQ(game.Label(label), c.shown);
    game.RunFor(0.5);
    const Vec3 at = game.Find(label).transform().position();
    EXPECT_NEAR(at.x, onScreen.x + 50, 1e-2);
    EXPECT_NEAR(at.y, onScreen.y + 50, 1e-2);

    // It stays until 1.75 s after the last amount, then rises another 50 px as it fades out.
    game.RunUntil(t1 + 1.75 - Slack);
    // Timed from the second amount. Had that not restarted the wait, the text would have begun to
    // fade 0.75 s after it.
    EXPECT_FLOAT_EQ(game.Alpha(label), 1.0f);
    game.RunUntil(t1 + 1.75 + 0.35 + Slack);
    EXPECT_FLOAT_EQ(game.Alpha(label), 0.0f);
    // The 50 pixels it already stood above the point and the 50 it rose make 100.
    EXPECT_NEAR(game.Find(label).transform().position().y, onScreen.y + 100, 1e-2);
    // This flag belongs to the class and not to one scene, so it has to be cleared before the next
    // case starts.
    EXPECT_FALSE(UI::GUIManager::floatingTextOnGoing());
    EXPECT_GT(t1, t0);
  }
}

}  // namespace
