#pragma once

// The game's sounds by name, with the clip and base volume behind each: the gameplay effects and
// the interface sounds. The tables list them in the order the audio manager loads them.

#include <array>
#include <cstdint>

namespace Managers {

enum class SoundEffect : std::int32_t {
  CoinCollect = 0,
  WeaponCollect = 1,
  FinishLine = 2,
  Success = 3,
  Death = 4,
  Flying = 5,
  Multiplier = 6,
  WingAdd = 7,
  FallDeath = 8,
  ColorBlob = 9,
  SpeedBoost = 10,
  CollectA = 11,
  CollectB = 12,
  Flap1 = 13,
  Flap2 = 14,
  Roll = 15,
  Pop = 16,
};

enum class UISound : std::int32_t {
  Button = 0,
  Next = 1,
  Previous = 2,
  CoinSpent = 3,
};

template <class Key>
struct SoundEntry {
  Key key;
  const char* path;  // resource path of the clip
  float volume;      // base volume
};

// WeaponCollect, Roll and Pop share one clip at three volumes; WingAdd is silent where its base
// volume applies.
inline constexpr std::array<SoundEntry<SoundEffect>, 17> SoundEffectCatalogue = {{
    {SoundEffect::CoinCollect, "Sound/SFX/CoinPickup", 0.4f},
    {SoundEffect::WeaponCollect, "Sound/SFX/WeaponCollect", 0.75f},
    {SoundEffect::ColorBlob, "Sound/SFX/ColorBlob", 0.75f},
    {SoundEffect::WingAdd, "Sound/SFX/WeaponAdd", 0.0f},
    {SoundEffect::SpeedBoost, "Sound/SFX/SpeedBoost", 0.65f},
    {SoundEffect::Flying, "Sound/SFX/Flying", 0.85f},
    {SoundEffect::Multiplier, "Sound/SFX/Multiplier", 0.55f},
    {SoundEffect::FinishLine, "Sound/SFX/FinishLine", 0.75f},
    {SoundEffect::Death, "Sound/SFX/FailHit", 0.6f},
    {SoundEffect::FallDeath, "Sound/SFX/FallDeath", 0.65f},
    {SoundEffect::Success, "Sound/SFX/Success", 0.25f},
    {SoundEffect::CollectA, "Sound/SFX/COL_A", 0.6f},
    {SoundEffect::CollectB, "Sound/SFX/COL_B", 0.95f},
    {SoundEffect::Flap1, "Sound/SFX/Flap1", 0.34f},
    {SoundEffect::Flap2, "Sound/SFX/Flap2", 0.34f},
    {SoundEffect::Roll, "Sound/SFX/WeaponCollect", 0.35f},
    {SoundEffect::Pop, "Sound/SFX/WeaponCollect", 0.55f},
}};

inline constexpr std::array<SoundEntry<UISound>, 4> UISoundCatalogue = {{
    {UISound::Button, "Sound/SFX/ButtonChoice", 1.0f},
    {UISound::Next, "Sound/SFX/Next", 0.2f},
    {UISound::Previous, "Sound/SFX/Previous", 0.2f},
    {UISound::CoinSpent, "Sound/SFX/CoinSpent", 0.3f},
}};

}  // namespace Managers
