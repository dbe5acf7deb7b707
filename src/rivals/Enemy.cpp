/*
 * Moves an enemy by two means that take turns: the navigation agent carries it during a chase, and
 * the rigid body moves it when it is thrown or falls. OnTick turns Idle into Attack, and
 * OnPhysicsStep runs the chase. OnHit switches to GetHit until TryToStandUp and StoodUp lead back
 * to Idle, while Hide and Reveal pass through Disabled. The agent must be detached before the body
 * takes over, and must be given the enemy's current place before it carries it again. Delayed
 * steps hold a handle, because the enemy may be destroyed before they run.
 */
#include "rivals/Enemy.h"

#include <algorithm>
#include <cmath>

#include "character/CharAnimator.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/RigidBody.h"
#include "engine/resources/FieldReader.h"
#include "game/GameplayManager.h"
#include "presentation/AnimationManager.h"
#include "rivals/Heading.h"

namespace {

// Below this height an enemy has fallen off the world.
constexpr float FallOutHeight = -30.0f;
constexpr float HiddenDepth = 10.0f;
// Half a unit more than HiddenDepth: an enemy hidden from height 2 goes to -8 and comes back up to
// 2.5.
constexpr float RevealRise = 10.5f;
constexpr float RevealSeconds = 1.0f;
constexpr float StrikeCheckSeconds = 1.0f;
constexpr float FirstStandUpSeconds = 2.0f;
constexpr float RetryStandUpSeconds = 1.0f;
constexpr int StandUpRetries = 2;  // tries again while the counter is at most this
constexpr float TurnRate = 20.0f;  // of the way to the heading per second of physics

}  // namespace

const char* EnemyStateName(EnemyState state) {
  switch (state) {
    case EnemyState::Disabled:
      return "Disabled";
    case EnemyState::Idle:
      return "Idle";
    case EnemyState::Attack:
      return "Attack";
    case EnemyState::GetHit:
      return "GetHit";
  }
  return "?";
}

engine::Object* Enemy::GetTarget() const {
  return target.Get();
}

engine::NavAgent* Enemy::GetAgent() const {
  return agent.Get();
}

void Enemy::ReadFields(engine::FieldReader& reader) {
  isBig = reader.GetBool("isBig", isBig);
}

void Enemy::OnStart() {
  // Hide may have run the set-up already, when content hid the enemy before its second phase.
  if (!rigidbody.isAlive()) SetUp();
}

// Finds everything the other methods rely on and throws when a part is missing. A live rigidbody
// handle is what marks the set-up as done for OnStart and Hide.
void Enemy::SetUp() {
  engine::Scene& s = scene();
  sceneManager = &s.RequireWithTag<GameplayManager>("SceneManager");
  animManager = &s.RequireWithTag<AnimationManager>("AnimationManager");
  auto* own = object().GetComponent<CharAnimator>();
  if (own == nullptr) throw engine::Error(object().name() + ": an enemy needs a CharAnimator on its object");
  animator = own;
  own->SetUp(object().GetComponentInChildren<engine::Animator>());
  auto* body = object().GetComponent<engine::RigidBody>();
  if (body == nullptr) throw engine::Error(object().name() + ": an enemy needs a RigidBody on its object");
  rigidbody = body;
  engine::Object* player = s.FindWithTag("Player");
  if (player == nullptr)
    throw engine::Error(object().name() + ": no object tagged \"Player\" for the enemy to chase");
  target = player;

  rotation = transform().localEulerAngles().y;

  auto* nav = object().GetComponent<engine::NavAgent>();
  if (nav == nullptr) throw engine::Error(object().name() + ": an enemy needs a NavAgent on its object");
  agent = nav;
  nav->SetEnabled(true);
  // The speed is set only here, so isBig has to be settled before set-up; a later change affects
  // only how hard a hit throws.
  nav->SetSpeed(isBig ? bigEnemyMoveSpeed : moveSpeed);
  // Starts detached, so the agent moves nothing until Chase attaches it.
  DetachAgent();
}

void Enemy::DetachAgent() {
  engine::NavAgent& a = agent.Require("navigation agent of the enemy");
  a.SetUpdatePosition(false);
  a.SetUpdateRotation(false);
  a.SetUpdateUpAxis(false);
  const engine::Vec3 here = transform().position();
  if (a.IsOnNavMeshAt(here)) {
    a.SetNextPosition(here);
  } else if (a.isOnNavMesh()) {
    // Off the mesh (knocked off the field): the agent has nowhere to take the enemy's place, so it
    // waits where it was instead of walking on to the last destination.
    a.ResetPath();
  }
}

void Enemy::AttachAgent() {
  engine::NavAgent& a = agent.Require("navigation agent of the enemy");
  // Where the enemy stands now, not where the agent was left: a body that was thrown, pushed or
  // raised since must not jump back. Off the mesh the agent stays detached, and the enemy falls
  // or stands as a body does until it is back on the mesh.
  const engine::Vec3 here = transform().position();
  if (!a.IsOnNavMeshAt(here)) return;
  // The place must be handed over before updating is switched on, or the agent would pull the
  // enemy to its own old position.
  a.SetNextPosition(here);
  a.SetUpdatePosition(true);
  a.SetUpdateRotation(true);
  a.SetUpdateUpAxis(true);
}

// Also decides who handles falling: while this is true, OnPhysicsStep adds no downward push.
bool Enemy::AgentMovesEnemy() const {
  const engine::NavAgent* a = agent.Get();
  return a != nullptr && a->isActiveAndEnabled() && a->updatePosition() && a->isOnNavMesh();
}

// Runs every physics step of the dead stage; the two checks leave nothing to do after the first
// time.
void Enemy::HoldStill() {
  engine::NavAgent* a = agent.Get();
  if (a == nullptr) return;
  if (a->hasDestination()) a->ResetPath();
  if (a->updatePosition()) DetachAgent();
}

float Enemy::DistanceToTarget() const {
  return glm::distance(transform().position(), target.Require("enemy's target").transform().position());
}

// Only an idle enemy looks out for the player. Distance never turns Attack back into Idle, so a
// player who gets away is still chased.
void Enemy::OnTick() {
  if (state != EnemyState::Idle || !target.isAlive()) return;
  if (DistanceToTarget() < pointOfView) state = EnemyState::Attack;
}

void Enemy::OnPhysicsStep() {
  if (!rigidbody.isAlive()) return;
  // The return also skips the downward push and the fall-out check below.
  if (sceneManager.Require("GameplayManager of the enemy").state == SceneState::DeadStage) {
    HoldStill();
    return;
  }
  if (state == EnemyState::Attack && target.isAlive()) Chase();
  if (!isOnPlatform_ && !AgentMovesEnemy()) {
    // VelocityChange ignores mass and step length, so gravity is a speed added per step: four
    // steps make 10 units per second.
    rigidbody->AddForce(engine::Vec3(0.0f, -gravity, 0.0f), engine::ForceMode::VelocityChange);
  }
  if (transform().position().y < FallOutHeight) scene().Destroy(object());
}

void Enemy::Chase() {
  const engine::Vec3 to = target->transform().position();
  rotation = HeadingTowards(transform().position(), to);
  const float step = engine().time().fixedDeltaTime;
  // Turns a share of the way each step: with a step of 0.02 s that is 0.4 of the remaining turn,
  // so it slows as it nears the heading.
  transform().SetRotation(engine::Nlerp(transform().rotation(), UprightRotation(rotation), TurnRate * step));

  if (DistanceToTarget() < hitDistance) {
    // In reach the agent lets go, so the enemy stops walking while the strike is pending.
    DetachAgent();
    const engine::Handle<Enemy> self(this);
    animManager.Require("AnimationManager of the enemy").RunAfterSomeTime(StrikeCheckSeconds, [self] {
      if (Enemy* e = self.Get()) e->CheckStrike();
    });
    return;
  }
  // AttachAgent does nothing off the mesh, hence the second test: a destination is set only when
  // the agent really carries the enemy.
  if (!AgentMovesEnemy()) AttachAgent();
  if (AgentMovesEnemy()) agent->SetDestination(to);
}

// Measures again, so a player who has moved out of hitDistance during the delay survives.
void Enemy::CheckStrike() {
  if (!target.isAlive()) return;
  if (DistanceToTarget() < hitDistance) sceneManager.Require("GameplayManager of the enemy").Die();
}

void Enemy::OnHit(float energy) {
  pointOfView = 1000.0f;  // once standing again it sees the player from anywhere
  // Comes before the forces, since an attached agent would go on placing the enemy and work
  // against the throw.
  DetachAgent();
  state = EnemyState::GetHit;
  engine::RigidBody& body = rigidbody.Require("rigid body of the enemy");
  // Frees all axes so that the body can tumble; StoodUp freezes x and z again.
  body.SetConstraints(engine::RigidBodyConstraints::None);

  const engine::Vec3 from = target.Require("enemy's target").transform().position();
  const engine::Vec3 at = transform().position();
  const engine::Vec3 away = at - from;
  const float dist = glm::length(away);
  // At zero distance there is no direction to divide out: the push away becomes zero and only the
  // lift remains.
  const engine::Vec3 d = dist > 0.0f ? away / dist : engine::Vec3(0.0f);
  // A big enemy takes 0.7 of the energy: 1 becomes 0.7, while 0.5 would give 0.35 and is raised to
  // 0.4.
  const float power = std::max(0.4f, isBig ? 0.7f * energy : energy);
  // Closer hits throw harder: 25 at distance 5, falling to a floor of 5 from distance 25 on.
  const float k = std::max(5.0f, 30.0f - dist);
  engine::Random& random = engine().random();
  // At distance 10 with power 1, k is 20: the push away is 140 to 180 and the lift 40 to 100.
  body.AddForce(d * k * random.Range(7.0f, 9.0f) * power, engine::ForceMode::VelocityChange);
  body.AddForce(engine::Vec3(0.0f, 1.0f, 0.0f) * k * random.Range(2.0f, 5.0f) * power,
                engine::ForceMode::VelocityChange);
  // Drawn one by one into locals because C++ leaves the order of evaluating arguments open; this
  // keeps the sequence of random draws fixed.
  const float spinX = power * k * random.Range(0.3f, 0.8f);
  const float spinY = power * k * random.Range(0.3f, 0.8f);
  const float spinZ = power * k * random.Range(0.3f, 0.8f);
  body.AddTorque(engine::Vec3(spinX, spinY, spinZ), engine::ForceMode::VelocityChange);
  // The timer finds the method by this text, so a rename must change it here and in the retry as
  // well.
  engine().timers().Invoke(*this, "TryToStandUp", FirstStandUpSeconds);
}

void Enemy::TryToStandUp() {
  engine::RigidBody* body = rigidbody.Get();
  if (body == nullptr) return;
  // Both are required: contact with a platform and a height above 0. Otherwise the try counts as
  // failed.
  if (isOnPlatform_ && transform().position().y > 0.0f) {
    const float d = engine().random().Range(0.3f, 0.5f);
    // Leftover spin would work against the levelling that starts next.
    body->SetAngularVelocity(engine::Vec3(0.0f));
    AnimationManager& anim = animManager.Require("AnimationManager of the enemy");
    anim.AnimateRotation(&object(), engine::Vec3(0.0f), d);
    const engine::Handle<Enemy> self(this);
    // Runs for the same d seconds as the rotation, so the enemy is level and at rest when StoodUp
    // takes over.
    anim.AnimateVelocity(&object(), body, engine::Vec3(0.0f), d, [self] {
      if (Enemy* e = self.Get(); e != nullptr && e->rigidbody.isAlive()) e->StoodUp();
    });
    return;
  }
  // Counting from 0, this allows three more tries, at 3, 4 and 5 seconds after the hit. After that
  // the enemy stays down until another hit.
  if (enemyGetUpTryCounter <= StandUpRetries) {
    ++enemyGetUpTryCounter;
    engine().timers().Invoke(*this, "TryToStandUp", RetryStandUpSeconds);
  }
}

void Enemy::StoodUp() {
  // The y axis stays free, as Chase turns the enemy about it.
  rigidbody->SetConstraints(engine::RigidBodyConstraints::FreezeRotationX |
                            engine::RigidBodyConstraints::FreezeRotationZ);
  state = EnemyState::Idle;
  if (target.isAlive()) {
    rotation = HeadingTowards(transform().position(), target->transform().position());
    transform().SetRotation(UprightRotation(rotation));
  }
  // Gives the next hit its full number of tries.
  enemyGetUpTryCounter = 0;
  // The agent still holds the place where the hit found the enemy: attaching it would carry the
  // enemy back there. It takes the place where the enemy stood up instead.
  DetachAgent();
}

void Enemy::Hide() {
  if (!rigidbody.isAlive()) SetUp();
  state = EnemyState::Disabled;
  // A kinematic body ignores forces, so the downward push cannot drag the hidden enemy to the
  // fall-out height.
  rigidbody->SetKinematic(true);
  engine::Transform& t = transform();
  t.SetLocalPosition(t.localPosition() - engine::Vec3(0.0f, HiddenDepth, 0.0f));
}

// Rises from wherever it is now, and needs the set-up done for animManager. State and body change
// only at the end, so the enemy neither chases nor falls on the way up.
void Enemy::Reveal() {
  engine::Transform& t = transform();
  const engine::Handle<Enemy> self(this);
  animManager.Require("AnimationManager of the enemy")
      .AnimatePosition(&object(), t.localPosition() + engine::Vec3(0.0f, RevealRise, 0.0f), RevealSeconds,
                       [self] {
                         Enemy* e = self.Get();
                         if (e == nullptr || !e->rigidbody.isAlive()) return;
                         e->state = EnemyState::Idle;
                         e->rigidbody->SetKinematic(false);
                       });
}

// Only objects tagged "Platform" count: on other ground the enemy is still pushed down by its body
// and cannot stand up after a hit.
void Enemy::OnCollisionBegin(const engine::Contact& contact) {
  if (contact.other != nullptr && contact.other->CompareTag("Platform")) isOnPlatform_ = true;
}

void Enemy::OnCollisionEnd(const engine::Contact& contact) {
  if (contact.other != nullptr && contact.other->CompareTag("Platform")) isOnPlatform_ = false;
}
