#pragma once

// The rules of a run's bonus stage and pay-out, played by the run itself (GameplayManager) and
// by the autoplay's planner, so that the planner's promise is what the run pays. Single precision
// throughout, as the run counts: 30 walls add up to a multiplier of 3.8999984, not 3.9.

#include <algorithm>
#include <cmath>

struct RunRules {
  // The bonus walls at the end of every level, x1.1 to x4.
  static constexpr int BonusWallCount = 30;
  // The run's coins once the first bonus wall breaks, whatever was counted before it.
  static constexpr int BonusStageCoins = 20;
  // The multiplier of a run before its second bonus wall, and what each further wall adds.
  static constexpr float StartMultiplier = 1.0f;
  static constexpr float MultiplierStep = 0.1f;

  // The multiplier a win settles on: one decimal, half to even (3.8999984 becomes 3.9).
  static float SettledMultiplier(float multiplier) {
    return static_cast<float>(std::nearbyint(static_cast<double>(multiplier) * 10.0) / 10.0);
  }

  // The coins a finished run pays into the balance: trunc(max(1, multiplier) × coins), in single
  // precision and truncated towards zero.
  static int Payout(float multiplier, int coins) {
    const float paid = std::max(1.0f, multiplier) * static_cast<float>(coins);
    return static_cast<int>(paid);
  }
};
