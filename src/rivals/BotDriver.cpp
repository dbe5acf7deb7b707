/*
 * Turns the heading of the Bot on the same object into a velocity and an upright facing, once per
 * physics step. Both started_ and finished_ are set once and not cleared here, so a bot neither
 * waits a second time nor leaves the finish again.
 */
#include "rivals/BotDriver.h"

#include <cmath>

#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"
#include "engine/resources/FieldReader.h"
#include "game/GameplayManager.h"
#include "rivals/Bot.h"
#include "rivals/Heading.h"

void BotDriver::ReadFields(engine::FieldReader& reader) {
  speed = reader.GetFloat("speed", speed);
  waitForRun = reader.GetBool("waitForRun", waitForRun);
}

void BotDriver::OnStart() {
  bot_ = object().GetComponent<Bot>();
  body_ = object().GetComponent<engine::RigidBody>();
  if (!bot_.isAlive() || !body_.isAlive())
    throw engine::Error(object().name() + ".BotDriver: needs a Bot and a RigidBody on its object");
  gameplay_ = &scene().RequireWithTag<GameplayManager>("SceneManager");
}

void BotDriver::OnPhysicsStep() {
  engine::RigidBody* body = body_.Get();
  const Bot* bot = bot_.Get();
  if (body == nullptr || bot == nullptr) return;
  if (!started_) {
    const GameplayManager* gm = gameplay_.Get();
    // Once the state has left MainMenu the manager is no longer consulted.
    started_ = !waitForRun || (gm != nullptr && gm->state != SceneState::MainMenu);
  }
  const engine::Vec3 v = body->velocity();
  // Chosen headings start at 0, so a negative one means that none has been chosen yet.
  if (!started_ || finished_ || bot->rotation() < 0.0f) {
    body->SetVelocity(engine::Vec3(0.0f, v.y, 0.0f));
    return;
  }
  const float heading = bot->rotation() * engine::DegToRad;
  // At speed 6, heading 0 gives z = 6 and heading 90 gives x = 6. Passing v.y back keeps the fall.
  body->SetVelocity(engine::Vec3(std::sin(heading) * speed, v.y, std::cos(heading) * speed));
  transform().SetRotation(UprightRotation(bot->rotation()));
}

void BotDriver::OnTriggerBegin(const engine::Contact& contact) {
  if (contact.other != nullptr && contact.other->CompareTag("FinishLine")) finished_ = true;
}
