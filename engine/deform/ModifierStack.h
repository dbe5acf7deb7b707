#pragma once

// Deforms the mesh of its object's MeshFilter with the modifiers on the same object, applied in
// component order (ScaleModifier, BendModifier). At creation it keeps a copy of the filter's
// mesh as the undeformed source and gives the filter a mesh of its own, which it rewrites from
// the source after something changed: a modifier's setter, a modifier enabled, disabled, added
// or removed, a setting of the stack. The rewrite happens once per change, when the filter's
// mesh is next drawn (or asked for with drawnMesh()), or at once on Apply(): values that tweens
// change every frame cost one deformation per drawn frame, and nothing when nothing is drawn
// (a headless run). The buffers are reused, so deforming again allocates nothing.
//
// Grouping: `group()` lists other stacks that this one deforms with its own modifiers' settings.
// A member carries a modifier of each kind the source has (the n-th of a kind stands for the
// source's n-th of that kind), and only the member's offsets count: they say where the member's
// mesh sits in the source's space, so the deformation runs on across the meshes. A member marks
// itself `inGroup` and is then left to its source. The collider stack, when set, is deformed
// the same way after the group.
//
// If the filter is given another mesh, the stack takes that one as its new source. A dynamic
// mesh (one that others rewrite in place, such as text) is checked for such edits each time;
// otherwise NotifyMeshChanged() asks for the check, and re-deforms the group. A stack created on
// an object that carries a TextMesh names that object as its text mesh.
//
// Content: {"type": "ModifierStack", "recalcNormals": false, "recalcBounds": true,
//   "recalcTangents": false, "recalcColliders": false, "dynamicMesh": false,
//   "hideInInspector": false}

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/deform/Modifier.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace engine {

class ModifierStack final : public Component, public MeshUpdater {
 public:
  ModifierStack() = default;
  // A copy keeps the source mesh and the settings; group, collider stack and text-mesh object
  // refer to other objects and are not copied.
  ModifierStack(const ModifierStack& other);

  void OnCreate() override;
  void OnStart() override;  // finds a filter added after the stack in the same frame
  void OnDestroyed() override;
  void ReadFields(FieldReader& reader) override;
  // Called by the filter before its mesh is drawn: Apply(), unless the stack is disabled.
  void UpdateMesh() override;

  // Deforms now whatever changed (this stack and its group). On a grouped member, asks the
  // stack that deforms it.
  void Apply();
  void MarkDirty() { dirty_ = true; }
  bool isDirty() const { return dirty_; }
  // The mesh below this stack or its group may have changed: read it again where it did, and
  // deform everything again.
  void NotifyMeshChanged();
  // Members from index `from` of the group on (and the collider stack) are new: each is read and
  // deformed at the next Apply(); this stack and the members before stay as they are, so adding
  // one member costs the same however many there are.
  void NotifyMembersAdded(std::size_t from);

  const Mesh& sourceMesh() const { return source_; }
  // Replaces the undeformed mesh; the bounds follow it.
  void SetSourceMesh(const Mesh& mesh);
  // The mesh as last deformed (what the filter draws); nullptr before the stack had a mesh.
  const Mesh* deformedMesh() const { return output_.get(); }

  // The box the modifiers take the mesh's extent from; the source mesh's bounds unless set. Set
  // to the box it has, nothing needs deforming again.
  const Bounds& bounds() const { return bounds_; }
  void SetBounds(const Bounds& bounds);

  std::vector<Handle<ModifierStack>>& group() { return group_; }
  const std::vector<Handle<ModifierStack>>& group() const { return group_; }
  ModifierStack* colliderStack() const { return colliderStack_.Get(); }
  void SetColliderStack(ModifierStack* stack);
  bool inGroup() const { return inGroup_; }
  void SetInGroup(bool inGroup);
  bool dynamicMesh() const { return dynamicMesh_; }
  void SetDynamicMesh(bool dynamic) { dynamicMesh_ = dynamic; }
  Object* textMesh() const { return textMesh_.Get(); }
  void SetTextMesh(Object* object) { textMesh_ = object; }

  // Off: normals are turned with the modifiers (cheap); on: made again from the triangles.
  bool recalcNormals() const { return recalcNormals_; }
  void SetRecalcNormals(bool on);
  bool recalcBounds() const { return recalcBounds_; }
  void SetRecalcBounds(bool on);
  // Meshes here carry no tangents and colliders are not meshes: both are stored only.
  bool recalcTangents() const { return recalcTangents_; }
  void SetRecalcTangents(bool on) { recalcTangents_ = on; }
  bool recalcColliders() const { return recalcColliders_; }
  void SetRecalcColliders(bool on) { recalcColliders_ = on; }
  bool hideInInspector() const { return hideInInspector_; }
  void SetHideInInspector(bool hide) { hideInInspector_ = hide; }

  // How many times the mesh was deformed, for tests and benchmarks.
  std::uint64_t deformCount() const { return deformCount_; }

 private:
  // A member is drawn: brings it up to date (and the whole group, when this stack changed).
  void ApplyMember(ModifierStack& member);
  void SyncSource();
  void Adopt(const Mesh& mesh);
  // Deforms with this object's modifiers; a grouped member passes its source, whose modifiers'
  // settings then stand in for the member's own.
  void Deform(const ModifierStack* settings);

  Mesh source_;
  std::shared_ptr<Mesh> output_;
  Bounds bounds_;
  std::vector<Handle<ModifierStack>> group_;
  Handle<ModifierStack> colliderStack_;
  Handle<ModifierStack> driver_;  // the stack that deformed this one as a member
  Handle<Object> textMesh_;
  std::uint64_t writtenVersion_ = 0;
  std::uint64_t deformCount_ = 0;
  bool dirty_ = true;
  bool prepared_ = false;
  bool claimCopiedMesh_ = false;
  bool checkInPlace_ = false;
  bool inGroup_ = false;
  bool dynamicMesh_ = false;
  bool recalcNormals_ = false;
  bool recalcBounds_ = true;
  bool recalcTangents_ = false;
  bool recalcColliders_ = false;
  bool hideInInspector_ = false;
};

}  // namespace engine
