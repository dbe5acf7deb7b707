#pragma once

// Which mesh an object draws: a shared mesh (a built-in primitive, or a mesh several objects use)
// or a mesh of its own. `mesh()` hands out this object's own copy, made from the shared mesh on
// first use, so that building or deforming it leaves the other objects alone.
//
// Content: {"type": "MeshFilter", "mesh": "Cube"} (one of Mesh::PrimitiveNames()).

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

// A component that brings a filter's own mesh up to date on demand (a deformer), so that the
// work is done only for meshes that are drawn or asked for.
class MeshUpdater {
 public:
  virtual ~MeshUpdater() = default;
  virtual void UpdateMesh() = 0;
};

class MeshFilter : public Component {
 public:
  MeshFilter() = default;
  // A copy shares the shared mesh and copies an own mesh, so that copies deform on their own.
  MeshFilter(const MeshFilter& other);

  // What is drawn: the own mesh if there is one, else the shared mesh (may be null). The
  // updater, if any, brings it up to date first.
  std::shared_ptr<const Mesh> drawnMesh() const;
  // A component that also derives from MeshUpdater, or nullptr. Not copied with the filter.
  void SetUpdater(Component* updater) { updater_ = updater; }
  Component* updater() const { return updater_.Get(); }

  const std::shared_ptr<const Mesh>& sharedMesh() const { return shared_; }
  void SetSharedMesh(std::shared_ptr<const Mesh> mesh);

  // This object's own mesh, copied from the shared one on first use (an empty mesh if there is none).
  Mesh& mesh();
  const std::shared_ptr<Mesh>& ownMesh() const { return own_; }
  bool hasOwnMesh() const { return own_ != nullptr; }
  // Gives the object a mesh of its own (built by game code); nullptr goes back to the shared one.
  void SetMesh(std::shared_ptr<Mesh> mesh) { own_ = std::move(mesh); }

  void ReadFields(FieldReader& r) override;

 private:
  std::shared_ptr<const Mesh> shared_;
  std::shared_ptr<Mesh> own_;
  Handle<Component> updater_;
};

}  // namespace engine
