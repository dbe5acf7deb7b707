// The chasing enemy in the rivals scene: its speed by size, how hard a hit throws it, its tries to
// stand up where there is no platform, and hiding below the ground until the player passes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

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
  ASSERT_FALSE(fallen.isOnPlatform());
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

// An enemy off the mesh, beyond the field's edge and within sight of the player: its agent
// cannot carry it there, so it falls as a body does, onto a ledge or out of the world, and nothing
// is reported (leaving the mesh is play, not a fault of the content).
TEST(Enemy, OffTheMeshItFallsOrStandsAsABodyDoes) {
  const struct {
    const char* name;
    bool ledge;  // a platform under it that is not on the mesh
  } cases[] = {{"OverALedge", true}, {"OverNothing", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RivalsScene game;
    game.Settle();
    game.Swipe(Direction::Down);
    game.RunFor(0.3);
    const engine::Vec3 beyond(-27.0f, 0.0f, 6.0f);  // the field ends at x = -25
    if (c.ledge) {
      engine::Object& ledge = game.scene().CreateObject("Ledge", game.gameplay().GetWorld());
      ledge.SetTag("Platform");
      ledge.transform().SetPosition(beyond - engine::Vec3(0.0f, 0.5f, 0.0f));
      ledge.AddComponent<engine::BoxCollider>().SetSize(engine::Vec3(3.0f, 1.0f, 3.0f));
    }
    // Set up on the field out of sight, then thrown beyond its edge, as a hit would.
    engine::Object& o = game.Place("Prefabs/Rivals/Enemy", "Astray", engine::Vec3(-24.0f, 0.8f, 29.0f));
    const engine::Handle<Enemy> astray(o.GetComponent<Enemy>());
    game.Frames(3);
    ASSERT_EQ(astray->GetState(), EnemyState::Idle);
    o.transform().SetPosition(beyond + engine::Vec3(0.0f, 2.0f, 0.0f));
    ASSERT_LT(game.DistanceToPlayer(o), 30.0f);
    ASSERT_TRUE(game.RunUntil([&] { return astray->GetState() == EnemyState::Attack; }, 0.5));
    game.RunUntil([&] { return !astray.isAlive(); }, 4.0);
    if (c.ledge) {
      ASSERT_TRUE(astray.isAlive());
      EXPECT_NEAR(o.transform().position().y, 0.8f, 0.1f);  // standing on the ledge
      EXPECT_TRUE(astray->isOnPlatform());
      EXPECT_EQ(astray->GetState(), EnemyState::Attack);
      EXPECT_FALSE(astray->AgentMovesEnemy());
    } else {
      EXPECT_FALSE(astray.isAlive()) << "fell below -30 and was destroyed";
    }
    EXPECT_EQ(game.ErrorsText(), "");
  }
}

// The player stands at the near wall while the chaser comes, then runs right, into the corner past
// the first pillar (x 5.5 to 7.5, z 2.5 to 4.5), while the chaser is on its way: the chaser's
// destination moves across the mesh, and it comes round the pillar through the lane beside the
// wall. Its agent steers as a bare crowd agent would on the same mesh, at its full 5 units a second
// (4.8 in the lane's bend), until it slows down at the player's feet.
TEST(Enemy, AChaserKeepsItsSpeedRoundAPillar) {
  RivalsScene game;
  game.Settle();
  game.Swipe(Direction::Down);
  Enemy& chaser = game.enemy("Chaser");
  ASSERT_TRUE(game.RunUntil([&] { return chaser.GetState() == EnemyState::Attack; }, 2.0));
  ASSERT_TRUE(game.RunUntil([&] { return chaser.transform().position().x < 14.0f; }, 2.0));
  game.Swipe(Direction::Right);
  std::vector<engine::Vec3> path;  // one place a frame; 6 frames are 5 physics steps, 0.1 s
  bool upToSpeed = false, besideThePillar = false;
  float slowest = 1e9f;
  while (game.DistanceToPlayer(chaser.object()) > 3.0f && path.size() < 600) {
    game.Frame();
    path.push_back(chaser.transform().position());
    const engine::Vec3 p = path.back();
    besideThePillar = besideThePillar || (p.x > 5.5f && p.x < 7.5f && p.z < 2.5f);
    if (path.size() < 7) continue;
    const engine::Vec3 q = path[path.size() - 7];
    const float speed = glm::distance(glm::vec2(p.x, p.z), glm::vec2(q.x, q.z)) / 0.1f;
    upToSpeed = upToSpeed || speed > 4.5f;
    if (upToSpeed) slowest = std::min(slowest, speed);
    if (getenv("TRACE"))
      printf("(%.2f %.2f) %.2f d %.2f\n", p.x, p.z, speed, game.DistanceToPlayer(chaser.object()));
  }
  ASSERT_TRUE(upToSpeed);
  EXPECT_TRUE(besideThePillar) << "it came round the pillar";
  EXPECT_GT(slowest, 4.5f);
  EXPECT_EQ(game.ErrorsText(), "");
}

// The arena on a field of 1000 x 1000 units with cells of 0.5 (within the grid's limit), the brute
// alone: the player runs up the middle, and the brute comes round the outside of the far wall to
// the gap in the side wall. The path to a player it cannot reach is long on so large a mesh, and
// the crowd once came back with one that moved the brute 500 units in a step; now no step takes it
// farther than its speed allows.
TEST(Enemy, OnALargeFieldNoStepTakesAnEnemyFartherThanItsSpeedAllows) {
  RivalsScene game;
  game.Settle();
  game.scene().Destroy(game.Named("Chaser"));
  game.scene().Destroy(game.Named("Lurker"));
  game.Named("Field").GetComponent<engine::BoxCollider>()->SetSize(engine::Vec3(1000.0f, 1.0f, 1000.0f));
  auto& navigation = *game.scene().FindComponent<engine::NavSettings>();
  engine::NavBakeSettings settings = navigation.settings();
  settings.cellSize = 0.5f;
  navigation.SetSettings(settings);
  navigation.Rebake();
  ASSERT_TRUE(game.RunUntil([&] { return game.engine().time().time >= 0.45; }, 1.0));
  game.Swipe(Direction::Up);
  Enemy& brute = game.enemy("Brute");
  const float most = brute.GetAgent()->speed() * 0.02f * 1.01f + 1e-4f;  // a frame holds one step at most
  engine::Vec3 last = brute.transform().position();
  float farthest = 0.0f, walked = 0.0f;
  for (int i = 0; i < 60 * 10 && game.gameplay().state == SceneState::InGame; ++i) {
    game.Frame();
    const engine::Vec3 p = brute.transform().position();
    const float step = glm::distance(glm::vec2(p.x, p.z), glm::vec2(last.x, last.z));
    farthest = std::max(farthest, step);
    walked += step;
    last = p;
  }
  EXPECT_GT(walked, 10.0f) << "it came for the player";
  EXPECT_LE(farthest, most);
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
