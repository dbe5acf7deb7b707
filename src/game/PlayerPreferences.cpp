#include "game/PlayerPreferences.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/storage/Preferences.h"
#include "game/PackCampaign.h"

namespace {

// Stored counts saturate: a balance or a level at the top of the 32-bit range stays there rather
// than wrapping round to a large negative number.
int SaturatingAdd(int value, int add) {
  if (add > 0 && value > INT_MAX - add) return INT_MAX;
  if (add < 0 && value < INT_MIN - add) return INT_MIN;
  return value + add;
}

}  // namespace

PlayerPreferences& PlayerPreferences::Instance() {
  static std::unique_ptr<PlayerPreferences> instance;
  static std::uint64_t engineSerial = 0;
  engine::Engine& e = engine::Engine::Get();
  if (!instance || engineSerial != e.serial()) {
    // A pack keeps its progress apart: the whole progress store is its own for the run.
    engine::Preferences* store = CampaignPreferences(e);
    if (store == nullptr) store = &e.GetModule<engine::Preferences>();  // raises, naming the module
    instance.reset(new PlayerPreferences(*store));
    engineSerial = e.serial();
  }
  return *instance;
}

PlayerPreferences::PlayerPreferences(engine::Preferences& store) : store_(store) {
  coins_ = GetCoins();
  const int launches = SaturatingAdd(store_.GetInt(LAUNCH_COUNT, 0), 1);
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
  UpdateCoins(SaturatingAdd(coins_, count));
}

// Levels start at 1; a lower stored value (a hand-edited file) is read as 1, so that the next
// win stores 2 and progress goes on from there.
int PlayerPreferences::GetLevel() const {
  return std::max(store_.GetInt(LEVEL, 1), 1);
}

void PlayerPreferences::IncreaseLevel() {
  store_.SetInt(LEVEL, SaturatingAdd(GetLevel(), 1));
}

int PlayerPreferences::GetWinCount() const {
  return store_.GetInt(WIN_COUNT, 0);
}

// The counts advance: each result adds one to its count.
void PlayerPreferences::IncreaseWinCount() {
  store_.SetInt(WIN_COUNT, SaturatingAdd(GetWinCount(), 1));
}

int PlayerPreferences::GetLoseCount() const {
  return store_.GetInt(LOSE_COUNT, 0);
}

void PlayerPreferences::IncreaseLoseCount() {
  store_.SetInt(LOSE_COUNT, SaturatingAdd(GetLoseCount(), 1));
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
