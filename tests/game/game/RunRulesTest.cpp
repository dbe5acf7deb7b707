/*
 * Checks the pay-out arithmetic with literal multipliers, then with a multiplier built up by
 * repeated additions, to show why a win rounds it before paying and a death does not.
 */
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
      {.multiplier = 1.0f, .coins = 0, .paid = 0},
      {.multiplier = 3.9f, .coins = 20, .paid = 78},
      {.multiplier = 2.3999999f,
       .coins = 20,
       .paid = 47},  // 15 walls, not settled: a death pays what the additions give
      {.multiplier = 0.5f, .coins = 7, .paid = 7},  // never less than the coins counted
      {.multiplier = 3.9f,
       .coins = 2564102,
       .paid = 9'999'998},  // single precision: in double it would be 10,000,000
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunRules::Payout(c.multiplier, c.coins), c.paid) << c.multiplier << " x " << c.coins;
}

TEST(RunRules, AWinSettlesTheMultiplierOnOneDecimalHalfToEven) {
  float afterThirtyWalls = RunRules::StartMultiplier;
  for (int wall = 2; wall <= RunRules::BonusWallCount; ++wall)
    afterThirtyWalls += RunRules::MultiplierStep;
  // Twenty-nine float additions leave 3.8999984, and 20 times that is 77.99997, which truncates to
  // 77; settling first recovers the lost coin.
  EXPECT_EQ(RunRules::Payout(afterThirtyWalls, RunRules::BonusStageCoins), 77);  // 3.8999984 drifted
  EXPECT_EQ(RunRules::SettledMultiplier(afterThirtyWalls), 3.9f);
  EXPECT_EQ(RunRules::Payout(RunRules::SettledMultiplier(afterThirtyWalls), RunRules::BonusStageCoins), 78);
  // 1.25 is exact in binary, so ten times it is a true tie at 12.5 and goes to the even 12, not up
  // to 13.
  EXPECT_EQ(RunRules::SettledMultiplier(1.25f), 1.2f);
  EXPECT_EQ(RunRules::SettledMultiplier(1.0f), 1.0f);
}

}  // namespace
