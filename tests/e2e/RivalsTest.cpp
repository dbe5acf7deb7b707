// The rivals scene end to end, headless, driven by swipes as a player makes them: standing still
// is deadly, leaving reach in time is not, a knocked-away enemy gets up and comes again, and the
// run report tells what the rivals are doing.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/canvas/RectTransform.h"
#include "game/PlayerPreferences.h"
#include "support/Process.h"
#include "support/RivalsScene.h"

namespace rivals_test {
namespace {

constexpr float HitDistance = 2.0f;

// Starts the run with a swipe into the near wall: one cell down, and the player stands.
void StartStanding(RivalsScene& game) {
  game.Settle();
  game.Swipe(Direction::Down);
  game.RunFor(0.3);
  ASSERT_EQ(game.gameplay().state, SceneState::InGame);
  ASSERT_EQ(game.movement().moveDirection(), Direction::Idle);
}

void Tap(RivalsScene& game, const std::string& path) {
  engine::Object* o = game.scene().FindWithTag("GUIManager")->FindPath(path);
  ASSERT_NE(o, nullptr) << path;
  const engine::Rect r = o->GetComponent<engine::RectTransform>()->ScreenRect();
  const engine::Vec2 at(r.x + r.width / 2, r.y + r.height / 2);
  game.Frame([&](engine::Input& in) { in.PressMouse(0, at); });
  game.Frame([&](engine::Input& in) { in.ReleaseMouse(0, at); });
}

TEST(Rivals, StandingStillTheChaserKillsThePlayerAndTheFailureScreenRebuildsTheArena) {
  RivalsScene game;
  StartStanding(game);
  GameplayManager& gm = game.gameplay();
  Enemy& chaser = game.enemy("Chaser");
  ASSERT_TRUE(game.RunUntil([&] { return gm.state != SceneState::InGame; }, 15.0));
  EXPECT_EQ(gm.state, SceneState::DeadStage);
  EXPECT_LT(game.DistanceToPlayer(chaser.object()), HitDistance);
  EXPECT_EQ(chaser.GetState(), EnemyState::Attack);

  // While the player lies dead no enemy chases or falls: not the chaser, with the body carried off
  // out of its reach, nor the brute, lifted off the ground.
  game.player().transform().SetPosition(game.position() + engine::Vec3(0.0f, 0.0f, 5.0f));
  Enemy& brute = game.enemy("Brute");
  brute.transform().SetPosition(brute.transform().position() + engine::Vec3(0.0f, 3.0f, 0.0f));
  game.Frames(2);
  const engine::Vec3 chaserAt = chaser.transform().position();
  const engine::Vec3 bruteAt = brute.transform().position();
  game.RunFor(1.0);
  EXPECT_LT(glm::distance(chaser.transform().position(), chaserAt), 0.5f);  // chasing, it would cover 5
  EXPECT_LT(glm::distance(brute.transform().position(), bruteAt), 0.05f);
  EXPECT_FALSE(brute.isOnPlatform());
  EXPECT_EQ(gm.state, SceneState::DeadStage);

  ASSERT_TRUE(game.RunUntil(
      [&] { return game.ui().guiActiveState == UI::UIState::FailLevel && game.ui().buttonsArmed(); }, 5.0));
  const std::size_t bakes = game.engine().GetModule<engine::NavWorld>().recastRuns();
  Tap(game, "LevelFailedSection/ButtonRewarded");
  EXPECT_EQ(game.prefs().GetInt(PlayerPreferences::LOSE_COUNT, 0), 1);
  EXPECT_EQ(game.prefs().GetInt(PlayerPreferences::LEVEL, 1), 1);

  // The arena stands again, with every rival back where it began.
  ASSERT_TRUE(game.RunUntil([&] { return gm.GetPlayer() != nullptr; }, 2.0));
  game.Frames(2);
  EXPECT_EQ(gm.state, SceneState::MainMenu);
  EXPECT_NEAR(game.position().x, 2.0f, 1e-4f);
  EXPECT_NEAR(game.position().z, 6.0f, 1e-4f);
  EXPECT_EQ(game.scene().FindComponents<Enemy>().size(), 3u);
  EXPECT_EQ(game.enemy("Lurker").GetState(), EnemyState::Disabled);
  EXPECT_NE(&game.enemy("Chaser"), &chaser);
  // The same arena again: its mesh is a copy of the last one, not a bake that stalls the menu.
  EXPECT_TRUE(game.engine().GetModule<engine::NavWorld>().hasMesh());
  EXPECT_EQ(game.engine().GetModule<engine::NavWorld>().recastRuns(), bakes);
  EXPECT_EQ(game.ErrorsText(), "");
}

// Up the middle: over the line, so that the lurker rises, and into the brute's sight; whoever
// gets there first kills the player, and from then on no enemy moves, not even one whose agent
// was carrying it towards the player.
TEST(Rivals, NothingOfAnEnemyMovesWhileThePlayerLiesDead) {
  RivalsScene game;
  game.Settle();
  ASSERT_TRUE(game.RunUntil([&] { return game.engine().time().time >= 0.45; }, 1.0));
  game.Swipe(Direction::Up);
  GameplayManager& gm = game.gameplay();
  ASSERT_TRUE(game.RunUntil([&] { return gm.state == SceneState::DeadStage; }, 15.0));
  const char* names[] = {"Chaser", "Brute", "Lurker"};
  engine::Vec3 at[3];
  engine::Quat turned[3];
  int carried = 0;
  for (int i = 0; i < 3; ++i) {
    const Enemy& e = game.enemy(names[i]);
    at[i] = e.transform().position();
    turned[i] = e.transform().rotation();
    if (e.AgentMovesEnemy() && e.GetAgent()->hasDestination()) ++carried;
  }
  ASSERT_GE(carried, 1) << "an enemy was walking when the player died";
  game.RunFor(1.5);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    const Enemy& e = game.enemy(names[i]);
    const engine::Vec3 p = e.transform().position();
    EXPECT_LT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(at[i].x, at[i].z)), 1e-3f);
    EXPECT_LT(std::fabs(p.y - at[i].y), 0.1f);  // a body settling on the ground, no more
    EXPECT_GT(std::fabs(glm::dot(e.transform().rotation(), turned[i])), 0.99999f);
    EXPECT_FALSE(e.AgentMovesEnemy());
  }
  EXPECT_EQ(gm.state, SceneState::DeadStage);
  EXPECT_EQ(game.ErrorsText(), "");
}

// Enemies may chase while the main menu shows, but none starts within reach of the start: the
// chaser waits below the ground until the run starts, and the brute stands beyond its sight. A
// player who waits on the menu lives through the first swipe.
TEST(Rivals, APlayerWaitingOnTheMenuIsNeverWithinReach) {
  RivalsScene game;
  game.Settle();
  float nearest = 1e9f;
  for (int i = 0; i < static_cast<int>(10.0 / RivalsScene::FrameTime); ++i) {
    game.Frame();
    for (const Enemy* e : game.scene().FindComponents<Enemy>())
      nearest = std::min(nearest, game.DistanceToPlayer(e->object()));
  }
  EXPECT_EQ(game.gameplay().state, SceneState::MainMenu);
  EXPECT_GT(nearest, 2.0f * HitDistance);
  game.Swipe(Direction::Down);
  game.RunFor(1.5);
  EXPECT_EQ(game.gameplay().state, SceneState::InGame);
  EXPECT_EQ(game.enemy("Chaser").GetState(), EnemyState::Attack);  // risen, and coming
}

TEST(Rivals, LeavingReachBeforeTheSecondIsOverSurvivesTheStrike) {
  RivalsScene game;
  StartStanding(game);
  Enemy& chaser = game.enemy("Chaser");
  ASSERT_TRUE(game.RunUntil([&] { return game.DistanceToPlayer(chaser.object()) < HitDistance; }, 10.0));
  game.Frames(6);  // a tenth of a second in reach: strikes are due
  ASSERT_LT(game.DistanceToPlayer(chaser.object()), HitDistance);
  // Sideways, away from it (the near wall is behind the player), and on along the side wall: a
  // chaser at full speed would be back within reach of a player who stopped at the wall before the
  // second is over.
  game.Swipe(chaser.transform().position().z < game.position().z ? Direction::Left : Direction::Right);
  ASSERT_NE(game.movement().moveDirection(), Direction::Idle);
  ASSERT_TRUE(game.RunUntil([&] { return game.movement().moveDirection() == Direction::Idle; }, 1.0));
  game.Swipe(Direction::Up);
  // Every strike due from the time in reach has been checked by then, and found no one.
  game.RunFor(0.8);
  EXPECT_EQ(game.gameplay().state, SceneState::InGame);
  EXPECT_EQ(chaser.GetState(), EnemyState::Attack);
}

// Knocked away, the enemy flies off, lands on the field, gets up two seconds later without
// jumping back to where it was hit, and with its sight now unlimited comes straight for the player.
TEST(Rivals, AHitKnocksTheEnemyAwayAndOnceUpItChasesAtOnce) {
  RivalsScene game;
  StartStanding(game);
  Enemy& chaser = game.enemy("Chaser");
  // It rises for a second from the start of the run, then comes for the player.
  ASSERT_TRUE(game.RunUntil([&] { return chaser.GetState() == EnemyState::Attack; }, 2.0));
  game.RunFor(0.5);
  const engine::Vec3 hitAt = chaser.transform().position();
  const double t0 = game.engine().time().time;
  chaser.OnHit(0.5f);
  EXPECT_EQ(chaser.GetState(), EnemyState::GetHit);

  float farthest = 0.0f;
  float biggestJump = 0.0f;
  engine::Vec3 last = hitAt;
  double upAt = -1.0;
  double chasingAt = -1.0;
  const engine::Handle<Enemy> alive(&chaser);
  while (game.engine().time().time < t0 + 5.0) {
    game.Frame();
    ASSERT_TRUE(alive.isAlive()) << "it fell off the world";
    const engine::Vec3 at = chaser.transform().position();
    farthest = std::max(farthest, glm::distance(at, hitAt));
    if (upAt > 0.0) biggestJump = std::max(biggestJump, glm::distance(at, last));
    last = at;
    const double now = game.engine().time().time;
    // Up again: standing (Idle), or already chasing when its sight was checked in the same frame.
    if (upAt < 0.0 && chaser.GetState() != EnemyState::GetHit) {
      upAt = now;
      EXPECT_TRUE(chaser.isOnPlatform());
      EXPECT_GT(at.y, 0.0f);
    }
    if (chasingAt < 0.0 && chaser.GetState() == EnemyState::Attack) chasingAt = now;
  }
  EXPECT_GT(farthest, 5.0f);
  ASSERT_GT(upAt, 0.0) << "it never stood up";
  EXPECT_GE(upAt - t0, 2.3 - 1e-6);  // the try at 2 s, then 0.3 to 0.5 s of getting up
  EXPECT_LE(upAt - t0, 2.55);
  ASSERT_GT(chasingAt, 0.0);
  EXPECT_LE(chasingAt - upAt, 1.0 / 60.0 + 1e-6);  // the next frame: it sees the player from anywhere
  EXPECT_EQ(chaser.GetPointOfView(), 1000.0f);
  EXPECT_LT(biggestJump, 0.5f);
  EXPECT_TRUE(chaser.GetAgent()->updatePosition());
  EXPECT_EQ(game.ErrorsText(), "");
}

// Rolling into an enemy with material in the roll knocks it away.
TEST(Rivals, RollingIntoAnEnemyKnocksItAway) {
  RivalsScene game;
  StartStanding(game);
  Enemy& chaser = game.enemy("Chaser");
  ASSERT_TRUE(game.RunUntil([&] { return game.DistanceToPlayer(chaser.object()) < HitDistance; }, 10.0));
  const engine::Vec3 d = chaser.transform().position() - game.position();
  const Direction towards = std::fabs(d.x) > std::fabs(d.z) ? (d.x > 0 ? Direction::Up : Direction::Down)
                                                            : (d.z > 0 ? Direction::Left : Direction::Right);
  ASSERT_GT(game.gameplay().length(), 0);
  game.Swipe(towards);
  ASSERT_TRUE(game.RunUntil([&] { return chaser.GetState() == EnemyState::GetHit; }, 0.5));
  game.RunFor(0.5);
  EXPECT_GT(game.DistanceToPlayer(chaser.object()), 4.0f);
  EXPECT_EQ(game.gameplay().state, SceneState::InGame);
}

// The game itself, with a replay in which the player stands still: the failure screen comes, and
// the report's rivals section tells each rival's state, heading, target and name.
TEST(Rivals, TheReportTellsWhatTheRivalsDo) {
  testing_support::TempDir dir("rivals-cli");
  testing_support::WriteFile(dir / "still.replay",
                             "{\"t\": 0.6, \"swipe\": \"Down\"}\n{\"t\": 12, \"end\": true}\n");
  const auto r = testing_support::RunProcess({ROLLBRIDGE_EXE, "--headless", "--scene", "Rivals", "--replay",
                                              dir / "still.replay", "--data-dir", dir / "data", "--report",
                                              dir / "report.json", "--strict"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto j = nlohmann::json::parse(testing_support::ReadFile(dir / "report.json"));
  EXPECT_EQ(j["run"]["state"], "DeadStage");
  EXPECT_EQ(j["ui"]["guiActiveState"], "FailLevel");
  const auto& rivals = j["rivals"];
  ASSERT_EQ(rivals["enemies"].size(), 3u);
  std::map<std::string, std::string> states;
  for (const auto& e : rivals["enemies"]) {
    states[e["object"]] = e["state"];
    EXPECT_EQ(e["target"], "Player");
    EXPECT_TRUE(e["name"].is_string());
  }
  EXPECT_EQ(states, (std::map<std::string, std::string>{
                        {"Chaser", "Attack"}, {"Brute", "Idle"}, {"Lurker", "Disabled"}}));
  ASSERT_EQ(rivals["bots"].size(), 2u);
  for (const auto& b : rivals["bots"]) {
    const float heading = b["heading"];
    EXPECT_GE(heading, 0.0f);
    EXPECT_LT(heading, 360.0f);
    EXPECT_EQ(b["target"], "Finish");  // they have raced down the course by then
  }
  for (const auto& w : rivals["weapons"])
    EXPECT_TRUE(w["state"] == "LANDED" || w["state"] == "FLYING" || w["state"] == "DROPPED") << w.dump();
  std::set<std::string> names;
  for (const auto& n : rivals["names"])
    names.insert(n);
  EXPECT_EQ(names.size(), 5u);

  // The main scene has no rivals and says nothing of them.
  const auto main = testing_support::RunProcess({ROLLBRIDGE_EXE, "--headless", "--seconds", "0.5",
                                                 "--data-dir", dir / "data2", "--report", dir / "main.json"});
  ASSERT_EQ(main.exitCode, 0) << main.err;
  EXPECT_FALSE(nlohmann::json::parse(testing_support::ReadFile(dir / "main.json")).contains("rivals"));
}

}  // namespace
}  // namespace rivals_test
