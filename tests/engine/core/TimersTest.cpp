/*
 * Checks delayed and repeating calls and coroutine routines, all tied to an owning component. Each
 * test schedules work on the fixture's ticker, runs frames of a quarter second and looks at what
 * has fired. Calls count game time, and destroying the owner ends whatever is still waiting.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/Engine.h"
#include "support/Harness.h"

namespace {

struct Ticker : engine::Component {
  int calls = 0;
  void Bump() { ++calls; }
};

class TimersTest : public ::testing::Test {
 protected:
  // Registers the method under a name once for the whole suite, so that timers can find it from
  // the string.
  static void SetUpTestSuite() { engine::AddOperation<Ticker>("Bump", &Ticker::Bump); }
  // Quarter seconds add up exactly in binary, so four frames reach 1.0 without rounding. The
  // members below are taken from the harness and must follow it.
  testing_support::Harness h{1, 0.25};
  Ticker& ticker = h.scene().CreateObject("T").AddComponent<Ticker>();
  engine::Timers& timers = h.engine().timers();
};

TEST_F(TimersTest, InvokeByNameAfterADelayOfGameTime) {
  timers.Invoke(ticker, "Bump", 1.0f);
  h.Frames(3);
  EXPECT_EQ(ticker.calls, 0);
  EXPECT_TRUE(timers.IsInvoking(ticker, "Bump"));
  h.Frames(1);  // 1.0 s reached
  EXPECT_EQ(ticker.calls, 1);
  EXPECT_FALSE(timers.IsInvoking(ticker, "Bump"));
  h.Frames(4);
  EXPECT_EQ(ticker.calls, 1);
}

TEST_F(TimersTest, RepeatingCallsUntilCancelledByName) {
  int other = 0;
  timers.InvokeRepeating(ticker, "Bump", 0.5f, 0.5f);
  // Brings its own function, so the name needs no registration. It is still pending at the end,
  // which shows that Cancel removes calls by name.
  timers.Invoke(ticker, "Other", 10.0f, [&] { ++other; });
  h.Frames(8);  // 2 s: at 0.5, 1.0, 1.5, 2.0
  EXPECT_EQ(ticker.calls, 4);
  timers.Cancel(ticker, "Bump");
  h.Frames(8);
  EXPECT_EQ(ticker.calls, 4);
  EXPECT_TRUE(timers.IsInvoking(ticker, "Other"));
}

TEST_F(TimersTest, TimeScaleSlowsCallsButNotRealTimeRoutines) {
  h.engine().time().timeScale = 0.0f;
  timers.Invoke(ticker, "Bump", 0.1f);
  bool resumed = false;
  // The flag is a parameter and not a capture, because a coroutine keeps its parameters but not
  // the lambda's captures.
  auto routine = [](bool& flag) -> engine::Routine {
    co_await engine::WaitRealSeconds{0.2};
    flag = true;
  };
  timers.StartRoutine(ticker, routine(resumed));
  h.Frames(1);  // 0.25 s of real time
  EXPECT_TRUE(resumed);
  EXPECT_EQ(ticker.calls, 0);
  EXPECT_EQ(timers.runningRoutines(), 0u);
}

TEST_F(TimersTest, RoutinesRunToTheirFirstWaitAtOnceAndDieWithTheirOwner) {
  int steps = 0;
  auto routine = [](int& n) -> engine::Routine {
    ++n;
    co_await engine::NextFrame{};
    ++n;
    co_await engine::WaitSeconds{1.0};
    ++n;
  };
  timers.StartRoutine(ticker, routine(steps));
  // StartRoutine has already run the body up to its first co_await.
  EXPECT_EQ(steps, 1);
  h.Frames(1);
  EXPECT_EQ(steps, 2);
  h.scene().Destroy(ticker.object());
  // Two seconds, long enough for the wait of one second to end had the owner lived.
  h.Frames(8);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(timers.runningRoutines(), 0u);
}

TEST_F(TimersTest, CallsOfADestroyedOwnerNeverFire) {
  int fired = 0;
  timers.Invoke(ticker, "X", 0.25f, [&] { ++fired; });
  h.scene().Destroy(ticker.object());
  h.Frames(4);
  EXPECT_EQ(fired, 0);
}

TEST_F(TimersTest, AMissingOperationIsReported) {
  std::ostringstream out;
  h.engine().errors().SetOutput(&out);
  // The unknown name does not throw here. It turns up in the error log once the frame has run.
  timers.Invoke(ticker, "NoSuchThing", 0.0f);
  h.Frames(1);
  ASSERT_EQ(h.engine().errors().entries().size(), 1u);
  EXPECT_NE(h.engine().errors().entries()[0].message.find("NoSuchThing"), std::string::npos);
}

}  // namespace
