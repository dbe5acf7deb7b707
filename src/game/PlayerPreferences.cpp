#include "game/PlayerPreferences.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/storage/Preferences.h"

PlayerPreferences& PlayerPreferences::Instance() {
  static std::unique_ptr<PlayerPreferences> instance;
  static std::uint64_t engineSerial = 0;
  engine::Engine& e = engine::Engine::Get();
  if (!instance || engineSerial != e.serial()) {
    instance.reset(new PlayerPreferences(e.GetModule<engine::Preferences>()));
    engineSerial = e.serial();
  }
  return *instance;
}

PlayerPreferences::PlayerPreferences(engine::Preferences& store) : store_(store) {
  coins_ = GetCoins();
  const int launches = store_.GetInt(LAUNCH_COUNT, 0) + 1;
  launchCount_ = launches;
  store_.SetInt(LAUNCH_COUNT, launches);
}

int PlayerPreferences::GetCoins() const {
  return store_.GetInt(COIN, 0);
}

void PlayerPreferences::UpdateCoins(int count) {
  store_.SetInt(COIN, count);
  coins_ = count;
}

void PlayerPreferences::GainCoins(int count) {
  UpdateCoins(coins_ + count);
}

int PlayerPreferences::GetLevel() const {
  return store_.GetInt(LEVEL, 1);
}

void PlayerPreferences::IncreaseLevel() {
  store_.SetInt(LEVEL, GetLevel() + 1);
}

int PlayerPreferences::GetWinCount() const {
  return store_.GetInt(WIN_COUNT, 0);
}

// The counts advance: each result adds one to its count.
void PlayerPreferences::IncreaseWinCount() {
  store_.SetInt(WIN_COUNT, GetWinCount() + 1);
}

int PlayerPreferences::GetLoseCount() const {
  return store_.GetInt(LOSE_COUNT, 0);
}

void PlayerPreferences::IncreaseLoseCount() {
  store_.SetInt(LOSE_COUNT, GetLoseCount() + 1);
}

void PlayerPreferences::UpdatePlayerName(const std::string& newName) {
  store_.SetString(PLAYER_NAME, newName);
}

std::string PlayerPreferences::GetPlayerName() const {
  std::string name = store_.GetString(PLAYER_NAME, "");
  return name.empty() ? "Player" : name;
}

void PlayerPreferences::UpdateActiveSkin(int index) {
  store_.SetInt(ACTIVE_SKIN, index);
  selectedSkinIndex_ = index;
}
