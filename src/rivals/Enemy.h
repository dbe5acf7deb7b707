#pragma once

// An enemy figure that scene content places: it watches for the player, chases it over the
// navigation mesh and kills it after a second within reach. A hit knocks it away; two seconds
// later it tries to stand up, on a platform only, and from then on sees the player from anywhere.
// Content can hide it below the ground and reveal it again.
//
// Content field: "isBig" (false): slower (agent speed 3 instead of 5) and harder to knock away.
// The object needs a RigidBody, a NavAgent and a CharAnimator, with an Animator among its
// children; the scene needs the objects tagged "SceneManager", "AnimationManager" and "Player".

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"
#include "rivals/EnemyState.h"

namespace engine {
class NavAgent;
class Object;
class RigidBody;
}  // namespace engine

class AnimationManager;
class CharAnimator;
class GameplayManager;

class Enemy : public engine::Component {
 public:
  Enemy() = default;
  // A copy keeps what content set and finds its collaborators itself.
  Enemy(const Enemy& other) : engine::Component(other), isBig(other.isBig) {}

  // Knocks the enemy away from the player; the harder the higher `energy` (at least 0.4).
  void OnHit(float energy);
  // Below the ground by 10 units, kinematic, out of play.
  void Hide();
  // Rises 10.5 units over a second, then stands watching again.
  void Reveal();

  void OnStart() override;
  void OnTick() override;
  void OnPhysicsStep() override;
  void OnCollisionBegin(const engine::Contact& contact) override;
  void OnCollisionEnd(const engine::Contact& contact) override;
  void ReadFields(engine::FieldReader& reader) override;

  bool isBig = false;

  EnemyState GetState() const { return state; }
  // The heading towards the target, degrees about y: 0 looks along +z, 90 along +x.
  float GetRotation() const { return rotation; }
  float GetPointOfView() const { return pointOfView; }
  int GetGetUpTryCounter() const { return enemyGetUpTryCounter; }
  bool isOnPlatform() const { return isOnPlatform_; }
  engine::Object* GetTarget() const;
  engine::NavAgent* GetAgent() const;
  // Whether its agent carries it: attached, and in the crowd. Otherwise its body falls or stands.
  bool AgentMovesEnemy() const;

 private:
  friend void RegisterRivalsComponents();

  void SetUp();
  void Chase();
  // The agent stops moving and turning the enemy and takes the enemy's place as its own.
  void DetachAgent();
  // The agent takes the enemy's place and carries it again, when that place is on the mesh.
  void AttachAgent();
  // While the run is over: the agent stops and lets go, so that nothing of the enemy moves.
  void HoldStill();
  float DistanceToTarget() const;
  void CheckStrike();
  // Invoked by name, 2 s after a hit and again a second after each failed try.
  void TryToStandUp();
  void StoodUp();

  // NOLINTBEGIN(readability-identifier-naming): the data model's names.
  float pointOfView = 30.0f;
  float hitDistance = 2.0f;
  float moveSpeed = 5.0f;
  float bigEnemyMoveSpeed = 3.0f;
  float gravity = 2.5f;
  int enemyGetUpTryCounter = 0;
  float rotation = 0.0f;
  bool isOnPlatform_ = false;
  EnemyState state = EnemyState::Idle;
  engine::Handle<GameplayManager> sceneManager;
  engine::Handle<AnimationManager> animManager;
  engine::Handle<CharAnimator> animator;
  engine::Handle<engine::NavAgent> agent;
  engine::Handle<engine::Object> target;
  engine::Handle<engine::RigidBody> rigidbody;
  // NOLINTEND(readability-identifier-naming)
};
