#include "roll/Roller.h"

#include "common/ResourceLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/deform/Modifier.h"
#include "engine/deform/ModifierStack.h"
#include "engine/input/Input.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Content.h"

namespace Entities {

namespace {

constexpr const char* PartTemplate = "Prefabs/Player/RollObj";

}  // namespace

void Roller::OnCreate() {
  _rollerNode = &transform();
  _rollerPart = ResourceLoader::LoadTemplate(PartTemplate);
  _rollerModifier = object().GetComponent<engine::ModifierStack>();
}

void Roller::OnTick() {
  // Without an input module the key is simply not read; AddToRoll still works when called
  // directly.
  const engine::Input* input = engine().FindModule<engine::Input>();
  if (input != nullptr && input->GetKeyDown("U")) AddToRoll();
}

std::vector<engine::Object*> Roller::parts() const {
  std::vector<engine::Object*> out;
  out.reserve(_rollerParts.size());
  for (const auto& part : _rollerParts)
    out.push_back(part.Get());
  return out;
}

void Roller::AddToRoll() {
  if (_rollerPart == nullptr || _rollerNode == nullptr)
    throw engine::Error("Roller on " + object().name() + ": not set up (the part template did not load)");
  engine::ModifierStack* stack = _rollerModifier.Get();
  if (stack == nullptr)
    throw engine::Error("Roller on " + object().name() +
                        ": no ModifierStack on its object to bend the parts with");
  if (_rollerParts.size() >= maxParts_) {
    throw engine::Error("Roller on " + object().name() + ": it holds " + std::to_string(maxParts_) +
                        " parts, the most a roller may; no more are added");
  }
  engine::Object& part =
      scene().Instantiate(_rollerPart->root(), &object(), _rollerNode->position(), engine::IdentityQuat());
  _rollerParts.emplace_back(&part);
  part.transform().SetLocalPosition(engine::Vec3(static_cast<float>(_rollerParts.size()), 0.0f, 0.0f));
  const std::size_t before = stack->group().size();
  AddChildObjects(*stack);
  // Only what joined is read and deformed; the members of before stay as they were drawn.
  stack->NotifyMembersAdded(before);
}

void Roller::AddChildObjects(engine::ModifierStack& modobj) {
  modobj.SetBounds(modobj.sourceMesh().bounds());
  const engine::Object& roller = modobj.object();
  const std::size_t count = roller.childCount();
  // Back from the last child to the one the last press walked up to: what lies past it is new.
  std::size_t first = 0;
  if (const engine::Object* upTo = walkedUpTo_.Get()) {
    for (std::size_t i = count; i > 0; --i) {
      if (&roller.child(i - 1) == upTo) {
        first = i;
        break;
      }
    }
  }
  const std::size_t before = modobj.group().size();
  if (first == 0) {
    AddMeshesBelow(modobj, roller);  // the first press: everything, the roller's own mesh too
  } else {
    for (std::size_t i = first; i < count; ++i)
      AddMeshesBelow(modobj, roller.child(i));
  }
  if (count > 0) walkedUpTo_ = &roller.child(count - 1);
  // The source's modifier kinds changed since: every member gets fresh ones; else the new ones.
  std::vector<engine::ModifierKind> kinds;
  for (engine::Modifier* m : engine::ModifiersOf(modobj.object()))
    kinds.push_back(m->kind());
  const bool kindsChanged = kinds != appliedKinds_;
  appliedKinds_ = std::move(kinds);
  ApplyModsToGroup(modobj, kindsChanged ? 0 : before);
}

void Roller::AddMeshesBelow(engine::ModifierStack& modobj, const engine::Object& below) {
  // Only mesh renderers deform; other things drawn below the roller (labels, particles) are left.
  for (engine::MeshRenderer* renderer : below.GetComponentsInChildren<engine::MeshRenderer>()) {
    engine::Object& o = renderer->object();
    // A member already (its stack is the one given below), or a mesh with a stack of its own.
    if (auto* own = o.GetComponent<engine::ModifierStack>()) {
      own->SetHideInInspector(true);
      continue;
    }
    auto& member = o.AddComponent<engine::ModifierStack>();
    member.SetHideInInspector(true);
    member.SetRecalcNormals(false);
    member.SetRecalcTangents(false);
    member.SetRecalcBounds(false);
    member.SetRecalcColliders(false);
    modobj.group().emplace_back(&member);
  }
}

void Roller::ApplyModsToGroup(engine::ModifierStack& modobj, std::size_t from) {
  // By index: applying adds and removes components, never group members.
  for (std::size_t i = from; i < modobj.group().size(); ++i)
    ApplyModsToObject(modobj, modobj.group()[i].Get());
  if (engine::ModifierStack* collider = modobj.colliderStack()) ApplyModsToObject(modobj, collider);
}

void Roller::ApplyModsToObject(engine::ModifierStack& modobj, engine::ModifierStack* tobj) {
  if (tobj == nullptr) return;
  engine::Object& target = tobj->object();
  // The member's place in the source's frame: for a mesh on the root of the second part this is
  // (2, 0, 0).
  const engine::Vec3 p = modobj.transform().InverseTransformPoint(target.transform().position());
  tobj->SetInGroup(true);
  // Cleared first, so that a kind the source no longer has does not linger on the member.
  for (engine::Modifier* m : engine::ModifiersOf(target))
    target.RemoveComponent(*m);
  for (engine::Modifier* m : engine::ModifiersOf(modobj.object())) {
    // Looked up by kind, so two source modifiers of the same kind end up as one on the member.
    engine::Modifier* own = engine::FindModifier(target, m->kind());
    if (own == nullptr) own = &engine::AddModifier(target, m->kind());
    own->SetHideInInspector(true);
    own->SetOffset(p);
  }
  if (tobj->textMesh() != nullptr) tobj->SetDynamicMesh(true);
}

}  // namespace Entities
