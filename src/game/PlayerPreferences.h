#pragma once

// What the game keeps between launches: coins, the stored level, win and loss counts, a launch
// counter, a player name and a skin index, each under a fixed key of the engine's preferences.
// The counts (coins, level, wins, losses, launches) saturate at the largest 32-bit value, and a
// stored level below 1 reads as 1.

#include <cstdint>
#include <string>

namespace engine {
class Preferences;
}

class PlayerPreferences {
 public:
  // NOLINTBEGIN(readability-identifier-naming): the data model's names.
  static constexpr const char* COIN = "coin";
  static constexpr const char* LEVEL = "level";
  static constexpr const char* WIN_COUNT = "win_count";
  static constexpr const char* LOSE_COUNT = "lose_count";
  static constexpr const char* LAUNCH_COUNT = "launch_count";
  static constexpr const char* PLAYER_NAME = "player_name";
  static constexpr const char* ACTIVE_SKIN = "active_skin";
  // NOLINTEND(readability-identifier-naming)

  // The single instance of this run, made on first access (which counts the launch). A new
  // engine is a new run: the instance is made again for it.
  static PlayerPreferences& Instance();

  int GetCoins() const;
  void UpdateCoins(int count);
  void GainCoins(int count);
  int GetLevel() const;
  void IncreaseLevel();
  int GetWinCount() const;
  void IncreaseWinCount();
  int GetLoseCount() const;
  void IncreaseLoseCount();
  void UpdatePlayerName(const std::string& newName);
  std::string GetPlayerName() const;
  void UpdateActiveSkin(int index);

  int coins() const { return coins_; }
  int selectedSkinIndex() const { return selectedSkinIndex_; }
  int launchCount() const { return launchCount_; }

 private:
  explicit PlayerPreferences(engine::Preferences& store);
  engine::Preferences& store_;
  int coins_ = 0;
  int selectedSkinIndex_ = 0;
  int launchCount_ = 0;
};
