#pragma once

// The base of the mesh modifiers that a ModifierStack on the same object applies, in component
// order. A modifier works in its own space: a mesh point p is moved to p + offset, deformed there
// and moved back, so the offset says where the mesh sits relative to the modifier's origin. A
// grouped stack uses that to carry one deformation across several meshes (ModifierStack.h).
//
// Every setter marks the stack dirty; the stack re-deforms once, when its mesh is next drawn or
// on Apply(). Disabling or removing a modifier takes its effect away at the next deformation.

#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Object;

enum class ModifierKind { Scale, Bend };
inline constexpr int ModifierKindCount = 2;
std::string_view ModifierKindName(ModifierKind kind);

class Modifier : public Component {
 public:
  virtual ModifierKind kind() const = 0;

  Vec3 offset() const { return offset_; }
  void SetOffset(Vec3 offset);
  // Stored for tools; nothing in the engine reads it.
  bool hideInInspector() const { return hideInInspector_; }
  void SetHideInInspector(bool hide) { hideInInspector_ = hide; }

  void OnEnable() override;
  void OnDisable() override;

  // Called by the stack. `box` holds the eight corners of the stack's bounds as this modifier
  // receives them (moved by the modifiers before it); a modifier fixes there whatever depends
  // on the mesh's extent. `offset` is the offset of the modifier being run.
  virtual void Prepare(std::span<const Vec3> box, Vec3 offset) = 0;
  // Moves the points (and turns the normals, which may be empty) with the prepared settings.
  virtual void Deform(std::span<Vec3> points, std::span<Vec3> normals, Vec3 offset) const = 0;

 protected:
  Modifier() = default;
  Modifier(const Modifier&) = default;
  // Marks the stack on this object dirty.
  void Changed();
  void ReadModifierFields(FieldReader& reader);

 private:
  Vec3 offset_{0.0f};
  bool hideInInspector_ = false;
};

// The live modifiers of an object, in component order.
std::vector<Modifier*> ModifiersOf(const Object& object);
// The first live modifier of exactly that kind on the object, or nullptr.
Modifier* FindModifier(const Object& object, ModifierKind kind);
// The n-th (from 0) live modifier of that kind, or nullptr.
Modifier* FindModifier(const Object& object, ModifierKind kind, int n);
// Adds a modifier of that kind with its default settings, at the end of the object's components.
Modifier& AddModifier(Object& object, ModifierKind kind);

}  // namespace engine
