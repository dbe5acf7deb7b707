#pragma once

// Scene content: a marker that keeps an enemy hidden below the ground until the player passes it,
// then has it rise. The enemy is found by its path below the marker's parent. With "atRunStart"
// the enemy rises when the run starts instead (the first swipe), so that it cannot reach a player
// who is still on the main menu; such a marker needs no collider.
//
// Content fields: "enemy" (the path, such as "Lurker"), "atRunStart" (false). A marker that waits
// for the player needs a trigger collider.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class Enemy;
class GameplayManager;

class RevealMarker : public engine::Component {
 public:
  void OnStart() override;
  void OnTick() override;
  void OnTriggerBegin(const engine::Contact& contact) override;
  void ReadFields(engine::FieldReader& reader) override;

  bool revealed() const { return revealed_; }

  std::string enemy;
  bool atRunStart = false;

 private:
  void Reveal();

  engine::Handle<Enemy> hidden_;
  engine::Handle<GameplayManager> gameplay_;
  bool revealed_ = false;
};
