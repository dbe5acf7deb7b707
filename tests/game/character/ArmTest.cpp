// A direction probe's counting, driven by the contact events it would receive.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "character/Arm.h"
#include "character/CharMovement.h"
#include "engine/core/Engine.h"
#include "support/Harness.h"

namespace {

// Puts a player with its movement and a probe named "Up" into a scene. The tests call the probe's
// trigger handlers themselves and run no frames, so each count follows from the listed events
// alone.
class ArmTest : public ::testing::Test {
 protected:
  testing_support::Harness h;
  engine::Scene& scene = h.scene();
  // Not started: only the lists of the movement take part.
  CharMovement& movement = PlayerMovement();
  // Declared after the movement because members are initialised in that order: the player is in
  // the scene before the probe is added.
  Arm& up = Probe("Up");

  CharMovement& PlayerMovement() {
    engine::Object& player = scene.CreateObject("Player");
    player.SetTag("Player");
    return player.AddComponent<CharMovement>();
  }
  Arm& Probe(const std::string& name) { return scene.CreateObject(name).AddComponent<Arm>(); }
  engine::Object& Thing(const std::string& tag) {
    engine::Object& o = scene.CreateObject(tag);
    o.SetTag(tag);
    return o;
  }
  // Only `other` is filled in. It points at the caller's object and does not own it.
  static engine::Contact With(engine::Object& other) {
    engine::Contact c;
    c.other = &other;
    return c;
  }
  // The lists hold one entry per report, repeats included, so the number matters and not just the
  // presence.
  int Entries(const std::vector<Direction>& list, Direction d) const {
    return static_cast<int>(std::count(list.begin(), list.end(), d));
  }
  // One entry is enough to open the way, however many reports there were.
  bool Walkable(Direction d) const { return Entries(movement.suitableDirs(), d) > 0; }
};

TEST_F(ArmTest, FindsThePlayersMovementAndItsDirectionByName) {
  EXPECT_EQ(up.movement(), &movement);
  // The match is exact, case included: "up" and unknown names give Idle.
  const std::pair<const char*, Direction> names[] = {
      {"Up", Direction::Up},       {"Down", Direction::Down},    {"Left", Direction::Left},
      {"Right", Direction::Right}, {"Forward", Direction::Idle}, {"up", Direction::Idle}};
  for (const auto& [name, dir] : names)
    EXPECT_EQ(Probe(name).GetOwnerDir(), dir) << name;
}

TEST_F(ArmTest, ACellOverItsGroundTileCountsTwiceAndLeavingOneKeepsTheWayOpen) {
  engine::Object& cell = Thing("CollectibleWall");
  engine::Object& tile = Thing("Ground");
  up.OnTriggerBegin(With(cell));
  up.OnTriggerBegin(With(tile));
  EXPECT_EQ(up.numSuitableObjects(), 2);
  up.OnTriggerEnd(With(cell));
  // One of two walkable objects is left, so the end of the first contact must not close the way.
  EXPECT_EQ(up.numSuitableObjects(), 1);
  EXPECT_TRUE(Walkable(Direction::Up));
  up.OnTriggerEnd(With(tile));
  EXPECT_FALSE(Walkable(Direction::Up));
}

TEST_F(ArmTest, EveryEventReportsTheDirectionAgainWhatIsTouched) {
  engine::Object& tile = Thing("Ground");
  engine::Object& coin = Thing("Coin");
  up.OnTriggerBegin(With(tile));
  up.OnTriggerBegin(With(coin));  // counts nothing, but the way is reported once more
  up.OnTriggerEnd(With(coin));
  EXPECT_EQ(up.numSuitableObjects(), 1);
  // One entry each from the tile's begin, the coin's begin and the coin's end, since the tile was
  // touched throughout.
  EXPECT_EQ(Entries(movement.suitableDirs(), Direction::Up), 3);
  // A touch of something else with nothing walkable around reports the way closed.
  Arm& left = Probe("Left");
  left.OnTriggerBegin(With(coin));
  EXPECT_FALSE(Walkable(Direction::Left));
}

TEST_F(ArmTest, GapsAreReportedOncePerCellAndTakenBackWhenLeft) {
  engine::Object& a = Thing("ConsumableWall");
  engine::Object& b = Thing("ConsumableWall");
  up.OnTriggerBegin(With(a));
  up.OnTriggerBegin(With(b));
  // Unlike the walkable reports, these grow only with gaps, and each gap that leaves takes back
  // one.
  EXPECT_EQ(Entries(movement.consumableDirs(), Direction::Up), 2);
  EXPECT_TRUE(Walkable(Direction::Up));  // a gap is walkable; the material decides
  up.OnTriggerEnd(With(a));
  up.OnTriggerEnd(With(b));
  EXPECT_EQ(Entries(movement.consumableDirs(), Direction::Up), 0);
  EXPECT_EQ(up.numSuitableObjects(), 0);
}

TEST_F(ArmTest, ABridgedGapNoLongerCountsAsOneWhileItShrinksAway) {
  engine::Object& bridged = Thing("ConsumableWall");
  engine::Object& next = Thing("ConsumableWall");
  up.OnTriggerBegin(With(bridged));
  up.OnTriggerBegin(With(next));
  up.ForgetGap(bridged);
  EXPECT_EQ(Entries(movement.consumableDirs(), Direction::Up), 1);
  // Entries name a direction, not a gap, so a second removal would take the one that belongs to
  // `next`.
  up.ForgetGap(bridged);  // once only
  EXPECT_EQ(Entries(movement.consumableDirs(), Direction::Up), 1);
  // Its end later takes back nothing more: the next gap is still reported.
  up.OnTriggerEnd(With(bridged));
  EXPECT_EQ(Entries(movement.consumableDirs(), Direction::Up), 1);
  // Two contacts began and one has ended, which leaves one walkable object.
  EXPECT_EQ(up.numSuitableObjects(), 1);
}

TEST_F(ArmTest, TheLastWalkableObjectLeavingTakesBackEveryReport) {
  engine::Object* cells[] = {&Thing("Ground"), &Thing("CollectibleWall"), &Thing("ConsumableWall")};
  for (engine::Object* c : cells)
    up.OnTriggerBegin(With(*c));
  EXPECT_EQ(Entries(movement.suitableDirs(), Direction::Up), 3);
  up.OnTriggerEnd(With(*cells[0]));
  up.OnTriggerEnd(With(*cells[1]));
  // Three begins added three entries, and the first two ends added one each because something
  // walkable was still touched: 3 + 2 = 5.
  EXPECT_EQ(Entries(movement.suitableDirs(), Direction::Up), 5);
  up.OnTriggerEnd(With(*cells[2]));
  // With the count at zero all five entries go at once, not one per event.
  EXPECT_EQ(Entries(movement.suitableDirs(), Direction::Up), 0);
  EXPECT_EQ(Entries(movement.consumableDirs(), Direction::Up), 0);
}

}  // namespace
