#include "game/PlayerPreferences.h"

#include <gtest/gtest.h>

#include "engine/storage/MemoryPreferences.h"
#include "support/Harness.h"

namespace {

// Each harness is a launch of its own over the preferences it is given.
class PlayerPreferencesTest : public ::testing::Test {
 protected:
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
    stored = prefs.Snapshot();
    harness.reset();
  }
  nlohmann::json stored = nlohmann::json::object();
  std::unique_ptr<testing_support::Harness> harness;
};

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
  EXPECT_EQ(p.GetCoins(), 7);
  EXPECT_EQ(p.coins(), 142);
}

}  // namespace
