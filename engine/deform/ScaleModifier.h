#pragma once

// Scales the mesh about the modifier's origin (the mesh origin minus the offset).
//
// Content: {"type": "ScaleModifier", "scale": [1, 0.5, 0.1], "offset": [0, 0, 0]}

#include "engine/deform/Modifier.h"

namespace engine {

class ScaleModifier : public Modifier {
 public:
  ModifierKind kind() const override { return ModifierKind::Scale; }

  Vec3 scale() const { return scale_; }
  void SetScale(Vec3 scale);

  void Prepare(std::span<const Vec3> box, Vec3 offset) override;
  void Deform(std::span<Vec3> points, std::span<Vec3> normals, Vec3 offset) const override;
  void ReadFields(FieldReader& reader) override;

 private:
  Vec3 scale_{1.0f};
};

}  // namespace engine
