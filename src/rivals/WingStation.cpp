/*
 * Takes a copy of the wing template through one launch, landing and drop. OnStart makes the copy
 * and collects the bots, and OnPhysicsStep then moves forward through three flags that are never
 * reset: launched_ when the timer is set, flown_ when Launch runs, switchedOn_ after landing. From
 * then on it measures the distance to the bots until one is near enough.
 */
#include "rivals/WingStation.h"

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/resources/Content.h"
#include "engine/resources/FieldReader.h"
#include "game/GameplayManager.h"
#include "rivals/Bot.h"
#include "rivals/Weapon.h"

void WingStation::ReadFields(engine::FieldReader& reader) {
  if (reader.Has("wing")) wingTemplate = reader.GetTemplate("wing");
  launchFrom = reader.GetVec3("launchFrom", launchFrom);
  landAt = reader.GetVec3("landAt", landAt);
  delay = reader.GetFloat("delay", delay);
  duration = reader.GetFloat("duration", duration);
  horizontalArc = reader.GetFloat("horizontalArc", horizontalArc);
  verticalArc = reader.GetFloat("verticalArc", verticalArc);
  animateColor = reader.GetBool("animateColor", animateColor);
  scale = reader.GetVec3("scale", scale);
  rotation = reader.GetVec3("rotation", rotation);
  reach = reader.GetFloat("reach", reach);
}

void WingStation::OnStart() {
  if (!wingTemplate) throw engine::Error(object().name() + ".WingStation: no wing template (field \"wing\")");
  gameplay_ = &scene().RequireWithTag<GameplayManager>("SceneManager");
  engine::Object& copy = scene().Instantiate(wingTemplate->root(), object().parent(),
                                             transform().TransformPoint(launchFrom), transform().rotation());
  wing_ = copy.GetComponent<Weapon>();
  if (!wing_.isAlive())
    throw engine::Error(object().name() + ".WingStation: the wing template has no Weapon");
  // Collected once, so a bot added to the scene later does not make the wing drop.
  for (Bot* b : scene().FindComponents<Bot>())
    bots_.emplace_back(b);
}

void WingStation::OnPhysicsStep() {
  Weapon* w = wing_.Get();
  if (w == nullptr) return;
  if (!launched_) {
    const GameplayManager* gm = gameplay_.Get();
    if (gm == nullptr || gm->state == SceneState::MainMenu) return;
    // Set when the timer is started, not when it fires, or each step during the delay would start
    // another.
    launched_ = true;
    engine().timers().Invoke(*this, "Launch", delay, [this] { Launch(); });
    return;
  }
  // A Weapon begins as LANDED, so without flown_ the wing would be switched on before it ever
  // flew.
  if (!flown_ || w->GetState() == WeaponState::DROPPED) return;
  if (!switchedOn_) {
    if (w->GetState() != WeaponState::LANDED) return;
    switchedOn_ = true;
    w->EnableWeapon();
  }
  const engine::Vec3 at = w->transform().position();
  for (const auto& h : bots_) {
    const Bot* b = h.Get();
    // A bot exactly at `reach` does not count, and one that is gone is passed over.
    if (b != nullptr && glm::distance(b->transform().position(), at) < reach) {
      w->Release();
      return;
    }
  }
}

void WingStation::Launch() {
  Weapon* w = wing_.Get();
  if (w == nullptr) return;
  flown_ = true;
  w->FlyTo(object(), landAt, horizontalArc, verticalArc, animateColor, scale, rotation, duration);
}
