#pragma once

// Draws the object's MeshFilter mesh with its materials. Material i draws submesh i; a mesh of
// one submesh (every built-in primitive) is drawn with the first material only, and materials
// past the submesh count are kept (and can be coloured) but not drawn.
//
// The materials are shared (loaded once, used by many objects) until someone asks for
// `materials()` or `material()`: from then on this renderer draws its own copies, so that
// colouring one object leaves the others that share the material alone.
//
// Content: {"type": "MeshRenderer", "materials": ["Materials/Wall", ...]}; each material's
// shader must be one the renderer knows (Shaders.h).

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/resources/Material.h"

namespace engine {

class MeshRenderer final : public Component {
 public:
  MeshRenderer() = default;
  // A copy starts from what the original draws now (its own copies included, as a snapshot) as
  // its shared materials, and makes its own copies when asked.
  MeshRenderer(const MeshRenderer& other);

  const std::vector<std::shared_ptr<const Material>>& sharedMaterials() const { return shared_; }
  std::shared_ptr<const Material> sharedMaterial() const { return shared_.empty() ? nullptr : shared_[0]; }
  // Replaces the materials; own copies made so far are dropped.
  void SetSharedMaterials(std::vector<std::shared_ptr<const Material>> materials);
  // Replaces the first material (adds it when there is none) and drops its own copy.
  void SetSharedMaterial(std::shared_ptr<const Material> material);
  // Replaces material i and drops its own copy; raises ArgumentOutOfRange past the materials.
  void SetSharedMaterial(std::size_t i, std::shared_ptr<const Material> material);

  // This renderer's own copies of all its materials, made on first access.
  const std::vector<std::shared_ptr<Material>>& materials();
  // The own copy of the first material; raises Error when the renderer has no material.
  Material& material();
  // The own copy of material i; raises ArgumentOutOfRange for an index past the materials.
  Material& material(std::size_t i);

  std::size_t materialCount() const { return shared_.size(); }
  // Whether material i is drawn from this renderer's own copy.
  bool hasOwnCopy(std::size_t i) const { return i < own_.size() && own_[i] != nullptr; }
  // What draws in slot i: the own copy if made, else the shared material; nullptr if neither.
  const Material* drawnMaterial(std::size_t i) const;

  void ReadFields(FieldReader& r) override;

 private:
  void MakeCopy(std::size_t i);

  std::vector<std::shared_ptr<const Material>> shared_;
  std::vector<std::shared_ptr<Material>> own_;  // empty, or one per shared material (null until made)
};

}  // namespace engine
