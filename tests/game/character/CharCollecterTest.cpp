// The player's contacts with coins, cells, bonus walls and traps, delivered as the physics would
// deliver them, on the real scene.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Handle.h"
#include "support/RunScene.h"

namespace run_test {
namespace {

class CharCollecterTest : public ::testing::Test {
 protected:
  RunScene run;
  void SetUp() override {
    run.Settle();
    run.Swipe(Direction::Down);  // into a wall: the run starts and the character stays
    ASSERT_EQ(run.gameplay().state, SceneState::InGame);
  }
  engine::Object& Thing(const std::string& tag, const std::string& name = "Thing",
                        engine::Vec3 at = {5.0f, 0.0f, 7.0f}) {
    engine::Object& o = run.scene().CreateObject(name);
    o.SetTag(tag);
    o.transform().SetPosition(at);
    return o;
  }
  static engine::Contact With(engine::Object& other) {
    engine::Contact c;
    c.other = &other;
    return c;
  }
  void Trigger(engine::Object& o) { run.collecter().OnTriggerBegin(With(o)); }
  int Grounds() { return static_cast<int>(run.scene().FindAllWithTag("Ground").size()); }
};

TEST_F(CharCollecterTest, EachTouchedPickupShrinksToNothingAndIsDestroyed) {
  const char* tags[] = {"Coin", "CollectibleWall", "ConsumableWall"};
  for (const char* tag : tags) {
    SCOPED_TRACE(tag);
    engine::Handle<engine::Object> thing(&Thing(tag));
    Trigger(*thing);
    run.Frames(2);
    ASSERT_TRUE(thing.isAlive());
    EXPECT_LT(thing->transform().localScale().x, 1.0f);
    run.Frames(3);  // 0.05 s, and the record completes in the tick after its last write
    EXPECT_FALSE(thing.isAlive());
  }
}

TEST_F(CharCollecterTest, ACoinCountsOnceAndLeavesTheCellStateAlone) {
  run.movement().SetState(CharState::Collecting);
  engine::Object& coin = Thing("Coin");
  Trigger(coin);
  Trigger(coin);  // the repeated contact
  EXPECT_EQ(run.gameplay().GetNumCoins(), 1);
  EXPECT_EQ(run.movement().state(), CharState::Collecting);
  // A different object in between lets the first one count again.
  engine::Object& other = Thing("Coin");
  Trigger(other);
  EXPECT_EQ(run.gameplay().GetNumCoins(), 2);
}

TEST_F(CharCollecterTest, ACollectibleCellGrowsTheRollOnce) {
  engine::Object& cell = Thing("CollectibleWall");
  Trigger(cell);
  Trigger(cell);
  EXPECT_EQ(run.gameplay().length(), 2);
  EXPECT_EQ(run.movement().state(), CharState::Collecting);
  EXPECT_EQ(run.collecter().activeTriggerObject(), &cell);
}

TEST_F(CharCollecterTest, ABonusWallSpendsThenLaysGroundThenStartsTheBonusStage) {
  for (int i = 0; i < 4; ++i)
    Trigger(Thing("CollectibleWall"));
  ASSERT_EQ(run.gameplay().length(), 5);
  const int grounds = Grounds();
  Trigger(Thing("ConsumableWall", "BonusWall", {20.0f, 0.0f, 3.0f}));
  EXPECT_EQ(run.gameplay().length(), 4);
  EXPECT_EQ(run.movement().state(), CharState::Consuming);
  // The pop still had the run's pitch: the spend came before the bonus stage began.
  ASSERT_FALSE(run.PopPitches().empty());
  EXPECT_FLOAT_EQ(run.PopPitches().back(), 0.5f + 0.035f * 4.0f);
  EXPECT_TRUE(run.gameplay().isBonusStageActive());
  EXPECT_EQ(run.gameplay().GetNumCoins(), 20);
  ASSERT_EQ(Grounds(), grounds + 1);
  engine::Object* piece = run.scene().FindAllWithTag("Ground").back();
  EXPECT_EQ(piece->transform().position(), engine::Vec3(20.0f, -0.1f, 3.0f));
  EXPECT_EQ(piece->parent(), run.gameplay().GetWorld());
  // A gap that is not a bonus wall spends and lays ground, but starts nothing.
  Trigger(Thing("ConsumableWall"));
  EXPECT_EQ(run.gameplay().length(), 3);
  EXPECT_FLOAT_EQ(run.gameplay().GetBonusMultiplier(), 1.0f);
}

TEST_F(CharCollecterTest, TrapsKillOnCollisionOnceEach) {
  engine::Object& trap = Thing("Trap");
  engine::Object& second = Thing("Trap");
  const int falls = run.Played("Sound/SFX/FallDeath");
  run.collecter().OnCollisionBegin(With(trap));
  EXPECT_EQ(run.gameplay().state, SceneState::DeadStage);
  run.collecter().OnCollisionBegin(With(trap));
  run.collecter().OnCollisionBegin(With(second));  // reaches Die, which the dead run ignores
  run.Frame();
  EXPECT_EQ(run.Played("Sound/SFX/FallDeath"), falls + 1);
  EXPECT_EQ(run.collecter().activeCollisionObject(), &second);
  EXPECT_EQ(run.ErrorsText(), "");
}

TEST(CharCollecterTrigger, ATrapTouchedAsATriggerDoesNothing) {
  RunScene run;
  run.Settle();
  run.Swipe(Direction::Down);
  engine::Object& trap = run.scene().CreateObject("Spikes");
  trap.SetTag("Trap");
  engine::Contact c;
  c.other = &trap;
  run.collecter().OnTriggerBegin(c);
  EXPECT_EQ(run.gameplay().state, SceneState::InGame);
}

}  // namespace
}  // namespace run_test
