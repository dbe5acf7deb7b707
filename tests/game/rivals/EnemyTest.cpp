// The chasing enemy in the rivals scene: its speed by size, how hard a hit throws it, its tries to
// stand up where there is no platform, and hiding below the ground until the player passes.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/core/Random.h"
#include "engine/core/Timers.h"
#include "engine/nav/NavSettings.h"
#include "engine/nav/NavWalkable.h"
#include "engine/physics/BoxCollider.h"
#include "support/RivalsScene.h"

namespace rivals_test {
namespace {

TEST(Enemy, ANormalEnemyRunsAt5AndABigOneAt3) {
  RivalsScene game;
  game.Settle();
  const struct {
    const char* name;
    bool big;
    float speed;
  } cases[] = {{"Chaser", false, 5.0f}, {"Brute", true, 3.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Enemy& e = game.enemy(c.name);
    EXPECT_EQ(e.isBig, c.big);
    ASSERT_NE(e.GetAgent(), nullptr);
    EXPECT_TRUE(e.GetAgent()->enabled());
    EXPECT_EQ(e.GetAgent()->speed(), c.speed);
  }
}

struct HitCase {
  friend void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.path << " energy " << c.energy << " at " << c.distance;
  }
  const char* path;
  float energy;
  float distance;  // from the player, in the direction (dx, dz)
  float dx, dz;
  // What the hit must use.
  float power;
  float k;
};

class AHit : public ::testing::TestWithParam<HitCase> {};

// The velocity change away from the player, the lift and the spin, each drawn from its range and
// scaled by the power (at least 0.4, 70 % of the energy for a big enemy) and by k = max(5, 30 -
// distance). The draws are replayed from a copy of the run's generator.
TEST_P(AHit, ThrowsTheEnemyAwayByItsPowerAndDistance) {
  const HitCase& c = GetParam();
  RivalsScene game;
  game.Settle();
  game.Swipe(Direction::Down);  // a cell down to the near wall: the run starts, the player stands
  game.RunFor(0.3);
  ASSERT_EQ(game.gameplay().state, SceneState::InGame);
  ASSERT_EQ(game.movement().moveDirection(), Direction::Idle);
  const engine::Vec3 player = game.position();
  engine::Object& o = game.Place(c.path, "Target", engine::Vec3(0.0f));
  const float lift = (c.path == std::string("Prefabs/Rivals/BigEnemy") ? 1.2f : 0.8f) - player.y;
  const float across = std::sqrt(c.distance * c.distance - lift * lift);
  const engine::Vec3 dir = glm::normalize(engine::Vec3(c.dx, 0.0f, c.dz));
  o.transform().SetPosition(player + dir * across + engine::Vec3(0.0f, lift, 0.0f));
  game.Frame();  // it sets itself up
  Enemy& e = *o.GetComponent<Enemy>();
  auto& body = *o.GetComponent<engine::RigidBody>();
  const engine::Vec3 at = o.transform().position();
  ASSERT_NEAR(glm::distance(at, game.position()), c.distance, 1e-3f);
  const engine::Vec3 before = body.velocity();

  engine::Random draws = game.engine().random();
  e.OnHit(c.energy);

  EXPECT_EQ(e.GetState(), EnemyState::GetHit);
  EXPECT_EQ(e.GetPointOfView(), 1000.0f);
  EXPECT_EQ(body.constraints(), engine::RigidBodyConstraints::None);
  const engine::Vec3 away = glm::normalize(at - game.position());
  const float push = c.k * draws.Range(7.0f, 9.0f) * c.power;
  const float up = c.k * draws.Range(2.0f, 5.0f) * c.power;
  const engine::Vec3 expected = before + away * push + engine::Vec3(0.0f, up, 0.0f);
  const engine::Vec3 v = body.velocity();
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(v[i], expected[i], 1e-3f * (1.0f + std::fabs(expected[i]))) << "axis " << i;
  const engine::Vec3 spin = body.angularVelocity();
  for (int i = 0; i < 3; ++i) {
    const float s = c.power * c.k * draws.Range(0.3f, 0.8f);
    EXPECT_NEAR(spin[i], s, 1e-3f * (1.0f + s)) << "spin axis " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Enemy, AHit,
    ::testing::Values(HitCase{"Prefabs/Rivals/Enemy", 0.2f, 10.0f, -1, 0, 0.4f, 20.0f},
                      HitCase{"Prefabs/Rivals/BigEnemy", 2.0f, 10.0f, -1, 0, 1.4f, 20.0f},
                      HitCase{"Prefabs/Rivals/Enemy", 1.0f, 28.0f, 1, 0, 1.0f, 5.0f},
                      HitCase{"Prefabs/Rivals/BigEnemy", 0.5f, 28.0f, 1, 0, 0.4f, 5.0f}));

// Knocked onto ground that is no platform, it tries to stand up 2 s after the hit and again at 3, 4
// and 5 s, and then lies there for good.
TEST(Enemy, WithNoPlatformUnderItTriesToStandUpThreeTimesMoreAndGivesUp) {
  RivalsScene game;
  game.Settle();
  // A wide slab of walkable ground far from the arena, not tagged "Platform".
  engine::Object& slab = game.scene().CreateObject("Slab", game.gameplay().GetWorld());
  slab.transform().SetPosition(engine::Vec3(-100.0f, -0.5f, 6.0f));
  slab.AddComponent<engine::BoxCollider>().SetSize(engine::Vec3(60.0f, 1.0f, 60.0f));
  slab.AddComponent<engine::NavWalkable>();
  game.scene().FindComponent<engine::NavSettings>()->Rebake();
  engine::Object& o = game.Place("Prefabs/Rivals/Enemy", "Fallen", engine::Vec3(-100.0f, 0.8f, 6.0f));
  game.Frames(2);
  Enemy& fallen = *o.GetComponent<Enemy>();
  ASSERT_FALSE(fallen.IsOnPlatform());
  const double hitAt = game.engine().time().time;
  fallen.OnHit(0.4f);
  const struct {
    double after;
    int tries;
    bool waiting;  // another try is due
  } samples[] = {{1.9, 0, true}, {2.1, 1, true},  {3.1, 2, true},
                 {4.1, 3, true}, {5.1, 3, false}, {8.0, 3, false}};
  for (const auto& s : samples) {
    game.RunUntil([&] { return game.engine().time().time >= hitAt + s.after; }, 10.0);
    SCOPED_TRACE(s.after);
    EXPECT_EQ(fallen.GetGetUpTryCounter(), s.tries);
    EXPECT_EQ(game.engine().timers().IsInvoking(fallen, "TryToStandUp"), s.waiting);
    EXPECT_EQ(fallen.GetState(), EnemyState::GetHit);
  }
  EXPECT_GT(o.transform().position().y, 0.0f);  // it lies on the slab
  EXPECT_EQ(game.ErrorsText(), "");
}

// The lurker waits 10 units below the ground, kinematic, until the player crosses the yellow
// line; then it rises over a second and comes for the player.
TEST(Enemy, AHiddenEnemyRisesWhenThePlayerCrossesTheLineAndThenChases) {
  RivalsScene game;
  game.Settle();
  Enemy& lurker = game.enemy("Lurker");
  auto& body = *lurker.object().GetComponent<engine::RigidBody>();
  const engine::Vec3 hidden = lurker.transform().position();
  EXPECT_NEAR(hidden.y, 0.8f - 10.0f, 1e-4f);
  EXPECT_TRUE(body.isKinematic());

  game.Swipe(Direction::Up);  // up the middle, over the line at x = 9
  ASSERT_TRUE(game.RunUntil([&] { return game.position().x > 9.5f; }, 3.0));
  ASSERT_TRUE(game.RunUntil([&] { return lurker.GetState() != EnemyState::Disabled; }, 2.0));
  EXPECT_NEAR(lurker.transform().position().y, hidden.y + 10.5f, 0.05f);
  EXPECT_FALSE(body.isKinematic());
  ASSERT_TRUE(game.RunUntil([&] { return lurker.GetState() == EnemyState::Attack; }, 0.5));
  const float from = game.DistanceToPlayer(lurker.object());
  game.RunFor(1.0);
  EXPECT_LT(game.DistanceToPlayer(lurker.object()), from - 2.0f);
  EXPECT_EQ(game.ErrorsText(), "");
}

}  // namespace
}  // namespace rivals_test
