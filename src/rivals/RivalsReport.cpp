/*
 * Gathers the scene's enemies, bots and weapons and writes them as JSON under the report's
 * "rivals" key. The rivals are only read, and small helpers turn positions, object names and
 * labels into JSON values, with null standing for a missing object or label. Enemies and bots also
 * feed a shared list of names as their entries are built.
 */
#include "rivals/RivalsReport.h"

#include <string>

#include "engine/canvas/TextMesh.h"
#include "engine/core/Engine.h"
#include "rivals/Bot.h"
#include "rivals/Enemy.h"
#include "rivals/EnemyNames.h"
#include "rivals/Weapon.h"

namespace {

nlohmann::json Position(const engine::Object& o) {
  const engine::Vec3 p = o.transform().position();
  return {p.x, p.y, p.z};
}

nlohmann::json NameOf(const engine::Object* o) {
  return o != nullptr ? nlohmann::json(o->name()) : nlohmann::json(nullptr);
}

// The name on the label below a rival, if it carries one.
nlohmann::json LabelOf(const engine::Object& o) {
  if (const auto* tag = o.GetComponentInChildren<EnemyNames>(true)) {
    if (const auto* label = tag->object().GetComponent<engine::TextMesh>()) return label->text();
  }
  // Reached both without an EnemyNames below the rival and with one that has no TextMesh beside
  // it.
  return nullptr;
}

}  // namespace

void AddRivalsToReport(engine::Engine& engine, nlohmann::json& report) {
  const engine::Scene& scene = engine.scene();
  const auto enemies = scene.FindComponents<Enemy>();
  const auto bots = scene.FindComponents<Bot>();
  const auto weapons = scene.FindComponents<Weapon>();
  // Leaves before the report is touched, so a scene without rivals gets no "rivals" key at all,
  // not an empty one.
  if (enemies.empty() && bots.empty() && weapons.empty()) return;

  // Enemies come first, then bots, and a rival without a label adds null, so places match the two
  // lists: with 2 enemies and 1 bot, names[2] is the bot's.
  nlohmann::json names = nlohmann::json::array();
  nlohmann::json e = nlohmann::json::array();
  for (const Enemy* enemy : enemies) {
    names.push_back(LabelOf(enemy->object()));
    e.push_back({{"object", enemy->object().name()},
                 {"name", LabelOf(enemy->object())},
                 {"isBig", enemy->isBig},
                 {"state", EnemyStateName(enemy->GetState())},
                 {"heading", enemy->GetRotation()},
                 {"target", NameOf(enemy->GetTarget())},
                 {"pointOfView", enemy->GetPointOfView()},
                 {"onPlatform", enemy->isOnPlatform()},
                 {"getUpTries", enemy->GetGetUpTryCounter()},
                 {"agentMoves", enemy->AgentMovesEnemy()},
                 {"position", Position(enemy->object())}});
  }
  nlohmann::json b = nlohmann::json::array();
  for (const Bot* bot : bots) {
    names.push_back(LabelOf(bot->object()));
    b.push_back({{"object", bot->object().name()},
                 {"name", LabelOf(bot->object())},
                 {"heading", bot->rotation()},
                 {"target", NameOf(bot->nextPlatform())},
                 {"markedRoads", bot->markedRoadCount()},
                 {"wingsInReach", bot->targetWingCount()},
                 {"position", Position(bot->object())}});
  }
  nlohmann::json w = nlohmann::json::array();
  for (const Weapon* weapon : weapons) {
    // The holder is the weapon's parent, so it turns null once Weapon::Release has detached it.
    w.push_back({{"object", weapon->object().name()},
                 {"state", WeaponStateName(weapon->GetState())},
                 {"holder", NameOf(weapon->object().parent())},
                 {"position", Position(weapon->object())}});
  }
  // A kind of rival that the scene lacks still appears here, as an empty array.
  report["rivals"] = {{"enemies", e}, {"bots", b}, {"weapons", w}, {"names", names}};
}
