/*
 * Tests how player progress is stored, cached and limited, over simulated launches of the game.
 * Launch fills an in-memory preference store from the stored JSON and hands it to a fresh engine,
 * after which PlayerPreferences::Instance() works on that store. Quit saves a snapshot back into
 * stored, so that the next Launch continues from it. Tests that need a certain starting state
 * assign stored before they launch.
 */
#include "game/PlayerPreferences.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/storage/MemoryPreferences.h"
#include "support/Harness.h"

namespace {

// Each harness is a launch of its own over the preferences it is given.
class PlayerPreferencesTest : public ::testing::Test {
 protected:
  // Copies each entry by type: strings as strings and the rest as int, so stored may hold nothing
  // else. The engine owns the returned store, and the reference ends with the harness. Launching
  // again without Quit drops what the previous launch wrote.
  engine::MemoryPreferences& Launch() {
    harness = std::make_unique<testing_support::Harness>();
    auto prefs = std::make_unique<engine::MemoryPreferences>();
    for (const auto& [k, v] : stored.items()) {
      if (v.is_string()) {
        prefs->SetString(k, v.get<std::string>());
      } else {
        prefs->SetInt(k, v.get<int>());
      }
    }
    return harness->engine().AddModule(std::move(prefs));
  }
  void Quit(engine::MemoryPreferences& prefs) {
    // The snapshot comes first, because resetting the harness destroys the store that prefs refers
    // to.
    stored = prefs.Snapshot();
    harness.reset();
  }
  // Stands for what remains on the device between launches; empty means a first launch.
  nlohmann::json stored = nlohmann::json::object();
  std::unique_ptr<testing_support::Harness> harness;
};

// Nothing is stored at first, so the getters give their defaults. The launch count goes up once
// per launch and is written at once, reaching 2 in the second launch because Quit carried the 1
// over.
TEST_F(PlayerPreferencesTest, FirstAndSecondLaunch) {
  auto& first = Launch();
  PlayerPreferences& p = PlayerPreferences::Instance();
  EXPECT_EQ(p.coins(), 0);
  EXPECT_EQ(p.GetLevel(), 1);
  EXPECT_EQ(p.launchCount(), 1);
  EXPECT_EQ(p.GetPlayerName(), "Player");
  EXPECT_EQ(&PlayerPreferences::Instance(), &p);  // one instance a run
  EXPECT_EQ(first.GetInt("launch_count", 0), 1);
  Quit(first);

  auto& second = Launch();
  EXPECT_EQ(PlayerPreferences::Instance().launchCount(), 2);
  EXPECT_EQ(second.GetInt("launch_count", 0), 2);
}

TEST_F(PlayerPreferencesTest, WritesGoUnderTheirKeys) {
  stored = {{"coin", 100}};
  auto& prefs = Launch();
  PlayerPreferences& p = PlayerPreferences::Instance();
  p.GainCoins(42);
  EXPECT_EQ(prefs.GetInt("coin", 0), 142);
  EXPECT_EQ(p.coins(), 142);
  // No level is stored yet, so it reads as 1 and the increase writes 2.
  p.IncreaseLevel();
  EXPECT_EQ(prefs.GetInt("level", 0), 2);
  p.IncreaseWinCount();
  p.IncreaseWinCount();
  p.IncreaseLoseCount();
  EXPECT_EQ(p.GetWinCount(), 2);
  EXPECT_EQ(p.GetLoseCount(), 1);
  p.UpdatePlayerName("");
  EXPECT_EQ(p.GetPlayerName(), "Player");
  p.UpdatePlayerName("Ann");
  EXPECT_EQ(prefs.GetString("player_name"), "Ann");
  p.UpdateActiveSkin(3);
  EXPECT_EQ(prefs.GetInt("active_skin", 0), 3);
  EXPECT_EQ(p.selectedSkinIndex(), 3);
  // A coin value written behind the store's back is not seen by the cache.
  prefs.SetInt("coin", 7);
  // GetCoins asks the store each time, while coins() returns the value kept since the last gain.
  EXPECT_EQ(p.GetCoins(), 7);
  EXPECT_EQ(p.coins(), 142);
}

// Counts at the top of the 32-bit range stay there; adding never makes one smaller.
TEST_F(PlayerPreferencesTest, CountsSaturateAtTheLargestWholeNumber) {
  constexpr int Max = 2147483647;
  struct Case {
    const char* what;
    const char* key;
    int before;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*act)(PlayerPreferences&);
    int after;
  };
  // Max - 10 + 76 would pass the range by 66, so it stops at Max, and the lower end holds in the
  // same way. The lowest int is written as -Max - 1 because its positive counterpart does not fit
  // an int. Level -5 counts as 1 before the increase and becomes 2. The launch case has an empty
  // action, as obtaining the instance already counts the launch.
  const Case cases[] = {
      {"coins at the top", "coin", Max, [](PlayerPreferences& p) { p.GainCoins(76); }, Max},
      {"coins just below it", "coin", Max - 10, [](PlayerPreferences& p) { p.GainCoins(76); }, Max},
      {"coins spent", "coin", 100, [](PlayerPreferences& p) { p.GainCoins(-30); }, 70},
      {"coins at the bottom", "coin", -Max - 1, [](PlayerPreferences& p) { p.GainCoins(-1); }, -Max - 1},
      {"the level", "level", Max, [](PlayerPreferences& p) { p.IncreaseLevel(); }, Max},
      {"a level below 1", "level", -5, [](PlayerPreferences& p) { p.IncreaseLevel(); }, 2},
      {"wins", "win_count", Max, [](PlayerPreferences& p) { p.IncreaseWinCount(); }, Max},
      {"losses", "lose_count", Max, [](PlayerPreferences& p) { p.IncreaseLoseCount(); }, Max},
      {"launches", "launch_count", Max, [](PlayerPreferences&) {}, Max},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Replaces the whole content, so no key of an earlier case leaks into this one.
    stored = {{c.key, c.before}};
    auto& prefs = Launch();
    PlayerPreferences& p = PlayerPreferences::Instance();
    c.act(p);
    EXPECT_EQ(prefs.GetInt(c.key, 0), c.after);
    // Coins and launches are also cached, and the cache must be limited like the stored value.
    if (std::string(c.key) == "coin") {
      EXPECT_EQ(p.coins(), c.after);
    }
    if (std::string(c.key) == "launch_count") {
      EXPECT_EQ(p.launchCount(), c.after);
    }
  }
}

TEST_F(PlayerPreferencesTest, AStoredLevelBelowOneReadsAsOne) {
  for (const int level : {0, -5, -2147483647 - 1}) {
    SCOPED_TRACE(level);
    stored = {{"level", level}};
    Launch();
    EXPECT_EQ(PlayerPreferences::Instance().GetLevel(), 1);
  }
}

}  // namespace
