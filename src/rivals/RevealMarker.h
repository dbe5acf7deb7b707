#pragma once

// Scene content: a trigger on the ground that keeps an enemy hidden below it until the player
// passes, then has it rise. The enemy is found by its path below the marker's parent.
//
// Content field: "enemy" (the path, such as "Lurker"). The object needs a trigger collider.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class Enemy;

class RevealMarker : public engine::Component {
 public:
  void OnStart() override;
  void OnTriggerBegin(const engine::Contact& contact) override;
  void ReadFields(engine::FieldReader& reader) override;

  bool revealed() const { return revealed_; }

  std::string enemy;

 private:
  engine::Handle<Enemy> hidden_;
  bool revealed_ = false;
};
