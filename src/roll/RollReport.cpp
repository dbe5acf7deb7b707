/*
 * Gathers the rollers of the scene into JSON under "roll". AddRollToReport walks the rollers and
 * has StackReport describe the source stack and then each living member of its group in the same
 * form.
 */
#include "roll/RollReport.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/deform/Modifier.h"
#include "engine/deform/ModifierStack.h"
#include "roll/Roller.h"

namespace {

// Falls back to the bare name when no path comes back.
std::string PathOf(const engine::Object& o) {
  return o.PathBelow(nullptr).value_or(o.name());
}

nlohmann::json StackReport(const engine::ModifierStack& stack) {
  nlohmann::json modifiers = nlohmann::json::array();
  for (const engine::Modifier* m : engine::ModifiersOf(stack.object())) {
    const engine::Vec3 o = m->offset();
    modifiers.push_back({{"kind", std::string(engine::ModifierKindName(m->kind()))},
                         {"offset", {o.x, o.y, o.z}},
                         {"hideInInspector", m->hideInInspector()}});
  }
  return {{"object", PathOf(stack.object())},
          {"hideInInspector", stack.hideInInspector()},
          {"inGroup", stack.inGroup()},
          {"modifiers", modifiers}};
}

}  // namespace

void AddRollToReport(engine::Engine& engine, nlohmann::json& report) {
  const std::vector<Entities::Roller*> rollers = engine.scene().FindComponents<Entities::Roller>();
  if (rollers.empty()) return;
  nlohmann::json list = nlohmann::json::array();
  for (const Entities::Roller* roller : rollers) {
    // The count includes parts destroyed since, because parts() keeps their places as null
    // entries.
    nlohmann::json j = {{"object", PathOf(roller->object())}, {"parts", roller->parts().size()}};
    // A roller without a stack gets neither a "stack" nor a "group" key, so readers must not
    // expect them.
    if (const engine::ModifierStack* source = roller->sourceStack()) {
      j["stack"] = StackReport(*source);
      nlohmann::json group = nlohmann::json::array();
      for (const auto& member : source->group()) {
        if (const engine::ModifierStack* m = member.Get()) group.push_back(StackReport(*m));
      }
      j["group"] = group;
    }
    list.push_back(j);
  }
  report["roll"] = {{"rollers", list}};
}
