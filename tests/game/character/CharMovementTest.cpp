// Swipes into directions, and the character's travel, through the real boot scene and physics.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/canvas/Button.h"
#include "support/RunScene.h"

namespace run_test {
namespace {

// A straight corridor up from the start: the character can only go Up.
//   row 1 is the start, rows 2 to 5 collectible cells, walls around.
const LevelGrid& Corridor() {
  static const LevelGrid g = Grid({
      "444",
      "414",
      "424",
      "424",
      "424",
      "424",
      "444",
  });
  return g;
}

class CharMovementTest : public ::testing::Test {
 protected:
  RunScene run;
  void SetUp() override { run.Build(Corridor()); }
};

struct GestureCase {
  const char* name;
  engine::Vec2 drag;
  double seconds;
  bool startsRun;        // the gesture was a swipe
  Direction travelling;  // where the character goes
};

class SwipeGesture : public CharMovementTest, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(SwipeGesture, IsASwipeOnlyPastTheThresholds) {
  const GestureCase& c = GetParam();
  run.Gesture(c.drag, c.seconds);
  EXPECT_EQ(run.gameplay().state == SceneState::InGame, c.startsRun);
  EXPECT_EQ(run.movement().moveDirection(), c.travelling);
  EXPECT_EQ(run.events().size(), c.startsRun ? 1u : 0u);
  EXPECT_EQ(run.ErrorsText(), "");
}

INSTANTIATE_TEST_SUITE_P(Thresholds, SwipeGesture,
                         ::testing::Values(GestureCase{.name = "Exactly200PixelsUp",
                                                       .drag = {0, 200},
                                                       .seconds = 0.1,
                                                       .startsRun = false,
                                                       .travelling = Direction::Idle},
                                           GestureCase{.name = "201PixelsUp",
                                                       .drag = {0, 201},
                                                       .seconds = 0.1,
                                                       .startsRun = true,
                                                       .travelling = Direction::Up},
                                           GestureCase{.name = "201PixelsRightIntoAWall",
                                                       .drag = {201, 0},
                                                       .seconds = 0.1,
                                                       .startsRun = true,
                                                       .travelling = Direction::Idle},
                                           GestureCase{.name = "Exactly200PixelsLeft",
                                                       .drag = {-200, 0},
                                                       .seconds = 0.1,
                                                       .startsRun = false,
                                                       .travelling = Direction::Idle},
                                           GestureCase{.name = "ExactlyTheTimeLimit",
                                                       .drag = {0, 300},
                                                       .seconds = 0.3,
                                                       .startsRun = true,
                                                       .travelling = Direction::Up},
                                           GestureCase{.name = "LongerThanTheTimeLimit",
                                                       .drag = {0, 300},
                                                       .seconds = 0.31,
                                                       .startsRun = false,
                                                       .travelling = Direction::Idle},
                                           GestureCase{.name = "DiagonalWithRightClosed",
                                                       .drag = {300, 300},
                                                       .seconds = 0.1,
                                                       .startsRun = true,
                                                       .travelling = Direction::Up},
                                           GestureCase{.name = "DownIntoAWall",
                                                       .drag = {0, -300},
                                                       .seconds = 0.1,
                                                       .startsRun = true,
                                                       .travelling = Direction::Idle}),
                         [](const auto& info) { return std::string(info.param.name); });

// A flick whose touch-down, move and lift all reach the game in one frame (a slow phone) is a
// swipe from where the finger came down; timed by its events, it is too slow when they say so.
TEST_F(CharMovementTest, AFlickInsideOneFrameIsMeasuredFromItsTouchDown) {
  const struct {
    double seconds;
    bool swipe;
  } cases[] = {{0.1, true}, {0.31, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    RunScene fresh;
    fresh.Build(Corridor());
    const double t = fresh.engine().WallClockElapsed();
    fresh.Frame([&](engine::Input& in) {
      in.TouchEvent(0, engine::TouchPhase::Began, {360, 560}, t);
      in.TouchEvent(0, engine::TouchPhase::Moved, {360, 860}, t + c.seconds / 2);
      in.TouchEvent(0, engine::TouchPhase::Ended, {360, 860}, t + c.seconds);
    });
    EXPECT_EQ(fresh.gameplay().state == SceneState::InGame, c.swipe);
    EXPECT_EQ(fresh.movement().moveDirection(), c.swipe ? Direction::Up : Direction::Idle);
  }
}

// Gestures are timed on the wall clock, which in a headless run is 2026-01-01 plus the run's real
// time. Eighteen frames of 1/60 s are the 0.3 s limit exactly, and a swipe, wherever they start;
// nineteen are too slow.
struct TimingCase {
  friend void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.frames << " frames at " << c.start << " s";
  }
  double start;  // real time of the press, seconds
  int frames;    // from the press to the release
  bool swipe;
};

class GestureTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(GestureTiming, EqualFrameCountsLastAsLongWhereverTheyStart) {
  const TimingCase& c = GetParam();
  RunScene run;
  run.engine().UseSimulatedClock(1767225600.0);
  run.Build(Corridor());
  const double& now = run.engine().time().unscaledTime;
  ASSERT_LT(now, c.start - RunScene::FrameTime);
  while (now + RunScene::FrameTime < c.start - 1e-9)
    run.Frame();
  run.Frame([](engine::Input& in) { in.PressMouse(0, {360, 780}); });
  ASSERT_NEAR(now, c.start, 1e-6);
  run.Frames(c.frames - 1);
  run.Frame([](engine::Input& in) { in.ReleaseMouse(0, {360, 1080}); });
  EXPECT_EQ(run.gameplay().state == SceneState::InGame, c.swipe);
  EXPECT_EQ(run.movement().moveDirection(), c.swipe ? Direction::Up : Direction::Idle);
}

INSTANTIATE_TEST_SUITE_P(StartTimes, GestureTiming,
                         ::testing::Values(TimingCase{0.5, 18, true}, TimingCase{0.55, 18, true},
                                           TimingCase{0.6, 18, true}, TimingCase{0.65, 18, true},
                                           TimingCase{1.0, 18, true}, TimingCase{10.0, 18, true},
                                           TimingCase{600.0, 18, true}, TimingCase{0.6, 19, false},
                                           TimingCase{600.0, 19, false}),
                         [](const auto& info) {
                           return std::to_string(info.param.frames) + "FramesAt" +
                                  std::to_string(static_cast<int>(info.param.start * 1000.0)) + "ms";
                         });

// A swipe while the level stands but the main menu has not settled starts no run, and leaves no
// direction behind for the swipe that does start it. Design 1 is open Up from its start, not Down.
struct RefusedSwipeCase {
  friend void PrintTo(const RefusedSwipeCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  void (*reach)(RunScene&);  // up to the moment the next level begins to stand
};

void AtLaunch(RunScene&) {}

void AfterAResultButton(RunScene& run) {
  run.Settle();
  run.Swipe(Direction::Down);
  run.gameplay().Die();
  for (int i = 0; i < 600 && run.ui().guiActiveState != UI::UIState::FailLevel; ++i)
    run.Frame();
  ASSERT_EQ(run.ui().guiActiveState, UI::UIState::FailLevel);
  run.ui().object().FindPath("LevelFailedSection/ButtonNormal")->GetComponent<engine::Button>()->Click();
  ASSERT_EQ(run.gameplay().GetPlayer(), nullptr);  // the next level stands 0.2 s later
}

class RefusedSwipe : public ::testing::TestWithParam<RefusedSwipeCase> {};

TEST_P(RefusedSwipe, ArmsNoDirectionForTheSwipeThatStartsTheRun) {
  RunScene run;
  GetParam().reach(run);
  const auto upOpen = [&] {
    const CharMovement* m = run.gameplay().GetPlayer() ? &run.movement() : nullptr;
    return m != nullptr && std::count(m->suitableDirs().begin(), m->suitableDirs().end(), Direction::Up) > 0;
  };
  for (int i = 0; i < 60 && !upOpen(); ++i)
    run.Frame();
  ASSERT_TRUE(upOpen());
  ASSERT_EQ(
      std::count(run.movement().suitableDirs().begin(), run.movement().suitableDirs().end(), Direction::Down),
      0);
  run.Swipe(Direction::Up);
  ASSERT_NE(run.ui().guiActiveState, UI::UIState::MainMenu);  // the menu was still settling
  EXPECT_EQ(run.gameplay().state, SceneState::MainMenu);
  EXPECT_EQ(run.movement().moveDirection(), Direction::Idle);

  run.Settle();
  const engine::Vec3 start = run.position();
  run.Swipe(Direction::Down);  // into the wall behind the start
  EXPECT_EQ(run.gameplay().state, SceneState::InGame);
  run.RunFor(0.5);
  EXPECT_EQ(run.movement().moveDirection(), Direction::Idle);
  EXPECT_EQ(run.position(), start);
  EXPECT_EQ(run.ErrorsText(), "");
}

INSTANTIATE_TEST_SUITE_P(BeforeTheMenuSettles, RefusedSwipe,
                         ::testing::Values(RefusedSwipeCase{"AtLaunch", AtLaunch},
                                           RefusedSwipeCase{"AfterAResultButton", AfterAResultButton}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharMovementTest, ADiagonalSwipeGoesHorizontallyWhenBothWaysAreOpen) {
  run.movement().AddSuitableDir(Direction::Right);
  run.Gesture({300, 300}, 0.1);
  EXPECT_EQ(run.movement().moveDirection(), Direction::Right);
}

TEST_F(CharMovementTest, AReleaseReportedAsMouseAndTouchIsOneSwipe) {
  const engine::Vec2 from(360, 780), to(360, 1080);
  run.Frame([&](engine::Input& in) {
    in.PressMouse(0, from);
    in.TouchEvent(0, engine::TouchPhase::Began, from);
  });
  run.Frames(5);
  run.Frame([&](engine::Input& in) {
    in.ReleaseMouse(0, to);
    in.TouchEvent(0, engine::TouchPhase::Ended, to);
  });
  EXPECT_EQ(run.movement().moveDirection(), Direction::Up);
  ASSERT_EQ(run.events().size(), 1u);  // the run started once
  EXPECT_EQ(run.events()[0]["event"], "level_started");
}

TEST_F(CharMovementTest, ATouchSwipeWorksAlone) {
  run.Frame([](engine::Input& in) { in.TouchEvent(3, engine::TouchPhase::Began, {360, 780}); });
  run.Frames(5);
  run.Frame([](engine::Input& in) { in.TouchEvent(3, engine::TouchPhase::Ended, {360, 1100}); });
  EXPECT_EQ(run.movement().moveDirection(), Direction::Up);
}

TEST_F(CharMovementTest, TravelsAtTwelveUnitsASecondAndStopsAtTheLastCell) {
  const engine::Vec3 start = run.position();
  run.Swipe(Direction::Up);
  run.Frames(3);  // a frame is 1/60 s; the physics step 0.02 s
  const double steps = static_cast<double>(run.engine().time().physicsStepCount);
  run.Frames(6);  // five more physics steps at 0.24 units each
  const double moved = run.position().x - start.x;
  EXPECT_GT(moved, 0.0);
  EXPECT_NEAR(std::fmod(moved + 1e-4, 0.24), 0.0, 1e-3);
  EXPECT_GE(static_cast<double>(run.engine().time().physicsStepCount) - steps, 5.0);
  run.UntilRest();
  EXPECT_NEAR(run.position().x, 5.0f, 0.25f);  // the last collectible cell, row 5
  EXPECT_FLOAT_EQ(run.position().z, start.z);
  EXPECT_FLOAT_EQ(run.position().y, start.y);
  EXPECT_EQ(run.gameplay().length(), 5);
  EXPECT_EQ(run.movement().state(), CharState::Idle);
}

TEST_F(CharMovementTest, ASwipeWhileMovingDoesNotSteer) {
  run.Swipe(Direction::Up);
  run.Frames(2);
  ASSERT_EQ(run.movement().moveDirection(), Direction::Up);
  run.movement().AddSuitableDir(Direction::Left);  // as if a side turning were open
  const float z = run.position().z;
  run.Swipe(Direction::Left);
  EXPECT_EQ(run.movement().moveDirection(), Direction::Up);
  run.UntilRest();
  EXPECT_FLOAT_EQ(run.position().z, z);
}

TEST_F(CharMovementTest, FacesItsDirectionOfTravel) {
  // Up first (facing 90), then back Down (facing -90) along the corridor.
  run.Swipe(Direction::Up);
  run.Frames(3);
  EXPECT_NEAR(run.player().transform().forward().x, 1.0f, 1e-5f);
  run.UntilRest();
  run.Swipe(Direction::Down);
  run.Frames(3);
  const engine::Vec3 f = run.player().transform().forward();
  EXPECT_NEAR(f.x, -1.0f, 1e-5f);
  EXPECT_NEAR(f.z, 0.0f, 1e-5f);
  EXPECT_NEAR(run.movement().targetRotation(), -90.0f, 0.0f);
}

TEST_F(CharMovementTest, TheMoveControllerRidesOneUnitBelowAndNeverTurns) {
  run.Swipe(Direction::Up);
  run.UntilRest();
  engine::Object& controller = *run.movement().moveController();
  const engine::Vec3 p = run.position();
  EXPECT_FLOAT_EQ(controller.transform().position().x, p.x);
  EXPECT_FLOAT_EQ(controller.transform().position().y, p.y - 1.0f);
  EXPECT_EQ(controller.transform().rotation(), engine::IdentityQuat());
  EXPECT_EQ(controller.parent(), run.player().parent());
}

TEST_F(CharMovementTest, ADirectionAddedThreeTimesIsRemovedAtOnce) {
  CharMovement& m = run.movement();
  for (int i = 0; i < 3; ++i)
    m.AddSuitableDir(Direction::Left);
  m.RemoveSuitableDir(Direction::Left);
  EXPECT_EQ(std::count(m.suitableDirs().begin(), m.suitableDirs().end(), Direction::Left), 0);
  m.AddConsumableDir(Direction::Left);
  m.AddConsumableDir(Direction::Left);
  m.RemoveConsumableDir(Direction::Left);
  EXPECT_EQ(std::count(m.consumableDirs().begin(), m.consumableDirs().end(), Direction::Left), 1);
}

// With no material left a gap is walkable for the probe, so the swipe is taken, but the next
// physics step finds the way closed.
TEST(CharMovementGap, WithNoMaterialTheCharacterStaysInFrontOfAGap) {
  RunScene run;
  run.Build(Grid({"444", "414", "434", "424", "444"}));
  run.gameplay().UpdateLength(false);
  ASSERT_EQ(run.gameplay().length(), 0);
  const engine::Vec3 start = run.position();
  run.Swipe(Direction::Up);
  EXPECT_EQ(run.movement().moveDirection(), Direction::Up);
  run.Frames(3);
  EXPECT_EQ(run.movement().moveDirection(), Direction::Idle);
  EXPECT_EQ(run.position(), start);
  EXPECT_EQ(run.gameplay().length(), 0);
}

// The last unit bridges a gap with solid ground behind it: the character rolls on.
TEST(CharMovementGap, TheLastUnitBridgesAGapAndTheCharacterGoesOn) {
  RunScene run;
  run.Build(Grid({"444", "414", "434", "424", "424", "444"}));
  run.Swipe(Direction::Up);
  run.UntilRest();
  EXPECT_NEAR(run.position().x, 4.0f, 0.25f);
  EXPECT_EQ(run.gameplay().length(), 2);  // 1 - 1 + 2
}

// A gap the material cannot cover stops the character on the cell before it.
TEST(CharMovementGap, StopsOnTheCellBeforeAGapItCannotBridge) {
  RunScene run;
  run.Build(Grid({"444", "414", "424", "434", "434", "434", "424", "444"}));
  run.Swipe(Direction::Up);
  run.UntilRest();
  // 1 + 1 units bridge rows 3 and 4; row 5 stays a gap.
  EXPECT_NEAR(run.position().x, 4.0f, 0.25f);
  EXPECT_EQ(run.gameplay().length(), 0);
}

}  // namespace
}  // namespace run_test
