#pragma once

// Grows a deformed roll by parts that bend with it. The roller's object carries a ModifierStack
// (the source) with its modifiers; each part, a copy of "Prefabs/Player/RollObj", is placed as a
// child at local x = 1, 2, 3, ... and every mesh below the roller joins the source's group: it
// gets a hidden stack of its own and one modifier of each kind the source has, offset by where it
// sits in the roller's frame, so the source's deformation runs on across it. A part is added when
// the U key goes down, or by AddToRoll().
//
// A press costs the same however many parts there are: the first walks everything below the roller,
// each later one only what was placed directly below it since (the new part among it), and only the
// new members get their modifiers and their first deformation. The members of before are given
// fresh modifiers again only when the source's modifier kinds have changed. A roller holds at most
// MaxParts parts (each is about 33 KB of meshes): a press past it is refused with an error.
//
// Parts are placed with the world's rotation and the group carries offsets only: a roller meant
// to bend its parts stands unturned (docs/roll.md).
//
// Content: {"type": "Roller"}; it takes no fields.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/deform/Modifier.h"
#include "engine/deform/ModifierStack.h"

namespace engine {
class Template;
}  // namespace engine

namespace Entities {

class Roller : public engine::Component {
 public:
  static constexpr std::size_t MaxParts = 10000;

  Roller() = default;
  // A copy starts with no parts of its own and sets itself up.
  Roller(const Roller& other) : engine::Component(other), maxParts_(other.maxParts_) {}

  // Set-up (first creation phase): the own node, the part template, the stack on the own object.
  void OnCreate() override;
  // The U key adds a part.
  void OnTick() override;

  // Places one more part and groups every mesh below the roller not grouped yet. Raises
  // engine::Error when the roller's object has no ModifierStack, the part template did not load,
  // or the roller holds MaxParts parts already.
  void AddToRoll();

  // The parts added so far, in order (a part destroyed since shows as nullptr).
  std::vector<engine::Object*> parts() const;
  engine::ModifierStack* sourceStack() const { return _rollerModifier.Get(); }
  // The most parts this roller takes (MaxParts unless lowered: a scene that wants fewer, a test).
  std::size_t maxParts() const { return maxParts_; }
  void SetMaxParts(std::size_t most) { maxParts_ = std::min(most, MaxParts); }

 private:
  void AddChildObjects(engine::ModifierStack& modobj);
  void AddMeshesBelow(engine::ModifierStack& modobj, const engine::Object& below);
  void ApplyModsToGroup(engine::ModifierStack& modobj, std::size_t from);
  void ApplyModsToObject(engine::ModifierStack& modobj, engine::ModifierStack* tobj);

  std::shared_ptr<const engine::Template> _rollerPart;
  engine::Transform* _rollerNode = nullptr;
  engine::Handle<engine::ModifierStack> _rollerModifier;
  std::vector<engine::Handle<engine::Object>> _rollerParts;
  // What the last press walked up to: the roller's last direct child then (nullptr before the
  // first press, or once it is gone: the next press walks everything again).
  engine::Handle<engine::Object> walkedUpTo_;
  // The source's modifier kinds, in order, when the members were last given theirs.
  std::vector<engine::ModifierKind> appliedKinds_;
  std::size_t maxParts_ = MaxParts;
};

}  // namespace Entities
