/*
 * Makes the rivals' component types known to the registry under the names content uses, and adds
 * the methods that can be called by name. This has to happen before a scene that uses them is
 * loaded.
 */
#include "rivals/RivalsComponents.h"

#include "engine/core/ComponentType.h"
#include "rivals/Bot.h"
#include "rivals/BotDriver.h"
#include "rivals/Enemy.h"
#include "rivals/EnemyNames.h"
#include "rivals/RevealMarker.h"
#include "rivals/RivalNames.h"
#include "rivals/RollHit.h"
#include "rivals/Weapon.h"
#include "rivals/WingStation.h"

void RegisterRivalsComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  registry.Register<Enemy>("Enemy");
  // Enemy passes this very string to its timers, so the two must stay equal. The method is
  // private; Enemy names this function a friend for it.
  engine::AddOperation<Enemy>("TryToStandUp", &Enemy::TryToStandUp);
  engine::AddOperation<Enemy>("Hide", &Enemy::Hide);
  engine::AddOperation<Enemy>("Reveal", &Enemy::Reveal);
  registry.Register<Weapon>("Weapon");
  engine::AddOperation<Weapon>("Release", &Weapon::Release);
  registry.Register<Bot>("Bot");
  registry.Register<EnemyNames>("EnemyNames");
  registry.Register<RollHit>("RollHit");
  registry.Register<RevealMarker>("RevealMarker");
  registry.Register<BotDriver>("BotDriver");
  registry.Register<WingStation>("WingStation");
  registry.Register<RivalNames>("RivalNames");
}
