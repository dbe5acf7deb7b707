// Which design a stored level plays, the results, the analytics events and the rebuild.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/PlayerPreferences.h"
#include "game/game/BootSceneFixture.h"

namespace {

using levels_test::BootScene;

// The design is (level - 1) % 5 + 1: level 6 gives 5 % 5 + 1 = 1, level 100 gives 99 % 5 + 1 = 5,
// and 2147483647 gives 1 + 1 = 2. Subtracting first keeps the largest level from overflowing.
TEST(LevelProgression, TheStoredLevelPlaysItsDesignInACycleOfFive) {
  const struct {
    int stored, design, current;
  } cases[] = {{1, 1, 1},
               {3, 3, 3},
               {5, 5, 5},
               {6, 1, 6},
               {7, 2, 7},
               {12, 2, 12},
               {100, 5, 100},
               {2147483647, 2, 2147483647},
               // Never written by the game (a hand-edited or damaged file): read as level 1.
               {0, 1, 1},
               {-3, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE("stored level " + std::to_string(c.stored));
    // A new scene per case, because the stored level has to be in place before the game boots and
    // reads it.
    BootScene game({{"level", c.stored}});
    EXPECT_EQ(game.engine().errors().total(), 0u) << game.ErrorsText();
    EXPECT_EQ(game.gameplay().GetBuiltLevel(), c.design);
    EXPECT_EQ(game.gameplay().GetWorld()->name(), "Level" + std::to_string(c.design));
    EXPECT_EQ(game.levels().currentLevel(), c.current);
    // For -3 this still finds -3: the clamp to 1 applies when the level is read and leaves the
    // stored value alone.
    EXPECT_EQ(game.prefs().GetInt("level", 999), c.stored);  // read, not written back before a win
  }
}

TEST(LevelProgression, AFirstLaunchStartsLevelOne) {
  BootScene game;
  EXPECT_EQ(game.levels().numLevels(), 5);
  EXPECT_EQ(game.gameplay().GetBuiltLevel(), 1);
  // Booting and building a level report nothing; the event comes from OnLevelStart.
  EXPECT_TRUE(game.events().empty());
  game.levels().OnLevelStart();
  ASSERT_EQ(game.events().size(), 1u);
  EXPECT_EQ(game.events()[0]["event"], "level_started");
  EXPECT_EQ(game.events()[0]["levelNumber"], "1");
}

TEST(LevelProgression, AResultIsStoredReportedAndTheNextLevelBuiltAfterAFifthOfASecond) {
  // Played is the level as reported, before a win raises it. A stored -5 is played as 1, so
  // winning stores 1 + 1 = 2 and not -4, while failing leaves -5 in place. At the largest level a
  // win cannot go higher, so the same level and design 2 come again.
  const struct {
    const char* what;
    int stored;
    bool win;
    int played, nextStored, nextDesign, wins, losses;
    double score;
  } cases[] = {
      {"winning 5", 5, true, 5, 6, 1, 1, 0, 1.0},
      {"failing 7", 7, false, 7, 7, 2, 0, 1, 0.0},
      {"winning a stored level below 1", -5, true, 1, 2, 2, 1, 0, 1.0},
      {"failing a stored level below 1", -5, false, 1, -5, 1, 0, 1, 0.0},
      {"winning the largest level", 2147483647, true, 2147483647, 2147483647, 2, 1, 0, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BootScene game({{"level", c.stored}});
    game.levels().OnLevelStart();
    // Clears the level first, as at the end of a real run, so that the null world checked below
    // shows the rebuild has not happened yet.
    game.gameplay().EndSession();
    if (c.win) {
      game.levels().OnLevelSuccess();
    } else {
      game.levels().OnLevelFail();
    }
    EXPECT_EQ(game.prefs().GetInt("level", 1), c.nextStored);
    EXPECT_EQ(game.prefs().GetInt("win_count", 0), c.wins);
    EXPECT_EQ(game.prefs().GetInt("lose_count", 0), c.losses);
    // Event 0 is the start, event 1 the result. Asserted because events()[1] is read next.
    ASSERT_EQ(game.events().size(), 2u);
    const nlohmann::json& finished = game.events()[1];
    EXPECT_EQ(finished["event"], "level_finished");
    EXPECT_EQ(finished["levelComplete"], c.win);
    EXPECT_EQ(finished["score"].get<double>(), c.score);
    EXPECT_EQ(finished["levelNumber"], std::to_string(c.played));
    EXPECT_EQ(finished["properties"], nlohmann::json::object());

    // 0.15 s is still short of the 0.2 s delay; the next frame brings the total to 0.25 s and
    // triggers the rebuild.
    game.h.Frame(0.15);
    EXPECT_EQ(game.gameplay().GetWorld(), nullptr);
    game.h.Frame(0.1);
    ASSERT_NE(game.gameplay().GetWorld(), nullptr);
    EXPECT_EQ(game.gameplay().GetBuiltLevel(), c.nextDesign);
    EXPECT_EQ(game.levels().currentLevel(), std::max(c.nextStored, 1));
    EXPECT_EQ(game.gameplay().state, SceneState::MainMenu);

    // A new start after the rebuild must report the level now current, not the one just finished.
    game.levels().OnLevelStart();
    EXPECT_EQ(game.events().back()["levelNumber"], std::to_string(std::max(c.nextStored, 1)));
    EXPECT_EQ(game.engine().errors().total(), 0u) << game.ErrorsText();
  }
}

// With scaled time, scale 0 would never rebuild, scale 0.25 would have counted just 0.054 s after
// 13 frames, and scale 4 would rebuild after about three frames. Real time gives the same moment
// for the three scales.
TEST(LevelProgression, TheRebuildWaitsInRealTimeWhateverTheTimeScale) {
  for (const float scale : {0.0f, 0.25f, 4.0f}) {
    SCOPED_TRACE("time scale " + std::to_string(scale));
    BootScene game;
    game.engine().time().timeScale = scale;
    game.gameplay().EndSession();
    game.levels().OnLevelEnd();
    for (int i = 0; i < 11; ++i)
      game.h.Frame(1.0 / 60.0);  // 0.183 s
    EXPECT_EQ(game.gameplay().GetWorld(), nullptr);
    for (int i = 0; i < 2; ++i)
      game.h.Frame(1.0 / 60.0);  // 0.217 s
    EXPECT_NE(game.gameplay().GetWorld(), nullptr);
    EXPECT_EQ(game.gameplay().GetBuiltLevel(), 1);
    EXPECT_EQ(game.prefs().GetInt("win_count", 0) + game.prefs().GetInt("lose_count", 0),
              0);  // a rebuild only
  }
}

// Checks both places the balance lives, the stored preference and the value cached by
// PlayerPreferences: 100 + 42 = 142.
TEST(LevelProgression, CoinsOfARunGoIntoTheStoredBalance) {
  BootScene game({{"coin", 100}});
  game.levels().GainCoins(42);
  EXPECT_EQ(game.prefs().GetInt("coin", 0), 142);
  EXPECT_EQ(PlayerPreferences::Instance().coins(), 142);
}

}  // namespace
