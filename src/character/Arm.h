#pragma once

// A direction probe: a trigger volume of the move controller, one per world direction, named
// after its direction ("Up", "Down", "Left", "Right"). It counts the walkable objects it overlaps
// and tells the player's movement whether its direction is walkable and whether a gap lies in it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/Direction.h"

namespace engine {
class Object;
}

class CharMovement;

class Arm : public engine::Component {
 public:
  Arm() = default;
  // A copy starts unset and counts from zero: its own creation finds the player.
  Arm(const Arm& other) : engine::Component(other) {}

  // First creation phase: the movement of the object tagged "Player".
  void OnCreate() override;
  void OnTriggerBegin(const engine::Contact& contact) override;
  void OnTriggerEnd(const engine::Contact& contact) override;

  // The direction named by the probe's object; Idle for any other name.
  Direction GetOwnerDir() const;
  // The character has bridged this gap: it no longer holds the character back, though the
  // shrinking wall still overlaps the probe for a few frames.
  void ForgetGap(const engine::Object& cell);
  int numSuitableObjects() const { return numSuitableObjects_; }
  CharMovement* movement() const;

 private:
  void Count(const engine::Contact& contact, int change);
  void UpdateSuitableDirs(CharMovement& movement) const;

  engine::Handle<CharMovement> movement_;
  int numSuitableObjects_ = 0;
  // The gaps reported to the movement, so that each is taken back once; compared, never followed.
  std::vector<const engine::Object*> gaps_;
};

// Registers "Arm" for content.
void RegisterArm();
