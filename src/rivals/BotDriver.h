#pragma once

// Scene content on a bot: runs along the bot's heading at a set speed, keeping whatever fall its
// rigid body has, and stops on the finish. It waits for the player's run to start, so that the
// race starts with it.
//
// Content fields: "speed" (6, units per second), "waitForRun" (true).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class RigidBody;
}
class Bot;
class GameplayManager;

class BotDriver : public engine::Component {
 public:
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnTriggerBegin(const engine::Contact& contact) override;
  void ReadFields(engine::FieldReader& reader) override;

  bool finished() const { return finished_; }

  float speed = 6.0f;
  bool waitForRun = true;

 private:
  engine::Handle<Bot> bot_;
  engine::Handle<engine::RigidBody> body_;
  engine::Handle<GameplayManager> gameplay_;
  bool started_ = false;
  bool finished_ = false;
};
