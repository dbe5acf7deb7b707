// A trap on the course, on the real boot scene and physics: the character stops in the step in
// which it touches the trap, nothing more is counted from then on, and the failure screen's button
// pays exactly the coins counted before the death.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/canvas/Button.h"
#include "engine/physics/BoxCollider.h"
#include "game/PlayerPreferences.h"
#include "support/RunScene.h"

namespace run_test {
namespace {

// A corridor up from the start on row 1: collectible cells on rows 2 to 7, then seven bonus walls
// on rows 8 to 14, then a wall.
const LevelGrid& Course() {
  static const LevelGrid g = Grid({"444", "414", "424", "424", "424", "424", "424", "424", "474", "474",
                                   "474", "474", "474", "474", "474", "444"});
  return g;
}

struct TrapCase {
  friend void PrintTo(const TrapCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  int row;  // the trap stands on this cell of the corridor
  // What was counted when it struck, and what the failure screen pays.
  int length;
  int bonusWalls;
  int coins;
  int paid;
};

// Spikes longer than a cell, so that the character meets them a third of a cell before it enters
// the cell they stand on: the cells before are counted, theirs is not.
engine::Object& PlaceTrap(RunScene& run, int row) {
  engine::Object& trap = run.scene().CreateObject("Spikes", run.gameplay().GetWorld());
  trap.SetTag("Trap");
  trap.transform().SetPosition(engine::Vec3(static_cast<float>(row), 0.2f, 1.0f));
  trap.AddComponent<engine::BoxCollider>().SetSize(engine::Vec3(1.6f, 0.4f, 0.8f));
  return trap;
}

class ATrap : public ::testing::TestWithParam<TrapCase> {};

TEST_P(ATrap, StopsTheCharacterAndEveryCountInTheStepItStrikes) {
  const TrapCase& c = GetParam();
  RunScene run;
  run.Build(Course());
  GameplayManager& gm = run.gameplay();
  PlaceTrap(run, c.row);
  const int storedBefore = run.prefs().GetInt(PlayerPreferences::COIN, 0);

  run.Swipe(Direction::Up);
  ASSERT_EQ(gm.state, SceneState::InGame);
  for (int i = 0; i < 600 && gm.state == SceneState::InGame; ++i)
    run.Frame();
  ASSERT_EQ(gm.state, SceneState::DeadStage);
  // It struck on the way to the trap's cell, a third of a cell before entering it.
  const engine::Vec3 diedAt = run.position();
  EXPECT_GT(diedAt.x, static_cast<float>(c.row) - 1.2f);
  EXPECT_LT(diedAt.x, static_cast<float>(c.row) - 0.8f);
  EXPECT_EQ(gm.length(), c.length);
  EXPECT_EQ(gm.GetBonusWallsPassed(), c.bonusWalls);
  EXPECT_EQ(gm.GetNumCoins(), c.coins);
  const float multiplier = gm.GetBonusMultiplier();
  const std::size_t pops = run.PopPitches().size();
  const std::size_t grounds = run.scene().FindAllWithTag("Ground").size();
  EXPECT_EQ(run.movement().moveDirection(), Direction::Idle);

  // Until the failure screen has settled: the character stays where it died, and nothing is
  // rolled up, spent, laid, broken or popped.
  for (int i = 0; i < 600 && run.ui().guiActiveState != UI::UIState::FailLevel; ++i)
    run.Frame();
  ASSERT_EQ(run.ui().guiActiveState, UI::UIState::FailLevel);
  EXPECT_EQ(run.position(), diedAt);
  EXPECT_EQ(gm.length(), c.length);
  EXPECT_EQ(gm.GetBonusWallsPassed(), c.bonusWalls);
  EXPECT_EQ(gm.GetNumCoins(), c.coins);
  EXPECT_EQ(gm.GetBonusMultiplier(), multiplier);
  EXPECT_EQ(run.PopPitches().size(), pops);
  EXPECT_EQ(run.scene().FindAllWithTag("Ground").size(), grounds);

  run.ui().object().FindPath("LevelFailedSection/ButtonNormal")->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(run.prefs().GetInt(PlayerPreferences::COIN, 0) - storedBefore, c.paid);
  EXPECT_EQ(c.paid, static_cast<int>(std::max(1.0f, multiplier) * static_cast<float>(c.coins)));
  EXPECT_EQ(run.ErrorsText(), "");
}

INSTANTIATE_TEST_SUITE_P(OnTheCourse, ATrap,
                         ::testing::Values(TrapCase{"BeforeTheBonusRun", 5, 4, 0, 0, 0},
                                           // Three walls broken: 20 coins at x1.2.
                                           TrapCase{"InsideTheBonusRun", 11, 4, 3, 20, 24}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace run_test
