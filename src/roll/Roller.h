#pragma once

// Grows a deformed roll by parts that bend with it. The roller's object carries a ModifierStack
// (the source) with its modifiers; each part, a copy of "Prefabs/Player/RollObj", is placed as a
// child at local x = 1, 2, 3, ... and every mesh below the roller joins the source's group: it
// gets a hidden stack of its own and one modifier of each kind the source has, offset by where it
// sits in the roller's frame, so the source's deformation runs on across it. A part is added when
// the U key goes down, or by AddToRoll().
//
// Parts are placed with the world's rotation and the group carries offsets only: a roller meant
// to bend its parts stands unturned (docs/roll.md).
//
// Content: {"type": "Roller"}; it takes no fields.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/deform/ModifierStack.h"

namespace engine {
class Template;
}  // namespace engine

namespace Entities {

class Roller : public engine::Component {
 public:
  Roller() = default;
  // A copy starts with no parts of its own and sets itself up.
  Roller(const Roller& other) : engine::Component(other) {}

  // Set-up (first creation phase): the own node, the part template, the stack on the own object.
  void OnCreate() override;
  // The U key adds a part.
  void OnTick() override;

  // Places one more part and groups every mesh below the roller. Raises engine::Error when the
  // roller's object has no ModifierStack or the part template did not load.
  void AddToRoll();

  // The parts added so far, in order (a part destroyed since shows as nullptr).
  std::vector<engine::Object*> parts() const;
  engine::ModifierStack* sourceStack() const { return _rollerModifier.Get(); }

 private:
  bool InGroup(const engine::ModifierStack& modobj, const engine::Object& obj) const;
  void AddChildObjects(engine::ModifierStack& modobj);
  void ApplyModsToGroup(engine::ModifierStack& modobj);
  void ApplyModsToObject(engine::ModifierStack& modobj, engine::ModifierStack* tobj);

  std::shared_ptr<const engine::Template> _rollerPart;
  engine::Transform* _rollerNode = nullptr;
  engine::Handle<engine::ModifierStack> _rollerModifier;
  std::vector<engine::Handle<engine::Object>> _rollerParts;
};

}  // namespace Entities
