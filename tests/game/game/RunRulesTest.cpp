#include "game/RunRules.h"

#include <gtest/gtest.h>

namespace {

TEST(RunRules, PayoutIsTheTruncatedSinglePrecisionProductOfAtLeastOneTimesTheCoins) {
  struct Case {
    float multiplier;
    int coins;
    int paid;
  };
  const Case cases[] = {
      {1.0f, 0, 0},
      {3.9f, 20, 78},
      {2.3999999f, 20, 47},        // 15 walls, not settled: a death pays what the additions give
      {0.5f, 7, 7},                // never less than the coins counted
      {3.9f, 2564102, 9'999'998},  // single precision: in double it would be 10,000,000
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunRules::Payout(c.multiplier, c.coins), c.paid) << c.multiplier << " x " << c.coins;
}

TEST(RunRules, AWinSettlesTheMultiplierOnOneDecimalHalfToEven) {
  float afterThirtyWalls = RunRules::StartMultiplier;
  for (int wall = 2; wall <= RunRules::BonusWallCount; ++wall)
    afterThirtyWalls += RunRules::MultiplierStep;
  EXPECT_EQ(RunRules::Payout(afterThirtyWalls, RunRules::BonusStageCoins), 77);  // 3.8999984 drifted
  EXPECT_EQ(RunRules::SettledMultiplier(afterThirtyWalls), 3.9f);
  EXPECT_EQ(RunRules::Payout(RunRules::SettledMultiplier(afterThirtyWalls), RunRules::BonusStageCoins), 78);
  EXPECT_EQ(RunRules::SettledMultiplier(1.25f), 1.2f);
  EXPECT_EQ(RunRules::SettledMultiplier(1.0f), 1.0f);
}

}  // namespace
