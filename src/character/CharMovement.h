#pragma once

// The player's movement, on the player object: turns a swipe into one of the four grid directions
// and drives the character that way at constant speed until the direction closes. It never looks
// at the level grid: the four direction probes (Arm) keep `suitableDirs` and `consumableDirs` up
// to date, and the run's roll material decides whether a gap may be entered.
//
// The first swipe of a level also starts the run. A swipe is taken only while the character
// stands; there is no steering mid-travel.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"
#include "game/Direction.h"

namespace engine {
class Object;
class RigidBody;
struct Stroke;
}  // namespace engine

class CharAnimator;
class GameplayManager;

class CharMovement final : public engine::Component {
 public:
  CharMovement() = default;
  // A copy starts unset: its own set-up finds everything and places its own move controller.
  CharMovement(const CharMovement& other) : engine::Component(other) {}

  // Second creation phase: collaborators, the move controller, the initial facing.
  void OnStart() override;
  void OnTick() override;
  void OnPhysicsStep() override;

  // Called by the direction probes.
  void AddSuitableDir(Direction dir);
  // Removes every entry of `dir`; stops the character when it was travelling that way.
  void RemoveSuitableDir(Direction dir);
  void AddConsumableDir(Direction dir);
  // Removes one entry of `dir`, if any.
  void RemoveConsumableDir(Direction dir);
  // Called as the character bridges a gap: the probes stop reporting it as one.
  void CellBridged(const engine::Object& cell);
  // Brings the character to a stand at once (the run has ended in death): no direction, no
  // velocity left in the body, the standing animation.
  void Stop();

  // What the last cell contact was; the contact handler writes it, a standing step clears it.
  CharState state() const { return state_; }
  void SetState(CharState state) { state_ = state; }

  // Read access for the run report, the autoplay driver and tests.
  Direction moveDirection() const { return moveDirection_; }
  const std::vector<Direction>& suitableDirs() const { return suitableDirs_; }
  const std::vector<Direction>& consumableDirs() const { return consumableDirs_; }
  float targetRotation() const { return targetRotation_; }
  engine::Object* moveController() const;
  float moveSpeed() const { return moveSpeed_; }

 private:
  void ProcessTouch();
  void CheckSwipe(const engine::Stroke& stroke);
  void SwipePerformed(Direction dir);
  void Move(GameplayManager& gm);
  bool Contains(const std::vector<Direction>& list, Direction dir) const;

  float moveSpeed_ = 12.0f;
  float swipeThreshold_ = 200.0f;  // pixels on one screen axis, exclusive
  float timeThreshold_ = 0.3f;     // seconds of wall-clock time, inclusive
  engine::Handle<GameplayManager> sceneManager_;
  engine::Handle<engine::RigidBody> rigidbody_;
  engine::Handle<CharAnimator> animator_;
  engine::Handle<engine::Object> moveController_;
  Direction moveDirection_ = Direction::Idle;
  std::vector<Direction> suitableDirs_;
  std::vector<Direction> consumableDirs_;
  float targetRotation_ = 90.0f;
  CharState state_ = CharState::Idle;
};

// Registers "CharMovement" for content.
void RegisterCharMovement();
