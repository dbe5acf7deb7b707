/*
 * Holds what the mesh modifiers share: reporting changes to the stack on the same object, and
 * finding or creating modifiers by kind. No deformation happens here; a change just sets the
 * stack's dirty flag, and the stack does the work later. A new kind needs a case in both switches
 * and a higher ModifierKindCount, which sizes the stack's counters.
 */
#include "engine/deform/Modifier.h"

#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/deform/BendModifier.h"
#include "engine/deform/ModifierStack.h"
#include "engine/deform/ScaleModifier.h"
#include "engine/resources/FieldReader.h"

namespace engine {

std::string_view ModifierKindName(ModifierKind kind) {
  switch (kind) {
    case ModifierKind::Scale:
      return "Scale";
    case ModifierKind::Bend:
      return "Bend";
  }
  return "?";
}

void Modifier::SetOffset(Vec3 offset) {
  offset_ = offset;
  Changed();
}

void Modifier::OnEnable() {
  Changed();
}
void Modifier::OnDisable() {
  Changed();
}

void Modifier::Changed() {
  // A setter may run before the modifier is attached to an object; there is no stack to tell then.
  if (!hasOwner()) return;
  if (auto* stack = object().GetComponent<ModifierStack>()) stack->MarkDirty();
}

void Modifier::ReadModifierFields(FieldReader& r) {
  offset_ = r.GetVec3("offset", offset_);
  hideInInspector_ = r.GetBool("hideInInspector", hideInInspector_);
}

std::vector<Modifier*> ModifiersOf(const Object& object) {
  return object.GetComponents<Modifier>();
}

Modifier* FindModifier(const Object& object, ModifierKind kind, int n) {
  for (const auto& c : object.components()) {
    if (c->isDestroyed()) continue;
    auto* m = dynamic_cast<Modifier*>(c.get());
    // n counts down on a matching kind alone: with Bend, Scale, Bend, n = 1 finds the second Bend.
    // Disabled modifiers count too, which keeps the numbering in step with ModifierStack::Deform.
    if (m != nullptr && m->kind() == kind && n-- == 0) return m;
  }
  return nullptr;
}

Modifier* FindModifier(const Object& object, ModifierKind kind) {
  return FindModifier(object, kind, 0);
}

Modifier& AddModifier(Object& object, ModifierKind kind) {
  switch (kind) {
    case ModifierKind::Scale:
      return object.AddComponent<ScaleModifier>();
    case ModifierKind::Bend:
      return object.AddComponent<BendModifier>();
  }
  throw ArgumentOutOfRange("kind", static_cast<long long>(kind));
}

}  // namespace engine
