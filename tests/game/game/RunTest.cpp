// The run of one level: its start, the roll material, coins, the bonus stage and the pay-out, the
// win and the death, on the real boot scene.

#include <gtest/gtest.h>

#include <string>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Errors.h"
#include "engine/deform/BendModifier.h"
#include "engine/render/MeshRenderer.h"
#include "game/PlayerPreferences.h"
#include "presentation/LevelMood.h"
#include "roll/SpiralNew.h"
#include "support/RunScene.h"

namespace run_test {
namespace {

// The run is settled before each test because a start is ignored until the menu has settled. run
// has to stay declared above gm, which is bound through it while the fixture is being constructed.
class RunTest : public ::testing::Test {
 protected:
  RunScene run;
  GameplayManager& gm = run.gameplay();
  void SetUp() override { run.Settle(); }
  void Start() {
    run.Swipe(Direction::Down);  // into the wall behind the start: the run starts, nobody moves
    // A failed ASSERT returns from this helper only; the calling test still carries on.
    ASSERT_EQ(gm.state, SceneState::InGame);
  }
  int StoredCoins() { return run.prefs().GetInt(PlayerPreferences::COIN, 0); }
  // Looks at root objects alone, so an effect parented under another object is not counted.
  int Count(const std::string& name) {
    int n = 0;
    for (engine::Object* o : run.scene().roots())
      n += o->name() == name;
    return n;
  }
};

TEST_F(RunTest, TheFirstSwipeStartsTheRunOnce) {
  ASSERT_EQ(gm.state, SceneState::MainMenu);
  Start();
  // A second start in the same run must change nothing: the event list still holds one entry.
  gm.StartGame();
  EXPECT_EQ(gm.state, SceneState::InGame);
  ASSERT_EQ(run.events().size(), 1u);
  EXPECT_EQ(run.events()[0]["event"], "level_started");
  EXPECT_EQ(run.events()[0]["levelNumber"], "1");
  run.RunFor(1.0);
  EXPECT_EQ(run.ui().guiActiveState, UI::UIState::InGame);
}

TEST_F(RunTest, NoStartBeforeTheMainMenuHasSettled) {
  // A second scene is built here because the fixture's own one has already been settled.
  RunScene early;  // just loaded: the menu settles 0.35 s later
  early.gameplay().StartGame();
  EXPECT_EQ(early.gameplay().state, SceneState::MainMenu);
  EXPECT_TRUE(early.events().empty());
}

TEST_F(RunTest, GainingThenSpendingPopsHigherThenLower) {
  Start();
  // A run starts with length 1, so the gain makes 2 and the spend brings it back to 1; the pitches
  // are 0.035 apart for that one step.
  gm.UpdateLength(true);
  EXPECT_EQ(gm.length(), 2);
  gm.UpdateLength(false);
  EXPECT_EQ(gm.length(), 1);
  const std::vector<float> pops = run.PopPitches();
  ASSERT_EQ(pops.size(), 2u);
  EXPECT_FLOAT_EQ(pops[0], 0.57f);
  EXPECT_FLOAT_EQ(pops[1], 0.535f);
}

TEST_F(RunTest, NothingIsSpentWhenNothingIsLeft) {
  Start();
  gm.UpdateLength(false);
  ASSERT_EQ(gm.length(), 0);
  run.Frames(10);
  // The pop count and the radius are taken once the roll has had ten frames at length 0, so that a
  // late effect of the last real spend is not blamed on the refused one.
  const std::size_t pops = run.PopPitches().size();
  const float radius = gm.GetSpiral()->bendController().radius();
  gm.UpdateLength(false);
  run.Frames(10);
  EXPECT_EQ(gm.length(), 0);
  EXPECT_EQ(run.PopPitches().size(), pops);
  EXPECT_FLOAT_EQ(gm.GetSpiral()->bendController().radius(), radius);
}

TEST_F(RunTest, TheCharacterRidesOnTopOfTheRoll) {
  Start();
  engine::Object& character = *gm.GetPlayerChar();
  const float rollX = gm.GetSpiral()->transform().localPosition().x;
  // Each gain lifts the character by the radius the roll had before it.
  const float heights[] = {-0.4f + 1.0f, -0.4f + 1.095f, -0.4f + 1.19f};
  // The radius grows by 0.095 a gain and the character's base is -0.4, so the first gain ends at
  // 0.6 and the second at 0.695; the lift has to be finished within 0.15 s.
  for (float height : heights) {
    gm.UpdateLength(true);
    run.RunFor(0.15);
    EXPECT_NEAR(character.transform().localPosition().y, height, 1e-4f);
    EXPECT_FLOAT_EQ(character.transform().localPosition().x, rollX);
  }
}

TEST_F(RunTest, CoinsBeforeTheFinishLineAreReplacedByTwenty) {
  Start();
  for (int i = 0; i < 7; ++i)
    gm.GainCoin(engine::Vec3(3, 0, 2));
  ASSERT_EQ(gm.GetNumCoins(), 7);
  // The first wall swaps the count for a fixed 20, not 7 + 20, and leaves the multiplier at 1.
  gm.BonusWallPassed();
  EXPECT_EQ(gm.GetNumCoins(), 20);
  EXPECT_TRUE(gm.isBonusStageActive());
  EXPECT_FLOAT_EQ(gm.GetBonusMultiplier(), 1.0f);
  EXPECT_EQ(run.Played("Sound/SFX/FinishLine"), 1);
}

TEST_F(RunTest, TwoCoinsHalfASecondApartShowOneEffect) {
  Start();
  gm.GainCoin(engine::Vec3(3, 0, 2));
  run.RunFor(0.5);
  gm.GainCoin(engine::Vec3(4, 0, 2));
  EXPECT_EQ(gm.GetNumCoins(), 2);
  EXPECT_EQ(Count("CollectibleVfx"), 1);
  // The effect stands 2 above the first coin, which shows that the second coin at x = 4 was
  // counted without an effect of its own.
  EXPECT_EQ(run.scene().FindByName("CollectibleVfx")->transform().position(), engine::Vec3(3, 2, 2));
  run.RunFor(0.6);  // the effect lasts 1 s, and so does the gate
  EXPECT_EQ(Count("CollectibleVfx"), 0);
  gm.GainCoin(engine::Vec3(5, 0, 2));
  EXPECT_EQ(Count("CollectibleVfx"), 1);
}

struct PayoutCase {
  int walls;
  float multiplier;
  int paid;
};

class BonusPayout : public RunTest, public ::testing::WithParamInterface<PayoutCase> {};

TEST_P(BonusPayout, WallsBrokenSetTheMultiplierAndThePayout) {
  Start();
  // The first wall leaves the multiplier at 1 and each later one adds 0.1, so 12 walls give 1 + 11
  // × 0.1 = 2.1. The comparison below can be exact because the win has rounded off the drift of
  // the additions.
  for (int i = 0; i < GetParam().walls; ++i)
    gm.BonusWallPassed();
  gm.RunWinStage();
  EXPECT_EQ(gm.state, SceneState::WinStage);
  EXPECT_EQ(gm.GetBonusMultiplier(), GetParam().multiplier);
  // Read after the win stage, so the difference shows that EndSession is what pays.
  const int before = StoredCoins();
  gm.EndSession();
  EXPECT_EQ(StoredCoins() - before, GetParam().paid);
}

INSTANTIATE_TEST_SUITE_P(Run, BonusPayout,
                         ::testing::Values(PayoutCase{.walls = 1, .multiplier = 1.0f, .paid = 20},
                                           PayoutCase{.walls = 2, .multiplier = 1.1f, .paid = 22},
                                           PayoutCase{.walls = 12, .multiplier = 2.1f, .paid = 42},
                                           PayoutCase{.walls = 30, .multiplier = 3.9f, .paid = 78}),
                         [](const auto& info) { return std::to_string(info.param.walls) + "Walls"; });

TEST_F(RunTest, TheWinShowsConfettiAndTheSuccessScreenThreeSecondsLater) {
  Start();
  for (int i = 0; i < 3; ++i)
    gm.BonusWallPassed();
  gm.RunWinStage();
  gm.RunWinStage();  // once only
  EXPECT_EQ(run.Played("Sound/SFX/Success"), 1);
  engine::Object* confetti = gm.GetPlayer()->FindChild("Confetti");
  ASSERT_NE(confetti, nullptr);
  EXPECT_EQ(confetti->transform().position(), gm.GetPlayer()->transform().position() + engine::Vec3(0, 2, 0));
  gm.Die();  // too late: the run is won
  EXPECT_EQ(gm.state, SceneState::WinStage);
  run.RunFor(2.9);
  EXPECT_EQ(run.ui().guiActiveState, UI::UIState::InGame);
  run.RunFor(1.0);  // requested at 3 s, settled 0.75 s later
  EXPECT_EQ(run.ui().guiActiveState, UI::UIState::SucessLevel);
  run.RunFor(0.2);
  EXPECT_EQ(gm.GetPlayer()->FindChild("Confetti"), nullptr);  // gone after 3.5 s
}

TEST_F(RunTest, DyingWithFiveCoinsShowsTheFailScreenAndStillPaysThem) {
  Start();
  for (int i = 0; i < 5; ++i)
    gm.GainCoin(engine::Vec3(3, 0, 2));
  gm.Die();
  EXPECT_EQ(gm.state, SceneState::DeadStage);
  EXPECT_EQ(run.Tagged("VCAM").GetComponent<engine::VirtualCamera>()->follow(), nullptr);
  EXPECT_EQ(run.Played("Sound/SFX/FallDeath"), 1);
  run.RunFor(2.4);
  EXPECT_NE(run.ui().guiActiveState, UI::UIState::FailLevel);
  run.RunFor(1.0);
  EXPECT_EQ(run.ui().guiActiveState, UI::UIState::FailLevel);
  // No wall was passed, so the five coins are paid one for one; the end of the session then clears
  // the coins and the world and puts the roll length back to 1.
  const int before = StoredCoins();
  gm.EndSession();
  EXPECT_EQ(StoredCoins() - before, 5);
  EXPECT_EQ(gm.GetNumCoins(), 0);
  EXPECT_EQ(gm.length(), 1);
  EXPECT_EQ(gm.GetWorld(), nullptr);
}

TEST_F(RunTest, ABridgedGapGetsAGroundPieceInTheGroundColour) {
  Start();
  gm.CreateGroundRoll(engine::Vec3(4, 0, 2));
  // Relies on the newest ground piece coming last in the tag search.
  engine::Object* piece = run.scene().FindAllWithTag("Ground").back();
  EXPECT_EQ(piece->parent(), gm.GetWorld());
  EXPECT_EQ(piece->transform().position(), engine::Vec3(4, -0.1f, 2));
  run.Frames(2);
  const engine::Color c = piece->GetComponent<engine::MeshRenderer>()->material().color();
  EXPECT_EQ(c, gm.GetMoodSetter()->GetGroundColor());
}

TEST_F(RunTest, AnUnknownEffectIsRefusedByName) {
  try {
    gm.SpawnVfx("Fireworks", engine::Vec3(0), 1.0f);
    // Reached only when nothing was thrown; without it a silent return would pass the test.
    FAIL() << "no error";
  } catch (const engine::KeyNotFound& e) {
    EXPECT_NE(std::string(e.what()).find("Fireworks"), std::string::npos);
  }
}

TEST_F(RunTest, AnEffectUnderAParentThatIsGoneStandsAtTheTop) {
  engine::Object& parent = run.scene().CreateObject("Holder");
  // The handle is taken while the object lives and is dead by the time of the spawn; the effect
  // must then become a root, which is what Count can see.
  engine::Handle<engine::Object> gone(&parent);
  run.scene().Destroy(parent);
  gm.SpawnVfx("GainCoin", engine::Vec3(1, 2, 3), 0.5f, gone);
  ASSERT_EQ(Count("CollectibleVfx"), 1);
  run.RunFor(0.6);
  EXPECT_EQ(Count("CollectibleVfx"), 0);
}

}  // namespace
}  // namespace run_test
